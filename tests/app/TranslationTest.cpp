// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the window, of its boxes' standard buttons and of Qt's dialogs, chosen from
// the environment the program starts in (LC_ALL, LANG, LANGUAGE), on a real X server.

#include "TestAccount.h"
#include "TestEnvironment.h"
#include "TestNames.h"
#include "XDisplay.h"

#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <string_view>
#include <vector>

using namespace sleevium;

namespace {

constexpr int kExitWaitMs = 30000;

struct Language {
    const char* name;
    // LC_ALL and LANG, and LANGUAGE (empty: unset).
    const char* locale;
    const char* languages;
    // What the probe must say, as name=text pairs.
    std::vector<std::pair<const char*, const char*>> says;
};

const std::vector<std::pair<const char*, const char*>> kEnglish = {
    {"language", "en_US"},
    {"cmd_PrintA", "Print Cover 1"},
    {"cmd_PrintAB", "Print Cover 1 && 2"},
    {"Label10", "Size (cm)"},
    {"settings", "&Settings"},
    {"mnu_reset", "&Reset to Defaults"},
    {"mnu_Exit", "E&xit"},
    {"cmb_TypeA", "CD Back w/Spine (US)"},
    {"ImageA", "Cover 1 picture"},
    {"Yes", "&Yes"},
    {"No", "&No"},
    {"Cancel", "Cancel"},
    {"lookInLabel", "Look in:"},
    {"fileNameLabel", "File &name:"},
    {"printDialog", "Print"},
};

const std::vector<std::pair<const char*, const char*>> kGerman = {
    {"language", "de_DE"},
    {"cmd_PrintA", "Cover 1 drucken"},
    {"cmd_PrintAB", "Beide drucken"},
    {"Label10", "Maß (cm)"},
    {"settings", "&Einstellungen"},
    {"mnu_reset", "Auf &Standardwerte zurücksetzen"},
    {"mnu_Exit", "&Beenden"},
    {"cmb_TypeA", "CD-Inlay mit Rücken (US)"},
    {"ImageA", "Bild von Cover 1"},
    {"Yes", "&Ja"},
    {"No", "&Nein"},
    {"Cancel", "Abbrechen"},
    {"lookInLabel", "Suchen in:"},
    {"fileNameLabel", "Datei&name:"},
    {"printDialog", "Drucken"},
};

const std::vector<std::pair<const char*, const char*>> kFrench = {
    {"language", "fr_FR"},
    {"cmd_PrintA", "Imprimer n° 1"},
    {"cmd_PrintAB", "Imprimer 1 && 2"},
    {"Label3", "Position"},
    {"settings", "&Paramètres"},
    {"mnu_Exit", "&Quitter"},
    {"cmb_TypeA", "Verso CD avec tranche (US)"},
    {"Yes", "&Oui"},
    {"Cancel", "Annuler"},
    {"fileNameLabel", "&Nom de fichier :"},
    {"printDialog", "Imprimer"},
};

// The same texts, with some of them changed or added.
std::vector<std::pair<const char*, const char*>>
with(std::vector<std::pair<const char*, const char*>> says,
     const std::vector<std::pair<const char*, const char*>>& changes)
{
    for (const auto& change : changes) {
        const auto same = std::find_if(says.begin(), says.end(), [&](const auto& said) {
            return std::string_view(said.first) == change.first;
        });
        if (same == says.end())
            says.push_back(change);
        else
            same->second = change.second;
    }
    return says;
}

const Language kLanguages[] = {
    // Numbers keep the user's format, as without translations.
    {"C", "C.UTF-8", nullptr, with(kEnglish, {{"language", "C"}, {"txtSize1h", "12.1"}})},
    // The C locale keeps every text as it is, whatever LANGUAGE asks for.
    {"CWithLanguage", "C.UTF-8", "de", with(kEnglish, {{"language", "C"}})},
    {"German", "de_DE.UTF-8", nullptr, with(kGerman, {{"txtSize1h", "12,1"}})},
    {"AustrianGermanFallsBackToGerman", "de_AT.UTF-8", nullptr,
     with(kGerman, {{"language", "de_AT"}})},
    {"French", "fr_FR.UTF-8", nullptr, with(kFrench, {{"txtSize1h", "12,1"}})},
    // A language without a translation of the program's: the program's texts stay English,
    // Qt's dialogs and buttons speak the user's language all the same.
    {"Japanese", "ja_JP.UTF-8", nullptr,
     with(kEnglish, {{"Yes", "はい(&Y)"},
                     {"No", "いいえ(&N)"},
                     {"Cancel", "キャンセル"},
                     {"lookInLabel", "アドレス:"},
                     {"fileNameLabel", "ファイル名(&N):"},
                     {"printDialog", "印刷"}})},
    {"Spanish", "es_ES.UTF-8", nullptr,
     with(kEnglish, {{"Yes", "&Sí"},
                     {"Cancel", "Cancelar"},
                     {"lookInLabel", "Ver en:"},
                     {"fileNameLabel", "&Nombre de fichero:"},
                     {"printDialog", "Imprimir"}})},
    {"BritishEnglish", "en_GB.UTF-8", nullptr, with(kEnglish, {{"txtSize1h", "12.1"}})},
    // LANGUAGE lists the user's languages in order: the first one the program speaks counts,
    // and an English one before it keeps the program English.
    {"FirstSpokenLanguageOfTheList", "ja_JP.UTF-8", "ja:fr:de", kFrench},
    {"EnglishFirstInTheList", "de_DE.UTF-8", "en_GB:de", kEnglish},
};

// Test names, not bytes, in ctest's list.
void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

QMap<QString, QString> parsed(const QByteArray& output)
{
    QMap<QString, QString> said;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            said.insert(QString::fromUtf8(line.left(equals)),
                        QString::fromUtf8(line.mid(equals + 1)));
    }
    return said;
}

bool qtTranslationsInstalled()
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                         QStringLiteral("/qtbase_de.qm"));
}

class TranslationTest : public testing::TestWithParam<Language> {
protected:
    test::XDisplay display;
    test::TestAccount account;

    void SetUp() override
    {
        if (!qtTranslationsInstalled())
            GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
        ASSERT_TRUE(account.isValid());
        ASSERT_TRUE(display.start()) << qPrintable(display.errorString());
    }

    QProcessEnvironment environmentFor(const Language& language) const
    {
        QProcessEnvironment env =
            account.environment(display.clientEnvironment(QProcessEnvironment::systemEnvironment()),
                                QString::fromLatin1(language.locale));
        env.insert(QStringLiteral("LANG"), QString::fromLatin1(language.locale));
        env.remove(QStringLiteral("LC_MESSAGES"));
        if (language.languages)
            env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language.languages));
        else
            env.remove(QStringLiteral("LANGUAGE"));
        return env;
    }
};

TEST_P(TranslationTest, TheWindowAndQtsDialogsSpeakTheLanguageChosen)
{
    const Language& language = GetParam();
    QProcess probe;
    probe.setProcessEnvironment(environmentFor(language));
    probe.setWorkingDirectory(account.workDir(1));
    probe.start(QStringLiteral(SLEEVIUM_TRANSLATION_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(kExitWaitMs));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    const QMap<QString, QString> said = parsed(probe.readAllStandardOutput());
    for (const auto& [name, text] : language.says)
        EXPECT_EQ(said.value(QLatin1String(name)), QString::fromUtf8(text)) << name;
}

INSTANTIATE_TEST_SUITE_P(Locales, TranslationTest, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.name);
                         });

// The program itself loads Qt's translation for the language it speaks, for the user's
// language where it speaks none of them, and none under C.
TEST_F(TranslationTest, TheProgramLoadsQtsTranslationOfItsLanguage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "/qtbase_de.qm"},
        {"ja_JP.UTF-8", "/qtbase_ja.qm"},
        {"C.UTF-8", nullptr},
    };
    for (const auto& [locale, loaded] : cases) {
        SCOPED_TRACE(locale);
        QProcess program;
        program.setProcessEnvironment(environmentFor({locale, locale, nullptr, {}}));
        program.setWorkingDirectory(account.workDir(1));
        program.start(test::programPath(), {});
        ASSERT_TRUE(program.waitForStarted(kExitWaitMs));
        ASSERT_FALSE(display.waitForWindows(program.processId(), test::kTitle).isEmpty());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        if (loaded) {
            EXPECT_TRUE(mapped.contains(loaded));
        }
        EXPECT_EQ(mapped.count(".qm"), loaded ? 1 : 0);
        ::kill(pid_t(program.processId()), SIGTERM);
        ASSERT_TRUE(program.waitForFinished(kExitWaitMs));
        EXPECT_EQ(program.exitCode(), 0);
    }
}

} // namespace
