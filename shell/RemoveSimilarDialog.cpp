/*
 * A dialog that removes similar colours from the caller's palette in place, keeping the palette's
 * untouched state in m_copy from construction. Every slider move or Preview toggle goes through
 * SettingsChanged. With Preview on, this rebuilds the live palette from the copy; with Preview
 * off, it restores the copy. OK leaves the filtered palette. Cancel puts the copy back and
 * restores the caller's modified flag to its value when the dialog opened.
 */
#include "shell/RemoveSimilarDialog.h"

#include "palette/PaletteOps.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// The dialog uses fixed pixel geometry. Its three slider rows sit 40 px apart, starting at y 8.
constexpr int kLabelLeft = 8;
constexpr int kSliderLeft = 88;
constexpr int kSliderWidth = 160;
// The value label starts 8 px past the slider's end: 88 + 160 + 8 = 256.
constexpr int kValueLeft = kSliderLeft + kSliderWidth + 8;
constexpr int kButtonLeft = 320;
constexpr int kButtonWidth = 75;
constexpr int kRowHeight = 40;

// The tick interval doubles as the page step, so PageUp/PageDown moves one tick. The row sets y,
// so row 2 gives 8 + 2 * 40 = 88.
QSlider* MakeSlider(QWidget* parent, const char* name, int maximum, int value, int tick, int row)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(0, maximum);
    slider->setValue(value);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(tick);
    slider->setPageStep(tick);
    slider->setGeometry(kSliderLeft, 8 + row * kRowHeight, kSliderWidth, 30);
    return slider;
}

// Setting the slider as buddy lets the caption's & accelerator focus that slider. The width is 88
// - 8 - 4 = 76 px.
QLabel* MakeCaption(QWidget* parent, const QString& text, QSlider* buddy, int row)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setGeometry(kLabelLeft, 14 + row * kRowHeight, kSliderLeft - kLabelLeft - 4, 16);
    return label;
}

// The width fills the gap up to the buttons: 320 - 256 - 8 = 56 px.
QLabel* MakeValueLabel(QWidget* parent, const char* name, int row)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(kValueLeft, 14 + row * kRowHeight, kButtonLeft - kValueLeft - 8, 16);
    return label;
}

// A limit of zero reads "Exact" rather than "0 °".
QString Degrees(int value)
{
    return value == 0 ? QStringLiteral("Exact") : QStringLiteral("%1 °").arg(value);
}

QString Percent(int value)
{
    return value == 0 ? QStringLiteral("Exact") : QStringLiteral("%1 %").arg(value);
}

} // namespace

RemoveSimilarDialog::RemoveSimilarDialog(
    Palette& current, bool& modified, std::function<void()> repaint, QWidget* parent)
    : QDialog(parent)
    , m_current(current)
    , m_modified(modified)
    , m_rememberedModified(modified)
    , m_repaint(std::move(repaint))
{
    setObjectName(QStringLiteral("frmSimilarColors"));
    setWindowTitle(QStringLiteral("Remove Similar Colors"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_copy.Assign(current);

    // Hue runs 0..30 degrees, starting at 15 in steps of 5. Saturation and brightness run 0..10
    // percent, starting at 5 in steps of 1.
    trkHue = MakeSlider(this, "trkHue", 30, 15, 5, 0);
    trkSat = MakeSlider(this, "trkSat", 10, 5, 1, 1);
    trkBrt = MakeSlider(this, "trkBrt", 10, 5, 1, 2);
    MakeCaption(this, QStringLiteral("&Hue"), trkHue, 0);
    MakeCaption(this, QStringLiteral("&Saturation"), trkSat, 1);
    MakeCaption(this, QStringLiteral("&Brightness"), trkBrt, 2);
    lblHueValue = MakeValueLabel(this, "lblHueValue", 0);
    lblSatValue = MakeValueLabel(this, "lblSatValue", 1);
    lblBrtValue = MakeValueLabel(this, "lblBrtValue", 2);

    ckPreview = new QCheckBox(QStringLiteral("Preview"), this);
    ckPreview->setObjectName(QStringLiteral("ckPreview"));
    ckPreview->setChecked(true);
    ckPreview->setGeometry(kSliderLeft, 8 + 3 * kRowHeight, kSliderWidth, 20);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(kButtonLeft, 8, kButtonWidth, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(kButtonLeft, 40, kButtonWidth, 25);
    // The width is 320 + 75 + 8 = 403. The height is 8 + 120 + 20 + 12 = 160, just below the
    // checkbox row.
    setFixedSize(kButtonLeft + kButtonWidth + 8, 8 + 3 * kRowHeight + 20 + 12);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QSlider* slider : {trkHue, trkSat, trkBrt})
        connect(slider, &QSlider::valueChanged, this, [this] { SettingsChanged(); });
    connect(ckPreview, &QCheckBox::toggled, this, [this] { SettingsChanged(); });

    // Runs once at start so the labels are filled and, with Preview on, the palette shows the
    // filter at once.
    SettingsChanged();
}

// The dialog is modal. The answer is true only on OK; the palette and flag change through the
// references either way until Cancel restores them.
bool RemoveSimilarDialog::Run(QWidget* parent, Palette& current, bool& modified, std::function<void()> repaint)
{
    RemoveSimilarDialog dialog(current, modified, std::move(repaint), parent);
    return dialog.exec() == QDialog::Accepted;
}

int RemoveSimilarDialog::HueLimit() const
{
    return trkHue->value();
}

int RemoveSimilarDialog::SatLimit() const
{
    return trkSat->value();
}

int RemoveSimilarDialog::BrtLimit() const
{
    return trkBrt->value();
}

void RemoveSimilarDialog::SettingsChanged()
{
    lblHueValue->setText(Degrees(HueLimit()));
    lblSatValue->setText(Percent(SatLimit()));
    lblBrtValue->setText(Percent(BrtLimit()));
    // Each pass starts again from m_copy, so filters never stack, and moving a slider back undoes
    // the earlier removal.
    if (ckPreview->isChecked())
        ApplyFilter();
    else
        ShowPalette(m_copy);
}

void RemoveSimilarDialog::ApplyFilter()
{
    RemoveSimilarColors(m_copy, m_current, HueLimit(), SatLimit(), BrtLimit());
    if (m_repaint)
        m_repaint();
}

void RemoveSimilarDialog::ShowPalette(const Palette& palette)
{
    // After the caller's palette is overwritten, the repaint callback, when set, lets the caller
    // redraw it.
    m_current.Assign(palette);
    if (m_repaint)
        m_repaint();
}

void RemoveSimilarDialog::accept()
{
    // Without Preview the palette shows the unfiltered copy; OK still means "remove them".
    if (!ckPreview->isChecked())
        ApplyFilter();
    QDialog::accept();
}

void RemoveSimilarDialog::reject()
{
    // This undoes whatever the preview did to the palette and resets the flag, so Cancel leaves
    // both as they were before the dialog opened.
    ShowPalette(m_copy);
    m_modified = m_rememberedModified;
    QDialog::reject();
}
