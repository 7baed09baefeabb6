/*
 * Tests the colour drag record: encoding a ColorDrag into QMimeData and decoding it back, dropping
 * object pointers that came from another process, refusing foreign or truncated payloads, drawing
 * the drag image, and accepting drag-enter events. FullDrag gives most tests a record with every
 * field set. The last test runs a real drag from one ColorButton to another through BeginDrag.
 * That test only runs on the xcb platform.
 */
#include "pickers/ColorDrag.h"

#include "colour/ColorVision.h"
#include "palette/Palette.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every field gets a value unlike what a default record decodes to: null pointers, elementIndex
// -1, dragKind 0 and an empty clip name. A field the encoder leaves out therefore shows up as a
// mismatch. The clip name includes a non-Latin character, so the text must survive as full
// Unicode.
ColorDrag FullDrag(QObject* source, Palette* palette)
{
    ColorDrag d;
    d.color = RGB(0x12, 0xAB, 0xF0);
    d.sourceControl = source;
    d.sourceIndex = 17;
    d.sourcePalette = palette;
    d.clipName = QString::fromUtf8("swatch_3_12ABF0_色");
    d.dragKind = 2;
    d.gridCols = 5;
    d.gridRows = 4;
    d.elementIndex = 3;
    return d;
}

// Masks off alpha so that only RGB is compared; pure black comes out as 0.
QRgb Pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// qRgb always sets alpha to 0xFF, so the same mask is applied to match Pixel. RGB(200, 40, 90)
// becomes 0xC8285A.
QRgb ToQRgb(Rgb c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

} // namespace

TEST(ColorDragObj, EveryFieldSurvivesTheMimeRoundTrip)
{
    QWidget source;
    Palette palette;
    const ColorDrag sent = FullDrag(&source, &palette);
    // The caller owns the returned QMimeData, so the unique_ptr frees it.
    std::unique_ptr<QMimeData> data(EncodeColorDrag(sent));

    ASSERT_TRUE(HasColorDrag(data.get()));
    const auto got = DecodeColorDrag(data.get());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->color, sent.color);
    // Both pointers come back unchanged because the record is decoded by the same process that
    // encoded it.
    EXPECT_EQ(got->sourceControl, &source);
    EXPECT_EQ(got->sourceIndex, 17);
    EXPECT_EQ(got->sourcePalette, &palette);
    EXPECT_EQ(got->clipName, sent.clipName);
    EXPECT_EQ(got->dragKind, 2);
    EXPECT_EQ(got->gridCols, 5);
    EXPECT_EQ(got->gridRows, 4);
    EXPECT_EQ(got->elementIndex, 3);

    // Other programs get the colour as text and as a colour.
    EXPECT_EQ(data->text(), QStringLiteral("#12ABF0"));
    // colorData() returns a QVariant, and qvariant_cast extracts the QColor that other
    // applications would read.
    EXPECT_EQ(qvariant_cast<QColor>(data->colorData()), QColor(0x12, 0xAB, 0xF0));
}

TEST(ColorDragObj, DefaultsAndSystemColoursTravelAsPlainValues)
{
    ColorDrag plain;
    // clBtnFace is a system colour, not a literal RGB value.
    plain.color = clBtnFace;
    std::unique_ptr<QMimeData> data(EncodeColorDrag(plain));
    const auto got = DecodeColorDrag(data.get());
    ASSERT_TRUE(got.has_value());
    // The decoded colour equals ColorToRGB of the system colour, so the record carries the
    // resolved value rather than the system-colour constant.
    EXPECT_EQ(got->color, ColorToRGB(clBtnFace));
    EXPECT_EQ(got->sourceControl, nullptr);
    EXPECT_EQ(got->sourcePalette, nullptr);
    EXPECT_EQ(got->elementIndex, -1);
    EXPECT_EQ(got->dragKind, 0);
    EXPECT_TRUE(got->clipName.isEmpty());
}

TEST(ColorDragObj, PointersFromAnotherProcessAreDropped)
{
    QWidget source;
    Palette palette;
    std::unique_ptr<QMimeData> data(EncodeColorDrag(FullDrag(&source, &palette)));
    // Rewrite the process id, as a drag from another running copy would carry.
    QByteArray bytes = data->data(QString::fromLatin1(kColorDragMimeType));
    {
        // The stream writes into the copied payload. Reading the quint32 magic and the quint16
        // version moves the position past them, so the write that follows overwrites the 64-bit
        // process id stored right after them.
        QDataStream io(&bytes, QIODevice::ReadWrite);
        io.setVersion(QDataStream::Qt_6_0);
        quint32 magic;
        quint16 version;
        io >> magic >> version;
        // Adding 1 guarantees an id that differs from this process's own.
        io << static_cast<qint64>(QCoreApplication::applicationPid() + 1);
    }
    // data() returned a copy, so the altered bytes must be stored back.
    data->setData(QString::fromLatin1(kColorDragMimeType), bytes);

    const auto got = DecodeColorDrag(data.get());
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->sourceControl, nullptr);
    EXPECT_EQ(got->sourcePalette, nullptr);
    // Only the pointer fields are cleared; plain values still arrive.
    EXPECT_EQ(got->color, RGB(0x12, 0xAB, 0xF0));
    EXPECT_EQ(got->gridCols, 5);
}

TEST(ColorDragObj, ForeignOrDamagedDataDecodesToNothing)
{
    QMimeData text;
    text.setText(QStringLiteral("#FF0000"));
    // Text that spells a colour is still not a colour drag without the record's own MIME type.
    EXPECT_FALSE(HasColorDrag(&text));
    EXPECT_FALSE(DecodeColorDrag(&text).has_value());
    EXPECT_FALSE(DecodeColorDrag(nullptr).has_value());

    std::unique_ptr<QMimeData> good(EncodeColorDrag(FullDrag(nullptr, nullptr)));
    const QByteArray bytes = good->data(QString::fromLatin1(kColorDragMimeType));
    // Every cut short of the whole record is refused, never half-read.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        QMimeData cut;
        cut.setData(QString::fromLatin1(kColorDragMimeType), bytes.left(n));
        EXPECT_FALSE(DecodeColorDrag(&cut).has_value()) << "cut at " << n;
    }
    QByteArray wrongMagic = bytes;
    // QDataStream writes big-endian, so byte 0 is part of the leading magic number.
    wrongMagic[0] = 'X';
    QMimeData bad;
    bad.setData(QString::fromLatin1(kColorDragMimeType), wrongMagic);
    EXPECT_FALSE(DecodeColorDrag(&bad).has_value());
}

TEST(ColorDragObj, DragImageIsTheColourInABlackFrame)
{
    const Rgb color = RGB(200, 40, 90);
    // The image is 14 logical pixels square. At dpr 2 it is 28 device pixels, the one-pixel frame
    // is device pixels 0–1 and 26–27, and last is 27.
    for (qreal dpr : {1.0, 2.0}) {
        const QImage image = ColorDragImage(color, dpr).toImage();
        const int px = static_cast<int>(dpr);
        ASSERT_EQ(image.width(), 14 * px);
        ASSERT_EQ(image.height(), 14 * px);
        const int last = 14 * px - 1;
        for (int i = 0; i < px; ++i) {
            // Samples the middle of each edge (7 * px), at every device pixel the frame spans.
            EXPECT_EQ(Pixel(image, i, 7 * px), 0u) << "left frame, dpr " << dpr;
            EXPECT_EQ(Pixel(image, last - i, 7 * px), 0u) << "right frame, dpr " << dpr;
            EXPECT_EQ(Pixel(image, 7 * px, i), 0u) << "top frame, dpr " << dpr;
            EXPECT_EQ(Pixel(image, 7 * px, last - i), 0u) << "bottom frame, dpr " << dpr;
        }
        // The pixels just inside the frame at two opposite corners hold the colour.
        EXPECT_EQ(Pixel(image, px, px), ToQRgb(color)) << "dpr " << dpr;
        EXPECT_EQ(Pixel(image, last - px, last - px), ToQRgb(color)) << "dpr " << dpr;
    }
    // Passing a vision type draws the simulated colour. The check that it differs shows the
    // simulation actually changes this colour.
    const QImage seen = ColorDragImage(color, 1.0, cvtDeut).toImage();
    EXPECT_EQ(Pixel(seen, 7, 7), ToQRgb(SimulateColorVision(color, cvtDeut)));
    EXPECT_NE(Pixel(seen, 7, 7), ToQRgb(color));
}

TEST(ColorDragObj, TargetsIgnoreWhatCarriesNoColourSoTheNoDropCursorShows)
{
    std::unique_ptr<QMimeData> ours(EncodeColorDrag(FullDrag(nullptr, nullptr)));
    QMimeData foreign;
    foreign.setText(QStringLiteral("#123456"));

    QDragEnterEvent accepted(QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, ours.get(), Qt::LeftButton, Qt::NoModifier);
    // The event starts out ignored, so any acceptance afterwards must come from AcceptColorDrag.
    accepted.ignore();
    const auto drag = AcceptColorDrag(&accepted);
    EXPECT_TRUE(drag.has_value());
    EXPECT_TRUE(accepted.isAccepted());
    // Copy is chosen even though Move was also offered.
    EXPECT_EQ(accepted.dropAction(), Qt::CopyAction);

    QDragEnterEvent refused(QPoint(1, 1), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    // The event starts out accepted, so AcceptColorDrag must actively refuse it.
    refused.accept();
    EXPECT_FALSE(AcceptColorDrag(&refused).has_value());
    EXPECT_FALSE(refused.isAccepted());
}

#include "pickers/ColorButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QTimer>

TEST(ColorDragObj, ADragFromOneButtonDropsOnAnother)
{
    // The offscreen platform's drag ends before it starts; run this one under Xvfb
    // (QT_QPA_PLATFORM=xcb xvfb-run ...).
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs a platform with real drag and drop";
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* source = new ColorButton(&window);
    auto* target = new ColorButton(&window);
    source->setFixedSize(40, 40);
    target->setFixedSize(40, 40);
    layout->addWidget(source);
    layout->addSpacing(40);
    // The 40-pixel gap means the pointer passes over empty space between the two buttons.
    layout->addWidget(target);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Palette palette;
    source->SetSelectionColor(RGB(0, 128, 128));
    // onStartDrag runs before the record is sent, so the fields it sets appear in the dropped
    // record.
    source->onStartDrag = [&](EventSource*, ColorDrag& d) {
        d.sourceIndex = 7;
        d.sourcePalette = &palette;
    };
    std::vector<ColorDrag> drops;
    target->onDragDrop = [&](EventSource*, const ColorDrag& d, int, int) { drops.push_back(d); };

    QWindow* handle = window.windowHandle();
    const QPoint from = source->mapTo(&window, source->rect().center());
    const QPoint to = target->mapTo(&window, target->rect().center());
    // The button is pressed before BeginDrag, as it would be in a real drag.
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // The drag runs its own loop; the pointer moves and lets go from inside it.
    QTimer::singleShot(50, [&] {
        QTest::mouseMove(handle, (from + to) / 2);
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    });
    // BeginDrag blocks in the drag loop until the release queued above ends it.
    const Qt::DropAction action = source->BeginDrag();
    EXPECT_EQ(action, Qt::CopyAction);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].color, RGB(0, 128, 128));
    // sourceControl is filled in even though onStartDrag never sets it.
    EXPECT_EQ(drops[0].sourceControl, source);
    EXPECT_EQ(drops[0].sourceIndex, 7);
    EXPECT_EQ(drops[0].sourcePalette, &palette);
}
