// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"

#include "AppLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace sleevium {

namespace {

const QString kOwnName = QStringLiteral("sleevium");

// The compiled translation of the program for exactly this language and territory, or for the
// language alone ("de_AT" falls back to "de").
QString ownFileFor(const QLocale& locale)
{
    const QString folder = Translations::resourceFolder() + u'/';
    for (const QString& name : {locale.name(), QLocale::languageToCode(locale.language())}) {
        const QString file = folder + kOwnName + u'_' + name + QStringLiteral(".qm");
        if (QFileInfo::exists(file))
            return file;
    }
    return {};
}

// The C locale for messages keeps every text as it is, whatever LANGUAGE says, as gettext does.
bool messagesInC()
{
#ifdef Q_OS_UNIX
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        return value == u"C" || value == u"POSIX" || value.startsWith(u"C.");
    }
#endif
    return false;
}

} // namespace

QLocale Translations::chosenFrom(const QStringList& languages)
{
    for (const QString& language : languages) {
        const QLocale locale(language);
        if (locale.language() == QLocale::English || locale.language() == QLocale::C)
            break;
        if (!ownFileFor(locale).isEmpty())
            return locale;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QLocale Translations::install()
{
    const QLocale chosen =
        messagesInC() ? QLocale(QLocale::C) : chosenFrom(QLocale::system().uiLanguages());
    const QString own = ownFileFor(chosen);
    if (own.isEmpty()) {
        qCInfo(lcApp).noquote() << "language: English";
        return chosen;
    }
    auto* program = new QTranslator(QCoreApplication::instance());
    if (program->load(own))
        QCoreApplication::installTranslator(program);
    // Qt's own texts in the same language, where they are installed; English where not.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* qt = new QTranslator(QCoreApplication::instance());
    const bool qtLoaded = qt->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
    if (qtLoaded)
        QCoreApplication::installTranslator(qt);
    qCInfo(lcApp).noquote() << "language:" << chosen.name() << "from" << own << "and"
                            << (qtLoaded ? qt->filePath()
                                         : QStringLiteral("no Qt translation in ") + qtFolder);
    return chosen;
}

} // namespace sleevium
