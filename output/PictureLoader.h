#pragma once
// Reads the pictures colours are taken from: BMP, JPEG and PNG, decided by the file's
// extension. BMP and JPEG pictures larger than 800 pixels on a side are scaled so that the
// longer side is 800; PNG pictures keep their size. The declared size is checked before a
// pixel is decoded, so a hostile header costs no memory, and a picture whose data ends early
// is refused rather than shown half grey.

#include <QImage>
#include <QString>

class QIODevice;

namespace PictureLoader {

// "Image files|*.bmp;*.jpg;*.png" as a file-dialog filter.
QString FileDialogFilter();
// Whether the extension of fileName is one the loader reads.
bool IsSupportedFileName(const QString& fileName);

// The longest side BMP and JPEG pictures are reduced to.
constexpr int kScaledSide = 800;
// Larger pictures are refused from their header: 32 million pixels are 128 MB decoded, what
// Qt's image readers allocate at most by default (a limit we leave as it is for everyone).
constexpr qint64 kMaxPixels = 32'000'000;

// The size a BMP or JPEG picture of this size is reduced to (itself when both sides fit).
QSize ScaledSize(QSize declared);

struct Result {
    QImage image; // QImage::Format_RGB32; null on failure
    QString error; // the message for the user on failure
};

// fileName decides the format by its extension.
Result LoadFile(const QString& fileName);
// The same for data already in memory (a random-access device); extension like ".png".
Result Load(QIODevice* device, const QString& extension);

// The messages, for callers and tests.
QString UnsupportedFormatMessage();
QString TooLargeMessage(QSize declared);
QString IncompleteMessage();

} // namespace PictureLoader
