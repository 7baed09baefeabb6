/*
 * Checks how palette collections are written to and read from disk and memory: the binary
 * collection file and the stream between running copies, the XML collection, the older XML palette
 * file and the .cs scheme import, plus writing through a backup. Small helpers build little-endian
 * files byte by byte, so the expected bytes are spelled out independently of the writers under
 * test. Target gives each failing read a collection that already has content and counts its
 * reports, so a test can check that a failed read leaves both the bytes and the event count as
 * they were. Other cases use named pipes, a process file-size limit and temporary folders to make
 * opening and writing fail for real.
 */
#include "palette/PaletteFiles.h"
#include "palette/Palette.h"
#include "palette/PaletteImport.h"
#include "palette/XmlDoc.h"

#include "HostileXml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns UTF-8 literals into QString so non-ASCII names and expected texts can be written as they
// read.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString DataPath(const char* name)
{
    // Fixtures are looked up under the test-data folder the build passes in as
    // KORVEL_TEST_DATA_DIR.
    return QString::fromUtf8(KORVEL_TEST_DATA_DIR "/palettes/") + U(name);
}

// Little-endian pieces of the binary formats, for files built by hand.
QByteArray I32(qint32 v)
{
    // Writes the lowest byte first; the cast to unsigned makes a negative value such as -1 come
    // out as four 0xFF bytes.
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((static_cast<quint32>(v) >> (8 * i)) & 0xFF);
    return b;
}
QByteArray I16(quint16 v)
{
    // Low byte first, then high byte.
    return QByteArray(1, static_cast<char>(v & 0xFF)) + QByteArray(1, static_cast<char>(v >> 8));
}
QByteArray S32(const QByteArray& text)
{
    // A byte count, then the bytes: S32("Desc") is 4 followed by the four letters. The count is of
    // bytes, so a multi-byte character adds more than one.
    return I32(static_cast<qint32>(text.size())) + text;
}
QByteArray S32(const char* utf8)
{
    return S32(QByteArray(utf8));
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // "<missing>" stands for a file that could not be opened, so one comparison checks both
    // content and absence.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the whole buffer was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A collection that is already the document: every failed read must leave it as it is.
struct Target {
    PaletteCollection list;
    int changes = 0;
    Target()
    {
        // Counts every report the collection makes.
        list.onChange = [this](EventSource*) { ++changes; };
        Palette* p = list.Add("Existing", true);
        p->SetAuthor("Someone");
        p->Add()->SetColor(0x123456);
        p->Add()->SetCaption("Kept");
        // The setup's own reports are cleared, so changes counts only what a read does.
        changes = 0;
    }
    // The stream bytes of the whole collection serve as a snapshot: a read that touched any stored
    // field would change them.
    QByteArray Snapshot() const { return CollectionStreamBytes(list); }
};

// A small collection touching every field of the binary format.
void FillSample(PaletteCollection& list)
{
    // Covers a non-ASCII title, every palette text, a display mode, one auto-captioned and one
    // written caption with CSS class and description, and an empty, unselected second palette.
    Palette* p = list.Add(U("Grün"), true);
    p->SetDescription("Desc");
    p->SetURL("u");
    p->SetAuthor("Me");
    p->SetKeywords("k1 k2");
    p->SetDisplayMode(2);
    p->Add()->SetColor(0x0000FF); // auto caption
    Swatch* s = p->Add();
    s->SetColor(0x00804020);
    s->SetCaption(U("中"));
    s->SetCssClass("accent");
    s->SetDescription("note");
    list.Add("", false);
    // Selected after the second Add, so the first palette is current.
    list.SetItemIndex(0);
}

QByteArray SampleFormat200Body()
{
    // Current index and palette count, then per palette its five texts, display mode and swatch
    // count, then per swatch an auto-caption flag, the colour and three texts: caption, CSS class,
    // description. The automatic red is flagged 1 yet still carries its generated text, and
    // 0x0000FF showing as R:255 puts red in the low byte.
    return I32(0) + I32(2) // current index, palettes
        + S32("Gr\xc3\xbcn") + S32("Desc") + S32("u") + S32("Me") + S32("k1 k2") + I32(2) + I32(2) + I32(1)
        + I32(0x0000FF) + S32("R:255 G:0 B:0") + S32("") + S32("") // auto-captioned red
        + I32(0) + I32(0x00804020) + S32("\xe4\xb8\xad") + S32("accent") + S32("note") + S32("") + S32("") + S32("")
        + S32("") + S32("") + I32(0) + I32(0); // empty second palette
}

} // namespace

// ---------------------------------------------------------------------------------
// Binary collection file

TEST(CollectionFile, WritesFormat200Exactly)
{
    PaletteCollection list;
    FillSample(list);
    // The file form puts the signature and the format number ahead of the body.
    const QByteArray header("\x06\x00\x00\x00Korvel\xc8\x00\x00\x00", 14);
    EXPECT_EQ(CollectionFileBytes(list), header + SampleFormat200Body());
    // The stream between running copies is the same without the signature.
    EXPECT_EQ(CollectionStreamBytes(list), I32(200) + SampleFormat200Body());
    // An unknown format number yields no bytes at all.
    EXPECT_TRUE(CollectionFileBytes(list, 300).isEmpty());

    QTemporaryDir dir;
    // The non-ASCII file name checks that paths pass through unchanged.
    const QString path = dir.filePath(U("Sammlung-中.kvfc"));
    ASSERT_TRUE(WriteCollectionFile(list, path));
    EXPECT_EQ(ReadAll(path), header + SampleFormat200Body());
    // Saving a file that did not exist before leaves no backup behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(U("Sammlung-中.bak"))));
}

TEST(CollectionFile, ReadsFormat100Fixture)
{
    PaletteCollection list;
    // The fixture holds a format-100 collection, read through the same call as the current format.
    const PaletteFileResult r = ReadCollectionFile(list, DataPath("Ältere Sammlung-100.kvfc"));
    ASSERT_TRUE(r) << r.detail.toStdString();
    ASSERT_EQ(list.Count(), 2);
    // The stored current palette is the second one.
    EXPECT_EQ(list.ItemIndex(), 1);
    const Palette* a = list.Items(0);
    EXPECT_EQ(a->Title(), "Basics");
    EXPECT_EQ(a->Description(), "Old file"); // stored trimmed
    EXPECT_EQ(a->URL(), "http://example.com/");
    // Format 100 stores no author, as the round trip below also shows, so it stays empty.
    EXPECT_EQ(a->Author(), "");
    EXPECT_EQ(a->DisplayMode(), 1);
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Colors(0)->Color(), 0x0000FFu);
    EXPECT_EQ(a->Colors(0)->Caption(), "Rot");
    EXPECT_FALSE(a->Colors(0)->AutoCaption());
    EXPECT_EQ(a->Colors(0)->CssClass(), "red");
    EXPECT_EQ(a->Colors(0)->Description(), "first");
    // An empty caption leaves the swatch auto-captioned.
    EXPECT_EQ(a->Colors(1)->Color(), 0x00EEFFC0u);
    EXPECT_TRUE(a->Colors(1)->AutoCaption());
    EXPECT_EQ(a->Colors(1)->Caption(), "R:192 G:255 B:238");
    // Windows-1252 bytes from an old file and UTF-8 both come back as the characters.
    const Palette* b = list.Items(1);
    EXPECT_EQ(b->Title(), U("Grün"));
    EXPECT_EQ(b->Colors(0)->Caption(), U("Café 中"));
    EXPECT_EQ(b->Colors(0)->Description(), U("Bläulich"));
}

TEST(CollectionFile, RoundTripKeepsEveryStoredField)
{
    // Each stored format is written, read back and compared field by field with the collection
    // that was written.
    for (int format : {200, 100}) {
        PaletteCollection list;
        FillSample(list);
        list.Items(1)->SetTitle(U("第二 <&> \"x\""));
        // The caption is trimmed when set, so both sides compare the trimmed text.
        list.Items(1)->Add()->SetCaption(U("  padded  "));
        // Selecting the second palette checks that the current index survives both formats.
        list.SetItemIndex(1);
        QTemporaryDir dir;
        const QString path = dir.filePath(U("Größe.kvfc"));
        ASSERT_TRUE(WriteCollectionFile(list, path, format));

        PaletteCollection back;
        ASSERT_TRUE(ReadCollectionFile(back, path)) << format;
        ASSERT_EQ(back.Count(), 2);
        EXPECT_EQ(back.ItemIndex(), 1);
        for (int p = 0; p < 2; ++p) {
            const Palette* x = list.Items(p);
            const Palette* y = back.Items(p);
            EXPECT_EQ(y->Title(), x->Title());
            EXPECT_EQ(y->Description(), x->Description());
            EXPECT_EQ(y->URL(), x->URL());
            // Format 100 keeps no author or keywords, so they come back empty.
            EXPECT_EQ(y->Author(), format == 200 ? x->Author() : QString());
            EXPECT_EQ(y->Keywords(), format == 200 ? x->Keywords() : QString());
            EXPECT_EQ(y->DisplayMode(), x->DisplayMode());
            ASSERT_EQ(y->Count(), x->Count());
            for (int s = 0; s < x->Count(); ++s) {
                EXPECT_EQ(y->Colors(s)->Color(), x->Colors(s)->Color());
                EXPECT_EQ(y->Colors(s)->Caption(), x->Colors(s)->Caption()) << format;
                EXPECT_EQ(y->Colors(s)->CssClass(), x->Colors(s)->CssClass());
                EXPECT_EQ(y->Colors(s)->Description(), x->Colors(s)->Description());
            }
        }
        // Only format 200 keeps the auto-caption flag; format 100 freezes the text.
        EXPECT_EQ(back.Items(0)->Colors(0)->AutoCaption(), format == 200);
        EXPECT_FALSE(back.Items(0)->Colors(1)->AutoCaption());
    }
}

TEST(CollectionFile, AutoCaptionedSwatchFollowsCurrentFormatNotStoredText)
{
    // One palette with two green swatches: the first flagged automatic but carrying "stale text",
    // the second flagged 0 with "Fixed".
    const QByteArray file = S32("Korvel") + I32(200) + I32(0) + I32(1) + S32("P") + S32("") + S32("") + S32("")
        + S32("") + I32(0) + I32(2) //
        + I32(1) + I32(0x00FF00) + S32("stale text") + S32("") + S32("") //
        + I32(0) + I32(0x00FF00) + S32("Fixed") + S32("") + S32("");
    PaletteCollection list;
    ASSERT_TRUE(ReadCollectionData(list, file));
    const Swatch* autoSwatch = list.Items(0)->Colors(0);
    EXPECT_TRUE(autoSwatch->AutoCaption());
    // The stored text of an automatic swatch is dropped on reading.
    EXPECT_EQ(autoSwatch->StoredCaption(), "");
    EXPECT_EQ(autoSwatch->Caption(), "R:0 G:255 B:0");
    // A handler set after the read still reaches the swatch, so its caption is produced when asked
    // for, not fixed when loaded.
    list.SetOnAutoCaption([](EventSource*, QString& caption) { caption = "green!"; });
    EXPECT_EQ(autoSwatch->Caption(), "green!");
    EXPECT_EQ(list.Items(0)->Colors(1)->Caption(), "Fixed");
}

TEST(CollectionFile, BadInputFailsAndLeavesTargetUnchanged)
{
    PaletteCollection sample;
    FillSample(sample);
    const QByteArray good = CollectionFileBytes(sample);
    // Signature, format 200 and current index 0: a valid start up to the palette count.
    const QByteArray head = S32("Korvel") + I32(200) + I32(0);
    struct Case {
        std::string label;
        QByteArray bytes;
        PaletteFileError error;
        const char* message;
    };
    // The count and length cases claim far more data than follows and must fail as truncated. The
    // cuts start at 10 bytes, the length-prefixed signature (4 + 6), so every cut keeps a
    // recognised signature and must read as truncated, not as an unsupported format.
    std::vector<Case> cases = {
        {"empty", QByteArray(), PaletteFileError::UnsupportedFormat, "Unsupported file format"},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\n garbage"), PaletteFileError::UnsupportedFormat,
            "Unsupported file format"},
        {"other signature", S32("Korvex") + I32(200), PaletteFileError::UnsupportedFormat, "Unsupported file format"},
        {"signature length past end", I32(0x7FFFFFFF) + "Korvel", PaletteFileError::UnsupportedFormat,
            "Unsupported file format"},
        {"unknown format", S32("Korvel") + I32(150) + SampleFormat200Body(), PaletteFileError::UnknownFormat, ""},
        {"huge palette count", head + I32(0x7FFFFFFF) + S32("x"), PaletteFileError::Truncated,
            "Error during file read"},
        {"huge swatch count", head + I32(1) + S32("") + S32("") + S32("") + S32("") + S32("") + I32(0) + I32(50000000),
            PaletteFileError::Truncated, "Error during file read"},
        {"huge string length", head + I32(1) + I32(0x7FFFFFF0) + "abc", PaletteFileError::Truncated,
            "Error during file read"},
    };
    // Cut the good file at every byte after the signature: every field ends short once.
    for (qsizetype n = 10; n < good.size(); ++n)
        cases.push_back({"truncated at " + std::to_string(n), good.left(n), PaletteFileError::Truncated,
            "Error during file read"});

    // Each case reads into a fresh Target and checks the error kind, the message, the stored bytes
    // and that no report fired.
    for (const Case& c : cases) {
        Target target;
        const QByteArray before = target.Snapshot();
        const PaletteFileResult r = ReadCollectionData(target.list, c.bytes);
        EXPECT_FALSE(r) << c.label;
        EXPECT_EQ(r.error, c.error) << c.label;
        EXPECT_EQ(r.message, U(c.message)) << c.label;
        EXPECT_EQ(target.Snapshot(), before) << c.label;
        EXPECT_EQ(target.changes, 0) << c.label;
    }
}

TEST(CollectionFile, MissingAndUnreadableFiles)
{
    QTemporaryDir dir;
    Target target;
    const QByteArray before = target.Snapshot();
    // A missing file is its own error, with no message text.
    PaletteFileResult r = ReadCollectionFile(target.list, dir.filePath("missing.kvfc"));
    EXPECT_EQ(r.error, PaletteFileError::FileNotFound);
    EXPECT_TRUE(r.message.isEmpty());
    // A folder cannot be read as a file.
    r = ReadCollectionFile(target.list, dir.path());
    EXPECT_EQ(r.error, PaletteFileError::Unreadable);
    // Larger than any palette document: refused before it is parsed (sparse, so cheap).
    QFile huge(dir.filePath("huge.kvfc"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(S32("Korvel") + I32(200));
    // The file becomes one byte larger than kMaxPaletteFileSize while its start is still a valid
    // header.
    ASSERT_TRUE(huge.resize(kMaxPaletteFileSize + 1));
    huge.close();
    r = ReadCollectionFile(target.list, huge.fileName());
    EXPECT_EQ(r.error, PaletteFileError::Unreadable);
    EXPECT_EQ(r.message, "Error during file read");
    // None of the failed reads touched the collection.
    EXPECT_EQ(target.Snapshot(), before);
}

// What a writer produces, its reader must accept: a file just within the reader's limit
// is written and opens again, one byte more is refused before anything on disk changes.
// (Names of 0x80 bytes read from a .gpl become "€", three bytes each when saved, so an
// imported file could grow past what the next start would open.)
TEST(CollectionFile, CollectionTooLargeToReopenIsNotWritten)
{
    // One swatch whose caption fills the file; CJK characters keep the text in memory
    // smaller than its bytes on disk.
    const auto collection = [](qsizetype asciiChars, qsizetype cjkChars) {
        // One palette holding one swatch whose caption has the given numbers of x and U+4E2D
        // characters.
        auto list = std::make_unique<PaletteCollection>();
        Swatch* swatch = list->Add("", true)->Add();
        swatch->SetCaption(QString(asciiChars, u'x') + QString(cjkChars, QChar(0x4E2D)));
        return list;
    };
    // An empty caption would be the automatic one, stored as its text: measure with one
    // character instead.
    const qint64 overhead = CollectionFileBytes(*collection(1, 0)).size() - 1;
    const qint64 room = kMaxPaletteFileSize - overhead;
    // Each U+4E2D takes three bytes on disk but one character in memory, so as many as fit fill
    // the room and the remaining 0 to 2 bytes go to x; a room of 10 would be three CJK characters
    // and one x, exactly 10 bytes.
    const qsizetype cjk = static_cast<qsizetype>(room / 3);
    const qsizetype ascii = static_cast<qsizetype>(room % 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(U("Größe.kvfc"));
    ASSERT_TRUE(WriteAll(path, "previous good file"));

    // One more x makes the file one byte past the limit.
    const auto over = collection(ascii + 1, cjk);
    const PaletteFileResult refused = WriteCollectionFile(*over, path);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error, PaletteFileError::TooLarge);
    EXPECT_FALSE(refused.message.isEmpty());
    // The refused save leaves the old file as it was, and the listing, hidden files included,
    // shows that no other file was left in the folder.
    EXPECT_EQ(ReadAll(path), "previous good file");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {U("Größe.kvfc")});
    // The stream between running copies has the same limit; it lacks the file's ten
    // bytes of signature.
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // The stream is ten bytes shorter than the file, so eleven extra characters put it one byte
    // over the limit.
    EXPECT_FALSE(WriteCollectionStream(stream, *collection(ascii + 11, cjk)));
    // Nothing reached the device.
    EXPECT_EQ(stream.size(), 0);

    const auto fits = collection(ascii, cjk);
    // The exact fit is written and is exactly the limit's size.
    ASSERT_TRUE(WriteCollectionFile(*fits, path));
    EXPECT_EQ(QFileInfo(path).size(), kMaxPaletteFileSize);
    PaletteCollection back;
    const PaletteFileResult read = ReadCollectionFile(back, path);
    ASSERT_TRUE(read) << read.detail.toStdString();
    // Reading back gives the whole caption, one character per x and per CJK character.
    EXPECT_EQ(back.Items(0)->Colors(0)->Caption().size(), ascii + cjk);
}

// Opening a named pipe for reading waits for a writer: a pipe named like a palette hung
// every reader. Each reader runs on a thread of its own here; one still waiting after a
// few seconds is released by opening the pipe's other end, and the case fails.
TEST(CollectionFile, APipeNamedLikeAPaletteDoesNotHangTheReaders)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::function<bool(const QString&)> read; // true when the reader refused the pipe
    };
    const Case cases[] = {
        {"pipe.kvfc", [](const QString& f) {
             PaletteCollection list;
             const PaletteFileResult r = ReadCollectionFile(list, f);
             // The open must fail as unreadable with a message and add no palette.
             return r.error == PaletteFileError::Unreadable && !r.message.isEmpty() && list.Count() == 0;
         }},
        {"pipe2.kvfc", [](const QString& f) {
             PaletteCollection list;
             // Recovery from the pipe returns 0 and adds no palette.
             return RecoverCollectionFile(list, f) == 0 && list.Count() == 0;
         }},
        {"pipe.xml", [](const QString& f) {
             PaletteCollection list;
             const PaletteFileResult r = ReadXmlCollection(list, f);
             return r.error == PaletteFileError::Unreadable && !r.message.isEmpty();
         }},
        {"pipe.kvf", [](const QString& f) {
             PaletteCollection list;
             return ReadLegacyPalettes(list, f).error == PaletteFileError::Unreadable;
         }},
        {"pipe.cs", [](const QString& f) {
             Palette palette;
             return ReadColorSchemer(palette, f).error == PaletteFileError::Unreadable;
         }},
        {"pipe.gpl", [](const QString& f) {
             PaletteCollection list;
             const PaletteFileResult r = ReadImportedPalette(list, f);
             return r.error == PaletteFileError::Unreadable && !r.message.isEmpty();
         }},
        {"pipe.cff", [](const QString& f) {
             XmlDocument doc;
             // The XML document reports the unreadable error itself.
             return !doc.LoadFromFile(f) && doc.Error() == XmlError::Unreadable;
         }},
        // Saving over a pipe would first copy it as the backup.
        {"target.kvfc", [](const QString& f) {
             PaletteCollection list;
             FillSample(list);
             // The save must fail rather than read the pipe for its backup.
             return WriteCollectionFile(list, f).error == PaletteFileError::WriteFailed;
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own pipe name in the one temporary folder.
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const QByteArray local = QFile::encodeName(path);
        // mkfifo creates the named pipe, readable and writable by the owner only.
        ASSERT_EQ(::mkfifo(local.constData(), 0600), 0) << c.name;
        // The task captures the case and the path by reference; the join below keeps both alive
        // until the reader ends.
        std::packaged_task<bool()> task([&] { return c.read(path); });
        std::future<bool> refused = task.get_future();
        std::thread reader(std::move(task));
        // Five seconds is the time a reader has to refuse the pipe.
        const bool finished = refused.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!finished) {
            // A reader blocked in open() returns once a writer appears; closing the
            // writer at once gives it an empty file.
            const int fd = ::open(local.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        // Joined before any check, so a failed expectation never leaves the thread running.
        reader.join();
        EXPECT_TRUE(finished) << c.name << ": the reader waited on the pipe";
        EXPECT_TRUE(refused.get()) << c.name;
        // The pipe must still exist and not be a regular file, so no writer replaced it.
        EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile()) << c.name << ": the pipe was replaced";
    }
}

TEST(CollectionFile, PaletteCountAndCurrentIndex)
{
    // A file with the given stored index and that many palettes titled P0, P1 and so on, each with
    // empty texts, mode 0 and no swatches.
    auto file = [](qint32 index, int palettes) {
        QByteArray b = S32("Korvel") + I32(200) + I32(index) + I32(palettes);
        for (int i = 0; i < palettes; ++i)
            b += S32(QByteArray("P") + QByteArray::number(i)) + S32("") + S32("") + S32("") + S32("") + I32(0) + I32(0);
        return b;
    };
    struct Case {
        qint32 storedIndex;
        int palettes;
        int expectedIndex;
        const char* currentTitle;
    };
    const Case cases[] = {
        {1, 3, 1, "P1"},
        {-1, 3, 2, "P2"}, // no stored current palette: the last one read stays current
        {7, 3, 2, "P2"},
        // An empty collection opens with one empty palette rather than none.
        {-1, 0, 0, "Palette 1"},
    };
    for (const Case& c : cases) {
        PaletteCollection list;
        ASSERT_TRUE(ReadCollectionData(list, file(c.storedIndex, c.palettes)));
        EXPECT_EQ(list.ItemIndex(), c.expectedIndex) << c.storedIndex;
        // Even the empty file leaves a current palette.
        ASSERT_NE(list.Current(), nullptr);
        EXPECT_EQ(list.Current()->Title(), c.currentTitle);
    }

    // Reading into a collection that has palettes appends, and the stored index is
    // that of the file's palettes.
    Target target;
    // The file's index 0 names P0, which lands at position 1 after the existing palette and
    // becomes current.
    ASSERT_TRUE(ReadCollectionData(target.list, file(0, 2)));
    ASSERT_EQ(target.list.Count(), 3);
    EXPECT_EQ(target.list.Items(0)->Title(), "Existing");
    EXPECT_EQ(target.list.Current()->Title(), "P0");
}

// ---------------------------------------------------------------------------------
// Collection stream between running copies

TEST(CollectionStream, RoundTripAndFormatCheck)
{
    PaletteCollection list;
    FillSample(list);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(WriteCollectionStream(buffer, list));
    // Bytes after the body must stay unread.
    buffer.write("TRAILER");
    buffer.seek(0);
    PaletteCollection back;
    ASSERT_TRUE(ReadCollectionStream(buffer, back));
    EXPECT_EQ(CollectionStreamBytes(back), CollectionStreamBytes(list));
    EXPECT_EQ(buffer.read(7), "TRAILER"); // left right after the body

    // Another format number is ignored; the old body format has no place here.
    for (const QByteArray& bytes : {I32(100) + I32(0) + I32(0), I32(201) + SampleFormat200Body(),
             QByteArray("\xc8\x00", 2), I32(200) + SampleFormat200Body().chopped(1)}) {
        // Refused: the old format number, another number, a format number cut after two bytes, and
        // a body one byte short; none may touch the target.
        Target target;
        const QByteArray before = target.Snapshot();
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_FALSE(ReadCollectionStream(in, target.list));
        EXPECT_EQ(target.Snapshot(), before);
    }
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A device open only for reading refuses the write.
    EXPECT_FALSE(WriteCollectionStream(readOnly, list));
}

// ---------------------------------------------------------------------------------
// Writing with a backup

TEST(CollectionBackup, BackupNameReplacesTheExtension)
{
    // Only the extension after the last dot of the file name is replaced.
    EXPECT_EQ(BackupFileName("/a/b/Saved Palette.kvfc"), "/a/b/Saved Palette.bak");
    EXPECT_EQ(BackupFileName("/a/my.colours.xml"), "/a/my.colours.bak");
    // A dot in a folder name is no extension; a name without one gets .bak appended.
    EXPECT_EQ(BackupFileName("/a.d/noext"), "/a.d/noext.bak");
}

TEST(CollectionBackup, GoodWriteReplacesAndLeavesNoBackup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kvfc");
    ASSERT_TRUE(WriteAll(path, "old content"));
    PaletteCollection list;
    FillSample(list);
    // The save replaces the old content and keeps no backup.
    ASSERT_TRUE(WriteCollectionFile(list, path));
    EXPECT_EQ(ReadAll(path), CollectionFileBytes(list));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"doc.kvfc"});

    // An unknown format writes nothing at all.
    EXPECT_FALSE(WriteCollectionFile(list, path, 150));
    EXPECT_EQ(ReadAll(path), CollectionFileBytes(list));
}

// A ".bak" beside the target that this save did not make is the user's: a save may put
// its own backup there, never leave the name empty.
TEST(CollectionBackup, SavingDoesNotDeleteABakFileItDidNotMake)
{
    struct Case {
        const char* label;
        const char* targetBefore; // nullptr: no such file
        const char* bakBefore;
        bool writeSucceeds;
        const char* bakAfter; // nullptr: no ".bak" afterwards
    };
    // Each case sets whether the target and a .bak exist before, whether the write succeeds, and
    // what .bak must hold afterwards; without an earlier .bak a successful save removes its own
    // backup.
    const Case cases[] = {
        {"new file beside notes", nullptr, "notes", true, "notes"},
        {"new file, failed write", nullptr, "notes", false, "notes"},
        {"existing file, no backup before", "old content", nullptr, true, nullptr},
        {"existing file beside notes", "old content", "notes", true, "old content"},
        {"existing file, failed write", "old content", "notes", false, "old content"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(U("Thème.kvfc"));
        const QString bak = dir.filePath(U("Thème.bak"));
        if (c.targetBefore) {
            ASSERT_TRUE(WriteAll(path, c.targetBefore));
        }
        if (c.bakBefore) {
            ASSERT_TRUE(WriteAll(bak, c.bakBefore));
        }
        // The writer puts 11 bytes on the device, then succeeds or fails as the case says.
        const PaletteFileResult r = WriteFileWithBackup(path, [&](QIODevice& device) {
            return device.write("new content") == 11 && c.writeSucceeds;
        });
        EXPECT_EQ(r.Ok(), c.writeSucceeds) << c.label;
        // After a failure the target holds what it held before, or is still absent.
        EXPECT_EQ(ReadAll(path), c.writeSucceeds ? QByteArray("new content")
                                 : c.targetBefore ? QByteArray(c.targetBefore)
                                                  : QByteArray("<missing>"))
            << c.label;
        // When the target existed, .bak ends with its old content in place of the notes; when it
        // did not, the notes stay.
        EXPECT_EQ(ReadAll(bak), c.bakAfter ? QByteArray(c.bakAfter) : QByteArray("<missing>")) << c.label;
    }
}

TEST(CollectionBackup, FailedWriteKeepsTargetAndBackup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kvfc");
    ASSERT_TRUE(WriteAll(path, "previous good file"));
    // Half a file, then failure.
    const PaletteFileResult r = WriteFileWithBackup(path, [](QIODevice& device) {
        device.write("half of the new fi");
        return false;
    });
    EXPECT_EQ(r.error, PaletteFileError::WriteFailed);
    EXPECT_EQ(ReadAll(path), "previous good file");
    // The backup of the previous file stays beside it after the failed save.
    EXPECT_EQ(ReadAll(dir.filePath("doc.bak")), "previous good file");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList {"doc.bak", "doc.kvfc"}));

    // A folder that does not exist fails as well.
    PaletteCollection list;
    FillSample(list);
    EXPECT_FALSE(WriteCollectionFile(list, dir.filePath("none/doc.kvfc")));
}

TEST(CollectionBackup, DiskRefusingTheBytesKeepsTargetAndBackup)
{
    // The file-size limit makes the system refuse the write for real (it also binds
    // root, unlike a read-only folder).
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.xml");
    PaletteCollection small;
    small.Add("small", true);
    // A small collection saved first, so there is a previous file to protect.
    ASSERT_TRUE(WriteXmlCollection(small, path, "4.00", "Korvel"));
    const QByteArray previous = ReadAll(path);

    PaletteCollection big;
    Palette* p = big.Add("big", true);
    // 400 swatches make both files big enough for the limit below to stop them.
    for (int i = 0; i < 400; ++i)
        p->Add()->SetColor(static_cast<Rgb>(i));

    struct rlimit old { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // 4096 bytes becomes the largest file this process may write.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const PaletteFileResult xml = WriteXmlCollection(big, path, "4.00", "Korvel");
    // Small enough for Qt's write buffer: the refusal must still be noticed.
    const PaletteFileResult binary = WriteCollectionFile(big, dir.filePath("new.kvfc"));
    // The limit and the signal setting are restored before any check, so a failing assertion
    // cannot leave them in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(xml.error, PaletteFileError::WriteFailed);
    EXPECT_FALSE(xml.detail.isEmpty());
    EXPECT_EQ(ReadAll(path), previous);
    EXPECT_EQ(ReadAll(dir.filePath("doc.bak")), previous);
    // Keeps the binary file under 16384 bytes, the case described where it is written.
    ASSERT_LT(CollectionFileBytes(big).size(), 16384);
    EXPECT_FALSE(binary);
    // The failed new file leaves nothing behind, not even an empty file.
    EXPECT_FALSE(QFile::exists(dir.filePath("new.kvfc")));
    // Only the XML target and its backup remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList {"doc.bak", "doc.xml"}));
}

// ---------------------------------------------------------------------------------
// XML collection file

TEST(XmlCollection, WritesCompactWindows1252Exactly)
{
    PaletteCollection list;
    Palette* p = list.Add(U("Grün & Co"), true);
    p->Add()->SetColor(0x0000FF);
    Swatch* s = p->Add();
    s->SetColor(0x00804020);
    // The CJK caption lies outside windows-1252, so it is written as a numeric character
    // reference.
    s->SetCaption(U("中"));
    s->SetDescription("a<b");
    // The CSS class is not part of the XML and is absent from the expected bytes.
    s->SetCssClass("not stored");
    list.Add("", false);
    // No line breaks or indentation; the automatic caption is written as its text; RGB is #RRGGBB
    // with the low byte as red, so 0x00804020 becomes #204080; an empty palette is a self-closing
    // element that keeps its ID.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                                "<RichColorCollection FileFormat=\"3\">"
                                "<Generator><Name>Korvel</Name><Version>4.00</Version></Generator>"
                                "<RichPalette ID=\"1\"><Title>Gr\xfcn &amp; Co</Title>"
                                "<RichColor ID=\"1\"><Name>R:255 G:0 B:0</Name><RGB>#FF0000</RGB></RichColor>"
                                "<RichColor ID=\"2\"><Name>&#20013;</Name><Description>a&lt;b</Description>"
                                "<RGB>#204080</RGB></RichColor></RichPalette>"
                                "<RichPalette ID=\"2\"/>"
                                "</RichColorCollection>";
    EXPECT_EQ(XmlCollectionBytes(list, "4.00", "Korvel"), expected);
}

TEST(XmlCollection, RoundTripKeepsTitlesCaptionsAndColours)
{
    PaletteCollection list;
    Palette* p = list.Add(U("Grün"), true);
    // CRLF, an en dash and the euro sign check line breaks and characters that windows-1252 does
    // have.
    p->SetDescription(U("Zeile 1\r\nZeile 2 – €"));
    // Markup characters, CJK text and a character beyond the Basic Multilingual Plane must all
    // survive the round trip.
    const char* captions[] = {"Grün", "中文名称", "a & <b> \"c\"", "emoji 😀"};
    Rgb colour = 0x102030;
    for (const char* caption : captions) {
        Swatch* s = p->Add();
        s->SetCaption(U(caption));
        // Each swatch adds 0x050607, so every colour differs.
        s->SetColor(colour += 0x050607);
        s->SetDescription(U(caption));
    }
    list.Add(U("第二"), false)->Add()->SetColor(0xABCDEF);

    QTemporaryDir dir;
    const QString path = dir.filePath(U("Farben-ü.xml"));
    ASSERT_TRUE(WriteXmlCollection(list, path, "4.00", "Korvel"));
    PaletteCollection back;
    const PaletteFileResult r = ReadXmlCollection(back, path);
    ASSERT_TRUE(r) << r.detail.toStdString();
    // Format 3 reads without a beep.
    EXPECT_FALSE(r.beep);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.ItemIndex(), 0);
    EXPECT_EQ(back.Items(0)->Title(), U("Grün"));
    EXPECT_EQ(back.Items(0)->Description(), p->Description());
    EXPECT_EQ(back.Items(1)->Title(), U("第二"));
    ASSERT_EQ(back.Items(0)->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.Items(0)->Colors(i)->Caption(), U(captions[i]));
        EXPECT_EQ(back.Items(0)->Colors(i)->Description(), U(captions[i]));
        EXPECT_EQ(back.Items(0)->Colors(i)->Color(), p->Colors(i)->Color());
    }
    EXPECT_EQ(back.Items(1)->Colors(0)->Color(), 0xABCDEFu);
    // The caption is stored as text, so it is no longer automatic.
    EXPECT_EQ(back.Items(1)->Colors(0)->Caption(), "R:239 G:205 B:171");
    EXPECT_FALSE(back.Items(1)->Colors(0)->AutoCaption());
}

TEST(XmlCollection, ReadingRules)
{
    // Format 2, palette and swatch IDs, an invalid RGB, a padded name, an unknown element, an
    // empty name, an 8-bit description byte and an empty Title.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                           "<RichColorCollection FileFormat=\"2\">"
                           "<Generator><Name>Other</Name></Generator>"
                           "<RichPalette ID=\"9\"><RichColor ID=\"5\"><RGB>nonsense</RGB><Name>  x  </Name>"
                           "<Extra>ignored</Extra></RichColor><RichColor><Name></Name></RichColor></RichPalette>"
                           "<RichPalette><Description>Zwei \x80</Description></RichPalette>"
                           "<RichPalette><Title></Title></RichPalette>"
                           "</RichColorCollection>";
    PaletteCollection list;
    // The name is used only in messages.
    const PaletteFileResult r = ReadXmlCollectionData(list, xml, "x.xml");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.beep); // FileFormat 2 is read after a beep
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemIndex(), 0);
    // Default titles count every child of the root, the Generator included.
    EXPECT_EQ(list.Items(0)->Title(), "Palette 1");
    EXPECT_EQ(list.Items(1)->Title(), "Palette 2");
    EXPECT_EQ(list.Items(1)->Description(), U("Zwei €"));
    // An empty Title element keeps the empty title instead of a numbered one.
    EXPECT_EQ(list.Items(2)->Title(), "");
    ASSERT_EQ(list.Items(0)->Count(), 2);
    // An RGB text that is no colour gives 0xC0C0C0, and the unknown Extra element is ignored.
    EXPECT_EQ(list.Items(0)->Colors(0)->Color(), 0xC0C0C0u);
    // The Name text is trimmed.
    EXPECT_EQ(list.Items(0)->Colors(0)->Caption(), "x");
    // An empty Name leaves the swatch auto-captioned.
    EXPECT_TRUE(list.Items(0)->Colors(1)->AutoCaption());

    PaletteCollection notNumber;
    // A FileFormat that is no number beeps as well, while "3" does not.
    EXPECT_TRUE(ReadXmlCollectionData(
        notNumber, "<RichColorCollection FileFormat=\"three\"><RichPalette/></RichColorCollection>", "y")
                    .beep);
    EXPECT_FALSE(ReadXmlCollectionData(
        notNumber, "<RichColorCollection FileFormat=\"3\"><RichPalette/></RichColorCollection>", "y")
                     .beep);
}

// The XML reader caps the text of the whole tree (and the file's bytes, which
// XmlDoc.TreesPastTheReaderCapsAreNotSaved covers); the writer holds to the same caps,
// so a saved collection always opens.
TEST(XmlCollection, CollectionTooLargeToReopenIsNotWritten)
{
    const auto collection = [](const QString& caption) {
        auto list = std::make_unique<PaletteCollection>();
        list->Add("", true)->Add()->SetCaption(caption);
        return list;
    };
    // Text besides the caption: "Korvel", "4.00", FileFormat "3", two IDs and "#RRGGBB".
    const qsizetype room = kMaxXmlTextSize - 20;
    struct Case {
        const char* label;
        QString caption;
        bool fits;
    };
    const Case cases[] = {
        {"text at the cap", QString(room, u'x'), true},
        {"text over the cap", QString(room + 1, u'x'), false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(U("Größe.xml"));
        // A previous file must survive a refused save.
        ASSERT_TRUE(WriteAll(path, "previous good file"));
        const PaletteFileResult written = WriteXmlCollection(*collection(c.caption), path, "4.00", "Korvel");
        if (!c.fits) {
            EXPECT_EQ(written.error, PaletteFileError::TooLarge) << c.label;
            EXPECT_FALSE(written.message.isEmpty()) << c.label;
            EXPECT_EQ(ReadAll(path), "previous good file") << c.label;
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {U("Größe.xml")})
                << c.label;
            continue;
        }
        ASSERT_TRUE(written) << c.label << ": " << written.detail.toStdString();
        PaletteCollection back;
        const PaletteFileResult read = ReadXmlCollection(back, path);
        ASSERT_TRUE(read) << c.label << ": " << read.detail.toStdString();
        EXPECT_EQ(back.Items(0)->Colors(0)->Caption(), c.caption) << c.label;
    }
}

TEST(XmlCollection, FilesWithoutPalettesFailAndLeaveTargetUnchanged)
{
    const QString name = U("/home/u/Töne.xml");
    // Every failure gives the same message naming the file, with CRLF between its two lines; only
    // the error kind tells the cases apart.
    const QString noPalettes = U("'/home/u/Töne.xml' could not be read.\r\nNo color palettes found.");
    struct Case {
        const char* label;
        QByteArray bytes;
        PaletteFileError error;
    };
    // No RichPalette, or palettes under another root, count as no palettes; text that is not XML,
    // no bytes at all, or a cut-off document count as not XML.
    const Case cases[] = {
        {"no palettes", "<RichColorCollection FileFormat=\"3\"><Generator/></RichColorCollection>",
            PaletteFileError::NoPalettes},
        {"other root", "<KorvelFile><RichPalette/></KorvelFile>", PaletteFileError::NoPalettes},
        {"not xml", "Korvel\x00\x01", PaletteFileError::NotXml},
        {"empty", "", PaletteFileError::NotXml},
        {"truncated", "<RichColorCollection FileFormat=\"3\"><RichPalette><Title>x</Ti", PaletteFileError::NotXml},
    };
    for (const Case& c : cases) {
        Target target;
        const QByteArray before = target.Snapshot();
        const PaletteFileResult r = ReadXmlCollectionData(target.list, c.bytes, name);
        EXPECT_EQ(r.error, c.error) << c.label;
        EXPECT_EQ(r.message, noPalettes) << c.label;
        EXPECT_EQ(target.Snapshot(), before) << c.label;
        EXPECT_EQ(target.changes, 0) << c.label;
    }
    Target target;
    // A missing file is FileNotFound with no message, unlike the read failures above.
    const PaletteFileResult missing = ReadXmlCollection(target.list, "/no/such/file.xml");
    EXPECT_EQ(missing.error, PaletteFileError::FileNotFound);
    EXPECT_TRUE(missing.message.isEmpty());
}

TEST(XmlCollection, EntityBombsFailAndLeaveTargetUnchanged)
{
    const QString name = U("/home/u/Töne.xml");
    // Every document must be refused as not XML with the usual message, and leave the target
    // untouched.
    for (const HostileXml& hostile : HostileEntityDocuments("RichColorCollection")) {
        Target target;
        const QByteArray before = target.Snapshot();
        const PaletteFileResult r = ReadXmlCollectionData(target.list, hostile.bytes, name);
        EXPECT_EQ(r.error, PaletteFileError::NotXml) << hostile.label;
        EXPECT_EQ(r.message, U("'/home/u/Töne.xml' could not be read.\r\nNo color palettes found.")) << hostile.label;
        EXPECT_EQ(target.Snapshot(), before) << hostile.label;
        EXPECT_EQ(target.changes, 0) << hostile.label;
    }
}

TEST(XmlCollection, PredefinedEntitiesAndNonAsciiNamesRead)
{
    // As a hand-edited windows-1252 file has them: escapes, references and 8-bit text.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                           "<RichColorCollection FileFormat=\"3\"><RichPalette ID=\"1\">"
                           "<Title>Gr\xfcn &amp; Blau &#8364;</Title>"
                           "<Description>&lt;alt&gt; &quot;neu&quot; &apos;x&apos; &#x4E2D;</Description>"
                           "<RichColor ID=\"1\"><Name>Z\xfcrich &#233;t\xe9</Name><RGB>&#35;FF8000</RGB></RichColor>"
                           "</RichPalette></RichColorCollection>";
    PaletteCollection list;
    const PaletteFileResult r = ReadXmlCollectionData(list, xml, "x.xml");
    ASSERT_TRUE(r) << r.detail.toStdString();
    ASSERT_EQ(list.Count(), 1);
    // Raw 8-bit bytes, predefined entities and numeric references in decimal and hex all arrive as
    // characters.
    EXPECT_EQ(list.Items(0)->Title(), U("Grün & Blau €"));
    EXPECT_EQ(list.Items(0)->Description(), U("<alt> \"neu\" 'x' 中"));
    ASSERT_EQ(list.Items(0)->Count(), 1);
    EXPECT_EQ(list.Items(0)->Colors(0)->Caption(), U("Zürich été"));
    // &#35; resolves to '#' before the RGB text is read, so FF8000 parses and becomes 0x000080FF,
    // red in the low byte.
    EXPECT_EQ(list.Items(0)->Colors(0)->Color(), 0x000080FFu);
}

// ---------------------------------------------------------------------------------
// Legacy palette file

TEST(LegacyPalettes, ReadsFixture)
{
    PaletteCollection list;
    const PaletteFileResult r = ReadLegacyPalettes(list, DataPath("Lieblingsfarben-ä.kvf"));
    ASSERT_TRUE(r) << r.detail.toStdString();
    ASSERT_EQ(list.Count(), 2);
    // The first scheme is current.
    EXPECT_EQ(list.ItemIndex(), 0);
    const Palette* warm = list.Items(0);
    EXPECT_EQ(warm->Title(), U("Wärme"));
    EXPECT_EQ(warm->Description(), U("Warm colours – €"));
    ASSERT_EQ(warm->Count(), 3);
    EXPECT_EQ(warm->Colors(0)->Caption(), "Orange");
    EXPECT_EQ(warm->Colors(0)->Color(), 0x000080FFu);
    EXPECT_EQ(warm->Colors(0)->Description(), "sunset & fire");
    // Empty attributes leave the defaults: automatic caption, black.
    EXPECT_TRUE(warm->Colors(1)->AutoCaption());
    EXPECT_EQ(warm->Colors(1)->Color(), 0u);
    EXPECT_EQ(warm->Colors(1)->Description(), "no values");
    // The third swatch reads as 0xC0C0C0.
    EXPECT_EQ(warm->Colors(2)->Color(), 0xC0C0C0u);
    // Untitled scheme: numbered by its position among the root's children.
    EXPECT_EQ(list.Items(1)->Title(), "Palette 2");
    EXPECT_EQ(list.Items(1)->Colors(0)->Color(), 0x00FF00u);
}

TEST(LegacyPalettes, NothingFoundFailsAndLeavesTargetUnchanged)
{
    // Another root element, a scheme under a root this reader does not take, text that is not XML
    // and no bytes at all each give the same message.
    for (const QByteArray& bytes : {QByteArray("<KorvelFile><Other/></KorvelFile>"),
             QByteArray("<RichColorCollection><ColorScheme/></RichColorCollection>"), QByteArray("not xml at all"),
             QByteArray()}) {
        Target target;
        const QByteArray before = target.Snapshot();
        const PaletteFileResult r = ReadLegacyPalettesData(target.list, bytes, "old.kvf");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.message, "'old.kvf' could not be read.");
        EXPECT_EQ(target.Snapshot(), before);
    }
}

TEST(LegacyPalettes, EntityBombsFailAndLeaveTargetUnchanged)
{
    for (const HostileXml& hostile : HostileEntityDocuments("KorvelFile")) {
        Target target;
        const QByteArray before = target.Snapshot();
        const PaletteFileResult r = ReadLegacyPalettesData(target.list, hostile.bytes, "old.kvf");
        EXPECT_EQ(r.error, PaletteFileError::NotXml) << hostile.label;
        EXPECT_EQ(r.message, "'old.kvf' could not be read.") << hostile.label;
        EXPECT_EQ(target.Snapshot(), before) << hostile.label;
        EXPECT_EQ(target.changes, 0) << hostile.label;
    }
}

// ---------------------------------------------------------------------------------
// Color Schemer palette

namespace {

QByteArray ColorSchemerFile()
{
    // Version and entry count, both 3, in two 16-bit fields, then a 32-bit field; the bad-input
    // cases replace the version and the count.
    QByteArray b = I16(3) + I16(3) + I32(0x12345678);
    // Each entry: a 32-bit field, a length-prefixed caption, three colour bytes with red first, a
    // text prefixed by its one-byte length, and one more byte.
    b += I32(7) + S32("Sky") + QByteArray("\x87\xCE\xEB", 3) + QByteArray("\x04note", 5) + QByteArray(1, '\x01');
    // An empty caption keeps the swatch automatic.
    b += I32(7) + S32("") + QByteArray("\x10\x20\x30", 3) + QByteArray(1, '\0') + QByteArray(1, '\0');
    // A caption byte that is not valid UTF-8, read through the windows-1252 fallback.
    b += I32(7) + S32("Gr\xfcn") + QByteArray("\x00\xFF\x00", 3) + QByteArray(1, '\0') + QByteArray(1, '\0');
    return b;
}

} // namespace

TEST(ColorSchemer, ReadsByteBuiltFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(U("Frühling.Farben.cs"));
    ASSERT_TRUE(WriteAll(path, ColorSchemerFile()));
    PaletteCollection list;
    Palette* p = list.Add("", true);
    const PaletteFileResult r = ReadColorSchemer(*p, path);
    ASSERT_TRUE(r) << r.detail.toStdString();
    // The title is the file name without its last extension; the inner dot stays.
    EXPECT_EQ(p->Title(), U("Frühling.Farben"));
    // The description names the full path.
    EXPECT_EQ(p->Description(), "Colors imported from " + path);
    ASSERT_EQ(p->Count(), 3);
    EXPECT_EQ(p->Colors(0)->Color(), static_cast<Rgb>(0x87 + 0xCE * 256 + 0xEB * 65536));
    EXPECT_EQ(p->Colors(0)->Caption(), "Sky");
    EXPECT_TRUE(p->Colors(1)->AutoCaption());
    EXPECT_EQ(p->Colors(1)->Color(), 0x302010u);
    EXPECT_EQ(p->Colors(2)->Caption(), U("Grün")); // Windows-1252 fallback
}

TEST(ColorSchemer, BadInputFailsAndLeavesPaletteUnchanged)
{
    const QByteArray good = ColorSchemerFile();
    struct Case {
        std::string label;
        QByteArray bytes;
        const char* message;
    };
    // Version 2 is refused outright; a count of 0xFFFF with three entries and a caption length far
    // past the end fail as read errors. The cuts start at two bytes, so the version is always
    // there and every cut is a read error.
    std::vector<Case> cases = {
        {"empty", QByteArray(), "Unsupported file format"},
        {"version 2", I16(2) + good.mid(2), "Unsupported file format"},
        {"huge count", I16(3) + I16(0xFFFF) + I32(0) + good.mid(8), "Error during file read"},
        {"huge caption", I16(3) + I16(1) + I32(0) + I32(0) + I32(0x7FFFFFFF) + "abc", "Error during file read"},
    };
    for (qsizetype n = 2; n < good.size(); ++n)
        cases.push_back({"truncated at " + std::to_string(n), good.left(n), "Error during file read"});
    for (const Case& c : cases) {
        PaletteCollection list;
        Palette* p = list.Add("Before", true);
        p->Add()->SetCaption("old");
        int changes = 0;
        p->onChange = [&](EventSource*) { ++changes; };
        // The path is used only for the title and description, which a failed read must not set.
        const PaletteFileResult r = ReadColorSchemerData(*p, c.bytes, "/x/y.cs");
        EXPECT_FALSE(r) << c.label;
        EXPECT_EQ(r.message, c.message) << c.label;
        EXPECT_EQ(p->Title(), "Before") << c.label;
        EXPECT_EQ(p->Description(), "") << c.label;
        ASSERT_EQ(p->Count(), 1) << c.label;
        // Neither the palette's texts nor its one swatch changed, and no report fired.
        EXPECT_EQ(changes, 0) << c.label;
    }
}
