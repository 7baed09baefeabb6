#include "pickers/ColorButton.h"

#include "colour/ColorVision.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Rgb kTeal = RGB(0, 128, 128);
constexpr Rgb kOrange = RGB(255, 128, 0);

QRgb ToQRgb(Rgb c)
{
    const Rgb rgb = ColorToRGB(c);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) & 0xFFFFFF;
}

QImage Render(QWidget& w, int ratio)
{
    QImage image(w.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Move(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ColorButton, SelectionColorNotifiesOnlyRealChanges)
{
    ColorButton b;
    EXPECT_EQ(b.size(), QSize(20, 20));
    EXPECT_EQ(b.SelectionColor(), 0u);
    std::vector<Rgb> changes;
    b.onColorChange = [&](EventSource* sender, Rgb c) {
        EXPECT_EQ(sender, static_cast<EventSource*>(&b));
        changes.push_back(c);
    };
    b.SetSelectionColor(kOrange);
    b.SetSelectionColor(kOrange);
    // A system colour is stored as the RGB it stands for.
    b.SetSelectionColor(clBtnFace);
    EXPECT_EQ(b.SelectionColor(), ColorToRGB(clBtnFace));
    b.SetSelectionColor(ColorToRGB(clBtnFace));
    // A value with another top byte means "no colour" and is kept as such.
    b.SetSelectionColor(0x7F000000);
    EXPECT_FALSE(b.HasColor());
    EXPECT_EQ(changes, (std::vector<Rgb> {kOrange, ColorToRGB(clBtnFace), 0x7F000000}));
}

TEST(ColorButton, AutoCreateHintFollowsTheColour)
{
    ColorButton b;
    b.setToolTip(QStringLiteral("Base Color"));
    b.SetSelectionColor(kOrange);
    EXPECT_EQ(b.toolTip(), QStringLiteral("Base Color"));
    b.SetAutoCreateHint(true);
    EXPECT_EQ(b.toolTip(), QStringLiteral("#FF8000"));
    b.SetSelectionColor(RGB(1, 0xAB, 0x2C));
    EXPECT_EQ(b.toolTip(), QStringLiteral("#01AB2C"));
    b.SetSelectionColor(0x7F000000);
    EXPECT_TRUE(b.toolTip().isEmpty());
}

TEST(ColorButton, FramesAndSwatchArePaintedByLook)
{
    struct Case {
        const char* name;
        bool flat;
        bool selected;
        // Columns 0, 1, 2 and 3 along the middle row; the swatch fills the middle.
        Rgb col0, col1, col2, col3;
    };
    const Case cases[] = {
        {"raised", false, false, clBtnHighlight, clBtnFace, clBtnFace, kOrange},
        {"flat", true, false, clBtnShadow, clBtnFace, kOrange, kOrange},
        {"raised selected", false, true, kTeal, kTeal, clBtnFace, kOrange},
        {"flat selected", true, true, kTeal, kTeal, kOrange, kOrange},
    };
    for (const Case& c : cases) {
        ColorButton b;
        b.resize(48, 48);
        b.SetSelectionColor(kOrange);
        b.SetSelectionFrameColor(kTeal);
        b.SetFlat(c.flat);
        b.SetSelected(c.selected);
        const QImage image = Render(b, 1);
        EXPECT_EQ(At(image, 0, 24), ToQRgb(c.col0)) << c.name;
        EXPECT_EQ(At(image, 1, 24), ToQRgb(c.col1)) << c.name;
        EXPECT_EQ(At(image, 2, 24), ToQRgb(c.col2)) << c.name;
        EXPECT_EQ(At(image, 3, 24), ToQRgb(c.col3)) << c.name;
        EXPECT_EQ(At(image, 24, 24), ToQRgb(kOrange)) << c.name;
        if (!c.selected && !c.flat) {
            EXPECT_EQ(At(image, 47, 24), ToQRgb(cl3DDkShadow)) << c.name;
            EXPECT_EQ(At(image, 46, 24), ToQRgb(clBtnShadow)) << c.name;
        }
    }
}

TEST(ColorButton, NoColourVisionAndDensityAreHonoured)
{
    ColorButton b;
    b.resize(48, 48);
    b.SetFlat(true);
    b.SetSelectionColor(RGB(200, 30, 60));
    b.SetColorVisionType(cvtProt);
    const Rgb seen = SimulateColorVision(RGB(200, 30, 60), cvtProt);
    ASSERT_NE(ToQRgb(seen), ToQRgb(RGB(200, 30, 60)));
    EXPECT_EQ(At(Render(b, 1), 24, 24), ToQRgb(seen));

    // At twice the density the one-pixel frame is two device pixels and the edge stays sharp.
    const QImage twice = Render(b, 2);
    ASSERT_EQ(twice.width(), 96);
    EXPECT_EQ(At(twice, 0, 48), ToQRgb(clBtnShadow));
    EXPECT_EQ(At(twice, 1, 48), ToQRgb(clBtnShadow));
    EXPECT_EQ(At(twice, 3, 48), ToQRgb(clBtnFace));
    EXPECT_EQ(At(twice, 4, 48), ToQRgb(seen));

    b.SetSelectionColor(0x7F000000);
    EXPECT_EQ(At(Render(b, 1), 24, 24), ToQRgb(clBtnFace));
}

TEST(ColorButton, ClicksComeFromCompletedPressesOnly)
{
    enum Step { PressIn, ReleaseIn, ReleaseOut, DoubleIn, RightPressIn, RightReleaseIn };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicks;
        int doubles;
    };
    const Case cases[] = {
        {"click", {PressIn, ReleaseIn}, 1, 0},
        {"released outside", {PressIn, ReleaseOut}, 0, 0},
        // Qt's own order for a double click, and the order with the second press delivered too.
        {"double click", {PressIn, ReleaseIn, DoubleIn, ReleaseIn}, 1, 1},
        {"double click with press", {PressIn, ReleaseIn, PressIn, DoubleIn, ReleaseIn}, 1, 1},
        {"right button", {RightPressIn, RightReleaseIn}, 0, 0},
    };
    for (const Case& c : cases) {
        ColorButton b;
        int clicks = 0, doubles = 0, downs = 0;
        b.onClick = [&](EventSource*) { ++clicks; };
        b.onDblClick = [&](EventSource*) { ++doubles; };
        b.onMouseDown = [&](EventSource*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            EXPECT_EQ(QPoint(x, y), QPoint(5, 6));
            ++downs;
        };
        for (Step s : c.steps) {
            switch (s) {
            case PressIn: Send(&b, QEvent::MouseButtonPress, Qt::LeftButton, {5, 6}); break;
            case ReleaseIn: Send(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 6}); break;
            case ReleaseOut: Send(&b, QEvent::MouseButtonRelease, Qt::LeftButton, {30, 6}); break;
            case DoubleIn: Send(&b, QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 6}); break;
            case RightPressIn: Send(&b, QEvent::MouseButtonPress, Qt::RightButton, {5, 6}); break;
            case RightReleaseIn: Send(&b, QEvent::MouseButtonRelease, Qt::RightButton, {5, 6}); break;
            }
        }
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(doubles, c.doubles) << c.name;
        EXPECT_GE(downs, 1) << c.name;
    }

    // Space on the focused button clicks it, as on any push button.
    ColorButton b;
    int clicks = 0;
    b.onClick = [&](EventSource*) { ++clicks; };
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

TEST(ColorButton, RolloverReportsEveryMoveAndLeaveReportsTheScreenPosition)
{
    ColorButton b;
    b.SetSelectionColor(kOrange);
    std::vector<Rgb> rollovers;
    int leaves = 0;
    b.onColorRollover = [&](EventSource*, Rgb c) { rollovers.push_back(c); };
    b.onMouseLeave = [&](EventSource*, int x, int y) {
        EXPECT_EQ(QPoint(x, y), QCursor::pos());
        ++leaves;
    };
    Move(&b, {3, 3});
    Move(&b, {4, 3});
    Move(&b, {4, 4});
    EXPECT_EQ(rollovers, (std::vector<Rgb> {kOrange, kOrange, kOrange}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(leaves, 1);
}

TEST(ColorButton, TakesColourDropsOnlyWhenItHasADropHandler)
{
    ColorDrag sent;
    sent.color = RGB(10, 20, 30);
    sent.sourceIndex = 4;
    sent.dragKind = 1;
    std::unique_ptr<QMimeData> ours(EncodeColorDrag(sent));
    QMimeData foreign;
    foreign.setText(QStringLiteral("#0A141E"));

    const auto enter = [](ColorButton& b, const QMimeData* data) {
        QDragEnterEvent e(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &e);
        return e.isAccepted();
    };

    ColorButton b;
    EXPECT_FALSE(enter(b, ours.get())) << "no handler";

    std::vector<ColorDrag> drops;
    b.onDragDrop = [&](EventSource*, const ColorDrag& d, int x, int y) {
        EXPECT_EQ(QPoint(x, y), QPoint(6, 7));
        drops.push_back(d);
    };
    EXPECT_TRUE(enter(b, ours.get()));
    EXPECT_FALSE(enter(b, &foreign));

    QDropEvent drop(QPointF(6, 7), Qt::CopyAction | Qt::MoveAction, ours.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &drop);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].color, RGB(10, 20, 30));
    EXPECT_EQ(drops[0].sourceIndex, 4);
    EXPECT_EQ(drops[0].dragKind, 1);

    // The owner may still refuse, e.g. drags that began on the button itself.
    b.onDragOver = [](EventSource*, const ColorDrag& d, int, int, bool& accept) { accept = d.dragKind != 1; };
    EXPECT_FALSE(enter(b, ours.get()));
    QDropEvent refused(QPointF(6, 7), Qt::CopyAction, ours.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &refused);
    EXPECT_EQ(drops.size(), 1u);
}
