#pragma once
// The one XML reader and writer of Korvel: a small in-memory element tree over Qt's
// stream reader and writer. The collection, legacy palette, colour-formula and
// test-pattern files all go through it, so it is deliberately narrow.
//
// None of our formats has a DTD, so reading refuses any document whose DOCTYPE declares
// an entity: Qt's own expansion limit counts entities, not the text they stand for, and
// a few hundred kilobytes of nested or repeated entities would otherwise expand to
// gigabytes. Nothing outside the document is ever resolved. Character references and
// the five predefined entities read as usual, and the character data the tree keeps
// is capped, so no input costs more than a bounded amount of memory. The writer holds to
// the same caps (FileLimits.h): a document it saves always loads again.

#include "palette/FileLimits.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

enum class XmlError {
    None,
    FileNotFound, // no such file
    Unreadable, // exists but cannot be opened or read, or too large
    Empty, // no bytes, or only white space
    NotWellFormed, // the parser gave up (also any non-XML content)
    NoRoot, // well-formed prolog but no element
    TooDeep, // nesting beyond what any of our files uses
    EntityDeclared, // the DOCTYPE declares an entity
    TooMuchText, // more character data than kMaxTextSize, or more elements and attributes than kMaxNodes
    UnknownEncoding, // declared encoding we cannot decode
    WriteFailed,
    TooLarge // the written document would be larger than kMaxFileSize
};

class XmlElement {
public:
    explicit XmlElement(const QString& name);
    ~XmlElement();
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    const QString& Name() const { return m_name; }
    XmlElement* Parent() const { return m_parent; }

    // Child elements in document order.
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // nullptr outside 0..ChildCount()-1.
    XmlElement* Child(int index) const;
    QList<XmlElement*> Children() const;
    // First child with exactly this name, or nullptr.
    XmlElement* FirstChild(const QString& name) const;
    // All children with exactly this name, in order.
    QList<XmlElement*> ChildrenNamed(const QString& name) const;

    // An absent attribute reads as empty text; callers apply their own defaults.
    QString Attribute(const QString& name) const;
    bool HasAttribute(const QString& name) const;
    // Attributes in the order they were read or first set.
    const QList<QPair<QString, QString>>& Attributes() const { return m_attributes; }
    // Replaces the value in place when present, else appends.
    void SetAttribute(const QString& name, const QString& value);

    // The element's own character data (CDATA included). White space that only
    // separates child elements is not text.
    const QString& Text() const { return m_text; }
    void SetText(const QString& text);

    // Appends a new empty child and returns it (owned by this element).
    XmlElement* AppendChild(const QString& name);
    void RemoveAllChildren();
    // Appends a deep copy of source (name, attributes, text, whole subtree) as the
    // last child of this element and returns the copy. source may belong to another
    // document; copying an element under its own subtree is safe (the source is
    // copied as it was before the call).
    XmlElement* AppendCopy(const XmlElement& source);

private:
    friend class XmlDocument;
    QString m_name;
    QString m_text;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<XmlElement>> m_children;
    XmlElement* m_parent = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    // A new document whose root element has this name.
    explicit XmlDocument(const QString& rootName);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the whole tree with a single empty root element.
    XmlElement* CreateRoot(const QString& name);
    XmlElement* Root() const { return m_root.get(); }
    // Empty when there is no root.
    QString RootName() const;

    // Each load replaces the tree; on failure the document is left without a root
    // and Error()/ErrorString() say why. Only a regular file is opened (Unreadable
    // otherwise), so a pipe of that name cannot make the load wait.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromBytes(const QByteArray& data);
    bool LoadFromDevice(QIODevice* device);

    XmlError Error() const { return m_error; }
    // For logs and messages: what went wrong and where (line, column).
    QString ErrorString() const { return m_errorString; }

    // The encoding named in the XML declaration: set by a load (the declared name,
    // "UTF-8" when none was declared), used by the writers. New documents: "UTF-8".
    // Any name ICU knows may be given; text the encoding cannot hold is written as
    // numeric character references, so nothing is lost. An element or attribute name it
    // cannot hold has no such escape: that document is written as UTF-8 instead.
    QString Encoding() const { return m_encoding; }
    void SetEncoding(const QString& encoding) { m_encoding = encoding; }

    // Compact output puts elements one after another without indentation or line
    // breaks; otherwise children are indented by two blanks. Default: indented.
    bool Compact() const { return m_compact; }
    void SetCompact(bool compact) { m_compact = compact; }

    // The declaration, then the tree. Empty bytes when there is no root, the encoding
    // is unknown, or the reader would refuse the result: nesting beyond kMaxDepth
    // (TooDeep), more nodes or characters than kMaxNodes and kMaxTextSize, indentation
    // counted as the reader counts it (TooMuchText), more bytes than kMaxFileSize
    // (TooLarge).
    QByteArray SaveToBytes() const;
    bool SaveToDevice(QIODevice* device) const;
    // Replaces the file as a whole (the old file survives a failed write).
    bool SaveToFile(const QString& fileName) const;

    // Caps of the reader and the writer alike (see FileLimits.h).
    static constexpr qint64 kMaxFileSize = kMaxXmlFileSize;
    static constexpr int kMaxDepth = kMaxXmlDepth;
    static constexpr qsizetype kMaxTextSize = kMaxXmlTextSize;
    static constexpr qsizetype kMaxNodes = kMaxXmlNodes;

private:
    bool Fail(XmlError error, const QString& text) const;
    std::unique_ptr<XmlElement> m_root;
    QString m_encoding = QStringLiteral("UTF-8");
    bool m_compact = false;
    mutable XmlError m_error = XmlError::None;
    mutable QString m_errorString;
};
