#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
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

} // namespace

SettingsFile::SettingsFile(QString dataFolder)
    : dataFolder_(std::move(dataFolder))
{
}

QString SettingsFile::fileName() { return QStringLiteral("sleevium.slv"); }

QString SettingsFile::temporaryPrefix() { return QStringLiteral(".sleevium-save-"); }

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
    const QDir folder(dataFolder_);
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

#ifdef Q_OS_UNIX

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Makes a rename in the folder durable; the file's own data is synced before it.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Eight lower-case hex digits after the temporary prefix.
QString temporaryName()
{
    return SettingsFile::temporaryPrefix() +
           QStringLiteral("%1").arg(qulonglong(QRandomGenerator::global()->generate()), 8, 16,
                                    QChar(u'0'));
}

// Writes all of bytes, unbuffered: a short write (a full disk, a size limit) is an error,
// never a truncated file taken for success.
QString writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemError(errno);
        if (n == 0)
            return systemError(ENOSPC);
        done += n;
    }
    return {};
}

} // namespace

SettingsWriteResult SettingsFile::write(const CoverGeometryTable& table,
                                        QChar decimalSeparator) const
{
    if (const QString refusal = refusalToReplace(path()); !refusal.isEmpty())
        return {false, refusal};
    // Through a link the file it leads to is replaced and the link stays; the temporary
    // file goes beside that file, so the rename stays within one folder.
    const QFileInfo info(path());
    const QString target = info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();

    // Made exclusively under the save's own name; the old file's permissions carry over.
    struct stat old = {};
    const bool hadFile = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(QDir(folder).filePath(temporaryName()));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        if (fd < 0 && errno != EEXIST)
            return {false, systemError(errno)};
    }
    if (fd < 0)
        return {false, systemError(EEXIST)};
    QString error;
    if (hadFile && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = systemError(errno);
    if (error.isEmpty())
        error = writeAll(fd, serialize(table, decimalSeparator));
    if (error.isEmpty() && ::fsync(fd) != 0)
        error = systemError(errno);
    if (::close(fd) != 0 && error.isEmpty())
        error = systemError(errno);
    if (error.isEmpty() &&
        ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        error = systemError(errno);
    if (!error.isEmpty()) {
        ::unlink(temporary.constData());
        return {false, error};
    }
    syncFolder(folder);
    return {true, {}};
}

#else

// Elsewhere Qt's own atomic save (MoveFileEx on Windows); its temporary names are Qt's.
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
    return {true, {}};
}

#endif

} // namespace sleevium
