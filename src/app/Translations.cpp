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

// The user's languages, most preferred first, up to the first English one (or C): those a
// translation can serve.
QList<QLocale> translatable(const QStringList& languages)
{
    QList<QLocale> locales;
    for (const QString& language : languages) {
        const QLocale locale(language);
        if (locale.language() == QLocale::English || locale.language() == QLocale::C)
            break;
        locales << locale;
    }
    return locales;
}

// The first of them the program has a translation for, with its file; English and no file
// when none has.
std::pair<QLocale, QString> programLanguage(const QList<QLocale>& locales)
{
    for (const QLocale& locale : locales) {
        if (QString own = ownFileFor(locale); !own.isEmpty())
            return {locale, own};
    }
    return {QLocale(QLocale::English, QLocale::UnitedStates), {}};
}

} // namespace

QLocale Translations::chosenFrom(const QStringList& languages)
{
    return programLanguage(translatable(languages)).first;
}

QLocale Translations::install()
{
    if (messagesInC()) {
        qCInfo(lcApp).noquote() << "language: C";
        return QLocale(QLocale::C);
    }
    const QList<QLocale> wanted = translatable(QLocale::system().uiLanguages());
    const auto [chosen, own] = programLanguage(wanted);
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
    for (const QLocale& locale : own.isEmpty() ? wanted : QList<QLocale>{chosen}) {
        qtLoaded = qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
        if (qtLoaded)
            break;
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
