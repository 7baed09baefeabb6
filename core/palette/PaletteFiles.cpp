/*
 * Reads and writes palette collections in several formats: a length-prefixed little-endian binary
 * collection (as a signed file or as a bare stream), an XML collection, an older XML palette file,
 * and a binary single-palette import. The file readers load the whole file within a size limit
 * through ReadWholeFile, parse into a scratch PaletteCollection or Palette, and hand the result to
 * the target through AppendPalettes, Commit or Assign only after the parse succeeded. ByteReader
 * checks every length and count against the bytes that remain and records where the data ran
 * short. Writers build the bytes in memory, check them against the same size limit the readers
 * use, and pass them to WriteFileWithBackup, which copies the old file to a ".bak" and replaces
 * the target through QSaveFile. Every outcome is a PaletteFileResult carrying an error kind, a
 * message for the user and a technical detail.
 */
#include "palette/PaletteFiles.h"

#include "colour/Colors.h"
#include "palette/FileAccess.h"
#include "palette/Palette.h"
#include "palette/TextCodec.h"
#include "palette/XmlDoc.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

// User-facing texts shared by several readers; a Failure with an empty message leaves the wording
// to the caller.
const QString kMsgUnsupported = QStringLiteral("Unsupported file format");
const QString kMsgReadError = QStringLiteral("Error during file read");

// The colour of a swatch whose hex text cannot be read.
constexpr Rgb kDefaultSwatchColor = 0xC0C0C0;

// Builds a failed result in one expression; a default PaletteFileResult, returned as {} elsewhere,
// is the success value.
PaletteFileResult Failure(PaletteFileError error, const QString& message, const QString& detail)
{
    PaletteFileResult result;
    result.error = error;
    result.message = message;
    result.detail = detail;
    return result;
}

// The "\r\n" splits the text into two lines for the message box.
QString NoPalettesMessage(const QString& fileName)
{
    return QStringLiteral("'%1' could not be read.\r\nNo color palettes found.").arg(fileName);
}

QString LegacyNotReadMessage(const QString& fileName)
{
    return QStringLiteral("'%1' could not be read.").arg(fileName);
}

// One decimal place, e.g. 1572864 bytes gives "1.5".
QString Megabytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// Used when the binary bytes exceed kMaxPaletteFileSize, the same limit ReadWholeFile applies, so
// a file that was saved can always be opened again.
PaletteFileResult CollectionTooLarge(const QString& fileName, qint64 bytes)
{
    return Failure(PaletteFileError::TooLarge,
        QCoreApplication::translate("PaletteFiles",
            "'%1' was not saved: the palettes would take %2 MB, and Korvel opens collections of at most %3 MB.\r\n"
            "Remove palettes or swatches, or save some of them in a file of their own.")
            .arg(fileName, Megabytes(bytes), Megabytes(kMaxPaletteFileSize)),
        QStringLiteral("the collection takes %1 bytes, more than the %2 its reader accepts")
            .arg(bytes)
            .arg(kMaxPaletteFileSize));
}

// The XML writer reports its own limits; the reason from the XML document becomes the detail, and
// the advice points to the binary format instead.
PaletteFileResult XmlCollectionTooLarge(const QString& fileName, const QString& reason)
{
    return Failure(PaletteFileError::TooLarge,
        QCoreApplication::translate("PaletteFiles",
            "'%1' was not saved: the palettes hold more than Korvel can open again as an XML collection.\r\n"
            "Save them as a Korvel collection (.kvfc), or remove palettes or swatches.")
            .arg(fileName),
        reason);
}

// Appends copies of the palettes read into a collection of our own to the target, the
// way a reader adding straight into the target would have left it: each appended
// palette made current in turn. A failed read never gets here, so the target changes
// only when everything was read.
void AppendPalettes(PaletteCollection& target, const PaletteCollection& read)
{
    // Held updates make the whole append fire the target's onChange once instead of once per
    // palette.
    target.BeginUpdate();
    for (int i = 0; i < read.Count(); ++i) {
        // Add wires the new palette to the target's handlers and AutoCaption; Assign then copies
        // only the content, so each appended palette keeps the fresh id Add gave it.
        Palette* palette = target.Add(QString(), true);
        palette->Assign(*read.Items(i));
    }
    target.EndUpdate();
}

// Slurps a file for the readers, refusing what no palette file could be.
std::optional<QByteArray> ReadWholeFile(
    const QString& fileName, PaletteFileResult& failure, const QString& unreadableMessage)
{
    QFile file;
    QString reason;
    // Every outcome other than Opened returns, so the read below only ever runs on an opened file.
    switch (OpenRegularFile(file, fileName, &reason)) {
    case OpenOutcome::Opened:
        break;
    // A missing file leaves the message empty; only the detail names the file.
    case OpenOutcome::Missing:
        failure
            = Failure(PaletteFileError::FileNotFound, QString(), QStringLiteral("'%1' does not exist").arg(fileName));
        return std::nullopt;
    case OpenOutcome::NotRegularFile:
        failure = Failure(PaletteFileError::Unreadable, NotRegularFileMessage(fileName),
            QStringLiteral("cannot open '%1': %2").arg(fileName, reason));
        return std::nullopt;
    case OpenOutcome::Failed:
        failure = Failure(PaletteFileError::Unreadable, unreadableMessage,
            QStringLiteral("cannot open '%1': %2").arg(fileName, reason));
        return std::nullopt;
    }
    // Reads at most a little past the limit, so a result longer than kMaxPaletteFileSize shows
    // that the file is too large without loading all of it.
    QByteArray data = ReadUpTo(file, kMaxPaletteFileSize);
    if (file.error() != QFileDevice::NoError) {
        failure = Failure(PaletteFileError::Unreadable, unreadableMessage,
            QStringLiteral("cannot read '%1': %2").arg(fileName, file.errorString()));
        return std::nullopt;
    }
    // A file over the limit is reported as unreadable with the caller's message; its size goes
    // into the detail.
    if (data.size() > kMaxPaletteFileSize) {
        failure = Failure(PaletteFileError::Unreadable, unreadableMessage,
            QStringLiteral("'%1' is larger than %2 bytes").arg(fileName).arg(kMaxPaletteFileSize));
        return std::nullopt;
    }
    return data;
}

// ---------------------------------------------------------------------------------
// Little-endian primitives over bytes held in memory, so every length can be checked
// against what remains before anything is allocated.

class ByteReader {
public:
    // Holds a reference, so the QByteArray must outlive the reader; every reader below keeps both
    // on the same stack frame.
    explicit ByteReader(const QByteArray& data)
        : m_data(data)
    {
    }

    qsizetype Pos() const { return m_pos; }
    qsizetype Remaining() const { return m_data.size() - m_pos; }
    bool Short() const { return m_short; }
    // What was being read when the data ran out.
    const QString& ShortField() const { return m_shortField; }
    qsizetype ShortOffset() const { return m_shortOffset; }

    // Each read advances Pos only on success; after a short read the position stays where the
    // missing field began.
    bool Int32(qint32& value, const char* field)
    {
        if (!Need(4, field))
            return false;
        value = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return true;
    }

    bool UInt16(quint16& value, const char* field)
    {
        if (!Need(2, field))
            return false;
        value = qFromLittleEndian<quint16>(m_data.constData() + m_pos);
        m_pos += 2;
        return true;
    }

    bool Byte(quint8& value, const char* field)
    {
        if (!Need(1, field))
            return false;
        value = static_cast<quint8>(m_data.at(m_pos));
        m_pos += 1;
        return true;
    }

    // A length that is zero or negative stands for an empty text.
    bool Bytes32(QByteArray& bytes, const char* field)
    {
        qint32 n = 0;
        if (!Int32(n, field))
            return false;
        return Take(n, bytes, field);
    }

    bool String32(QString& text, const char* field)
    {
        QByteArray bytes;
        if (!Bytes32(bytes, field))
            return false;
        text = DecodeFileText(bytes);
        return true;
    }

    // Reads a one-byte length and steps over that many bytes; a length of 0 skips nothing.
    bool Skip8String(const char* field)
    {
        quint8 n = 0;
        QByteArray ignored;
        return Byte(n, field) && Take(n, ignored, field);
    }

    // Whether count items of at least minSize bytes each can still follow; a count
    // that cannot is a truncated file, caught before any loop or allocation.
    bool Fits(qint64 count, qint64 minSize, const char* field)
    {
        // Dividing the remaining bytes avoids overflow in count * minSize. Example: 100 bytes left
        // and items of 28 bytes allow 100 / 28 = 3, so a count of 3 passes and 4 is short. A count
        // of zero or less passes because the loop that follows does not run.
        if (count <= 0 || count <= Remaining() / minSize)
            return true;
        return MarkShort(field);
    }

private:
    // Records the shortage as a side effect, so a false result always comes with ShortField and
    // ShortOffset set.
    bool Need(qint64 n, const char* field) { return n <= Remaining() || MarkShort(field); }

    // Clearing first means a skipped or failed read never leaves an earlier value in Bytes.
    bool Take(qint64 n, QByteArray& bytes, const char* field)
    {
        bytes.clear();
        // Zero and negative lengths both give an empty result without moving the position.
        if (n <= 0)
            return true;
        if (!Need(n, field))
            return false;
        bytes = m_data.mid(m_pos, static_cast<qsizetype>(n));
        m_pos += static_cast<qsizetype>(n);
        return true;
    }

    bool MarkShort(const char* field)
    {
        // Only the first shortage is kept, so a later failed read cannot overwrite the field where
        // the data first ran out.
        if (!m_short) {
            m_short = true;
            m_shortField = QString::fromLatin1(field);
            m_shortOffset = m_pos;
        }
        return false;
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
    bool m_short = false;
    QString m_shortField;
    qsizetype m_shortOffset = 0;
};

// The write-side mirror of ByteReader: every Int32 is 4 little-endian bytes, every text a 32-bit
// byte length followed by those bytes.
class ByteWriter {
public:
    void Int32(qint32 value)
    {
        char bytes[4];
        qToLittleEndian<qint32>(value, bytes);
        m_data.append(bytes, 4);
    }
    // The length counts encoded bytes, not characters, which is what Bytes32 expects when reading
    // back.
    void String32(const QString& text)
    {
        const QByteArray bytes = EncodeFileText(text);
        Int32(static_cast<qint32>(bytes.size()));
        m_data.append(bytes);
    }
    QByteArray& Data() { return m_data; }

private:
    QByteArray m_data;
};

// Reports the field and offset ByteReader recorded at its first short read.
PaletteFileResult Truncated(const ByteReader& reader)
{
    return Failure(PaletteFileError::Truncated, kMsgReadError,
        QStringLiteral("data ends inside %1 at offset %2").arg(reader.ShortField()).arg(reader.ShortOffset()));
}

// Smallest possible palette and swatch of each body format, for the count checks.
constexpr qint64 kMinPalette200 = 5 * 4 + 4 + 4;
// Worked out: a format-200 palette holds at least five text lengths, the view mode and the swatch
// count, 5*4+4+4 = 28 bytes, and a swatch its flag, colour and three text lengths, 20 bytes. The
// older format drops author, keywords and the flag, giving 20 and 16.
constexpr qint64 kMinSwatch200 = 4 + 4 + 3 * 4;
constexpr qint64 kMinPalette100 = 3 * 4 + 4 + 4;
constexpr qint64 kMinSwatch100 = 4 + 3 * 4;

// Reads the body that follows the format number into list; false on a short read.
// With Recover, a palette count the bytes cannot hold is no reason to stop: the palettes
// are read one by one until the data ends, and a palette cut short is dropped, so List
// holds exactly the complete ones. Each palette consumes bytes, so the loop stays bounded.
bool ReadBody(ByteReader& in, int format, PaletteCollection& list, qint32& itemIndex, bool recover = false)
{
    // Any format other than the current one is read with the older layout; callers pass only the
    // two known values.
    const bool f200 = format == kCollectionFormat;
    qint32 paletteCount = 0;
    // itemIndex is written before the palette loop, so a caller sees the stored index even when
    // the body later turns out short.
    if (!in.Int32(itemIndex, "current palette index") || !in.Int32(paletteCount, "palette count"))
        return false;
    // Only a strict read rejects an impossible palette count up front; a recovering read relies on
    // each palette consuming bytes and stopping at the first short read.
    if (!recover && !in.Fits(paletteCount, f200 ? kMinPalette200 : kMinPalette100, "palette count"))
        return false;
    for (qint32 p = 0; p < paletteCount; ++p) {
        QString title, description, url, author, keywords;
        qint32 displayMode = 0, swatchCount = 0;
        if (!in.String32(title, "palette title") || !in.String32(description, "palette description")
            || !in.String32(url, "palette URL"))
            return false;
        if (f200 && (!in.String32(author, "palette author") || !in.String32(keywords, "palette keywords")))
            return false;
        // A swatch count the remaining bytes cannot hold fails before the palette is added, so
        // nothing is left to undo.
        if (!in.Int32(displayMode, "palette view mode") || !in.Int32(swatchCount, "swatch count")
            || !in.Fits(swatchCount, f200 ? kMinSwatch200 : kMinSwatch100, "swatch count"))
            return false;
        // Added only after its header was read whole, so the palette removed on a short swatch is
        // always this one, the last.
        Palette* palette = list.Add(QString(), true);
        palette->SetTitle(title);
        palette->SetDescription(description);
        palette->SetURL(url);
        if (f200) {
            palette->SetAuthor(author);
            palette->SetKeywords(keywords);
        }
        palette->SetDisplayMode(displayMode);
        for (qint32 s = 0; s < swatchCount; ++s) {
            qint32 autoCaption = 0, color = 0;
            QString caption, cssClass, swatchDescription;
            if ((f200 && !in.Int32(autoCaption, "auto-caption flag")) || !in.Int32(color, "swatch colour")
                || !in.String32(caption, "swatch caption") || !in.String32(cssClass, "swatch CSS class")
                || !in.String32(swatchDescription, "swatch description")) {
                // Drops the half-read palette so List keeps only complete ones, which is what
                // recovery counts on.
                list.Delete(list.Count() - 1);
                return false;
            }
            Swatch* swatch = palette->Add();
            // Only bit 0 of the stored flag counts; the older format has no flag, and its swatches
            // keep the collection's AutoCaption until SetCaption below turns it off.
            if (f200)
                swatch->SetAutoCaption((autoCaption & 1) != 0);
            swatch->SetColor(static_cast<Rgb>(color));
            // An auto-captioned swatch was stored with its generated text; reading that
            // back would freeze it, so it keeps following the current caption format.
            if (!f200 || !swatch->AutoCaption())
                swatch->SetCaption(caption);
            swatch->SetCssClass(cssClass);
            swatch->SetDescription(swatchDescription);
        }
    }
    return true;
}

void WriteBody(ByteWriter& out, int format, const PaletteCollection& list)
{
    const bool f200 = format == kCollectionFormat;
    // The format number comes first, followed by the body ReadBody reads; the signature, if any,
    // is written before this by the caller.
    out.Int32(format);
    out.Int32(list.ItemIndex());
    out.Int32(list.Count());
    for (int p = 0; p < list.Count(); ++p) {
        const Palette* palette = list.Items(p);
        out.String32(palette->Title());
        out.String32(palette->Description());
        out.String32(palette->URL());
        if (f200) {
            out.String32(palette->Author());
            out.String32(palette->Keywords());
        }
        out.Int32(palette->DisplayMode());
        out.Int32(palette->Count());
        for (int s = 0; s < palette->Count(); ++s) {
            const Swatch* swatch = palette->Colors(s);
            // The flag is written as exactly 0 or 1, matching the bit ReadBody tests.
            if (f200)
                out.Int32(swatch->AutoCaption() ? 1 : 0);
            out.Int32(static_cast<qint32>(swatch->Color()));
            // Caption() writes the generated text for an auto-captioned swatch, so other readers
            // see a name; ReadBody discards it again for such swatches.
            out.String32(swatch->Caption());
            out.String32(swatch->CssClass());
            out.String32(swatch->Description());
        }
    }
}

// After a good read: the palettes go to the target and the stored index is selected
// among them (an index the file does not have leaves the last palette read current). A
// collection with no palette at all gets one empty palette, since the document is never
// without a current palette.
void Commit(PaletteCollection& target, const PaletteCollection& read, qint32 itemIndex)
{
    // Remembered before the append, since the stored index counts from the first palette of the
    // file, not of the target.
    const int first = target.Count();
    AppendPalettes(target, read);
    // Example: a target with 2 palettes reading 3 with a stored index of 1 selects position 2 + 1
    // = 3.
    if (itemIndex >= 0 && itemIndex < read.Count())
        target.SetItemIndex(first + itemIndex);
    // Only an empty target gets the filler palette; a target that already had palettes is left as
    // it is when the file had none.
    if (target.Count() == 0)
        target.Add(QStringLiteral("Palette 1"), true);
}

// Format number and body, shared by the file and the stream.
PaletteFileResult ReadFormatAndBody(ByteReader& in, PaletteCollection& list, bool acceptOld)
{
    qint32 format = 0;
    if (!in.Int32(format, "format number"))
        return Truncated(in);
    // The stream reader passes acceptOld as false, so only the current format is read there.
    if (format != kCollectionFormat && !(acceptOld && format == kCollectionFormatOld))
        return Failure(
            PaletteFileError::UnknownFormat, QString(), QStringLiteral("unknown collection format %1").arg(format));
    // A scratch collection with the target's AutoCaption, so swatches read into it get the setting
    // they would have had in the target.
    PaletteCollection read;
    read.SetAutoCaption(list.AutoCaption());
    qint32 itemIndex = -1;
    // On any short read the scratch collection is discarded whole and the target is never touched.
    if (!ReadBody(in, format, read, itemIndex))
        return Truncated(in);
    Commit(list, read, itemIndex);
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------
// Binary collection file and stream

PaletteFileResult ReadCollectionData(PaletteCollection& list, const QByteArray& data)
{
    // The signature is itself a length-prefixed text, as CollectionFileBytes writes it.
    ByteReader in(data);
    QByteArray signature;
    // Empty, garbage and foreign files all end here: whatever is not our signature,
    // including a length running past the end, is another format.
    if (!in.Bytes32(signature, "signature") || signature != kCollectionSignature)
        return Failure(PaletteFileError::UnsupportedFormat, kMsgUnsupported, QStringLiteral("no Korvel signature"));
    return ReadFormatAndBody(in, list, true);
}

// Returns how many complete palettes were salvaged and appended, 0 when the header is not ours or
// nothing complete was found; the stored index is ignored and no filler palette is added.
int RecoverCollectionData(PaletteCollection& list, const QByteArray& data)
{
    ByteReader in(data);
    QByteArray signature;
    qint32 format = 0, itemIndex = -1;
    // Recovery still insists on the signature and a known format, so a foreign file gives 0
    // instead of garbage palettes.
    if (!in.Bytes32(signature, "signature") || signature != kCollectionSignature || !in.Int32(format, "format number")
        || (format != kCollectionFormat && format != kCollectionFormatOld))
        return 0;
    PaletteCollection read;
    read.SetAutoCaption(list.AutoCaption());
    // The result of ReadBody does not matter here: Read holds exactly the complete palettes
    // whether or not the data ended early.
    ReadBody(in, format, read, itemIndex, true);
    if (read.Count() == 0)
        return 0;
    AppendPalettes(list, read);
    return read.Count();
}

// Any open or read failure gives 0; the failure details are dropped.
int RecoverCollectionFile(PaletteCollection& list, const QString& fileName)
{
    PaletteFileResult failure;
    const std::optional<QByteArray> data = ReadWholeFile(fileName, failure, kMsgReadError);
    return data ? RecoverCollectionData(list, *data) : 0;
}

// Unlike ReadCollectionData, this adds the file name to the detail of a parse failure.
PaletteFileResult ReadCollectionFile(PaletteCollection& list, const QString& fileName)
{
    PaletteFileResult failure;
    const std::optional<QByteArray> data = ReadWholeFile(fileName, failure, kMsgReadError);
    if (!data)
        return failure;
    PaletteFileResult result = ReadCollectionData(list, *data);
    // Open and read failures from ReadWholeFile already name the file, so only parse failures get
    // the prefix here.
    if (!result && !result.detail.isEmpty())
        result.detail = QStringLiteral("'%1': %2").arg(fileName, result.detail);
    return result;
}

// An unknown format gives an empty array, which WriteCollectionFile reports as having no writer.
QByteArray CollectionFileBytes(const PaletteCollection& list, int format)
{
    if (format != kCollectionFormat && format != kCollectionFormatOld)
        return QByteArray();
    ByteWriter out;
    // The signature is written as a length-prefixed text, which is how ReadCollectionData reads it
    // back.
    out.String32(QString::fromLatin1(kCollectionSignature));
    WriteBody(out, format, list);
    return out.Data();
}

// The size check comes before WriteFileWithBackup, so a collection too large to reopen never
// replaces or backs up the existing file.
PaletteFileResult WriteCollectionFile(const PaletteCollection& list, const QString& fileName, int formatValue)
{
    const QByteArray bytes = CollectionFileBytes(list, formatValue);
    if (bytes.isEmpty())
        return Failure(PaletteFileError::WriteFailed, QString(),
            QStringLiteral("no writer for collection format %1").arg(formatValue));
    // Same limit ReadWholeFile applies, so everything written can be read back.
    if (bytes.size() > kMaxPaletteFileSize)
        return CollectionTooLarge(fileName, bytes.size());
    return WriteFileWithBackup(fileName, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

// No signature, always the current format; the stream carries the format number and body only.
QByteArray CollectionStreamBytes(const PaletteCollection& list)
{
    ByteWriter out;
    WriteBody(out, kCollectionFormat, list);
    return out.Data();
}

// Refuses to write more than ReadCollectionStream would accept; a write of fewer bytes than asked
// also counts as failure.
bool WriteCollectionStream(QIODevice& stream, const PaletteCollection& list)
{
    const QByteArray bytes = CollectionStreamBytes(list);
    if (bytes.size() > kMaxPaletteFileSize)
        return false;
    return stream.write(bytes) == bytes.size();
}

// Reads from the current position, not from the start of the device, so a collection can sit
// inside a larger stream.
PaletteFileResult ReadCollectionStream(QIODevice& streamValue, PaletteCollection& list)
{
    const qint64 start = streamValue.pos();
    const QByteArray data = ReadUpTo(streamValue, kMaxPaletteFileSize);
    if (data.size() > kMaxPaletteFileSize)
        return Failure(PaletteFileError::Unreadable, kMsgReadError, QStringLiteral("collection stream too large"));
    ByteReader in(data);
    PaletteFileResult result = ReadFormatAndBody(in, list, false);
    // Seeks to just after the bytes the reader consumed, also after a failure, so whatever follows
    // in a seekable device is read from the right place; a sequential device cannot be put back.
    if (!streamValue.isSequential())
        streamValue.seek(start + in.Pos());
    return result;
}

// ---------------------------------------------------------------------------------
// XML collection file

PaletteFileResult ReadXmlCollectionData(PaletteCollection& list, const QByteArray& data, const QString& fileName)
{
    // Invalid XML gives the same "no palettes" message as a well-formed file with nothing usable,
    // with the parser's error as the detail.
    XmlDocument doc;
    if (!doc.LoadFromBytes(data))
        return Failure(PaletteFileError::NotXml, NoPalettesMessage(fileName), doc.ErrorString());

    PaletteFileResult result;
    PaletteCollection read;
    read.SetAutoCaption(list.AutoCaption());
    const XmlElement* root = doc.Root();
    // Another root element is not an error by itself: Read stays empty and the NoPalettes failure
    // below reports it.
    if (root->Name() == u"RichColorCollection") {
        bool ok = false;
        const int fileFormat = root->Attribute(QStringLiteral("FileFormat")).toInt(&ok);
        // A missing, non-numeric or different FileFormat only asks for a beep; the palettes are
        // still read.
        result.beep = !ok || fileFormat != 3;
        for (int i = 0; i < root->ChildCount(); ++i) {
            const XmlElement* node = root->Child(i);
            if (node->Name() != u"RichPalette")
                continue;
            // The fallback title numbers by child position, counting non-palette children too; a
            // Title element replaces it.
            Palette* palette = read.Add(QStringLiteral("Palette %1").arg(i), true);
            for (const XmlElement* item : node->Children()) {
                if (item->Name() == u"Title") {
                    palette->SetTitle(item->Text());
                } else if (item->Name() == u"Description") {
                    palette->SetDescription(item->Text());
                } else if (item->Name() == u"RichColor") {
                    Swatch* swatch = palette->Add();
                    for (const XmlElement* field : item->Children()) {
                        if (field->Name() == u"RGB")
                            swatch->SetColor(HexToColor(field->Text(), kDefaultSwatchColor));
                        else if (field->Name() == u"Name")
                            swatch->SetCaption(field->Text());
                        else if (field->Name() == u"Description")
                            swatch->SetDescription(field->Text());
                    }
                }
            }
        }
    }
    // The failure keeps the beep flag, which is only set when the root element was the expected
    // one.
    if (read.Count() == 0) {
        PaletteFileResult failure = Failure(PaletteFileError::NoPalettes, NoPalettesMessage(fileName),
            QStringLiteral("no RichPalette element under <%1>").arg(root->Name()));
        failure.beep = result.beep;
        return failure;
    }
    AppendPalettes(list, read);
    // Selects the first palette of the file, unlike AppendPalettes, which leaves the last one
    // current.
    list.SetItemIndex(list.Count() - read.Count());
    return result;
}

PaletteFileResult ReadXmlCollection(PaletteCollection& list, const QString& fileName)
{
    PaletteFileResult failure;
    const std::optional<QByteArray> data = ReadWholeFile(fileName, failure, NoPalettesMessage(fileName));
    if (!data)
        return failure;
    return ReadXmlCollectionData(list, *data, fileName);
}

namespace {

// Builds the document that ReadXmlCollectionData reads: a Generator element, then one RichPalette
// per palette with one RichColor per swatch.
void BuildXmlCollection(
    XmlDocument& doc, const PaletteCollection& list, const QString& version, const QString& generatorName)
{
    doc.CreateRoot(QStringLiteral("RichColorCollection"));
    // Compact output in this single-byte encoding; the document is not saved here, so encoding
    // errors surface only in SaveToBytes.
    doc.SetEncoding(QStringLiteral("windows-1252"));
    doc.SetCompact(true);
    XmlElement* root = doc.Root();
    root->SetAttribute(QStringLiteral("FileFormat"), QStringLiteral("3"));
    XmlElement* generator = root->AppendChild(QStringLiteral("Generator"));
    generator->AppendChild(QStringLiteral("Name"))->SetText(generatorName);
    generator->AppendChild(QStringLiteral("Version"))->SetText(version);
    for (int p = 0; p < list.Count(); ++p) {
        const Palette* palette = list.Items(p);
        XmlElement* node = root->AppendChild(QStringLiteral("RichPalette"));
        // IDs count from 1 in list order; the reader ignores them.
        node->SetAttribute(QStringLiteral("ID"), QString::number(p + 1));
        if (!palette->Title().isEmpty())
            node->AppendChild(QStringLiteral("Title"))->SetText(palette->Title());
        if (!palette->Description().isEmpty())
            node->AppendChild(QStringLiteral("Description"))->SetText(palette->Description());
        for (int s = 0; s < palette->Count(); ++s) {
            const Swatch* swatch = palette->Colors(s);
            XmlElement* item = node->AppendChild(QStringLiteral("RichColor"));
            item->SetAttribute(QStringLiteral("ID"), QString::number(s + 1));
            // Name is always written, with the generated text for auto-captioned swatches; reading
            // it back stores it as a fixed caption.
            item->AppendChild(QStringLiteral("Name"))->SetText(swatch->Caption());
            if (!swatch->Description().isEmpty())
                item->AppendChild(QStringLiteral("Description"))->SetText(swatch->Description());
            const Rgb c = swatch->Color();
            item->AppendChild(QStringLiteral("RGB"))->SetText(ColorToFullHex(c, true));
        }
    }
}

} // namespace

// An empty result means the document could not be encoded; WriteXmlCollection tells the reasons
// apart.
QByteArray XmlCollectionBytes(const PaletteCollection& list, const QString& version, const QString& generatorName)
{
    XmlDocument doc;
    BuildXmlCollection(doc, list, version, generatorName);
    return doc.SaveToBytes();
}

PaletteFileResult WriteXmlCollection(
    const PaletteCollection& list, const QString& fileName, const QString& version, const QString& generatorName)
{
    XmlDocument doc;
    BuildXmlCollection(doc, list, version, generatorName);
    const QByteArray bytes = doc.SaveToBytes();
    // An empty array is the only failure signal from SaveToBytes, so the document's error says
    // why.
    if (bytes.isEmpty()) {
        const XmlError error = doc.Error();
        // Only the three size limits get the "too large" message with advice; any other error is a
        // plain write failure.
        if (error == XmlError::TooMuchText || error == XmlError::TooDeep || error == XmlError::TooLarge)
            return XmlCollectionTooLarge(fileName, doc.ErrorString());
        return Failure(
            PaletteFileError::WriteFailed, QString(), QStringLiteral("XML collection could not be encoded"));
    }
    return WriteFileWithBackup(fileName, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

// ---------------------------------------------------------------------------------
// Legacy palette file

PaletteFileResult ReadLegacyPalettesData(PaletteCollection& list, const QByteArray& data, const QString& fileName)
{
    XmlDocument doc;
    if (!doc.LoadFromBytes(data))
        return Failure(PaletteFileError::NotXml, LegacyNotReadMessage(fileName), doc.ErrorString());
    PaletteCollection read;
    read.SetAutoCaption(list.AutoCaption());
    const XmlElement* root = doc.Root();
    // A different root element leaves Read empty and ends in the NoPalettes failure below.
    if (root->Name() == u"KorvelFile") {
        for (int i = 0; i < root->ChildCount(); ++i) {
            const XmlElement* scheme = root->Child(i);
            if (scheme->Name() != u"ColorScheme")
                continue;
            const QString title = scheme->Attribute(QStringLiteral("Title"));
            // An empty or missing Title attribute falls back to a numbered title counted by child
            // position.
            Palette* palette = read.Add(title.isEmpty() ? QStringLiteral("Palette %1").arg(i) : title, true);
            for (const XmlElement* item : scheme->Children()) {
                if (item->Name() == u"Color") {
                    Swatch* swatch = palette->Add();
                    const QString caption = item->Attribute(QStringLiteral("Caption"));
                    // Only a non-empty caption is set, since SetCaption turns AutoCaption off; a
                    // swatch without one keeps its generated caption.
                    if (!caption.isEmpty())
                        swatch->SetCaption(caption);
                    const QString hex = item->Attribute(QStringLiteral("Hex"));
                    // A missing Hex leaves the colour a new swatch starts with; a Hex that cannot
                    // be read gives kDefaultSwatchColor.
                    if (!hex.isEmpty())
                        swatch->SetColor(HexToColor(hex, kDefaultSwatchColor));
                    swatch->SetDescription(item->Text());
                } else if (item->Name() == u"Description") {
                    palette->SetDescription(item->Text());
                }
            }
        }
    }
    if (read.Count() == 0)
        return Failure(PaletteFileError::NoPalettes, LegacyNotReadMessage(fileName),
            QStringLiteral("no ColorScheme element under <%1>").arg(root->Name()));
    AppendPalettes(list, read);
    // As with the XML collection, the first palette read becomes current.
    list.SetItemIndex(list.Count() - read.Count());
    return {};
}

PaletteFileResult ReadLegacyPalettes(PaletteCollection& list, const QString& fileName)
{
    PaletteFileResult failure;
    const std::optional<QByteArray> data = ReadWholeFile(fileName, failure, LegacyNotReadMessage(fileName));
    if (!data)
        return failure;
    return ReadLegacyPalettesData(list, *data, fileName);
}

// ---------------------------------------------------------------------------------
// Color Schemer palette

PaletteFileResult ReadColorSchemerData(Palette& palette, const QByteArray& data, const QString& fileName)
{
    ByteReader in(data);
    quint16 version = 0;
    // A file too short to hold the version reads version 0, another format.
    if (!in.UInt16(version, "version") || version != 3)
        return Failure(PaletteFileError::UnsupportedFormat, kMsgUnsupported,
            QStringLiteral("Color Schemer version %1").arg(version));

    // Filled in a copy, handed over whole at the end.
    Palette read;
    // Starting from a copy of the target keeps its settings and swatches, so the imported colours
    // are appended after the existing ones; title and description are replaced below.
    read.Assign(palette);
    quint16 count = 0;
    qint32 ignored = 0;
    // Each colour takes at least 13 bytes: a 4-byte header, a 4-byte caption length, three colour
    // bytes, a one-byte note length and the flag.
    if (!in.UInt16(count, "colour count") || !in.Int32(ignored, "header")
        || !in.Fits(count, 4 + 4 + 3 + 1 + 1, "colour count"))
        return Truncated(in);
    // The title is the file name up to the last extension, e.g. "/a/spring.tones.cs" gives
    // "spring.tones".
    read.SetTitle(QFileInfo(fileName).completeBaseName());
    read.SetDescription(QStringLiteral("Colors imported from %1").arg(fileName));
    for (int i = 0; i < count; ++i) {
        QString caption;
        quint8 r = 0, g = 0, b = 0, flag = 0;
        if (!in.Int32(ignored, "colour header") || !in.String32(caption, "colour caption") || !in.Byte(r, "red")
            || !in.Byte(g, "green") || !in.Byte(b, "blue") || !in.Skip8String("colour note")
            || !in.Byte(flag, "colour flag"))
            return Truncated(in);
        Swatch* swatch = read.Add();
        // Red is the low byte: r = 1, g = 2, b = 3 gives 1 + 512 + 196608 = 0x030201.
        swatch->SetColor(static_cast<Rgb>(r + g * 256 + b * 65536));
        swatch->SetCaption(caption);
    }
    // Any short read returned earlier, leaving the palette as it was; only a complete import
    // reaches this single Assign.
    palette.Assign(read);
    return {};
}

PaletteFileResult ReadColorSchemer(Palette& palette, const QString& fileName)
{
    PaletteFileResult failure;
    const std::optional<QByteArray> data = ReadWholeFile(fileName, failure, kMsgReadError);
    if (!data)
        return failure;
    return ReadColorSchemerData(palette, *data, fileName);
}

// ---------------------------------------------------------------------------------
// Writing with a backup

QString BackupFileName(const QString& fileName)
{
    // Only a dot after the last slash is an extension, so "notes.v2/list" gives
    // "notes.v2/list.bak" and "a/b.kvfc" gives "a/b.bak".
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Example: without any slash, slash is -1, so a name with no dot keeps its whole text and
    // ".bak" is appended.
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    return base + QStringLiteral(".bak");
}

// Qt words some failures as "Unknown error"; the user needs to know what to do instead.
QString WriteErrorReason(const QString& fileName, const QFileDevice& file)
{
    // Checked first, since the device's error text for a folder in the way tells the user little.
    if (QFileInfo(fileName).isDir())
        return QStringLiteral("a folder of that name is in the way");
    const QString text = file.errorString();
    if (!text.isEmpty() && text != u"Unknown error")
        return text;
    // Only reached when Qt gave no text or "Unknown error"; the error code then picks a plainer
    // reason.
    switch (file.error()) {
    case QFileDevice::ResourceError: return QStringLiteral("the disk is full");
    case QFileDevice::PermissionsError: return QStringLiteral("permission denied");
    case QFileDevice::OpenError: return QStringLiteral("the folder cannot be written to");
    default: return QStringLiteral("the file system refused the write");
    }
}

PaletteFileResult WriteFileWithBackup(const QString& fileName, const std::function<bool(QIODevice&)>& writeValue)
{
    const QFileInfo target(fileName);
    // Refused before any backup is made, so nothing on disk changes.
    if (target.isDir())
        return Failure(PaletteFileError::WriteFailed, QString(),
            QStringLiteral("cannot write '%1': a folder of that name is in the way").arg(fileName));
    // A pipe or a device is not a document to replace, and copying it as the backup would
    // wait for a writer that may never come.
    if (target.exists() && !target.isFile())
        return Failure(PaletteFileError::WriteFailed, QString(),
            QStringLiteral("cannot write '%1': it is not a regular file").arg(fileName));
    const QString backup = BackupFileName(fileName);
    // A target that is itself named ".bak" is its own backup; the replace below still
    // never leaves it half written.
    const bool useBackup = QFileInfo(backup).absoluteFilePath() != target.absoluteFilePath();
    // Only a backup this save made is removed afterwards: a ".bak" that was already there
    // may be anyone's, and is at most replaced by the new backup, which then stays.
    bool removeBackup = false;
    if (useBackup && target.exists()) {
        // A dangling symbolic link does not exist for QFileInfo::exists, so it is checked
        // separately; such a link also counts as a backup that was already there.
        const bool hadBackup = QFileInfo::exists(backup) || QFileInfo(backup).isSymLink();
        // A copy rather than a move, so the target keeps its good content until the new
        // one is complete; the copy itself replaces an old backup only when complete.
        removeBackup = CopyFileOver(fileName, backup) && !hadBackup;
    }

    // QSaveFile writes to a temporary file and renames it over the target only at commit, so a
    // failed write leaves the old content in place.
    QSaveFile file(fileName);
    // Unbuffered, so a refused write shows in the count write() returns: with a buffer,
    // Qt 6.4 flushes at commit, loses the error there and commits a cut-off file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failure(PaletteFileError::WriteFailed, QString(),
            QStringLiteral("cannot create '%1': %2").arg(fileName, WriteErrorReason(fileName, file)));
    // Both a false result from the callback and an error recorded on the device count as failure.
    if (!writeValue(file) || file.error() != QFileDevice::NoError) {
        // Taken before cancelWriting, which discards the temporary file and could change what the
        // device reports.
        const QString reason = WriteErrorReason(fileName, file);
        file.cancelWriting();
        return Failure(
            PaletteFileError::WriteFailed, QString(), QStringLiteral("cannot write '%1': %2").arg(fileName, reason));
    }
    // A failed commit leaves the target as it was; the backup copy made above is kept in that
    // case.
    if (!file.commit())
        return Failure(PaletteFileError::WriteFailed, QString(),
            QStringLiteral("cannot write '%1': %2").arg(fileName, WriteErrorReason(fileName, file)));
    // Reached only after a successful commit, so the temporary backup is removed only once the new
    // content is in place.
    if (removeBackup)
        QFile::remove(backup);
    return {};
}

// Shared with ReadWholeFile, which uses it when the path names a folder, pipe or device.
QString NotRegularFileMessage(const QString& fileName)
{
    return QCoreApplication::translate("PaletteFiles",
        "'%1' could not be read: it is not a file but a folder, a pipe or a device.")
        .arg(fileName);
}
