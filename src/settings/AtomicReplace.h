// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/WriteTarget.h"

#include <QByteArray>
#include <QString>

namespace sleevium {

// Replaces the file at path (or the file a link there leads to, keeping the link) with bytes
// as a whole: afterwards it holds the old content or the new, never a mix, also after a
// crash or a full disk. The temporary file never has a name a user's file could have.
SettingsWriteResult replaceFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace sleevium
