/*
 * Installs a staged update over the program's folder and can undo the last one. The updater reads
 * the plan written by WriteUpdatePlan and waits for the program's process to end.
 * ApplyStagedUpdate then checks the staged files again, copies each one beside its target with the
 * .korvel-new suffix and swaps it in by rename, moving each displaced file into
 * .korvel-previous.incoming. Only after every swap succeeds does that folder replace
 * .korvel-previous. Its previous.json records which paths existed before, and RollBackUpdate uses
 * that record to restore them.
 */
#include "shell/base/UpdateInstall.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <csignal>
#include <sys/types.h>

static const QString kPreviousFolder = QStringLiteral(".korvel-previous");
static const QString kPreviousList = QStringLiteral("previous.json");
static const QString kNewSuffix = QStringLiteral(".korvel-new");

QString UpdateInstallRoot(const QString& appFolder)
{
    // A program in a "bin" folder is installed one level up, so /opt/app/bin gives /opt/app; /bin
    // itself is never climbed out of.
    const QString folder = QDir::cleanPath(QDir(appFolder).absolutePath());
    const QFileInfo info(folder);
    if (info.fileName() == QLatin1String("bin") && folder != QLatin1String("/bin"))
        return info.absolutePath();
    return folder;
}

bool InstallIsWritable(const QString& root, const QString& programFile)
{
    const QFileInfo folder(root);
    const QFileInfo program(programFile);
    // The program's folder must be writable as well as the file, because replacing the file by
    // rename changes that folder.
    return folder.isDir() && folder.isWritable() && program.isWritable() && QFileInfo(program.absolutePath()).isWritable();
}

QString StagedFilePath(const StagedUpdate& update, const UpdateFile& file)
{
    return update.staging + QStringLiteral("/files/") + file.path;
}

QString UpdatePlanPath(const QString& staging)
{
    return staging + QStringLiteral("/update-plan.json");
}

bool WriteUpdatePlan(const StagedUpdate& update, QString& error)
{
    QJsonArray files;
    for (const UpdateFile& file : update.files)
        files.append(QJsonObject {{QStringLiteral("path"), file.path}, {QStringLiteral("size"), double(file.size)},
            {QStringLiteral("sha256"), QString::fromLatin1(file.sha256.toHex())}});
    const QJsonObject plan {{QStringLiteral("version"), update.version}, {QStringLiteral("root"), update.root},
        {QStringLiteral("staging"), update.staging}, {QStringLiteral("files"), files},
        {QStringLiteral("restart"), update.restart}, {QStringLiteral("waitPid"), double(update.waitPid)}};
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write
    // leaves no half-written plan; errorString covers open, write and commit failures.
    QSaveFile out(UpdatePlanPath(update.staging));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(plan).toJson()) < 0 || !out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

bool ReadUpdatePlan(const QString& planFile, StagedUpdate& update, QString& error)
{
    QFile in(planFile);
    // A plan larger than four times kMaxManifestSize is refused as unreadable.
    if (!in.open(QIODevice::ReadOnly) || in.size() > 4 * kMaxManifestSize) {
        error = QStringLiteral("The update plan cannot be read.");
        return false;
    }
    // Invalid JSON gives an empty object. Every field then reads empty, and the completeness check
    // below refuses the plan.
    const QJsonObject plan = QJsonDocument::fromJson(in.readAll()).object();
    StagedUpdate read;
    read.version = plan.value(QLatin1String("version")).toString();
    read.root = plan.value(QLatin1String("root")).toString();
    read.staging = plan.value(QLatin1String("staging")).toString();
    read.restart = plan.value(QLatin1String("restart")).toString();
    read.waitPid = static_cast<qint64>(plan.value(QLatin1String("waitPid")).toDouble());
    for (const QJsonValue& value : plan.value(QLatin1String("files")).toArray()) {
        const QJsonObject f = value.toObject();
        UpdateFile file;
        file.path = f.value(QLatin1String("path")).toString();
        // A missing size reads as -1 and fails the check below. The hash must decode to 32 bytes,
        // the SHA-256 length.
        file.size = static_cast<qint64>(f.value(QLatin1String("size")).toDouble(-1));
        file.sha256 = QByteArray::fromHex(f.value(QLatin1String("sha256")).toString().toLatin1());
        if (!IsSafeUpdatePath(file.path) || file.size < 0 || file.sha256.size() != 32) {
            error = QStringLiteral("The update plan names a file it may not.");
            return false;
        }
        read.files.append(file);
    }
    if (read.root.isEmpty() || read.staging.isEmpty() || read.files.isEmpty()) {
        error = QStringLiteral("The update plan is incomplete.");
        return false;
    }
    // Update is assigned only here, so a failed read leaves the caller's value as it was.
    update = read;
    return true;
}

bool StagedFileMatches(const QString& fileName, const UpdateFile& file)
{
    QFile in(fileName);
    // The size is compared before hashing, so a file of the wrong length is never read.
    if (!in.open(QIODevice::ReadOnly) || in.size() != file.size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        return false;
    return hash.result() == file.sha256;
}

namespace {

struct Swap {
    QString target;
    QString kept; // where the old file went ("" when there was none)
};

// Puts back what Swaps did, last first.
void Undo(const QList<Swap>& swaps)
{
    for (auto it = swaps.crbegin(); it != swaps.crend(); ++it) {
        QFile::remove(it->target);
        // A target that had no old file is only removed.
        if (!it->kept.isEmpty())
            QFile::rename(it->kept, it->target);
    }
}

} // namespace

bool ApplyStagedUpdate(const StagedUpdate& update, QString& error, const std::function<bool(const QString&)>& beforeSwap)
{
    // Nothing this update writes may land in the folders that keep the previous version.
    for (const UpdateFile& file : update.files) {
        // Paths are compared after cleanPath, so "a/../.korvel-previous/x" is caught as well as
        // the plain form.
        const QString path = QDir::cleanPath(file.path);
        for (const QString& reserved : {kPreviousFolder, kPreviousFolder + QStringLiteral(".incoming")})
            if (path == reserved || path.startsWith(reserved + u'/')) {
                error = QStringLiteral("%1 lies in the folder that keeps the previous version.").arg(file.path);
                return false;
            }
    }
    // The description's paths were checked as text; the folders on disk are checked too: a
    // link on the way would carry a file of the update out of the install folder.
    for (const UpdateFile& file : update.files) {
        const QStringList parts = QDir::cleanPath(file.path).split(u'/', Qt::SkipEmptyParts);
        QString walked = update.root;
        // Only the folders on the way are checked; the last part is checked below. For
        // "lib/plugins/x.so", root/lib and root/lib/plugins are tested.
        for (int i = 0; i + 1 < parts.size(); ++i) {
            walked += u'/' + parts[i];
            if (QFileInfo(walked).isSymLink()) {
                error = QStringLiteral("%1 passes through a link; the update cannot write there.").arg(file.path);
                return false;
            }
        }
    }
    // The staged files are checked again: they waited in a folder while the program ran.
    for (const UpdateFile& file : update.files)
        if (!StagedFileMatches(StagedFilePath(update, file), file)) {
            error = QStringLiteral("The downloaded file %1 does not match the update description.").arg(file.path);
            return false;
        }

    const QDir root(update.root);
    const QString previous = root.filePath(kPreviousFolder);
    // The files this update displaces gather here, and replace the kept previous version
    // only once every swap succeeded: a failed update leaves that version as it was.
    const QString incoming = previous + QStringLiteral(".incoming");
    // Each new file is copied beside its target first, so the swap itself is a rename.
    QStringList prepared;
    // Removes every .korvel-new copy made so far; each failure after the copying starts calls it.
    const auto dropPrepared = [&prepared] {
        for (const QString& f : prepared)
            QFile::remove(f);
    };
    for (const UpdateFile& file : update.files) {
        const QString target = root.filePath(file.path);
        const QString fresh = target + kNewSuffix;
        // Only files are replaced: a folder (or anything else) in the way stops the update.
        const QFileInfo existing(target);
        // A symbolic link at the target is refused too, even one that points at a file.
        if (existing.exists() && (!existing.isFile() || existing.isSymLink())) {
            dropPrepared();
            error = QStringLiteral("%1 is not a file; the update cannot replace it.").arg(target);
            return false;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A copy left by an earlier interrupted run is removed first, because QFile::copy does not
        // overwrite.
        QFile::remove(fresh);
        if (!QFile::copy(StagedFilePath(update, file), fresh)) {
            dropPrepared();
            error = QStringLiteral("Cannot write %1.").arg(fresh);
            return false;
        }
        prepared.append(fresh);
        // The new file takes the old one's permissions, so an executable stays executable; a file
        // new to the install gets 0644.
        QFile::Permissions permissions = QFileInfo::exists(target)
            ? QFile::permissions(target)
            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(fresh, permissions);
    }

    // Whatever an earlier failed update left in the incoming folder is cleared before this update
    // gathers its displaced files.
    QDir(incoming).removeRecursively();
    if (!QDir().mkpath(incoming)) {
        dropPrepared();
        error = QStringLiteral("Cannot keep the previous version in %1.").arg(incoming);
        return false;
    }
    const auto dropIncoming = [&incoming] { QDir(incoming).removeRecursively(); };
    QList<Swap> swaps;
    QJsonArray kept;
    for (const UpdateFile& file : update.files) {
        Swap swap;
        swap.target = root.filePath(file.path);
        // If beforeSwap refuses a target, everything done so far is put back and the error names
        // that target.
        if (beforeSwap && !beforeSwap(swap.target)) {
            Undo(swaps);
            dropPrepared();
            dropIncoming();
            error = QStringLiteral("Cannot replace %1.").arg(swap.target);
            return false;
        }
        if (QFileInfo::exists(swap.target)) {
            // The displaced file keeps its relative path under the incoming folder, for example
            // .korvel-previous.incoming/lib/x.so.
            swap.kept = incoming + u'/' + file.path;
            QDir().mkpath(QFileInfo(swap.kept).absolutePath());
            if (!QFile::rename(swap.target, swap.kept)) {
                Undo(swaps);
                dropPrepared();
                dropIncoming();
                error = QStringLiteral("Cannot replace %1.").arg(swap.target);
                return false;
            }
        }
        // This swap is not yet in swaps, so Undo would not restore its old file; it is renamed
        // back here first.
        if (!QFile::rename(swap.target + kNewSuffix, swap.target)) {
            if (!swap.kept.isEmpty())
                QFile::rename(swap.kept, swap.target);
            Undo(swaps);
            dropPrepared();
            dropIncoming();
            error = QStringLiteral("Cannot replace %1.").arg(swap.target);
            return false;
        }
        swaps.append(swap);
        // Each path records whether an old file existed, so a rollback knows whether to restore a
        // file or only delete one.
        kept.append(QJsonObject {{QStringLiteral("path"), file.path}, {QStringLiteral("existed"), !swap.kept.isEmpty()}});
    }
    // If the list cannot be written the update still succeeds, and RollBackUpdate later reports
    // that no previous version is kept.
    QSaveFile list(incoming + u'/' + kPreviousList);
    if (list.open(QIODevice::WriteOnly)) {
        list.write(QJsonDocument(kept).toJson());
        list.commit();
    }
    // Every file is in place: the version before this one gives way to the one replaced now.
    QDir(previous).removeRecursively();
    // Only now is the older previous version removed; from this point nothing is undone.
    QDir().rename(incoming, previous);
    QDir(update.staging).removeRecursively();
    return true;
}

bool RollBackUpdate(const QString& rootPath, QString& error)
{
    const QDir root(rootPath);
    const QString previous = root.filePath(kPreviousFolder);
    QFile in(previous + u'/' + kPreviousList);
    if (!in.open(QIODevice::ReadOnly) || in.size() > 4 * kMaxManifestSize) {
        error = QStringLiteral("No previous version is kept.");
        return false;
    }
    const QJsonArray kept = QJsonDocument::fromJson(in.readAll()).array();
    in.close();
    bool ok = true;
    for (const QJsonValue& value : kept) {
        const QString path = value.toObject().value(QLatin1String("path")).toString();
        // An entry that fails IsSafeUpdatePath is skipped and does not stop the rollback.
        if (!IsSafeUpdatePath(path))
            continue;
        const QString target = root.filePath(path);
        // The current file is removed in every case, so a file that was new in that update simply
        // goes.
        QFile::remove(target);
        if (value.toObject().value(QLatin1String("existed")).toBool() && !QFile::rename(previous + u'/' + path, target))
            ok = false;
    }
    // If any restore failed, the previous folder is kept, so the files not put back remain in it.
    if (ok)
        QDir(previous).removeRecursively();
    else
        error = QStringLiteral("Some files of the previous version could not be put back.");
    return ok;
}

// A process that has ended but not been reaped yet counts as gone.
static bool ProcessRunning(qint64 pid)
{
    // Signal 0 only tests for the process. A failure, whether no such process or no permission,
    // counts as gone.
    if (::kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.read(4096);
    // "pid (name) S ...": the state follows the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    // A line too short to hold the state counts as running.
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

// Exit codes: 2 when the plan is unreadable, 3 when the program did not end, 4 when applying
// failed, and 0 when the update was installed.
int RunUpdaterStep(const QString& planFile, int timeoutMs)
{
    StagedUpdate update;
    QString error;
    if (!ReadUpdatePlan(planFile, update, error)) {
        qWarning("korvel update: %s", qPrintable(error));
        return 2;
    }
    // The program must be gone before its files are swapped.
    if (update.waitPid > 0) {
        QDeadlineTimer deadline(timeoutMs);
        // The process is polled every 50 ms until it is gone or timeoutMs runs out; on timeout no
        // file has been touched.
        while (ProcessRunning(update.waitPid)) {
            if (deadline.hasExpired()) {
                qWarning("korvel update: the program did not end; nothing was changed");
                return 3;
            }
            QThread::msleep(50);
        }
    }
    if (!ApplyStagedUpdate(update, error)) {
        qWarning("korvel update: %s", qPrintable(error));
        return 4;
    }
    if (!update.restart.isEmpty())
        QProcess::startDetached(update.restart, {});
    return 0;
}
