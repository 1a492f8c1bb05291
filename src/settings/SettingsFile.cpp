#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sleevium {

namespace {

using A = GeometryArray;

// Line order of the file: for each cover, for each table index, h, v, X, Y.
template <typename Visit> void forEachLine(Visit visit)
{
    static constexpr A kCover1[] = {A::Size1h, A::Size1v, A::CDX_A, A::CDY_A};
    static constexpr A kCover2[] = {A::Size2h, A::Size2v, A::CDX_B, A::CDY_B};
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

// Makes a rename in the folder durable; the file's own data is synced by QSaveFile.
// Windows has no folder sync; its rename (MoveFileEx) is what QSaveFile relies on there.
void syncFolder([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace

SettingsFile::SettingsFile(QString dataFolder)
    : dataFolder_(std::move(dataFolder))
{
}

QString SettingsFile::fileName() { return QStringLiteral("sleevium.slv"); }

QString SettingsFile::path() const { return QDir(dataFolder_).filePath(fileName()); }

void SettingsFile::parse(QByteArrayView bytes, CoverGeometryTable& table)
{
    qsizetype pos = 0;
    forEachLine([&](A array, int index) {
        if (pos >= bytes.size())
            return; // end of file: the entry stays as it was
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        table.entry(array, index) =
            GeometryEntry::text(QString::fromUtf8(bytes.sliced(pos, end - pos)));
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

bool SettingsFile::read(CoverGeometryTable& table) const
{
    const QFileInfo info(path());
    if (!info.isFile())
        return false;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The program's own file is under a kilobyte; a huge stray file is not read whole.
    constexpr qint64 kEnough = 16 * 1024 * 1024;
    const QByteArray bytes = file.read(kEnough);
    parse(bytes, table);
    return true;
}

SettingsWriteResult SettingsFile::write(const CoverGeometryTable& table,
                                        QChar decimalSeparator) const
{
    if (const QString refusal = refusalToReplace(path()); !refusal.isEmpty())
        return {false, refusal};
    QSaveFile file(path());
    // Unbuffered: a buffered QSaveFile takes a short write (a full disk, a size limit) for
    // success and commits the truncated file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    const QByteArray bytes = serialize(table, decimalSeparator);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return {false, error};
        }
        done += n;
    }
    if (!file.commit())
        return {false, file.errorString()};
    syncFolder(dataFolder_);
    return {true, {}};
}

} // namespace sleevium
