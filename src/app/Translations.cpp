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
    if (messagesInC()) {
        qCInfo(lcApp).noquote() << "language: C";
        return QLocale(QLocale::C);
    }
    const QStringList languages = QLocale::system().uiLanguages();
    const QLocale chosen = chosenFrom(languages);
    const QString own = ownFileFor(chosen);
    if (!own.isEmpty()) {
        auto* program = new QTranslator(QCoreApplication::instance());
        if (program->load(own))
            QCoreApplication::installTranslator(program);
    }
    // Qt's own texts in the program's language; where the program speaks none of the user's
    // languages, in the first of them Qt's translations have. English where neither is there.
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* qt = new QTranslator(QCoreApplication::instance());
    bool qtLoaded = false;
    if (!own.isEmpty()) {
        qtLoaded = qt->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
    } else {
        for (const QString& language : languages) {
            const QLocale locale(language);
            if (locale.language() == QLocale::English || locale.language() == QLocale::C)
                break;
            qtLoaded = qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
            if (qtLoaded)
                break;
        }
    }
    if (qtLoaded)
        QCoreApplication::installTranslator(qt);
    qCInfo(lcApp).noquote() << "language:" << (own.isEmpty() ? QStringLiteral("English") : own)
                            << "and"
                            << (qtLoaded ? qt->filePath()
                                         : QStringLiteral("no Qt translation in ") + qtFolder);
    return chosen;
}

} // namespace sleevium
