// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Every failure the window tells the user, for diagnosis. Below warnings, so it reaches stderr
// only when asked for: QT_LOGGING_RULES="sleevium.app.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
