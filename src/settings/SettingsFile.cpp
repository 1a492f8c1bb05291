// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include "AtomicReplace.h"
#include "SettingsLog.h"
#include "model/NumberRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace sleevium {

namespace {

using A = GeometryArray;

// Line order of the file: for each cover, for each table index, h, v, X, Y.
template <typename Visit> void forEachLine(Visit visit)
{
    static constexpr A kCover1[] = {A::Cover1Width, A::Cover1Height, A::Cover1X, A::Cover1Y};
    static constexpr A kCover2[] = {A::Cover2Width, A::Cover2Height, A::Cover2X, A::Cover2Y};
    for (const auto& block : {kCover1, kCover2}) {
        for (int index = CoverGeometryTable::kFirstIndex; index <= CoverGeometryTable::kLastIndex;
             ++index) {
            for (int k = 0; k < 4; ++k)
                visit(block[k], index);
        }
    }
}

// Trims space characters only: tabs and other blanks stay as they were typed.
QString trimmedSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace

SettingsFile::SettingsFile(QString dataFolder)
    : m_dataFolder(std::move(dataFolder))
{
}

QString SettingsFile::fileName() { return QStringLiteral("sleevium.slv"); }

QString SettingsFile::temporaryPrefix() { return QStringLiteral(".sleevium-save-"); }

QString SettingsFile::newTemporaryName()
{
    return temporaryPrefix() +
           QStringLiteral("%1").arg(qulonglong(QRandomGenerator::global()->generate()), 8, 16,
                                    QChar(u'0'));
}

bool SettingsFile::isTemporaryName(const QString& fileName)
{
    const QString prefix = temporaryPrefix();
    if (fileName.size() != prefix.size() + 8 || !fileName.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < fileName.size(); ++i) {
        const QChar c = fileName[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

int SettingsFile::removeLeftovers() const
{
    int removed = 0;
    const QDir folder(m_dataFolder);
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QFileInfo info(folder.filePath(name));
        // A link of that form is no file of ours, whatever it points to.
        if (info.isSymLink() || !info.isFile())
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}

QString SettingsFile::path() const { return QDir(m_dataFolder).filePath(fileName()); }

void SettingsFile::parse(QByteArrayView bytes, CoverGeometryTable& table, QChar userSeparator)
{
    qsizetype pos = 0;
    forEachLine([&](A array, int index) {
        if (pos >= bytes.size())
            return; // end of file: the entry stays as it was
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QString line = QString::fromUtf8(bytes.sliced(pos, end - pos));
        table.entry(array, index) =
            GeometryEntry::text(inUserSeparatorForm(line, userSeparator).value_or(line));
        // CR, CR LF or a lone LF ends the line.
        if (end < bytes.size() && bytes[end] == '\r')
            ++end;
        if (end < bytes.size() && bytes[end] == '\n')
            ++end;
        pos = end;
    });
}

QByteArray SettingsFile::serialize(const CoverGeometryTable& table, QChar decimalSeparator)
{
    QByteArray out;
    out.reserve(kLineCount * 8);
    forEachLine([&](A array, int index) {
        // UTF-8: some users' decimal separator (U+066B) lies outside Latin-1.
        out += trimmedSpaces(table.entry(array, index).toText(decimalSeparator)).toUtf8();
        out += "\r\n";
    });
    return out;
}

SettingsFile::DiskState SettingsFile::diskState() const
{
    DiskState state;
    const QFileInfo info(path());
    if (!info.exists() && !info.isSymLink())
        return state;
    state.kind = DiskState::Kind::NotRead;
    if (!info.isFile())
        return state;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return state;
    // The program's own file is under a kilobyte; a huge stray file is not read whole.
    state.bytes = file.read(kReadLimit);
    state.size = file.size();
    state.kind = DiskState::Kind::Read;
    return state;
}

bool SettingsFile::read(CoverGeometryTable& table, QChar userSeparator, DiskState* state) const
{
    DiskState found = diskState();
    const bool read = found.kind == DiskState::Kind::Read;
    if (read)
        parse(found.bytes, table, userSeparator);
    if (state)
        *state = std::move(found);
    return read;
}

QString SettingsFile::whyTheFolderCannotBeWritten() const
{
    const QDir folder(m_dataFolder);
    for (int attempt = 0; attempt < 10; ++attempt) {
        QFile probe(folder.filePath(newTemporaryName()));
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.close();
            probe.remove();
            return {};
        }
        // Another copy's save in flight (or a killed one's) has that name: another name.
        if (!QFileInfo(probe.fileName()).isFile())
            return probe.errorString();
    }
    return {};
}

SettingsWriteResult SettingsFile::write(const CoverGeometryTable& table,
                                        QChar decimalSeparator) const
{
    SettingsWriteResult result;
    if (const QString refusal = refusalToReplace(path()); !refusal.isEmpty())
        result = {false, refusal};
    else
        result = replaceFileAtomically(path(), serialize(table, decimalSeparator));
    if (!result.ok)
        qCInfo(lcSettings).noquote() << "settings file" << QDir::toNativeSeparators(path())
                                     << "not written:" << result.error;
    return result;
}

} // namespace sleevium
