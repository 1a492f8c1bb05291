// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings file in a folder of its own, shared by the tests of every system.

#include "TestFiles.h"
#include "model/CoverGeometryDefaults.h"
#include "settings/SettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sleevium::test {

inline CoverGeometryTable defaultTable()
{
    CoverGeometryTable table;
    CoverGeometryDefaults::resetToDefaults(table);
    return table;
}

class SettingsFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    SettingsFile file{dir.path()};

    void writeRaw(const QByteArray& bytes)
    {
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw() const { return readAll(file.path()); }
    QStringList leftovers() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace sleevium::test
