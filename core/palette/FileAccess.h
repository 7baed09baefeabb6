#pragma once
// How the file readers and writers of the core reach the disk.
//
// Readers open only regular files, and without waiting: opening a named pipe blocks
// until some other process writes to it, and a device may never stop giving bytes, so a
// pipe named like a palette would otherwise hang whoever opened it.

#include <QDateTime>
#include <QString>

class QFile;
class QIODevice;

enum class OpenOutcome {
    Opened,
    Missing, // no such file
    NotRegularFile, // a folder, a pipe, a device or a socket: left unopened
    Failed // exists but cannot be opened (permissions, I/O)
};

// Opens FileName for reading when it is a regular file or a link to one. The check is
// made on what was opened, not on the name, so nothing can put a pipe in its place in
// between. Reason (optional) receives a short text for logs when the file is not opened.
OpenOutcome OpenRegularFile(QFile& file, const QString& fileName, QString* reason = nullptr);

// Reads what the device holds, in pieces, up to Limit + 1 bytes: one byte over tells an
// input that is too large from one that fits. Asking the device for the whole limit at
// once would allocate all of it for every small input.
QByteArray ReadUpTo(QIODevice& device, qint64 limit);

// Replaces Target with a copy of the regular file Source, never leaving Target half
// written; copies in pieces, so a file of any size costs little memory. Returns false
// with Reason set when Source cannot be read or Target cannot be written (Target then
// stays as it was).
bool CopyFileOver(const QString& source, const QString& target, QString* reason = nullptr);

// Which version of a file is on disk. Korvel's writers replace a file as a whole (a new
// file renamed into place), which gives it a new identity, so two stamps of the same name
// differ whenever someone wrote it in between.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    // Last modification, in nanoseconds since 1970 (UTC).
    qint64 modifiedNs = 0;

    QDateTime Modified() const;
    bool operator==(const FileStamp& other) const = default;
};

// The stamp of FileName, following links; an empty stamp (exists false) when there is
// nothing there.
FileStamp StampFile(const QString& fileName);
