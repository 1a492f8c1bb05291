// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

namespace sleevium {

// The language the program speaks: the first of the user's languages (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG; on Windows the user's display languages) that it has a translation for,
// else English. Qt's own texts (dialogs, standard buttons) follow in the same language where
// Qt's translations are installed; for a language the program does not speak they are in the
// user's language all the same, as in every other Qt program of the desktop.
struct Translations {
    // Where the program's own compiled translations lie inside its resources.
    static QString resourceFolder() { return QStringLiteral(":/i18n"); }

    // Installs the program's translator and Qt's on the application; the program's language,
    // English when none of the user's languages has a translation of the program's.
    static QLocale install();

    // The language of `languages` (most preferred first) that the program has a translation
    // for; English when an English one comes first or none has.
    static QLocale chosenFrom(const QStringList& languages);
};

} // namespace sleevium
