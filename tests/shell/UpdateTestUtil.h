#pragma once
// Signed update descriptions for the update tests, with a key of the test's own.

#include "shell/base/UpdateSignature.h"
#include "update/UpdateManifest.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

struct TestSigner {
    QByteArray privateKey = QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    QByteArray PublicKey() const { return Ed25519PublicKey(privateKey); }

    // The envelope around Text, signed with this key.
    QByteArray Envelope(const QByteArray& text) const
    {
        const QJsonObject envelope {{QStringLiteral("manifest"), QString::fromUtf8(text)},
            {QStringLiteral("signature"), QString::fromLatin1(SignEd25519(privateKey, text).toBase64())}};
        return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    }
};

struct TestFile {
    QString path;
    QByteArray bytes;
};

// The signed part for Files: each file's size and digest of its bytes.
inline QByteArray ManifestText(const QString& version, const QList<TestFile>& files)
{
    QJsonArray list;
    for (const TestFile& f : files)
        list.append(QJsonObject {{QStringLiteral("path"), f.path}, {QStringLiteral("size"), double(f.bytes.size())},
            {QStringLiteral("sha256"),
                QString::fromLatin1(QCryptographicHash::hash(f.bytes, QCryptographicHash::Sha256).toHex())}});
    return QJsonDocument(QJsonObject {{QStringLiteral("version"), version}, {QStringLiteral("files"), list}})
        .toJson(QJsonDocument::Compact);
}
