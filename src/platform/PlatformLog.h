#pragma once

#include <QLoggingCategory>

// Failures of the platform services, for diagnosis. Below warnings, so they reach stderr only
// when asked for: QT_LOGGING_RULES="sleevium.platform.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
