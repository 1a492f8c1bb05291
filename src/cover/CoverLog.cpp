#include "CoverLog.h"

Q_LOGGING_CATEGORY(lcCover, "sleevium.cover", QtWarningMsg)
