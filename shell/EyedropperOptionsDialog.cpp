#include "shell/EyedropperOptionsDialog.h"

#include "shell/EyedropperWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

const QImage& EyedropperOptionsDialog::SamplePicture()
{
    // A screen-sized picture with a small, busy motif at its centre: stripes of hues over
    // a soft gradient, so every sample size shows a different average.
    static const QImage picture = [] {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(0xEC, 0xE9, 0xD8));
        QPainter painter(&image);
        const QRect motif(image.width() / 2 - 40, image.height() / 2 - 40, 80, 80);
        for (int y = motif.top(); y <= motif.bottom(); ++y)
            for (int x = motif.left(); x <= motif.right(); ++x) {
                const int hue = ((x - motif.left()) / 3 * 23 + (y - motif.top()) * 2) % 360;
                const int value = 140 + ((x + y) % 7) * 16;
                image.setPixelColor(x, y, QColor::fromHsv(hue, 200, std::min(value, 255)));
            }
        return image;
    }();
    return picture;
}

EyedropperOptionsDialog::EyedropperOptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEyeDropSettings"));
    setWindowTitle(tr("Eyedropper Settings"));

    auto* text = new QLabel(QStringLiteral(
        "The <B>eye drop tool</B> allows you to sample colors from the desktop or any open window.<BR><BR>The "
        "<B>preview window</B> contains a close-up view of the cursor location and a color swatch showing the "
        "current color. The status bar displays the color values of the current color. You can set the "
        "preferred color format below. "));
    text->setObjectName(QStringLiteral("lblInfo"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);

    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lblHint->hide();

    lblDemo = new QLabel(this);
    lblDemo->setObjectName(QStringLiteral("pbxDemo"));
    lblDemo->setFixedSize(Magnifier::Size(font()));

    auto* sampleBox = new QGroupBox(QStringLiteral("Sample Mode:"), this);
    rbPoint = new QRadioButton(QStringLiteral("&Point sample"), sampleBox);
    rb3x3 = new QRadioButton(QStringLiteral("&3 × 3 averaging"), sampleBox);
    rb5x5 = new QRadioButton(QStringLiteral("&5 × 5 averaging"), sampleBox);
    auto* group = new QButtonGroup(this);
    group->addButton(rbPoint, 1);
    group->addButton(rb3x3, 3);
    group->addButton(rb5x5, 5);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(rbPoint);
    sampleLayout->addWidget(rb3x3);
    sampleLayout->addWidget(rb5x5);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        m_sampleSize = id;
        Redraw();
    });

    auto* tip = new QLabel(QStringLiteral("<B><FONT color=\"#CC0000\">Tip:</FONT></B> Use the <B>+</B> and <B>-</B> "
                                          "keys to expand or contract the sampled area."),
        this);
    tip->setWordWrap(true);

    auto* formatLabel = new QLabel(QStringLiteral("Status Bar &Format:"), this);
    cbStatusFormat = new QComboBox(this);
    cbStatusFormat->setObjectName(QStringLiteral("cbStatusFormat"));
    cbStatusFormat->addItems(
        {QStringLiteral("Hex value"), QStringLiteral("RGB value"), QStringLiteral("HSB value"), QStringLiteral("CMYK value")});
    formatLabel->setBuddy(cbStatusFormat);
    connect(cbStatusFormat, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });

    ckHideMainWin = new QCheckBox(QStringLiteral("Hide &main window"), this);
    ckDontShow = new QCheckBox(QStringLiteral("Do &not show this dialog box again"), this);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (onHelp)
            onHelp(kHelpContext);
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(text, 0, 0, 1, 2);
    grid->addWidget(lblHint, 1, 0, 1, 2);
    grid->addWidget(lblDemo, 2, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(sampleBox, 2, 1);
    grid->addWidget(tip, 3, 1);
    grid->addWidget(formatLabel, 4, 1);
    grid->addWidget(cbStatusFormat, 5, 1);
    grid->addWidget(ckHideMainWin, 6, 0, 1, 2);
    grid->addWidget(ckDontShow, 7, 0, 1, 2);
    grid->addWidget(buttons, 8, 0, 1, 2);
    setFixedWidth(440);

    SetSampleSize(1);
    SetStatusMode(0);
}

void EyedropperOptionsDialog::SetSampleSize(int size)
{
    m_sampleSize = size;
    rbPoint->setChecked(size == 1);
    rb3x3->setChecked(size == 3);
    rb5x5->setChecked(size == 5);
    Redraw();
}

int EyedropperOptionsDialog::StatusMode() const
{
    return cbStatusFormat->currentIndex();
}

void EyedropperOptionsDialog::SetStatusMode(int mode)
{
    cbStatusFormat->setCurrentIndex(mode >= 0 && mode <= 3 ? mode : -1);
    Redraw();
}

bool EyedropperOptionsDialog::HideMainWindow() const
{
    return ckHideMainWin->isChecked();
}

void EyedropperOptionsDialog::SetHideMainWindow(bool value)
{
    ckHideMainWin->setChecked(value);
}

bool EyedropperOptionsDialog::DoNotShowAgain() const
{
    return ckDontShow->isChecked();
}

void EyedropperOptionsDialog::SetHint(const QString& textValue)
{
    lblHint->setText(textValue);
    lblHint->setVisible(!textValue.isEmpty());
}

void EyedropperOptionsDialog::Redraw()
{
    const QImage& picture = SamplePicture();
    const QPoint centre(picture.width() / 2, picture.height() / 2);
    const int size = m_sampleSize == 3 || m_sampleSize == 5 ? m_sampleSize : 1;
    const Rgb sampled = SampleScreen(picture, centre, size, clBlack);
    const int mode = std::max(0, StatusMode());
    lblDemo->setPixmap(QPixmap::fromImage(
        DrawMagnifier(picture, centre, size, mode, sampled, font(), palette().color(QPalette::Button))));
}

void EyedropperOptionsDialog::keyPressEvent(QKeyEvent* event)
{
    const int size = m_sampleSize == 3 || m_sampleSize == 5 ? m_sampleSize : 1;
    switch (event->key()) {
    case Qt::Key_Plus: SetSampleSize(std::min(5, size + 2)); return;
    case Qt::Key_Minus: SetSampleSize(std::max(1, size - 2)); return;
    case Qt::Key_1: SetSampleSize(1); return;
    case Qt::Key_2: SetSampleSize(3); return;
    case Qt::Key_3: SetSampleSize(5); return;
    case Qt::Key_4: SetStatusMode(0); return;
    case Qt::Key_5: SetStatusMode(1); return;
    case Qt::Key_6: SetStatusMode(2); return;
    case Qt::Key_7: SetStatusMode(3); return;
    default: QDialog::keyPressEvent(event);
    }
}
