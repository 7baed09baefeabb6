#include "update/UpdateManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>

qint64 UpdateManifest::TotalSize() const
{
    qint64 total = 0;
    for (const UpdateFile& file : files)
        total += file.size;
    return total;
}

bool ParseVersion(const QString& text, int numbers[4])
{
    const QStringList parts = text.split(u'.');
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    int read[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 5)
            return false;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        const int value = part.toInt();
        if (value > 65535)
            return false;
        read[i] = value;
    }
    for (int i = 0; i < 4; ++i)
        numbers[i] = read[i];
    return true;
}

int CompareVersions(const int a[4], const int b[4])
{
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

bool IsSafeUpdatePath(const QString& path)
{
    if (path.isEmpty() || path.size() > kMaxUpdatePathLength || path.startsWith(u'/'))
        return false;
    for (const QChar c : path)
        if (c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}

static bool Fail(QString& error, const QString& text)
{
    error = text;
    return false;
}

bool ParseUpdateManifest(const QByteArray& bytes, const SignatureCheck& check, UpdateManifest& manifestOut, QString& error)
{
    if (bytes.size() > kMaxManifestSize)
        return Fail(error, QStringLiteral("The update description is too large."));
    QJsonParseError parseError;
    const QJsonDocument outer = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !outer.isObject())
        return Fail(error, QStringLiteral("The update description cannot be read."));
    const QJsonObject envelope = outer.object();
    const QJsonValue signedPart = envelope.value(QLatin1String("manifest"));
    const QJsonValue signatureText = envelope.value(QLatin1String("signature"));
    if (!signedPart.isString() || !signatureText.isString())
        return Fail(error, QStringLiteral("The update description is not signed."));
    const QByteArray message = signedPart.toString().toUtf8();
    const auto decoded = QByteArray::fromBase64Encoding(signatureText.toString().toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64 || !check || !check(message, decoded.decoded))
        return Fail(error, QStringLiteral("The signature of the update description does not match: it was not "
                                          "made by the makers of Korvel, or it was changed on the way."));

    const QJsonDocument inner = QJsonDocument::fromJson(message, &parseError);
    if (parseError.error != QJsonParseError::NoError || !inner.isObject())
        return Fail(error, QStringLiteral("The update description cannot be read."));
    const QJsonObject object = inner.object();
    UpdateManifest manifest;
    manifest.version = object.value(QLatin1String("version")).toString();
    int numbers[4];
    if (!ParseVersion(manifest.version, numbers))
        return Fail(error, QStringLiteral("The update description names no valid version."));
    const QJsonValue filesValue = object.value(QLatin1String("files"));
    if (!filesValue.isArray())
        return Fail(error, QStringLiteral("The update description lists no files."));
    const QJsonArray files = filesValue.toArray();
    if (files.size() > kMaxUpdateFiles)
        return Fail(error, QStringLiteral("The update description lists too many files."));
    QStringList seen;
    for (const QJsonValue& entry : files) {
        if (!entry.isObject())
            return Fail(error, QStringLiteral("The update description holds a file entry that cannot be read."));
        const QJsonObject f = entry.toObject();
        UpdateFile file;
        file.path = f.value(QLatin1String("path")).toString();
        if (!IsSafeUpdatePath(file.path))
            return Fail(error, QStringLiteral("The update description names a file outside the program's folder."));
        if (seen.contains(file.path))
            return Fail(error, QStringLiteral("The update description lists a file twice."));
        seen.append(file.path);
        const QJsonValue size = f.value(QLatin1String("size"));
        const double sizeValue = size.toDouble(-1);
        if (!size.isDouble() || !std::isfinite(sizeValue) || sizeValue < 0 || sizeValue > double(kMaxUpdateFileSize)
            || sizeValue != std::floor(sizeValue))
            return Fail(error, QStringLiteral("The update description gives a file an impossible size."));
        file.size = static_cast<qint64>(sizeValue);
        const QString digest = f.value(QLatin1String("sha256")).toString();
        if (digest.size() != 64)
            return Fail(error, QStringLiteral("The update description gives a file no valid SHA-256 digest."));
        for (const QChar c : digest)
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return Fail(error, QStringLiteral("The update description gives a file no valid SHA-256 digest."));
        file.sha256 = QByteArray::fromHex(digest.toLatin1());
        manifest.files.append(file);
    }
    manifestOut = std::move(manifest);
    error.clear();
    return true;
}
