#include "shell/ColorInfoPanel.h"

#include "colour/ColorNames.h"
#include "colour/Colors.h"
#include "colour/Contrast.h"
#include "pickers/CaptionBar.h"
#include "pickers/ColorButton.h"
#include "pickers/SysColors.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace {

constexpr Rgb kNoColor = 0x7F000000;
constexpr int kRowHeight = 16;
const char* const kRowCaptions[kInspectorRowCount] = {"Hex", "RGB", "CMYK", "HSB", "HSL"};

} // namespace

// The value grid: caption column as wide as "CMYK:" plus 2 pixels, values in the rest.
class InspectorGrid : public QWidget {
public:
    explicit InspectorGrid(ColorInspector* owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("pbxInspector"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColorFromTColor(clWindow));
        const int first = fontMetrics().horizontalAdvance(QStringLiteral("CMYK:")) + 2;
        p.setPen(QColorFromTColor(clWindowText));
        const QColor face = QColorFromTColor(clBtnFace);
        for (int i = 0; i < m_owner->RowCount(); ++i) {
            const QRect captionCell(0, i * kRowHeight, first, kRowHeight - 1);
            const QRect valueCell(first + 1, i * kRowHeight, width() - first - 1, kRowHeight - 1);
            p.fillRect(captionCell, face);
            p.fillRect(valueCell, face);
            p.drawText(captionCell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_owner->RowCaption(i));
            p.drawText(valueCell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_owner->RowValue(i));
        }
    }

private:
    ColorInspector* m_owner;
};

ColorInspector::ColorInspector(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dxcInspector"));
    cbarInspector = new CaptionBar(this);
    cbarInspector->setObjectName(QStringLiteral("cbarInspector"));
    cbarInspector->SetCaption(QStringLiteral("Color Inspector"));
    cbarInspector->SetCollapseBtn(true);
    cbarInspector->onCollapseExpand = [this](EventSource*, CollapseExpand action) {
        SetCollapsed(action == ceCollapsing);
        if (onCollapsedChange)
            onCollapsedChange(this, m_collapsed);
    };

    btnInspectorColor = new ColorButton(this);
    btnInspectorColor->setObjectName(QStringLiteral("btnInspectorColor"));
    btnInspectorColor->SetFlat(true);
    btnInspectorColor->SetSelectionColor(kNoColor);
    btnInspectorColor->setFocusPolicy(Qt::NoFocus);

    lblColorInspectorName = new QLabel(this);
    lblColorInspectorName->setObjectName(QStringLiteral("lblColorInspectorName"));
    lblColorInspectorName->setWordWrap(true);
    lblColorInspectorName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    pbxInspector = new InspectorGrid(this);
    setMinimumWidth(160);
    resize(200, kExpandedHeight);
    Relayout();
}

QSize ColorInspector::sizeHint() const
{
    return {200, m_collapsed ? cbarInspector->sizeHint().height() : kExpandedHeight};
}

void ColorInspector::ShowColorInfo(Rgb color)
{
    const Rgb c = ColorToRGB(color);
    btnInspectorColor->SetSelectionColor(c);
    lblColorInspectorName->setText(ColorToName(c));
    lblColorInspectorName->setToolTip(QString());
    m_contrastText.clear();
    pbxInspector->update();
}

void ColorInspector::ShowContrastInfo(Rgb text, Rgb background)
{
    m_contrastText = ContrastSummary(text, background);
    const Rgb t = ColorToRGB(text), b = ColorToRGB(background);
    // The name keeps its line; the figures take the second, short enough for the strip.
    lblColorInspectorName->setText(QStringLiteral("%1\nWCAG %2 \u00B7 %3")
                                       .arg(ColorToName(t), ContrastRatioText(ContrastRatio(t, b)),
                                           ApcaText(ApcaContrast(t, b))));
    lblColorInspectorName->setToolTip(QStringLiteral("%1 on %2\n%3")
                                          .arg(ColorToFullHex(t, true), ColorToFullHex(b, true), m_contrastText));
}

void ColorInspector::ClearColorInfo()
{
    btnInspectorColor->SetSelectionColor(kNoColor);
    lblColorInspectorName->clear();
    lblColorInspectorName->setToolTip(QString());
    m_contrastText.clear();
    pbxInspector->update();
}

bool ColorInspector::HasColor() const
{
    return btnInspectorColor->HasColor();
}

Rgb ColorInspector::ShownColor() const
{
    return btnInspectorColor->SelectionColor();
}

void ColorInspector::SetInspectorRows(const std::array<bool, kInspectorRowCount>& rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    LayoutColorInspector();
}

void ColorInspector::LayoutColorInspector()
{
    Relayout();
    pbxInspector->update();
}

void ColorInspector::SetCMYKTransform(CMYKTransform transform)
{
    m_cmykTransform = std::move(transform);
    pbxInspector->update();
}

void ColorInspector::SetCollapsed(bool value)
{
    if (cbarInspector->Collapsed() != value)
        cbarInspector->SetCollapsed(value);
    if (value == m_collapsed)
        return;
    m_collapsed = value;
    const int h = value ? cbarInspector->sizeHint().height() : kExpandedHeight;
    setFixedHeight(h);
    updateGeometry();
}

std::array<InspectorRow, kInspectorRowCount> ColorInspector::EnabledRows(int& count) const
{
    std::array<InspectorRow, kInspectorRowCount> rows {};
    count = 0;
    for (int i = 0; i < kInspectorRowCount; ++i)
        if (m_rows[i])
            rows[count++] = static_cast<InspectorRow>(i);
    return rows;
}

int ColorInspector::RowCount() const
{
    int count = 0;
    EnabledRows(count);
    return count;
}

QString ColorInspector::RowCaption(int row) const
{
    int count = 0;
    const auto rows = EnabledRows(count);
    return row >= 0 && row < count ? QString::fromLatin1(kRowCaptions[rows[row]]) : QString();
}

QString ColorInspector::RowValue(int row) const
{
    int count = 0;
    const auto rows = EnabledRows(count);
    return row >= 0 && row < count ? ValueText(rows[row]) : QString();
}

QString ColorInspector::NameText() const
{
    return lblColorInspectorName->text();
}

QString ColorInspector::ValueText(InspectorRow row) const
{
    if (!HasColor())
        return QStringLiteral("- -");
    const Rgb c = ShownColor();
    switch (row) {
    case irHex: return ColorToHex(GetRValue(c), GetGValue(c), GetBValue(c), true);
    case irRGB: return ColorToStatusRGB(c);
    case irCMYK:
        if (m_cmykTransform) {
            if (const auto bytes = m_cmykTransform(c)) {
                const auto pct = [&](int i) { return Round((*bytes)[i] * 100 / 255.0); };
                return QStringLiteral(" C:%1  M:%2  Y:%3  K:%4").arg(pct(0)).arg(pct(1)).arg(pct(2)).arg(pct(3));
            }
        }
        return ColorToStatusCMYK(c);
    case irHSB: return ColorToStatusHSB(c);
    case irHSL: return ColorToStatusHSL(c);
    }
    return {};
}

void ColorInspector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void ColorInspector::Relayout()
{
    const int w = width();
    const int bar = cbarInspector->sizeHint().height();
    cbarInspector->setGeometry(0, 0, w, bar);
    // The values take the full width, since the CMYK row is the longest text of the panel;
    // the swatch and the colour's name share the strip under them.
    const int top = bar + 4;
    const int gridHeight = kInspectorRowCount * kRowHeight;
    pbxInspector->setGeometry(8, top, std::max(w - 16, 10), gridHeight);
    const int strip = top + gridHeight + 4;
    btnInspectorColor->setGeometry(8, strip, 28, 28);
    lblColorInspectorName->setGeometry(42, strip, std::max(w - 50, 10), 28);
}
