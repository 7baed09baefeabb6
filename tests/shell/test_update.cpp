// The update description (signature, limits, paths), and applying a downloaded update:
// whole-file swaps, the previous version kept, nothing changed on a failure, the updater
// step that waits for the program to end.
#include "ShellTestUtil.h"
#include "UpdateTestUtil.h"

#include "shell/base/UpdateInstall.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

SignatureCheck CheckWith(const QByteArray& key)
{
    // Wraps the Ed25519 check in a SignatureCheck bound to one public key, so each test decides
    // which key ParseUpdateManifest accepts.
    return [key](const QByteArray& message, const QByteArray& signature) { return VerifyEd25519(key, message, signature); };
}

TEST(UpdateSignature, OpenSslSignsAndVerifiesAndTheBuiltInKeyIsAKey)
{
    const TestSigner signer;
    const QByteArray message = "version 4.1.0";
    const QByteArray signature = SignEd25519(signer.privateKey, message);
    // Ed25519 signatures are always 64 bytes.
    ASSERT_EQ(signature.size(), 64);
    EXPECT_TRUE(VerifyEd25519(signer.PublicKey(), message, signature));
    // A single appended space changes the message, so the signature no longer matches.
    EXPECT_FALSE(VerifyEd25519(signer.PublicKey(), message + ' ', signature));
    QByteArray flipped = signature;
    // XOR with 1 flips the lowest bit of byte 10, and a change of that one bit must already be
    // refused.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(VerifyEd25519(signer.PublicKey(), message, flipped));
    // The built-in key is not the test signer's key, so a test signature must fail against it.
    EXPECT_FALSE(VerifyEd25519(BuiltInUpdateKey(), message, signature));
    // A 31-byte key is one byte short of Ed25519's 32 bytes and must be rejected.
    EXPECT_FALSE(VerifyEd25519(signer.PublicKey().left(31), message, signature));
    EXPECT_EQ(BuiltInUpdateKey().size(), 32);
}

TEST(UpdateManifest, AWellSignedDescriptionReads)
{
    const TestSigner signer;
    const QByteArray text
        = ManifestText(QStringLiteral("4.1.0"), {{QStringLiteral("bin/korvel"), "program"}, {QStringLiteral("README"), ""}});
    UpdateManifest manifest;
    QString error;
    ASSERT_TRUE(ParseUpdateManifest(signer.Envelope(text), CheckWith(signer.PublicKey()), manifest, error))
        << error.toStdString();
    EXPECT_EQ(manifest.version, QStringLiteral("4.1.0"));
    ASSERT_EQ(manifest.files.size(), 2);
    EXPECT_EQ(manifest.files[0].path, QStringLiteral("bin/korvel"));
    EXPECT_EQ(manifest.files[0].size, 7);
    EXPECT_EQ(manifest.files[0].sha256, QCryptographicHash::hash("program", QCryptographicHash::Sha256));
    // TotalSize adds the entry sizes: 7 + 0 = 7.
    EXPECT_EQ(manifest.TotalSize(), 7);
}

TEST(UpdateManifest, EverythingUnsignedOrMalformedIsRefusedAndLeavesTheOldDescription)
{
    const TestSigner signer;
    // A second signer with its own fixed private key, whose signatures the check bound to signer's
    // key must refuse.
    const TestSigner stranger {QByteArray(32, '\x42')};
    // "ab" repeated 32 times gives 64 hex characters, the hex length of a SHA-256 digest. Entries
    // that do not test the digest use this value.
    const QString digest = QStringLiteral("ab").repeated(32);
    // Builds one file entry. The size is inserted without quotes, so a case can make it a
    // negative, fractional or huge number, or quoted text.
    const auto entry = [&](const QString& path, const QString& size = QStringLiteral("1"), const QString& sha = QString()) {
        return QStringLiteral("{\"path\":\"%1\",\"size\":%2,\"sha256\":\"%3\"}")
            .arg(path, size, sha.isNull() ? digest : sha)
            .toUtf8();
    };
    const auto signedFiles = [&](const QByteArray& files, const char* version = "4.1.0") {
        return signer.Envelope("{\"version\":\"" + QByteArray(version) + "\",\"files\":[" + files + "]}");
    };
    const QByteArray good = signedFiles(entry(QStringLiteral("bin/korvel")));
    QByteArray altered = good;
    // Changes bytes inside the signed text after signing, so the signature no longer covers what
    // is read.
    altered.replace("bin/korvel", "bin/korvex");
    QByteArray manyFiles;
    // The <= produces kMaxUpdateFiles + 1 entries, exactly one over the cap. With a cap of 3, for
    // example, the entries would be f0 to f3.
    for (int i = 0; i <= kMaxUpdateFiles; ++i)
        manyFiles += (i ? "," : "") + entry(QStringLiteral("f%1").arg(i));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each case fails a different check. Together they cover the outer JSON, the envelope fields,
    // the signature, the signed JSON, the version, the file list, each entry's path, size and
    // digest, and the count and size limits.
    const Case cases[] = {
        {"not JSON", "not json"},
        {"empty", ""},
        {"an array", "[]"},
        {"no signature", "{\"manifest\":\"{}\"}"},
        {"signature not base64", "{\"manifest\":\"{}\",\"signature\":\"***\"}"},
        {"signature too short", "{\"manifest\":\"{}\",\"signature\":\"AAAA\"}"},
        {"signed by another key", stranger.Envelope(ManifestText(QStringLiteral("4.1.0"), {}))},
        {"changed after signing", altered},
        {"signed part not JSON", signer.Envelope("version 4.1.0")},
        {"no version", signer.Envelope("{\"files\":[]}")},
        {"version with letters", signedFiles("", "4.1.x")},
        {"version with two numbers", signedFiles("", "4.1")},
        {"version number too large", signedFiles("", "4.1.70000")},
        {"files not a list", signer.Envelope("{\"version\":\"4.1.0\",\"files\":{}}")},
        {"entry not an object", signedFiles("3")},
        {"parent step", signedFiles(entry(QStringLiteral("bin/../../etc/passwd")))},
        {"absolute path", signedFiles(entry(QStringLiteral("/usr/bin/korvel")))},
        {"empty part", signedFiles(entry(QStringLiteral("bin//korvel")))},
        {"dot part", signedFiles(entry(QStringLiteral("./korvel")))},
        {"backslash", signedFiles(entry(QStringLiteral("bin\\\\korvel")))},
        {"no path", signedFiles(entry(QString()))},
        {"the same file twice", signedFiles(entry(QStringLiteral("a")) + "," + entry(QStringLiteral("a")))},
        {"negative size", signedFiles(entry(QStringLiteral("a"), QStringLiteral("-1")))},
        {"fractional size", signedFiles(entry(QStringLiteral("a"), QStringLiteral("1.5")))},
        {"size beyond the cap", signedFiles(entry(QStringLiteral("a"), QStringLiteral("1e300")))},
        {"size as text", signedFiles(entry(QStringLiteral("a"), QStringLiteral("\"1\"")))},
        {"short digest", signedFiles(entry(QStringLiteral("a"), QStringLiteral("1"), digest.left(63)))},
        {"digest not hex", signedFiles(entry(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("zz").repeated(32)))},
        {"too many files", signedFiles(manyFiles)},
        {"too large", QByteArray(kMaxManifestSize + 1, ' ')},
    };
    for (const Case& c : cases) {
        UpdateManifest manifest;
        // The sentinel version shows that a refused description leaves the caller's manifest
        // untouched.
        manifest.version = QStringLiteral("kept");
        QString error;
        EXPECT_FALSE(ParseUpdateManifest(c.bytes, CheckWith(signer.PublicKey()), manifest, error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(manifest.version, QStringLiteral("kept")) << c.name;
    }
    UpdateManifest manifest;
    QString error;
    // The unaltered envelope parses, so each refused case fails because of its own defect.
    EXPECT_TRUE(ParseUpdateManifest(good, CheckWith(signer.PublicKey()), manifest, error)) << error.toStdString();
}

TEST(UpdateManifest, VersionsCompareNumberByNumber)
{
    const auto compare = [](const char* a, const char* b) {
        // ParseVersion fills up to four numbers, so both arrays hold four.
        int x[4], y[4];
        EXPECT_TRUE(ParseVersion(QString::fromLatin1(a), x));
        EXPECT_TRUE(ParseVersion(QString::fromLatin1(b), y));
        return CompareVersions(x, y);
    };
    EXPECT_LT(compare("4.0.0", "4.1.0"), 0);
    // The numbers compare as numbers: 9 is below 10 even though "4.9" sorts after "4.10" as text.
    EXPECT_LT(compare("4.9.0", "4.10.0"), 0);
    // A missing fourth number compares as zero.
    EXPECT_EQ(compare("4.0.0", "4.0.0.0"), 0);
    EXPECT_GT(compare("4.0.0.1", "4.0.0"), 0);
    int v[4];
    // Refused are fewer than three or more than four numbers, empty parts, letters, signs, a
    // leading space, and numbers of 65536 or more.
    for (const char* bad : {"", "4", "4.0", "4.0.0.0.0", "4..0", "a.b.c", "4.0.-1", " 4.0.0", "4.0.65536"})
        EXPECT_FALSE(ParseVersion(QString::fromLatin1(bad), v)) << bad;
}

class ApplyUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/install");
        Write(m_root + QStringLiteral("/bin/korvel"), "old program");
        Write(m_root + QStringLiteral("/share/korvel/help.html"), "old help");
        // Setting the exec bits before the update lets the first test check that the swapped
        // program is still executable.
        QFile::setPermissions(m_root + QStringLiteral("/bin/korvel"),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        m_update.version = QStringLiteral("4.1.0");
        m_update.root = m_root;
        m_update.staging = m_dir.path() + QStringLiteral("/staging");
        // Three files are staged: two replace existing files and one is new.
        Stage(QStringLiteral("bin/korvel"), "new program");
        Stage(QStringLiteral("share/korvel/help.html"), "new help");
        Stage(QStringLiteral("share/korvel/added.txt"), "added");
    }

public:
    static void Write(const QString& file, const QByteArray& bytes)
    {
        // Missing parent folders are created first, so a file can be written at any depth.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const QString& file)
    {
        QFile f(file);
        // "<missing>" stands for an absent file, so failed comparisons show the absence plainly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
protected:
    void Stage(const QString& path, const QByteArray& bytes)
    {
        UpdateFile file;
        file.path = path;
        file.size = bytes.size();
        // Size and digest are computed from the staged bytes themselves, so the description
        // matches the download unless a test changes it.
        file.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        m_update.files.append(file);
        // StagedFilePath decides where inside the staging folder each file's bytes go.
        Write(StagedFilePath(m_update, file), bytes);
    }
    QByteArray At(const char* path) const { return Read(m_root + u'/' + QString::fromLatin1(path)); }
    // Old contents are in place, the new file is absent and no temporary ".korvel-new" swap file
    // is left behind.
    void ExpectOldVersion()
    {
        EXPECT_EQ(At("bin/korvel"), "old program");
        EXPECT_EQ(At("share/korvel/help.html"), "old help");
        EXPECT_FALSE(QFile::exists(m_root + QStringLiteral("/share/korvel/added.txt")));
        EXPECT_TRUE(QDir(m_root).entryList({QStringLiteral("*.korvel-new")}, QDir::Files).isEmpty());
        EXPECT_FALSE(QFile::exists(m_root + QStringLiteral("/bin/korvel.korvel-new")));
    }

    QTemporaryDir m_dir;
    QString m_root;
    StagedUpdate m_update;
};

TEST_F(ApplyUpdateTest, SwapsEveryFileKeepsThePreviousVersionAndRollsBack)
{
    QString error;
    ASSERT_TRUE(ApplyStagedUpdate(m_update, error)) << error.toStdString();
    EXPECT_EQ(At("bin/korvel"), "new program");
    EXPECT_EQ(At("share/korvel/help.html"), "new help");
    EXPECT_EQ(At("share/korvel/added.txt"), "added");
    // The program stays executable.
    EXPECT_TRUE(QFile::permissions(m_root + QStringLiteral("/bin/korvel")) & QFile::ExeOwner);
    // The replaced files are kept under .korvel-previous, with the same relative paths.
    EXPECT_EQ(At(".korvel-previous/bin/korvel"), "old program");
    // A successful update deletes the staging folder.
    EXPECT_FALSE(QDir(m_update.staging).exists());

    ASSERT_TRUE(RollBackUpdate(m_root, error)) << error.toStdString();
    ExpectOldVersion();
    // A second rollback fails because nothing kept is left to restore.
    EXPECT_FALSE(RollBackUpdate(m_root, error));
}

TEST_F(ApplyUpdateTest, AStagedFileChangedAfterTheDownloadIsRefusedWithNothingChanged)
{
    // "new hel!" has the same 8 bytes as "new help", so the size check passes and only the digest
    // differs.
    Write(StagedFilePath(m_update, m_update.files[1]), "new hel!");
    QString error;
    EXPECT_FALSE(ApplyStagedUpdate(m_update, error));
    EXPECT_TRUE(error.contains(QStringLiteral("share/korvel/help.html"))) << error.toStdString();
    ExpectOldVersion();
}

TEST_F(ApplyUpdateTest, AFailureHalfWayPutsBackWhatWasAlreadySwapped)
{
    // A version kept from an earlier update, which a failed update deleted before.
    Write(m_root + QStringLiteral("/.korvel-previous/bin/korvel"), "older program");
    // previous.json lists the kept files and whether each existed before the update.
    Write(m_root + QStringLiteral("/.korvel-previous/previous.json"), R"([{"path":"bin/korvel","existed":true}])");
    // The third swap fails, after two files were already replaced.
    int swaps = 0;
    QString error;
    // The hook runs once per swap and returns ++swaps < 3: 1 and 2 give true, 3 gives false, so
    // the third swap fails after two files were replaced.
    EXPECT_FALSE(ApplyStagedUpdate(m_update, error, [&swaps](const QString&) { return ++swaps < 3; }));
    EXPECT_EQ(swaps, 3);
    ExpectOldVersion();
    // The kept earlier version survives the failed update unchanged.
    EXPECT_EQ(At(".korvel-previous/bin/korvel"), "older program");
    // No half-built incoming folder for the kept version may remain.
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/.korvel-previous.incoming")));

    // A description that would write into the kept version is refused before anything changes.
    StagedUpdate intoKept = m_update;
    // A path inside the kept-version folder is refused before any file is swapped.
    intoKept.files[0].path = QStringLiteral(".korvel-previous/zz");
    EXPECT_FALSE(ApplyStagedUpdate(intoKept, error));
    EXPECT_TRUE(error.contains(QStringLiteral("previous version"))) << error.toStdString();
    EXPECT_EQ(At(".korvel-previous/bin/korvel"), "older program");
    // The download stays for another try.
    EXPECT_TRUE(QDir(m_update.staging).exists());
}

// Paths were checked as text only: a link inside the install folder let an update write
// outside it.
TEST_F(ApplyUpdateTest, AFolderThatIsALinkStopsTheUpdateWithNothingWrittenOutside)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    Write(outside.path() + QStringLiteral("/korvel/help.html"), "someone else's file");
    // "share" becomes a link to a folder outside the install folder.
    ASSERT_TRUE(QDir(m_root + QStringLiteral("/share")).removeRecursively());
    // The real share folder is replaced by a symbolic link to a folder outside the install folder.
    ASSERT_TRUE(QFile::link(outside.path(), m_root + QStringLiteral("/share")));
    QString error;
    EXPECT_FALSE(ApplyStagedUpdate(m_update, error));
    EXPECT_TRUE(error.contains(QStringLiteral("link"))) << error.toStdString();
    EXPECT_EQ(Read(outside.path() + QStringLiteral("/korvel/help.html")), "someone else's file");
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/korvel/added.txt")));
    EXPECT_EQ(At("bin/korvel"), "old program");
}

TEST_F(ApplyUpdateTest, AFolderWhereAFileShouldGoStopsTheUpdateWithNothingChanged)
{
    // A folder, with something inside it, sits where the new file added.txt must go.
    QDir().mkpath(m_root + QStringLiteral("/share/korvel/added.txt/inside"));
    QString error;
    EXPECT_FALSE(ApplyStagedUpdate(m_update, error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a file"))) << error.toStdString();
    EXPECT_EQ(At("bin/korvel"), "old program");
    EXPECT_EQ(At("share/korvel/help.html"), "old help");
    EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/share/korvel/added.txt/inside")).isDir());
    EXPECT_FALSE(QFile::exists(m_root + QStringLiteral("/bin/korvel.korvel-new")));
}

TEST_F(ApplyUpdateTest, TheUpdaterStepWaitsForTheProgramToEnd)
{
    QProcess program;
    // A short-lived process whose pid the updater step must wait for.
    program.start(QStringLiteral("sleep"), {QStringLiteral("1")});
    ASSERT_TRUE(program.waitForStarted());
    m_update.waitPid = program.processId();
    QString error;
    ASSERT_TRUE(WriteUpdatePlan(m_update, error)) << error.toStdString();
    StagedUpdate read;
    ASSERT_TRUE(ReadUpdatePlan(UpdatePlanPath(m_update.staging), read, error));
    // Writing the plan and reading it back yields the same file list.
    EXPECT_EQ(read.files, m_update.files);

    // Still running: nothing changes before the wait gives up.
    EXPECT_EQ(RunUpdaterStep(UpdatePlanPath(m_update.staging), 100), 3);
    ExpectOldVersion();
    // Once it has ended (even before anyone reaps it) the files are swapped.
    EXPECT_EQ(RunUpdaterStep(UpdatePlanPath(m_update.staging), 10000), 0);
    EXPECT_EQ(At("bin/korvel"), "new program");
}

TEST(UpdateInstall, TheInstallRootAndWhetherItIsTheUsersToChange)
{
    // A trailing "bin/" folder is stripped, so the root is its parent.
    EXPECT_EQ(UpdateInstallRoot(QStringLiteral("/opt/korvel/bin/")), QStringLiteral("/opt/korvel"));
    // Without a bin folder, the given folder itself is the root.
    EXPECT_EQ(UpdateInstallRoot(QStringLiteral("/home/u/korvel")), QStringLiteral("/home/u/korvel"));
    QTemporaryDir dir;
    ApplyUpdateTest::Write(dir.path() + QStringLiteral("/bin/korvel"), "x");
    EXPECT_TRUE(InstallIsWritable(dir.path(), dir.path() + QStringLiteral("/bin/korvel")));
    // The root user can write anywhere, so the /usr check only holds for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(InstallIsWritable(QStringLiteral("/usr"), QStringLiteral("/usr/bin/ls")));
    }
}

} // namespace
