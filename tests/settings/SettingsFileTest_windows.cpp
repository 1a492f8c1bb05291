// SPDX-License-Identifier: GPL-3.0-or-later
// What the save does on Windows: the kinds of thing a settings file's name may stand for, a
// folder with non-ASCII letters, and the settings store in the registry.
#include "SettingsFileFixture.h"
#include "TestFiles.h"
#include "TestNames.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

#include <windows.h>

using namespace sleevium;
using test::defaultFileBytes;
using test::defaultTable;
using test::SettingsFileTest;

namespace {

std::wstring wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

DWORD attributesOf(const QString& path) { return GetFileAttributesW(wide(path).c_str()); }

bool isLink(const QString& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A symbolic link, where the system makes them for this user (Windows in developer mode or
// with the right; not Wine, which answers success and makes none).
bool makeLink(const QString& link, const QString& target, bool folder)
{
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (folder)
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    return CreateSymbolicLinkW(wide(link).c_str(), wide(target).c_str(), flags) && isLink(link);
}

struct SaveTargetCase {
    const char* name;
    bool saves;
    friend std::ostream& operator<<(std::ostream& out, const SaveTargetCase& c)
    {
        return out << c.name;
    }
};

class SaveTarget : public testing::TestWithParam<SaveTargetCase> {
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath(QStringLiteral("sleevium.slv")); }
    QString other() const { return dir.filePath(QStringLiteral("mine.slv")); }

    static void writeOld(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\r\n");
    }

    void plant(const std::string& kind)
    {
        if (kind == "file" || kind == "read-only file") {
            writeOld(target());
        }
        if (kind == "read-only file") {
            ASSERT_TRUE(SetFileAttributesW(wide(target()).c_str(), FILE_ATTRIBUTE_READONLY));
        }
        if (kind == "folder") {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sleevium.slv")));
        }
        if (kind == "link to a file") {
            writeOld(other());
            if (!makeLink(target(), QStringLiteral("mine.slv"), false)) {
                GTEST_SKIP() << "this system makes no symbolic links";
            }
        }
        if (kind == "dangling link" && !makeLink(target(), QStringLiteral("mine.slv"), false)) {
            GTEST_SKIP() << "this system makes no symbolic links";
        }
        if (kind == "link to a folder") {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
            if (!makeLink(target(), QStringLiteral("folder"), true)) {
                GTEST_SKIP() << "this system makes no symbolic links";
            }
        }
    }
};

TEST_P(SaveTarget, WritesOnlyToAFileOrThroughALinkToOne)
{
    const SaveTargetCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(plant(c.name));
    if (IsSkipped())
        return;
    const bool linkBefore = isLink(target());
    const SettingsWriteResult result = SettingsFile(dir.path()).write(defaultTable(), u'.');
    EXPECT_EQ(result.ok, c.saves) << qPrintable(result.error);
    EXPECT_EQ(result.error.isEmpty(), c.saves);
    EXPECT_EQ(isLink(target()), linkBefore) << "a link stays a link";
    const std::string kind = c.name;
    if (c.saves) {
        EXPECT_EQ(test::readAll(target()), defaultFileBytes());
    }
    if (kind == "read-only file") {
        EXPECT_EQ(test::readAll(target()), "old\r\n");
    }
    if (kind == "dangling link") {
        EXPECT_FALSE(QFile::exists(other()));
    }
    // Nothing of the save's own is left beside the file, whatever became of it.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.removeOne(QStringLiteral("sleevium.slv"));
    left.removeOne(QStringLiteral("mine.slv"));
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(u' '));
    SetFileAttributesW(wide(target()).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A read-only file is one Windows itself does not let a program replace.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveTarget,
    testing::Values(SaveTargetCase{"nothing", true}, SaveTargetCase{"file", true},
                    SaveTargetCase{"read-only file", false}, SaveTargetCase{"folder", false},
                    SaveTargetCase{"link to a file", true}, SaveTargetCase{"dangling link", false},
                    SaveTargetCase{"link to a folder", false}),
    [](const auto& info) { return test::testNameOf(info.param.name); });

// Wide-character paths all the way: a folder named with letters outside any code page.
TEST(SettingsFileNames, AFolderWithNonAsciiLettersSavesAndReadsBack)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("Zo\u00eb \u6587\u66f8 \u2713"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const SettingsFile file(folder);
    ASSERT_TRUE(file.write(defaultTable(), u'.').ok);
    EXPECT_EQ(test::readAll(file.path()), defaultFileBytes());
    CoverGeometryTable read;
    ASSERT_TRUE(file.read(read, u'.'));
    EXPECT_EQ(SettingsFile::serialize(read, u'.'), defaultFileBytes());
    ASSERT_TRUE(file.write(read, u'.').ok);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"sleevium.slv"_qs});
}

QString registryText(const wchar_t* key, const wchar_t* name)
{
    wchar_t value[512] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return {};
    return QString::fromWCharArray(value);
}

TEST(SettingsStore, ValuesLandInTheUsersRegistryUnderApplicationSectionAndKey)
{
    EXPECT_TRUE(SettingsStore::filePath().isEmpty());
    EXPECT_EQ(SettingsStore::storedPath(), std::nullopt) << "nothing stored yet";
    const QString folder = QStringLiteral("C:/Users/Zo\u00eb/Pictures");
    ASSERT_TRUE(SettingsStore::storePath(folder).ok);
    // Read back for the next run's open dialog, in the form it was written.
    EXPECT_EQ(SettingsStore::storedPath(), QStringLiteral("C:\\Users\\Zo\u00eb\\Pictures"));
    ASSERT_TRUE(SettingsStore::storeSkinFile(QStringLiteral("none")).ok);
    EXPECT_EQ(registryText(L"Software\\Sleevium\\Sleevium\\Default", L"Path"),
              QStringLiteral("C:\\Users\\Zo\u00eb\\Pictures"));
    EXPECT_EQ(registryText(L"Software\\Sleevium\\Sleevium\\Skin", L"File"), u"none");
}

} // namespace
