// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// What the cover operations gave up on, for diagnosis. Below warnings, so it reaches stderr only
// when asked for: QT_LOGGING_RULES="sleevium.cover.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcCover)
