// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Failures of the platform services, for diagnosis. Below warnings, so they reach stderr only
// when asked for: QT_LOGGING_RULES="sleevium.platform.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
