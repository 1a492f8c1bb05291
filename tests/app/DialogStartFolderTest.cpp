// SPDX-License-Identifier: GPL-3.0-or-later
// Where the open dialog starts in a run before any file was chosen, from the folder the last
// close stored.

#include "app/DialogStartFolder.h"
#include "TestNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sleevium;

namespace {

// Folders below the test's own: "kept" and "Documents" exist, "gone" does not, "file" is a
// file; "work" stands for the working directory.
struct StartCase {
    const char* name;
    std::optional<const char*> stored; // relative to the test's folder unless it starts with !
    const char* documents;
    const char* starts;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DialogStart : public testing::TestWithParam<StartCase> {};

TEST_P(DialogStart, StartsInTheStoredFolderWhileItIsThere)
{
    const StartCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("kept")) && dir.mkpath(QStringLiteral("Documents")));
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };

    std::optional<QString> stored;
    if (c.stored) {
        const QString given = QString::fromUtf8(*c.stored);
        stored = given.startsWith(u'!') ? given.mid(1) : path(*c.stored);
    }
    EXPECT_EQ(dialogStartFolder(stored, path(c.documents), path("work")), path(c.starts));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, DialogStart,
    testing::Values(StartCase{"nothing stored", std::nullopt, "Documents", "work"},
                    StartCase{"a folder that is there", "kept", "Documents", "kept"},
                    StartCase{"the same with a trailing slash", "kept/", "Documents", "kept"},
                    StartCase{"a folder gone since", "gone", "Documents", "Documents"},
                    StartCase{"a file", "file", "Documents", "Documents"},
                    StartCase{"an empty value", "!", "Documents", "Documents"},
                    // A relative path names nothing the last close left.
                    StartCase{"a relative path", "!.", "Documents", "Documents"},
                    StartCase{"gone, and no documents folder", "gone", "none", "work"}),
    [](const auto& info) { return test::testNameOf(info.param.name); });

} // namespace
