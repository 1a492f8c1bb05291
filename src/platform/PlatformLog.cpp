#include "PlatformLog.h"

Q_LOGGING_CATEGORY(lcPlatform, "sleevium.platform", QtWarningMsg)
