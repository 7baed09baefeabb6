#pragma once
// Reads the pictures colours are taken from: BMP, JPEG and PNG, decided by the file's
// extension. BMP and JPEG pictures larger than 800 pixels on a side are scaled so that the
// longer side is 800 (a JPEG is decoded at a reduced size to begin with); PNG pictures keep
// their size. The memory the decoded picture would take is worked out from its header before
// a pixel is decoded, so a hostile header costs no memory, and a picture whose data ends
// early is refused rather than shown half grey. Whatever follows the end of a picture (the
// video a phone appends to a motion photo, say) is left unread.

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
// The most memory the decoder's picture may take, below the 128 MiB Qt's image readers
// allocate at most by default (a limit we leave as it is for everyone): a picture that would
// need more is refused from its header with its size rather than failing inside the decoder.
// A JPEG counts at the reduced size it is decoded at, so a 60-megapixel photo is read.
constexpr qint64 kMaxDecodedBytes = 128'000'000;
// Hence the most pixels a loaded picture holds (4 bytes each in Format_RGB32).
constexpr qint64 kMaxPixels = kMaxDecodedBytes / 4;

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
