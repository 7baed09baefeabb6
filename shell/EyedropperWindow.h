#pragma once
// The screen eyedropper: a frameless, stay-on-top window over the whole desktop that shows
// the desktop as it was when picking began, with a magnifier panel (an enlarged 11 x 11
// pixel neighbourhood of the mouse, a swatch of the sampled colour and its values) in a
// corner of the monitor. A click reports the sampled colour; Esc ends picking.
//
// The magnifier's drawing is shared with the options dialog's demonstration.

#include "colour/ColorTypes.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QRect>
#include <QTimer>

#include <functional>

// Magnifier geometry, in pixels.
struct Magnifier {
    static constexpr int kMargin = 12;
    static constexpr int kCell = 10;
    static constexpr int kCells = 11;
    static constexpr int kSwatchWidth = 50;
    static constexpr int kWidth = kCell * kCells + 2 * kMargin + kSwatchWidth; // 184
    // Four times the height of "MX" in Font.
    static int TextAreaHeight(const QFont& font);
    static QSize Size(const QFont& font);
};

// The colour at P of Screen: one pixel for size 1, the truncated average of the N x N
// pixels centred on P that lie on the screen for 3 and 5. Previous when none does.
Rgb SampleScreen(const QImage& screen, QPoint p, int sampleSize, Rgb previous);

// The second text line's values: " Hex: #FFCC00", " R:255  G:204  B:0", ...
QString StatusValueText(Rgb color, int statusMode);
// "Point, ", "3×3, " or "5×5, ".
QString SamplePrefix(int sampleSize);

// The whole panel for the mouse at P of Screen (P also as shown in "Pos:").
QImage DrawMagnifier(const QImage& screen, QPoint p, int sampleSize, int statusMode, Rgb sampled, const QFont& font,
    const QColor& buttonFace);

class EyedropperWindow : public QDialog {
    Q_OBJECT
public:
    // Screen: the desktop as picking begins, Origin its top-left in global coordinates;
    // Monitors: each monitor's rectangle in global coordinates.
    EyedropperWindow(const QImage& screen, QPoint origin, const QList<QRect>& monitors, QWidget* parent = nullptr);

    int SampleSize() const { return m_sampleSize; }
    // 1, 3 or 5; other values are ignored. Re-samples and redraws.
    void SetSampleSize(int size);
    int StatusMode() const { return m_statusMode; }
    // 0 hex, 1 RGB, 2 HSB, 3 CMYK; other values are ignored.
    void SetStatusMode(int mode);
    // End picking on every mouse release (true after creation).
    bool CloseOnClick() const { return m_closeOnClick; }
    void SetCloseOnClick(bool value) { m_closeOnClick = value; }

    Rgb SampledColor() const { return m_sampled; }
    // The mouse position in window coordinates that was sampled last.
    QPoint SamplePoint() const { return m_point; }
    // Where the panel stands, in window coordinates.
    QRect PanelRect() const { return m_panelRect; }
    // The panel as last drawn.
    const QImage& Panel() const { return m_panel; }

    // A click picked Color; Done (cleared before the call) ends picking at the release.
    std::function<void(Rgb color, bool& done, bool ctrlDown)> onPick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SampleAt(QPoint p);
    void Redraw();
    QRect MonitorAt(QPoint p) const;
    void PlacePanel(QPoint p);

    QImage m_screen;
    QPoint m_origin;
    QList<QRect> m_monitors;
    int m_sampleSize = 1;
    int m_statusMode = 0;
    bool m_closeOnClick = true;
    bool m_done = false;
    Rgb m_sampled = clBlack;
    QPoint m_point;
    QImage m_panel;
    QRect m_panelRect;
    bool m_panelRight = false;
    QTimer m_firstDraw;
};
