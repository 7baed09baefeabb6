#include "palette/XmlDoc.h"

#include "palette/FileAccess.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

// ---------------------------------------------------------------------------
// XmlElement

XmlElement::XmlElement(const QString& name)
    : m_name(name)
{
}

XmlElement::~XmlElement()
{
    // Tear the subtree down level by level, so a deep tree cannot exhaust the stack
    // through recursive destructors.
    std::vector<std::unique_ptr<XmlElement>> pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        std::unique_ptr<XmlElement> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

XmlElement* XmlElement::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

QList<XmlElement*> XmlElement::Children() const
{
    QList<XmlElement*> result;
    result.reserve(ChildCount());
    for (const auto& child : m_children)
        result.append(child.get());
    return result;
}

XmlElement* XmlElement::FirstChild(const QString& name) const
{
    for (const auto& child : m_children)
        if (child->m_name == name)
            return child.get();
    return nullptr;
}

QList<XmlElement*> XmlElement::ChildrenNamed(const QString& name) const
{
    QList<XmlElement*> result;
    for (const auto& child : m_children)
        if (child->m_name == name)
            result.append(child.get());
    return result;
}

QString XmlElement::Attribute(const QString& name) const
{
    for (const auto& attribute : m_attributes)
        if (attribute.first == name)
            return attribute.second;
    return QString();
}

bool XmlElement::HasAttribute(const QString& name) const
{
    return std::any_of(
        m_attributes.begin(), m_attributes.end(), [&](const QPair<QString, QString>& a) { return a.first == name; });
}

void XmlElement::SetAttribute(const QString& name, const QString& value)
{
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

void XmlElement::SetText(const QString& text)
{
    m_text = text;
}

XmlElement* XmlElement::AppendChild(const QString& name)
{
    auto child = std::make_unique<XmlElement>(name);
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

void XmlElement::RemoveAllChildren()
{
    std::vector<std::unique_ptr<XmlElement>> doomed;
    doomed.swap(m_children);
    // Destroyed here, iteratively, by each element's destructor.
}

namespace {

std::unique_ptr<XmlElement> CloneTree(const XmlElement& source)
{
    // Breadth-first with an explicit queue: no recursion, and the copy is complete
    // before it is attached anywhere, so copying into the source's own subtree
    // cannot chase its own tail.
    auto root = std::make_unique<XmlElement>(source.Name());
    std::vector<std::pair<const XmlElement*, XmlElement*>> queue {{&source, root.get()}};
    for (size_t i = 0; i < queue.size(); ++i) {
        const XmlElement* from = queue[i].first;
        XmlElement* to = queue[i].second;
        for (const auto& attribute : from->Attributes())
            to->SetAttribute(attribute.first, attribute.second);
        to->SetText(from->Text());
        for (int c = 0; c < from->ChildCount(); ++c) {
            const XmlElement* child = from->Child(c);
            queue.emplace_back(child, to->AppendChild(child->Name()));
        }
    }
    return root;
}

} // namespace

XmlElement* XmlElement::AppendCopy(const XmlElement& source)
{
    std::unique_ptr<XmlElement> copy = CloneTree(source);
    copy->m_parent = this;
    m_children.push_back(std::move(copy));
    return m_children.back().get();
}

// ---------------------------------------------------------------------------
// XmlDocument: reading

XmlDocument::XmlDocument() = default;

XmlDocument::XmlDocument(const QString& rootName)
{
    CreateRoot(rootName);
}

XmlDocument::~XmlDocument() = default;

XmlElement* XmlDocument::CreateRoot(const QString& name)
{
    m_root = std::make_unique<XmlElement>(name);
    return m_root.get();
}

QString XmlDocument::RootName() const
{
    return m_root ? m_root->Name() : QString();
}

bool XmlDocument::Fail(XmlError error, const QString& text) const
{
    m_error = error;
    m_errorString = text;
    return false;
}

bool XmlDocument::LoadFromFile(const QString& fileName)
{
    m_root.reset();
    QFile file;
    QString reason;
    switch (OpenRegularFile(file, fileName, &reason)) {
    case OpenOutcome::Opened:
        return LoadFromDevice(&file);
    case OpenOutcome::Missing:
        return Fail(XmlError::FileNotFound, QStringLiteral("'%1' does not exist").arg(fileName));
    case OpenOutcome::NotRegularFile:
        return Fail(XmlError::Unreadable, QStringLiteral("'%1' is not a file: %2").arg(fileName, reason));
    case OpenOutcome::Failed:
        break;
    }
    return Fail(XmlError::Unreadable, reason);
}

bool XmlDocument::LoadFromDevice(QIODevice* device)
{
    m_root.reset();
    if (!device || !device->isReadable())
        return Fail(XmlError::Unreadable, QStringLiteral("device not readable"));
    const QByteArray data = ReadUpTo(*device, kMaxFileSize);
    if (data.size() > kMaxFileSize)
        return Fail(XmlError::Unreadable, QStringLiteral("document larger than %1 bytes").arg(kMaxFileSize));
    if (auto* file = qobject_cast<QFileDevice*>(device); file && file->error() != QFileDevice::NoError)
        return Fail(XmlError::Unreadable, file->errorString());
    return LoadFromBytes(data);
}

namespace {

// The encoding named in the XML declaration, or empty. The stream reader would find it
// too, but it gives no way to tell an unknown encoding apart from other faults.
QString DeclaredEncoding(const QByteArray& data)
{
    // The declaration must come first; a byte-order mark may precede it. Declarations
    // in UTF-16 carry a BOM and are left to the reader.
    QByteArray head = data.left(256);
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    if (!head.startsWith("<?xml"))
        return QString();
    const qsizetype end = head.indexOf("?>");
    if (end < 0)
        return QString();
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*([\"'])([A-Za-z0-9._:-]+)\\1"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(head.left(end)));
    return m.hasMatch() ? m.captured(2) : QString();
}

// The document as text. Decoded here rather than by the stream reader so the check for
// entity declarations sees exactly the characters the reader will parse, whatever the
// encoding: a byte search would miss "<!ENTITY" spelled in UTF-16 or UTF-7.
// A byte-order mark, or a first '<' in UTF-16 or UTF-32, decides first; then the
// declared encoding; UTF-8 otherwise.
std::optional<QString> DecodeDocument(const QByteArray& data, const QString& declared)
{
    QStringDecoder decoder;
    if (const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(data, u'<'))
        decoder = QStringDecoder(*detected);
    else if (!declared.isEmpty())
        decoder = QStringDecoder(declared.toLatin1().constData());
    else
        decoder = QStringDecoder(QStringConverter::Utf8);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Our formats have no DTD. Any entity, internal, external or parameter, needs an
// "<!ENTITY" inside the DOCTYPE, and refusing it before parsing is the only safe
// moment: the stream reader expands parameter entities while it reads the DTD itself.
bool DeclaresEntities(const QString& text)
{
    const qsizetype doctype = text.indexOf(QLatin1String("<!DOCTYPE"));
    return doctype >= 0 && text.indexOf(QLatin1String("<!ENTITY"), doctype) >= 0;
}

bool IsBlank(const QString& text)
{
    return std::all_of(
        text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
}

} // namespace

bool XmlDocument::LoadFromBytes(const QByteArray& data)
{
    m_root.reset();
    m_error = XmlError::None;
    m_errorString.clear();
    if (data.size() > kMaxFileSize)
        return Fail(XmlError::Unreadable, QStringLiteral("document larger than %1 bytes").arg(kMaxFileSize));
    if (data.trimmed().isEmpty())
        return Fail(XmlError::Empty, QStringLiteral("empty document"));

    const QString declared = DeclaredEncoding(data);
    if (!declared.isEmpty()) {
        QStringDecoder probe(declared.toLatin1().constData());
        if (!probe.isValid())
            return Fail(XmlError::UnknownEncoding, QStringLiteral("unknown encoding '%1'").arg(declared));
    }
    const std::optional<QString> text = DecodeDocument(data, declared);
    if (!text)
        return Fail(XmlError::NotWellFormed,
            QStringLiteral("bytes that are not %1").arg(declared.isEmpty() ? QStringLiteral("UTF-8") : declared));
    if (DeclaresEntities(*text))
        return Fail(XmlError::EntityDeclared, QStringLiteral("the DOCTYPE declares an entity"));

    // Given text, the reader ignores the declared encoding: the text is already decoded.
    QXmlStreamReader reader(*text);

    std::unique_ptr<XmlElement> root;
    std::vector<XmlElement*> stack;
    bool rootClosed = false;
    // What the tree holds so far, against kMaxTextSize and kMaxNodes.
    qsizetype textSize = 0;
    qsizetype nodes = 0;
    const auto tooMuch = [&] {
        return Fail(XmlError::TooMuchText,
            QStringLiteral("more than %1 characters or %2 elements and attributes (line %3)")
                .arg(kMaxTextSize)
                .arg(kMaxNodes)
                .arg(reader.lineNumber()));
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(stack.size()) >= kMaxDepth)
                return Fail(XmlError::TooDeep,
                    QStringLiteral("elements nested deeper than %1 (line %2)").arg(kMaxDepth).arg(reader.lineNumber()));
            const QString name = reader.qualifiedName().toString();
            XmlElement* element;
            if (stack.empty()) {
                root = std::make_unique<XmlElement>(name);
                element = root.get();
            } else {
                element = stack.back()->AppendChild(name);
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            nodes += 1 + attributes.size();
            for (const QXmlStreamAttribute& attribute : attributes)
                textSize += attribute.value().size();
            if (nodes > kMaxNodes || textSize > kMaxTextSize)
                return tooMuch();
            for (const QXmlStreamAttribute& attribute : attributes)
                element->SetAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            stack.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlElement* element = stack.back();
            // Indentation between child elements is layout, not text.
            if (element->ChildCount() > 0 && IsBlank(element->Text()))
                element->SetText(QString());
            stack.pop_back();
            if (stack.empty())
                rootClosed = true;
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.empty()) {
                textSize += reader.text().size();
                if (textSize > kMaxTextSize)
                    return tooMuch();
                stack.back()->m_text += reader.text();
            }
            break;
        default:
            // Declarations, comments, processing instructions, an entity-free DTD and
            // references to entities no one declared carry nothing we read.
            break;
        }
    }

    if (reader.hasError()) {
        const QString where
            = QStringLiteral(" (line %1, column %2)").arg(reader.lineNumber()).arg(reader.columnNumber());
        if (!root && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return Fail(XmlError::NoRoot, reader.errorString() + where);
        return Fail(XmlError::NotWellFormed, reader.errorString() + where);
    }
    if (!root || !rootClosed)
        return Fail(XmlError::NoRoot, QStringLiteral("no root element"));

    m_root = std::move(root);
    m_encoding = declared.isEmpty() ? QStringLiteral("UTF-8") : declared;
    return true;
}

// ---------------------------------------------------------------------------
// XmlDocument: writing

namespace {

// XML 1.0 cannot carry control characters, unpaired surrogates or U+FFFE/U+FFFF, not
// even as character references; writing them would make the file unreadable, so they
// are left out.
QString XmlSafe(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                result += c;
                result += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        result += c;
    }
    return result;
}

void WriteElement(QXmlStreamWriter& writer, const XmlElement& element)
{
    // Iterative so a deep tree built in code cannot overflow the stack.
    struct Frame {
        const XmlElement* element;
        int next;
        bool resumesIndenting;
    };
    std::vector<Frame> stack;
    auto open = [&](const XmlElement* e) {
        writer.writeStartElement(e->Name());
        for (const auto& attribute : e->Attributes())
            writer.writeAttribute(attribute.first, XmlSafe(attribute.second));
        // Indentation inside an element that has text as well as children would be read
        // back as part of its text, so such a subtree is written as it stands.
        const bool mixed = !e->Text().isEmpty() && e->ChildCount() > 0 && writer.autoFormatting();
        if (mixed)
            writer.setAutoFormatting(false);
        if (!e->Text().isEmpty())
            writer.writeCharacters(XmlSafe(e->Text()));
        stack.push_back({e, 0, mixed});
    };
    open(&element);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.element->ChildCount()) {
            const XmlElement* child = top.element->Child(top.next++);
            open(child);
        } else {
            writer.writeEndElement();
            if (top.resumesIndenting)
                writer.setAutoFormatting(true);
            stack.pop_back();
        }
    }
}

// Whether every element and attribute name of the tree consists of characters that
// fits() accepts.
template <typename Fits>
bool NamesFit(const XmlElement& root, Fits fits)
{
    const auto fitsName = [&](const QString& name) {
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name.at(i);
            if (c.unicode() < 0x80)
                continue;
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, name.at(++i));
            if (!fits(code))
                return false;
        }
        return true;
    };
    std::vector<const XmlElement*> pending {&root};
    while (!pending.empty()) {
        const XmlElement* element = pending.back();
        pending.pop_back();
        if (!fitsName(element->Name()))
            return false;
        for (const auto& attribute : element->Attributes())
            if (!fitsName(attribute.first))
                return false;
        for (int i = 0; i < element->ChildCount(); ++i)
            pending.push_back(element->Child(i));
    }
    return true;
}

bool IsUnicodeEncoding(const QString& name)
{
    const QString n = name.toUpper();
    return n == u"UTF-8" || n == u"UTF8";
}

struct TreeSize {
    qsizetype nodes = 0; // elements and attributes
    qsizetype text = 0; // characters of text and attribute values as stored in the tree
    int depth = 0; // elements nested inside each other, the root counting as one
};

TreeSize MeasureTree(const XmlElement& root)
{
    TreeSize size;
    std::vector<std::pair<const XmlElement*, int>> pending {{&root, 1}};
    while (!pending.empty()) {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        size.depth = std::max(size.depth, depth);
        size.nodes += 1 + element->Attributes().size();
        size.text += element->Text().size();
        for (const auto& attribute : element->Attributes())
            size.text += attribute.second.size();
        for (int i = 0; i < element->ChildCount(); ++i)
            pending.emplace_back(element->Child(i), depth + 1);
    }
    return size;
}

// The characters a reader counts against kMaxTextSize in the written body: everything
// between the tags inside the root, the indentation included, and every attribute value,
// a reference counting as the character it stands for. The body is the stream writer's
// own output, so a plain scan of its tags is enough.
qsizetype CharacterDataOf(const QString& body)
{
    const QChar* p = body.constData();
    const QChar* end = p + body.size();
    qsizetype count = 0;
    int depth = 0;
    // One character, or the reference starting at p; moves p past it.
    const auto take = [&] {
        if (*p != u'&') {
            ++p;
            return qsizetype(1);
        }
        const QChar* start = p;
        while (p < end && *p != u';')
            ++p;
        if (p < end)
            ++p;
        // A numeric reference beyond the first plane reads as two UTF-16 units.
        if (p - start > 3 && start[1] == u'#') {
            const QString digits(start + 2, p - start - 3);
            bool ok = false;
            const uint code = digits.startsWith(u'x') ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
            return ok && code > 0xFFFF ? qsizetype(2) : qsizetype(1);
        }
        return qsizetype(1);
    };
    while (p < end) {
        if (*p != u'<') {
            const qsizetype n = take();
            if (depth > 0)
                count += n;
            continue;
        }
        ++p;
        if (p < end && (*p == u'?' || *p == u'!')) {
            while (p < end && *p != u'>')
                ++p;
            ++p;
            continue;
        }
        const bool closing = p < end && *p == u'/';
        QChar quote;
        bool selfClosing = false;
        while (p < end) {
            if (!quote.isNull()) {
                if (*p == quote) {
                    quote = QChar();
                    ++p;
                } else {
                    count += take();
                }
                continue;
            }
            if (*p == u'"' || *p == u'\'') {
                quote = *p++;
                continue;
            }
            if (*p == u'>') {
                selfClosing = p[-1] == u'/';
                ++p;
                break;
            }
            ++p;
        }
        if (closing)
            --depth;
        else if (!selfClosing)
            ++depth;
    }
    return count;
}

} // namespace

QByteArray XmlDocument::SaveToBytes() const
{
    m_error = XmlError::None;
    m_errorString.clear();
    if (!m_root) {
        Fail(XmlError::WriteFailed, QStringLiteral("no root element"));
        return QByteArray();
    }
    const QByteArray encodingName = m_encoding.toLatin1();
    QStringEncoder encoder(encodingName.constData());
    if (!encoder.isValid()) {
        Fail(XmlError::UnknownEncoding, QStringLiteral("unknown encoding '%1'").arg(m_encoding));
        return QByteArray();
    }

    // What the reader would refuse is not written: whatever is saved loads again. The
    // tree alone decides nesting and node count, and bounds the text from below, so a
    // tree far too large is refused before its text is built.
    const TreeSize size = MeasureTree(*m_root);
    const auto tooMuchText = [&](qsizetype text) {
        Fail(XmlError::TooMuchText,
            QStringLiteral("%1 elements and attributes and %2 characters, more than %3 and %4")
                .arg(size.nodes)
                .arg(text)
                .arg(kMaxNodes)
                .arg(kMaxTextSize));
        return QByteArray();
    };
    if (size.depth > kMaxDepth) {
        Fail(XmlError::TooDeep, QStringLiteral("elements nested %1 deep, more than %2").arg(size.depth).arg(kMaxDepth));
        return QByteArray();
    }
    if (size.nodes > kMaxNodes || size.text > kMaxTextSize)
        return tooMuchText(size.text);

    QString body;
    {
        QXmlStreamWriter writer(&body);
        writer.setAutoFormatting(!m_compact);
        writer.setAutoFormattingIndent(2);
        WriteElement(writer, *m_root);
    }
    // Indentation is character data to the reader as well.
    if (!m_compact) {
        const qsizetype text = CharacterDataOf(body);
        if (text > kMaxTextSize)
            return tooMuchText(text);
    }

    // The writer leaves a carriage return in text as it is, and a reader turns CR LF into
    // LF; a reference keeps it. Characters the target encoding lacks become numeric
    // references too, since an encoder would silently put a substitute byte in their
    // place.
    QString encodingUsed = m_encoding;
    bool unicode = IsUnicodeEncoding(m_encoding);
    QHash<char32_t, bool> encodable;
    auto canEncode = [&](char32_t code) {
        auto it = encodable.constFind(code);
        if (it != encodable.constEnd())
            return *it;
        QStringEncoder probe(encodingName.constData(), QStringConverter::Flag::Stateless);
        const QString one = QString::fromUcs4(&code, 1);
        const QByteArray bytes = probe.encode(one);
        bool ok = !probe.hasError() && !bytes.isEmpty();
        if (ok) {
            // Some converters substitute without flagging it; a round trip settles it.
            QStringDecoder back(encodingName.constData(), QStringConverter::Flag::Stateless);
            ok = QString(back.decode(bytes)) == one;
        }
        encodable.insert(code, ok);
        return ok;
    };
    // A name cannot be a character reference. A name the encoding cannot hold (one read
    // from a file whose undefined bytes decoded to U+FFFD, say) makes the whole document
    // UTF-8, so nothing is lost and the file still reads.
    if (!unicode && !NamesFit(*m_root, canEncode)) {
        encodingUsed = QStringLiteral("UTF-8");
        unicode = true;
        encoder = QStringEncoder(QStringConverter::Utf8);
    }
    QString text;
    text.reserve(body.size() + 64);
    text += QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(encodingUsed);
    if (!m_compact)
        text += u'\n';
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Most of a document stands as it is: copied a run at a time.
        qsizetype run = i;
        while (run < body.size() && body.at(run) != u'\r' && (unicode || body.at(run).unicode() < 0x80))
            ++run;
        text.append(body.constData() + i, run - i);
        if (run == body.size())
            break;
        i = run;
        const QChar c = body.at(i);
        if (c == u'\r') {
            text += QStringLiteral("&#13;");
            continue;
        }
        if (c.unicode() < 0x80 || unicode) {
            text += c;
            continue;
        }
        char32_t code = c.unicode();
        qsizetype width = 1;
        if (c.isHighSurrogate() && i + 1 < body.size() && body.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, body.at(i + 1));
            width = 2;
        }
        if (canEncode(code)) {
            text += body.mid(i, width);
        } else {
            // Written digit by digit: a text of Chinese captions in windows-1252 is
            // nothing but references, and a string per character made saving it slow.
            char16_t reference[16];
            int n = 0;
            for (char32_t rest = code; rest != 0 || n == 0; rest /= 10)
                reference[n++] = static_cast<char16_t>(u'0' + rest % 10);
            text += u"&#";
            while (n > 0)
                text += QChar(reference[--n]);
            text += u';';
        }
        i += width - 1;
    }
    if (!m_compact)
        text += u'\n';

    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        Fail(XmlError::WriteFailed, QStringLiteral("text could not be encoded as '%1'").arg(encodingUsed));
        return QByteArray();
    }
    if (bytes.size() > kMaxFileSize) {
        Fail(XmlError::TooLarge,
            QStringLiteral("the document takes %1 bytes, more than %2").arg(bytes.size()).arg(kMaxFileSize));
        return QByteArray();
    }
    return bytes;
}

bool XmlDocument::SaveToDevice(QIODevice* device) const
{
    const QByteArray bytes = SaveToBytes();
    if (bytes.isEmpty())
        return false;
    if (!device || !device->isWritable())
        return Fail(XmlError::WriteFailed, QStringLiteral("device not writable"));
    if (device->write(bytes) != bytes.size())
        return Fail(XmlError::WriteFailed, device->errorString());
    return true;
}

bool XmlDocument::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = SaveToBytes();
    if (bytes.isEmpty())
        return false;
    QSaveFile file(fileName);
    // Unbuffered: a buffered save file flushes at commit and, in Qt 6.4, commits a
    // cut-off file when that flush fails. Written directly, the short count shows.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(XmlError::WriteFailed, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return Fail(XmlError::WriteFailed, file.errorString());
    }
    if (!file.commit())
        return Fail(XmlError::WriteFailed, file.errorString());
    return true;
}
