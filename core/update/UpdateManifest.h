#pragma once
// The update description the program fetches to learn whether a newer version exists: a
// small JSON file whose signed part lists the new version's files with their sizes and
// SHA-256 digests. The signature (Ed25519 over the exact bytes of the signed part) is
// checked before anything in the signed part is believed; the digests are checked on
// every downloaded file before anything is applied.
//
//   {
//     "manifest": "{\"version\":\"4.1.0\",\"files\":[{\"path\":\"bin/korvel\",\"size\":1234,\"sha256\":\"…\"}]}",
//     "signature": "<base64 of the 64-byte Ed25519 signature of the manifest text>"
//   }
//
// A file's path is relative to the install folder, with "/" between its parts; it never
// leaves that folder.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

struct UpdateFile {
    QString path;
    qint64 size = 0;
    QByteArray sha256; // 32 bytes

    friend bool operator==(const UpdateFile&, const UpdateFile&) = default;
};

struct UpdateManifest {
    QString version; // "major.minor.release" or "major.minor.release.build"
    QList<UpdateFile> files;
    qint64 TotalSize() const;
};

// Whatever an update description holds, nothing larger is read.
inline constexpr qsizetype kMaxManifestSize = 256 * 1024;
inline constexpr int kMaxUpdateFiles = 4096;
inline constexpr qint64 kMaxUpdateFileSize = qint64(1) << 31;
inline constexpr int kMaxUpdatePathLength = 512;

// Checks Signature over Message with the program's public key.
using SignatureCheck = std::function<bool(const QByteArray& message, const QByteArray& signature)>;

// Reads Bytes into Manifest. False (with Error, Manifest untouched) for anything that is
// not a well-formed, correctly signed description.
bool ParseUpdateManifest(const QByteArray& bytes, const SignatureCheck& check, UpdateManifest& manifest, QString& error);

// "4.1.0" or "4.1.0.7" into four numbers (each 0..65535); false for anything else.
bool ParseVersion(const QString& text, int numbers[4]);
// <0, 0, >0 as A is older than, the same as or newer than B; both must parse.
int CompareVersions(const int a[4], const int b[4]);

// A safe relative path: not empty, no leading "/", no "." or ".." part, no empty part, no
// backslash or control character.
bool IsSafeUpdatePath(const QString& path);
