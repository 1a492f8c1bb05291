// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverLog.h"

Q_LOGGING_CATEGORY(lcCover, "sleevium.cover", QtWarningMsg)
