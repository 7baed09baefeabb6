#pragma once
// A small colour swatch with a drop-down arrow in a notch at its bottom-right corner. The
// work-area pages use two of them for the scene's background and outline colours and pop a
// colour menu up when one is pressed. A colour whose top byte is not 0 (the outline colour
// "None" arrives as -1) shows as no colour: white with a red band corner to corner.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "pickers/ColorControlBase.h"

#include <functional>

class ColorFormula;

class ColorSwatchButton : public ColorControlBase {
    Q_OBJECT
public:
    // X, Y: the cursor's position on the screen.
    using MouseLeaveEvent = std::function<void(EventSource* sender, int x, int y)>;

    explicit ColorSwatchButton(QWidget* parent = nullptr);

    Rgb SelectionColor() const { return m_selectionColor; }
    // A different value is stored, renews the hint (AutoCreateHint), repaints and fires
    // onColorChange unless the control is loading.
    void SetSelectionColor(Rgb value);
    static bool IsNoColor(Rgb value) { return (value & 0xFF000000u) != 0; }

    // The hint becomes "#RRGGBB" (upper-case hex) on every colour change.
    bool AutoCreateHint() const { return m_autoCreateHint; }
    void SetAutoCreateHint(bool value);

    Rgb DropDownArrowColor() const { return m_dropDownArrowColor; }
    void SetDropDownArrowColor(Rgb value);

    // Applied to everything the button draws in colour: the swatch, the no-colour band and the
    // arrow. The frame keeps the desktop's button colours.
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    void SetColorVisionType(ColorVisionKind value);

    // QWidget's enabled state under the control's own name; a change shows the released look.
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); }

    // Held for the owner; the button itself never reads it.
    ::ColorFormula* ColorFormula() const { return m_colorFormula; }
    void SetColorFormula(::ColorFormula* value) { m_colorFormula = value; }

    // While loading, colour changes are stored silently (a page setting its initial colours).
    bool Loading() const { return m_loading; }
    void SetLoading(bool value) { m_loading = value; }

    // Back to the released look with no press being tracked; the pages call it once the menu
    // they popped up on a press has closed (the release went to the menu, not to us).
    void ResetButtonState();

    bool IsPressed() const { return m_pressed; }
    bool IsTracking() const { return m_tracking; }

    QSize sizeHint() const override { return {20, 20}; }

    ColorEvent onColorChange;
    // Every mouse move over the control; Color is SelectionColor.
    ColorEvent onColorRollover;
    MouseLeaveEvent onMouseLeave;
    NotifyEvent onClick;
    NotifyEvent onDblClick;

Q_SIGNALS:
    void colorChanged(quint32 color);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetPressed(bool value);
    void RenewHint();

    Rgb m_selectionColor = 0;
    bool m_autoCreateHint = false;
    Rgb m_dropDownArrowColor = 0;
    ColorVisionKind m_colorVisionType = cvtNorm;
    ::ColorFormula* m_colorFormula = nullptr;
    bool m_loading = false;
    bool m_pressed = false;
    bool m_tracking = false;
};
