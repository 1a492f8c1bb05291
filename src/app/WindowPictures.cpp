// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowPictures.h"

#include <QFile>

// The resources are in a static library: registered by the first that asks for them.
static void registerResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(sleevium);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace sleevium {

Picture placeholderPicture(int shownSidePixels)
{
    registerResources();
    QFile file(QStringLiteral(":/placeholder.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Picture::fromEncoded(file.readAll(), placeholderDecodeHints(shownSidePixels));
}

QIcon programIcon()
{
    registerResources();
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48})
        icon.addFile(QStringLiteral(":/icon-%1.png").arg(side), QSize(side, side));
    return icon;
}

} // namespace sleevium
