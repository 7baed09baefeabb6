#pragma once
// The colour inspector of the palette panel: a swatch, the colour's descriptive name and a
// small grid of its values (Hex, RGB, CMYK, HSB, HSL). Rollovers anywhere in the window show
// a colour here; leaving clears it. It folds to its caption bar.

#include "colour/ColorTypes.h"
#include "colour/Events.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class CaptionBar;
class ColorButton;

enum InspectorRow { irHex, irRGB, irCMYK, irHSB, irHSL };
inline constexpr int kInspectorRowCount = 5;

class ColorInspector : public QWidget, public EventSource {
    Q_OBJECT
public:
    // Bytes 0..255 of C, M, Y and K from the colour-management transform, or nothing when no
    // transform exists.
    using CMYKTransform = std::function<std::optional<std::array<int, 4>>(Rgb color)>;
    using CollapsedEvent = std::function<void(EventSource* sender, bool collapsed)>;

    explicit ColorInspector(QWidget* parent = nullptr);

    // Height of the expanded panel in pixels.
    static constexpr int kExpandedHeight = 140;

    void ShowColorInfo(Rgb color);
    void ClearColorInfo();
    // The shown colour is Text on Background: their WCAG ratio and APCA Lc join the name,
    // until the next ShowColorInfo or ClearColorInfo.
    void ShowContrastInfo(Rgb text, Rgb background);
    // "WCAG 4.48:1 (AA large) · APCA Lc 71.1", or empty.
    QString ContrastText() const { return m_contrastText; }
    // True while a colour is shown.
    bool HasColor() const;
    Rgb ShownColor() const;

    // Which rows show, in the order Hex, RGB, CMYK, HSB, HSL (all on at start).
    std::array<bool, kInspectorRowCount> InspectorRows() const { return m_rows; }
    void SetInspectorRows(const std::array<bool, kInspectorRowCount>& rows);
    // Recomputes the grid after a change of rows or of the transform.
    void LayoutColorInspector();

    void SetCMYKTransform(CMYKTransform transform);

    // Folded to the caption bar, or 140 pixels high.
    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool value);

    // The grid as shown: one caption and one value text per enabled row.
    int RowCount() const;
    QString RowCaption(int row) const;
    QString RowValue(int row) const;
    QString NameText() const;

    CaptionBar* cbarInspector = nullptr;
    ColorButton* btnInspectorColor = nullptr;
    QLabel* lblColorInspectorName = nullptr;
    QWidget* pbxInspector = nullptr;

    // The caption bar's collapse button changed the state (the owner stores it and re-lays its
    // panel out).
    CollapsedEvent onCollapsedChange;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class InspectorGrid;
    QString ValueText(InspectorRow row) const;
    std::array<InspectorRow, kInspectorRowCount> EnabledRows(int& count) const;
    void Relayout();

    std::array<bool, kInspectorRowCount> m_rows {true, true, true, true, true};
    CMYKTransform m_cmykTransform;
    bool m_collapsed = false;
    QString m_contrastText;
};
