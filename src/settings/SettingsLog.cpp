#include "SettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "sleevium.settings", QtWarningMsg)
