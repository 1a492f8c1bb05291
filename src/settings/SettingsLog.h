// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Failures of the settings library that the screen does not show. Below warnings, so they
// reach stderr only when asked for: QT_LOGGING_RULES="sleevium.settings.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
