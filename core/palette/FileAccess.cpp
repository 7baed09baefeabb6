#include "palette/FileAccess.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void SetReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

} // namespace

OpenOutcome OpenRegularFile(QFile& file, const QString& fileName, QString* reason)
{
    const QByteArray path = QFile::encodeName(fileName);
    // Non-blocking: a pipe then opens at once instead of waiting for a writer, and is
    // refused below like any other file that is not a regular one.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        SetReason(reason, SystemError(error));
        return error == ENOENT || error == ENOTDIR ? OpenOutcome::Missing : OpenOutcome::Failed;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        SetReason(reason, folder ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file"));
        return OpenOutcome::NotRegularFile;
    }
    // Reading a regular file never waits anyway; the flag goes so the file behaves exactly
    // as one opened the ordinary way.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(fileName);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        SetReason(reason, file.errorString());
        ::close(fd);
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Opened;
}

QByteArray ReadUpTo(QIODevice& device, qint64 limit)
{
    QByteArray data;
    constexpr qint64 kChunk = 64 * 1024;
    while (data.size() <= limit) {
        const QByteArray piece = device.read(std::min(kChunk, limit + 1 - data.size()));
        if (piece.isEmpty())
            break;
        data += piece;
    }
    return data;
}

bool CopyFileOver(const QString& source, const QString& target, QString* reason)
{
    QFile in;
    if (OpenRegularFile(in, source, reason) != OpenOutcome::Opened)
        return false;
    QSaveFile out(target);
    // Unbuffered, so a refused write shows in the count write() returns.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        SetReason(reason, out.errorString());
        return false;
    }
    constexpr qint64 kChunk = 1024 * 1024;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n < 0) {
            SetReason(reason, in.errorString());
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n) {
            SetReason(reason, out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        SetReason(reason, out.errorString());
        return false;
    }
    return true;
}

QDateTime FileStamp::Modified() const
{
    return QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000, Qt::UTC);
}

FileStamp StampFile(const QString& fileName)
{
    FileStamp stamp;
    struct stat info { };
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<quint64>(info.st_dev);
    stamp.inode = static_cast<quint64>(info.st_ino);
    stamp.size = static_cast<qint64>(info.st_size);
    stamp.modifiedNs = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}
