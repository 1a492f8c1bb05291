#include "AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "sleevium.app", QtWarningMsg)
