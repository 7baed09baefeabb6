#include "shell/SettingsDialog.h"

#include "colour/Colors.h"
#include "palette/Palette.h"
#include "pickers/ColorButton.h"
#include "shell/SwatchClipboard.h"
#include "shell/SwatchGrid.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 378;
constexpr int kPageListWidth = 170;
constexpr int kBannerWidth = 384;
constexpr int kBannerHeight = 100;
constexpr int kSwatchPreviewSide = 100;
constexpr int kMinSwatchSize = 10;
constexpr int kMaxSwatchSize = 100;
// The two sample colours of the previews.
constexpr Rgb kCellSampleColor = RGB(0x33, 0x33, 0x99);
constexpr Rgb kSwatchSampleColor = RGB(0xFF, 0x99, 0x33);

const char* const kEntryCaptions[SettingsDialog::EntryCount] = {
    "<B>常规设置</B>", "<B>基本颜色</B>", "<B>调色板</B>", "<B>颜色格式</B>",
    "<B>颜色检查</B>", "<B>滴眼液工具</B>", "<B>颜色空间</B>", "<B>警告信息</B>"};

// The page-list entries are simple HTML.
class HtmlItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString html = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        doc.setDefaultFont(opt.font);
        doc.setDocumentMargin(0);
        doc.setHtml(html);
        QAbstractTextDocumentLayout::PaintContext context;
        const bool selected = opt.state & QStyle::State_Selected;
        context.palette.setColor(QPalette::Text,
            opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        painter->save();
        painter->translate(text.left() + 2, text.top() + (text.height() - doc.size().height()) / 2);
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width(), std::max(16, option.fontMetrics.height() + 2)};
    }
};

// A caption beside a check box that toggles the box when clicked, since a check box
// cannot show markup itself.
class CaptionLabel : public QLabel {
public:
    CaptionLabel(const QString& html, QCheckBox* box, QWidget* parent)
        : QLabel(html, parent)
        , m_box(box)
    {
        setTextFormat(Qt::RichText);
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_box->isEnabled() && rect().contains(event->position().toPoint()))
            m_box->click();
        QLabel::mouseReleaseEvent(event);
    }

private:
    QCheckBox* m_box;
};

QString PlainText(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

// A check box whose caption is markup, on a row of its own.
QCheckBox* AddHtmlCheck(QVBoxLayout* layout, const QString& html, const char* name)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto* box = new QCheckBox(row);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(PlainText(html));
    auto* label = new CaptionLabel(html, box, row);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The box stands beside the caption's first line, centred on it.
    const int offset = (label->fontMetrics().height() - box->sizeHint().height()) / 2;
    if (offset > 0)
        box->setContentsMargins(0, offset, 0, 0);
    else
        label->setContentsMargins(0, -offset, 0, 0);
    h->addWidget(box, 0, Qt::AlignTop);
    h->addWidget(label, 1);
    layout->addWidget(row);
    return box;
}

QLabel* HtmlLabel(const QString& html)
{
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

// Pages are plain widgets with a vertical layout and a little air.
QVBoxLayout* PageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 8, 8, 4);
    layout->setSpacing(6);
    return layout;
}

QImage Banner(qreal dpr)
{
    QImage image(QSize(kBannerWidth, kBannerHeight) * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, kBannerWidth, kBannerHeight);
    ground.setColorAt(0, QColor(0x1F, 0x2A, 0x44));
    ground.setColorAt(1, QColor(0x3B, 0x4F, 0x7A));
    p.fillRect(QRect(0, 0, kBannerWidth, kBannerHeight), ground);
    // Twelve hues of the colour circle as a row of swatches.
    for (int i = 0; i < 12; ++i) {
        const Rgb c = HSBToColor(i * 30.0, 0.85, 0.95);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        p.drawRoundedRect(QRectF(16 + i * 29.5, 62, 24, 24), 4, 4);
    }
    QFont font = QApplication::font();
    font.setPointSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 8, kBannerWidth - 32, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvel"));
    return image;
}

// The label's font and the widest sample of each label format.
int SampleTextWidth(int labelFormat)
{
    static const Rgb kWidest[4] = {RGB(0xDD, 0xDD, 0xDD), clWhite, RGB(255, 0, 4), RGB(255, 0, 4)};
    if (labelFormat < 0 || labelFormat > 3)
        return 0;
    const QString text = SwatchLabelText(kWidest[labelFormat], labelFormat);
    return QFontMetrics(SwatchLabelFont()).horizontalAdvance(text);
}

} // namespace

SettingsDialog::SettingsDialog(const ProfileList& rgbProfiles, const ProfileList& cmykProfiles, QWidget* parent)
    : QDialog(parent)
    , m_rgbProfiles(rgbProfiles)
    , m_cmykProfiles(cmykProfiles)
    , m_initialShortHand(HexShortHand)
    , m_initialLowerCase(HexLowerCase)
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(true);

    browseFolder = [](QWidget* owner, const QString& title, const QString& current) {
        return QFileDialog::getExistingDirectory(owner, title, current, QFileDialog::ShowDirsOnly);
    };
    showError = [](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, QStringLiteral("Settings"), text);
    };

    tvPages = new QListWidget(this);
    tvPages->setObjectName(QStringLiteral("tvPages"));
    tvPages->setFixedWidth(kPageListWidth);
    tvPages->setItemDelegate(new HtmlItemDelegate(tvPages));
    tvPages->setMouseTracking(true); // hot tracking
    tvPages->setUniformItemSizes(true);
    for (const char* caption : kEntryCaptions) {
        auto* item = new QListWidgetItem(QString::fromUtf8(caption), tvPages);
        item->setData(Qt::AccessibleTextRole, PlainText(QString::fromUtf8(caption)));
    }

    pages = new QStackedWidget(this);
    pages->addWidget(BuildGeneralPage());
    pages->addWidget(BuildColorWheelPage());
    pages->addWidget(BuildPalettePage());
    pages->addWidget(BuildFormatPage());
    pages->addWidget(BuildInspectorPage());
    pages->addWidget(BuildEyeDropPage());
    pages->addWidget(BuildColorSpacesPage());
    pages->addWidget(BuildWarningsPage());
    connect(tvPages, &QListWidget::currentRowChanged, pages, [this](int row) {
        if (row >= 0)
            pages->setCurrentIndex(row);
    });

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(pages, 1);
    right->addWidget(separator);
    right->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tvPages);
    layout->addLayout(right, 1);
    setFixedSize(kClientWidth, kClientHeight);

    // What the dialog starts with before the main window copies its values in.
    tvPages->setCurrentRow(General);
    rbPointSample->setChecked(true);
    m_sampleWidth = 1;
    cbLabelFormat->setCurrentIndex(0);
    wheelPreview->SetDirection(dirClockwise);
    rbClockwise->setChecked(true);
    SetWheelAngle(0);
    ckHexShortHand->setChecked(HexShortHand);
    ckHexLowerCase->setChecked(HexLowerCase);
    // Two profiles may share a description: the path tells them apart in the tool tip.
    for (auto [box, list] : {std::pair {cbRGBProfile, &m_rgbProfiles}, std::pair {cbCMYKProfile, &m_cmykProfiles}})
        for (const ProfileEntry& entry : *list) {
            box->addItem(entry.description, entry.path);
            box->setItemData(box->count() - 1, QDir::toNativeSeparators(entry.path), Qt::ToolTipRole);
        }
    RestoreDefaultColorSpaces();
    UpdateSwatchPreview();
    UpdateCellSample();
}

SettingsDialog::~SettingsDialog() = default;

QWidget* SettingsDialog::BuildGeneralPage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    auto* banner = new QLabel(page);
    banner->setObjectName(QStringLiteral("imgBanner"));
    banner->setFixedSize(kBannerWidth, kBannerHeight);
    banner->setPixmap(QPixmap::fromImage(Banner(devicePixelRatioF())));
    layout->addWidget(banner);
    layout->addWidget(HtmlLabel(QStringLiteral("<B>General</B>")));
    ckSavePaletteOnExit = AddHtmlCheck(layout, QStringLiteral("Save <B>color palette</B> on exit."), "ckSavePaletteOnExit");
    connect(ckSavePaletteOnExit, &QCheckBox::clicked, this, [this] { UpdateFolderButtons(); });
    auto* folderRow = new QHBoxLayout;
    folderRow->setContentsMargins(22, 0, 0, 0);
    btnAutoSaveFolder = new QPushButton(QStringLiteral("Auto save folder..."), page);
    btnAutoSaveFolder->setObjectName(QStringLiteral("btnAutoSaveFolder"));
    btnRestoreDefaultFolder = new QPushButton(QStringLiteral("Restore default folder"), page);
    btnRestoreDefaultFolder->setObjectName(QStringLiteral("btnRestoreDefaultFolder"));
    folderRow->addWidget(btnAutoSaveFolder);
    folderRow->addWidget(btnRestoreDefaultFolder);
    folderRow->addStretch(1);
    layout->addLayout(folderRow);
    connect(btnAutoSaveFolder, &QPushButton::clicked, this, [this] { ChooseAutoSaveFolder(); });
    connect(btnRestoreDefaultFolder, &QPushButton::clicked, this, [this] {
        m_autoSaveFolder = m_userDataFolder;
        UpdateFolderButtons();
    });
    ckShowHint = AddHtmlCheck(layout, QStringLiteral("Enable <B>Help Hints</b>."), "ckShowHint");
    ckShowMainMenu = AddHtmlCheck(layout, QStringLiteral("Show <B>main menu</b> on startup."), "ckShowMainMenu");
    ckSaveDesktopOnExit = AddHtmlCheck(layout, QStringLiteral("Save <B>desktop</B> on exit."), "ckSaveDesktopOnExit");
    ckSaveDesktopOnExit->parentWidget()->hide();
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildColorWheelPage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    layout->addWidget(HtmlLabel(QStringLiteral(" <B>Color Wheel</B> settings:")));
    auto* row = new QHBoxLayout;
    wheelPreview = new ColorWheel(page);
    wheelPreview->setObjectName(QStringLiteral("wheelPreview"));
    wheelPreview->setFixedSize(180, 180);
    row->addWidget(wheelPreview, 0, Qt::AlignTop);

    auto* controls = new QVBoxLayout;
    rbClockwise = new QRadioButton(QStringLiteral("&Clockwise"), page);
    rbClockwise->setObjectName(QStringLiteral("rbClockwise"));
    rbCounterClockwise = new QRadioButton(QStringLiteral("Co&unterclockwise"), page);
    rbCounterClockwise->setObjectName(QStringLiteral("rbCounterClockwise"));
    connect(rbClockwise, &QRadioButton::clicked, this, [this] { wheelPreview->SetDirection(dirClockwise); });
    connect(rbCounterClockwise, &QRadioButton::clicked, this, [this] { wheelPreview->SetDirection(dirCounterClockwise); });
    controls->addWidget(rbClockwise);
    controls->addWidget(rbCounterClockwise);
    controls->addSpacing(8);
    lblAngle = new QLabel(page);
    lblAngle->setObjectName(QStringLiteral("lblAngle"));
    trkAngle = new QSlider(Qt::Horizontal, page);
    trkAngle->setObjectName(QStringLiteral("trkAngle"));
    trkAngle->setRange(0, 12);
    trkAngle->setPageStep(3);
    trkAngle->setSingleStep(1);
    trkAngle->setTickPosition(QSlider::TicksAbove);
    trkAngle->setTickInterval(1);
    lblAngle->setBuddy(trkAngle);
    // Only a move by the user sets the angle from the track bar (the setter blocks its
    // signals): an angle that is no multiple of 30 stays until then.
    connect(trkAngle, &QSlider::valueChanged, this, [this](int position) { SetWheelAngle(position * 30); });
    controls->addWidget(lblAngle);
    controls->addWidget(trkAngle);
    controls->addSpacing(8);
    controls->addWidget(new QLabel(QStringLiteral("Test Buttons:"), page));
    auto* tests = new QHBoxLayout;
    tests->setSpacing(4);
    static constexpr Rgb kTestColors[6] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255),
        RGB(0, 0, 255), RGB(255, 0, 255)};
    for (int i = 0; i < 6; ++i) {
        auto* button = new ColorButton(page);
        button->setObjectName(QStringLiteral("btnTestColor%1").arg(i + 1));
        button->setFixedSize(22, 22);
        button->SetSelectionColor(kTestColors[i]);
        const Rgb color = kTestColors[i];
        button->onClick = [this, color](EventSource*) { wheelPreview->SetSelectionColor(color); };
        btnTestColors[i] = button;
        tests->addWidget(button);
    }
    tests->addStretch(1);
    controls->addLayout(tests);
    controls->addStretch(1);
    row->addLayout(controls, 1);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildPalettePage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    auto* titleLabel = new QLabel(QStringLiteral("&Default Swatch Title Format"), page);
    cbTitleFormat = new QComboBox(page);
    cbTitleFormat->setObjectName(QStringLiteral("cbTitleFormat"));
    cbTitleFormat->addItems({QStringLiteral("Swatch number"), QStringLiteral("Hex value"), QStringLiteral("RGB value")});
    titleLabel->setBuddy(cbTitleFormat);
    auto* valueLabel = new QLabel(QStringLiteral("Color &Value Label"), page);
    cbColorValueLabel = new QComboBox(page);
    cbColorValueLabel->setObjectName(QStringLiteral("cbColorValueLabel"));
    cbColorValueLabel->addItems(
        {QStringLiteral("Hex format"), QStringLiteral("RGB format"), QStringLiteral("HSB format"), QStringLiteral("HSL format")});
    valueLabel->setBuddy(cbColorValueLabel);
    for (QComboBox* box : {cbTitleFormat, cbColorValueLabel}) {
        box->setFixedWidth(200);
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateCellSample(); });
    }
    layout->addWidget(titleLabel);
    layout->addWidget(cbTitleFormat);
    layout->addSpacing(6);
    layout->addWidget(valueLabel);
    layout->addWidget(cbColorValueLabel);
    layout->addSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("Sample Swatch:"), page));

    // The sample is one list cell of a palette grid, drawn as the grid draws it.
    grdCellSample = new SwatchGrid(m_sample, page);
    grdCellSample->setObjectName(QStringLiteral("grdCellSample"));
    grdCellSample->setFixedSize(162, 36);
    grdCellSample->setFrameShape(QFrame::NoFrame);
    grdCellSample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdCellSample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdCellSample->setAttribute(Qt::WA_TransparentForMouseEvents);
    grdCellSample->setFocusPolicy(Qt::NoFocus);
    grdCellSample->SetCellStyle(csList);
    grdCellSample->SetShowHint(false);
    grdCellSample->SetShowDuplicates(false);
    grdCellSample->SetColCount(1);
    grdCellSample->SetDefaultColWidth(162);
    grdCellSample->SetDefaultRowHeight(36);
    grdCellSample->AddColor(kCellSampleColor, false);
    layout->addWidget(grdCellSample);
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildFormatPage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    auto* hexGroup = new QGroupBox(QStringLiteral("Hexadecimal Format"), page);
    auto* hexLayout = new QVBoxLayout(hexGroup);
    ckHexShortHand = new QCheckBox(QStringLiteral("Use hex shorthand"), hexGroup);
    ckHexShortHand->setObjectName(QStringLiteral("ckHexShortHand"));
    ckHexLowerCase = new QCheckBox(QStringLiteral("Show hex numbers in lower case"), hexGroup);
    ckHexLowerCase->setObjectName(QStringLiteral("ckHexLowerCase"));
    hexLayout->addWidget(ckHexShortHand);
    hexLayout->addWidget(ckHexLowerCase);
    connect(ckHexShortHand, &QCheckBox::clicked, this, [this](bool on) {
        HexShortHand = on;
        UpdateSwatchPreview();
        UpdateCellSample();
    });
    connect(ckHexLowerCase, &QCheckBox::clicked, this, [this](bool on) {
        HexLowerCase = on;
        UpdateSwatchPreview();
        UpdateCellSample();
    });
    layout->addWidget(hexGroup);

    auto* swatchGroup = new QGroupBox(QStringLiteral("Color Swatch Format"), page);
    auto* grid = new QGridLayout(swatchGroup);
    auto* sizeLabel = new QLabel(QStringLiteral("Swatch Si&ze"), swatchGroup);
    trkSwatchSize = new QSlider(Qt::Horizontal, swatchGroup);
    trkSwatchSize->setObjectName(QStringLiteral("trkSwatchSize"));
    trkSwatchSize->setRange(kMinSwatchSize, kMaxSwatchSize);
    trkSwatchSize->setSingleStep(5);
    trkSwatchSize->setPageStep(10);
    trkSwatchSize->setTickInterval(5);
    trkSwatchSize->setTickPosition(QSlider::TicksBelow);
    sizeLabel->setBuddy(trkSwatchSize);
    connect(trkSwatchSize, &QSlider::valueChanged, this, [this] { UpdateSwatchPreview(); });
    ckShowLabel = new QCheckBox(QStringLiteral("Show &Label"), swatchGroup);
    ckShowLabel->setObjectName(QStringLiteral("ckShowLabel"));
    connect(ckShowLabel, &QCheckBox::toggled, this, [this] { UpdateSwatchPreview(); });
    auto* formatLabel = new QLabel(QStringLiteral("La&bel Format:"), swatchGroup);
    cbLabelFormat = new QComboBox(swatchGroup);
    cbLabelFormat->setObjectName(QStringLiteral("cbLabelFormat"));
    cbLabelFormat->addItems({QStringLiteral("Hex value"), QStringLiteral("RGB value"), QStringLiteral("HSB value"),
        QStringLiteral("HSL value")});
    formatLabel->setBuddy(cbLabelFormat);
    connect(cbLabelFormat, &QComboBox::currentIndexChanged, this, [this] { UpdateSwatchPreview(); });
    connect(cbLabelFormat, &QComboBox::activated, this, [this] { LabelFormatChosen(); });
    btnFitSwatch = new QPushButton(QStringLiteral("&Fit swatch to label"), swatchGroup);
    btnFitSwatch->setObjectName(QStringLiteral("btnFitSwatch"));
    connect(btnFitSwatch, &QPushButton::clicked, this, [this] { FitSwatchToLabel(); });
    lblSwatchTooSmall = new QLabel(QStringLiteral("<B>(Swatch size too small for label)</B>"), swatchGroup);
    lblSwatchTooSmall->setObjectName(QStringLiteral("lblSwatchTooSmall"));
    lblSwatchTooSmall->setTextFormat(Qt::RichText);
    lblSwatchTooSmall->setWordWrap(true);
    pbxSwatchPreview = new QLabel(swatchGroup);
    pbxSwatchPreview->setObjectName(QStringLiteral("pbxSwatchPreview"));
    pbxSwatchPreview->setFixedSize(kSwatchPreviewSide, kSwatchPreviewSide);

    auto* left = new QVBoxLayout;
    left->addWidget(sizeLabel);
    left->addWidget(trkSwatchSize);
    left->addWidget(ckShowLabel);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(cbLabelFormat, 1);
    left->addLayout(formatRow);
    left->addWidget(btnFitSwatch, 0, Qt::AlignLeft);
    left->addWidget(lblSwatchTooSmall);
    left->addStretch(1);
    grid->addLayout(left, 0, 0);
    grid->addWidget(pbxSwatchPreview, 0, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    layout->addWidget(swatchGroup);
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildInspectorPage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    layout->addWidget(HtmlLabel(QStringLiteral("Select the formats to be displayed in the <B>Color Inspector</B>.")));
    // Shown in this order; kept in the inspector's (Hex, RGB, CMYK, HSB, HSL).
    struct Row {
        const char* caption;
        const char* name;
        int index;
    };
    static constexpr Row kRows[] = {{"HE&X value", "ckInspectorHex", 0}, {"&RGB value (0 - 255)", "ckInspectorRGB", 1},
        {"&HSB value (0 - 100 %)", "ckInspectorHSB", 3}, {"HS&L value (0 - 240)", "ckInspectorHSL", 4},
        {"&CMYK value (0 - 100 %)", "ckInspectorCMYK", 2}};
    for (const Row& row : kRows) {
        auto* box = new QCheckBox(QString::fromUtf8(row.caption), page);
        box->setObjectName(QLatin1String(row.name));
        ckInspectorRows[row.index] = box;
        layout->addWidget(box);
    }
    layout->addSpacing(8);
    layout->addWidget(HtmlLabel(QStringLiteral(
        "<B>Note:</B> The CMYK value presented by <FONT color=\"#000080\"><B>Korvel</B></FONT> is an ideal value. To "
        "get values that are adapted to a specific device like a color printer, you need a color management system "
        "that takes into account the characteristics of that device. ")));
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildEyeDropPage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    layout->addWidget(HtmlLabel(QStringLiteral(
        "The <B>eye drop tool</B> allows you to sample colors from the desktop or any open window. The <B>point "
        "sample</B> option selects the color value from one single pixel, whereas the <B>3×3</B> and <B>5×5</B> "
        "options calculates the average color from the surrounding pixels.<BR><BR><FONT "
        "color=\"#006600\"><B>Tip:</B></FONT> You can quickly change the sampling type with the following hot "
        "keys:<BR><B>1</B> = Point sample,   <B>2</B> = 3 × 3 averaging,   <B>3</B> = 5 × 5 averaging.")));
    rbPointSample = new QRadioButton(QStringLiteral("Point sample"), page);
    rbPointSample->setObjectName(QStringLiteral("rbPointSample"));
    rbAverage3 = new QRadioButton(QStringLiteral("3 × 3 averaging"), page);
    rbAverage3->setObjectName(QStringLiteral("rbAverage3"));
    rbAverage5 = new QRadioButton(QStringLiteral("5 × 5 averaging"), page);
    rbAverage5->setObjectName(QStringLiteral("rbAverage5"));
    const std::pair<QRadioButton*, int> radios[] = {{rbPointSample, 1}, {rbAverage3, 3}, {rbAverage5, 5}};
    auto* radioRow = new QHBoxLayout;
    for (const auto& [radio, width] : radios) {
        const int w = width;
        connect(radio, &QRadioButton::clicked, this, [this, w] { m_sampleWidth = w; });
        radioRow->addWidget(radio);
    }
    radioRow->addStretch(1);
    layout->addLayout(radioRow);
    auto* statusLabel = new QLabel(QStringLiteral("Eye drop tool status bar format:"), page);
    cbEyedropStatus = new QComboBox(page);
    cbEyedropStatus->setObjectName(QStringLiteral("cbEyedropStatus"));
    cbEyedropStatus->addItems(
        {QStringLiteral("Hex value"), QStringLiteral("RGB value"), QStringLiteral("HSB value"), QStringLiteral("CMYK value")});
    cbEyedropStatus->setFixedWidth(200);
    statusLabel->setBuddy(cbEyedropStatus);
    layout->addWidget(statusLabel);
    layout->addWidget(cbEyedropStatus);
    ckEyedropHideMainWin = new QCheckBox(QStringLiteral("Hide main window when eye drop tool is active"), page);
    ckEyedropHideMainWin->setObjectName(QStringLiteral("ckEyedropHideMainWin"));
    ckEyedropShowOptions = new QCheckBox(QStringLiteral("Show options dialog  when eye drop tool is activated"), page);
    ckEyedropShowOptions->setObjectName(QStringLiteral("ckEyedropShowOptions"));
    layout->addWidget(ckEyedropHideMainWin);
    layout->addWidget(ckEyedropShowOptions);
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildColorSpacesPage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    auto* spaces = new QGroupBox(QStringLiteral("Working Color Spaces"), page);
    auto* spacesGrid = new QGridLayout(spaces);
    cbRGBProfile = new QComboBox(spaces);
    cbRGBProfile->setObjectName(QStringLiteral("cbRGBProfile"));
    cbCMYKProfile = new QComboBox(spaces);
    cbCMYKProfile->setObjectName(QStringLiteral("cbCMYKProfile"));
    int row = 0;
    for (auto [caption, box] : {std::pair {"RGB Profile:", cbRGBProfile}, std::pair {"CMYK Profile:", cbCMYKProfile}}) {
        auto* label = new QLabel(QLatin1String(caption), spaces);
        label->setBuddy(box);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(20);
        spacesGrid->addWidget(label, row, 0);
        spacesGrid->addWidget(box, row, 1);
        ++row;
    }
    spacesGrid->setColumnStretch(1, 1);
    layout->addWidget(spaces);

    auto* options = new QGroupBox(QStringLiteral("Conversion Options"), page);
    auto* optionsGrid = new QGridLayout(options);
    auto* intentLabel = new QLabel(QStringLiteral("Rendering Intent:"), options);
    cbRenderingIntent = new QComboBox(options);
    cbRenderingIntent->setObjectName(QStringLiteral("cbRenderingIntent"));
    const std::pair<const char*, int> intents[]
        = {{"感知", 0}, {"相对色度", 1}, {"饱和度", 2}, {"绝对色度", 3}};
    for (const auto& [caption, value] : intents)
        cbRenderingIntent->addItem(QString::fromUtf8(caption), value);
    intentLabel->setBuddy(cbRenderingIntent);
    ckBlackPointCompensation = new QCheckBox(QStringLiteral("Use Black Point Compensation"), options);
    ckBlackPointCompensation->setObjectName(QStringLiteral("ckBlackPointCompensation"));
    optionsGrid->addWidget(intentLabel, 0, 0);
    optionsGrid->addWidget(cbRenderingIntent, 0, 1);
    optionsGrid->addWidget(ckBlackPointCompensation, 1, 0, 1, 2);
    optionsGrid->setColumnStretch(1, 1);
    layout->addWidget(options);

    btnRestoreDefaults = new QPushButton(QStringLiteral("Restore default settings "), page);
    btnRestoreDefaults->setObjectName(QStringLiteral("btnRestoreDefaults"));
    connect(btnRestoreDefaults, &QPushButton::clicked, this, [this] { RestoreDefaultColorSpaces(); });
    layout->addWidget(btnRestoreDefaults, 0, Qt::AlignRight);
    layout->addStretch(1);
    return page;
}

QWidget* SettingsDialog::BuildWarningsPage()
{
    auto* page = new QWidget;
    auto* layout = PageLayout(page);
    layout->addWidget(HtmlLabel(QStringLiteral("<B>Warnings</B>")));
    ckWarnDeleteSwatch
        = AddHtmlCheck(layout, QStringLiteral("Warn on <B>delete swatch</B> from color palette."), "ckWarnDeleteSwatch");
    ckWarnNotSaved
        = AddHtmlCheck(layout, QStringLiteral("Warn before exit if <B>color palette</B> not saved."), "ckWarnNotSaved");
    ckWarnClearPalette
        = AddHtmlCheck(layout, QStringLiteral("Warn on <B>delete</B> and <B>clear</B> palette."), "ckWarnClearPalette");
    ckWarnDefaultApp = AddHtmlCheck(layout,
        QStringLiteral("Warn if <FONT color=\"#000080\"><B>Korvel</B></FONT> is not the default application for "
                       "<B>.KVF / .KVFC</B> file format."),
        "ckWarnDefaultApp");
    layout->addStretch(1);
    return page;
}

void SettingsDialog::SetValues(const SettingsDialogValues& v)
{
    // Eye drop tool. A sample width no radio button stands for is kept as it is.
    m_sampleWidth = v.eyedropSampleWdt;
    if (v.eyedropSampleWdt == 1)
        rbPointSample->setChecked(true);
    else if (v.eyedropSampleWdt == 3)
        rbAverage3->setChecked(true);
    else if (v.eyedropSampleWdt == 5)
        rbAverage5->setChecked(true);
    cbEyedropStatus->setCurrentIndex(v.eyedropStatusMode >= 0 && v.eyedropStatusMode < cbEyedropStatus->count()
            ? v.eyedropStatusMode
            : -1);
    ckEyedropHideMainWin->setChecked(v.eyedropHideMainWin);
    ckEyedropShowOptions->setChecked(v.eyedropShowOptions);

    // Colour wheel.
    wheelPreview->SetDirection(v.wheelDirection);
    (v.wheelDirection == dirCounterClockwise ? rbCounterClockwise : rbClockwise)->setChecked(true);
    {
        const QSignalBlocker block(trkAngle);
        trkAngle->setValue(std::clamp(v.wheelBaseAngle / 30, 0, 12));
    }
    SetWheelAngle(v.wheelBaseAngle);

    // Clipboard swatch.
    {
        const QSignalBlocker block(trkSwatchSize);
        trkSwatchSize->setValue(std::clamp(v.clipboardSwatchSize, kMinSwatchSize, kMaxSwatchSize));
    }
    ckShowLabel->setChecked(v.clipboardShowLabel);
    {
        const QSignalBlocker block(cbLabelFormat);
        cbLabelFormat->setCurrentIndex(v.clipboardLabelFormat >= 0 && v.clipboardLabelFormat <= 3 ? v.clipboardLabelFormat : -1);
    }

    ckSavePaletteOnExit->setChecked(v.savePaletteOnExit);
    ckSaveDesktopOnExit->setChecked(v.saveDesktopOnExit);
    ckShowHint->setChecked(v.showHint);
    ckShowMainMenu->setChecked(v.showMainMenu);
    ckWarnNotSaved->setChecked(v.warnNotSaved);
    ckWarnClearPalette->setChecked(v.warnClearPalette);
    ckWarnDeleteSwatch->setChecked(v.warnDeleteSwatch);
    ckWarnDefaultApp->setChecked(v.warnDefaultApp);
    for (int i = 0; i < 5; ++i)
        ckInspectorRows[i]->setChecked(v.inspectorRows[i]);

    m_titleFormat = v.defaultTitleFormat;
    cbTitleFormat->setCurrentIndex(v.defaultTitleFormat >= 0 && v.defaultTitleFormat <= 2 ? v.defaultTitleFormat : -1);
    cbColorValueLabel->setCurrentIndex(v.colorValueFormat >= cfHex && v.colorValueFormat <= cfHSL ? v.colorValueFormat : -1);

    // Colour spaces: an intent no entry carries selects the first; a profile not listed
    // leaves the default selection.
    const int intentIndex = cbRenderingIntent->findData(v.renderingIntent);
    cbRenderingIntent->setCurrentIndex(intentIndex >= 0 ? intentIndex : 0);
    ckBlackPointCompensation->setChecked(v.blackPointCompensation);
    if (const int i = cbRGBProfile->findData(v.rgbProfile); i >= 0)
        cbRGBProfile->setCurrentIndex(i);
    if (const int i = cbCMYKProfile->findData(v.cmykProfile); i >= 0)
        cbCMYKProfile->setCurrentIndex(i);

    m_autoSaveFolder = v.autoSaveFolder;
    m_userDataFolder = v.userDataFolder;
    UpdateFolderButtons();
    UpdateSwatchPreview();
    UpdateCellSample();
}

SettingsDialogValues SettingsDialog::Values() const
{
    SettingsDialogValues v;
    v.eyedropSampleWdt = m_sampleWidth;
    v.eyedropStatusMode = cbEyedropStatus->currentIndex();
    v.eyedropHideMainWin = ckEyedropHideMainWin->isChecked();
    v.eyedropShowOptions = ckEyedropShowOptions->isChecked();
    v.wheelDirection = wheelPreview->Direction();
    v.wheelBaseAngle = wheelPreview->BaseAngle();
    v.clipboardSwatchSize = trkSwatchSize->value();
    v.clipboardShowLabel = ckShowLabel->isChecked() && ckShowLabel->isEnabled();
    v.clipboardLabelFormat = cbLabelFormat->currentIndex();
    v.savePaletteOnExit = ckSavePaletteOnExit->isChecked();
    v.saveDesktopOnExit = ckSaveDesktopOnExit->isChecked();
    v.showHint = ckShowHint->isChecked();
    v.showMainMenu = ckShowMainMenu->isChecked();
    v.warnNotSaved = ckWarnNotSaved->isChecked();
    v.warnClearPalette = ckWarnClearPalette->isChecked();
    v.warnDeleteSwatch = ckWarnDeleteSwatch->isChecked();
    v.warnDefaultApp = ckWarnDefaultApp->isChecked();
    for (int i = 0; i < 5; ++i)
        v.inspectorRows[i] = ckInspectorRows[i]->isChecked();
    v.defaultTitleFormat = cbTitleFormat->currentIndex() >= 0 ? cbTitleFormat->currentIndex() : m_titleFormat;
    const int valueIndex = cbColorValueLabel->currentIndex();
    v.colorValueFormat = valueIndex >= 1 && valueIndex <= 3 ? valueIndex : cfHex;
    v.renderingIntent = cbRenderingIntent->currentIndex() >= 0 ? cbRenderingIntent->currentData().toInt() : 0;
    v.blackPointCompensation = ckBlackPointCompensation->isChecked();
    v.rgbProfile = cbRGBProfile->currentIndex() >= 0 ? cbRGBProfile->currentData().toString() : QString();
    v.cmykProfile = cbCMYKProfile->currentIndex() >= 0 ? cbCMYKProfile->currentData().toString() : QString();
    v.autoSaveFolder = m_autoSaveFolder;
    v.userDataFolder = m_userDataFolder;
    return v;
}

void SettingsDialog::ShowInitialPage(int initialPage)
{
    static constexpr Entry kEntries[] = {General, ColorWheelPage, ColorPalette, ColorFormat, EyeDropTool};
    SelectEntry(initialPage >= 0 && initialPage < 5 ? kEntries[initialPage] : General);
}

SettingsDialog::Entry SettingsDialog::CurrentEntry() const
{
    return static_cast<Entry>(pages->currentIndex());
}

void SettingsDialog::SelectEntry(Entry entry)
{
    tvPages->setCurrentRow(entry);
    pages->setCurrentIndex(entry);
}

void SettingsDialog::RestoreDefaultColorSpaces()
{
    if (cbRGBProfile->count() > 0) {
        const int i = cbRGBProfile->findText(kDefaultRgbProfileDescription, Qt::MatchExactly);
        cbRGBProfile->setCurrentIndex(i >= 0 ? i : 0);
    }
    if (cbCMYKProfile->count() > 0) {
        const int i = cbCMYKProfile->findText(kDefaultCmykProfileDescription, Qt::MatchExactly);
        cbCMYKProfile->setCurrentIndex(i >= 0 ? i : 0);
    }
    cbRenderingIntent->setCurrentIndex(0);
    ckBlackPointCompensation->setChecked(false);
}

int SettingsDialog::LabelWidthNeeded(int labelFormat)
{
    return SampleTextWidth(labelFormat) + 4;
}

void SettingsDialog::reject()
{
    // Cancel leaves the program as it was, the hex switches included.
    HexShortHand = m_initialShortHand;
    HexLowerCase = m_initialLowerCase;
    QDialog::reject();
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdateFolderButtons();
    // The page list has the keyboard first: arrows move between the pages.
    tvPages->setFocus();
}

void SettingsDialog::UpdateFolderButtons()
{
    btnAutoSaveFolder->setEnabled(ckSavePaletteOnExit->isChecked());
    btnRestoreDefaultFolder->setEnabled(m_autoSaveFolder != m_userDataFolder);
    btnAutoSaveFolder->setToolTip(m_autoSaveFolder);
}

void SettingsDialog::ChooseAutoSaveFolder()
{
    // The browser opens over the dialog, which stays shown: hiding a dialog that runs
    // modally would end its run as if Cancel had been pressed.
    const QString chosen
        = browseFolder(this, QStringLiteral("Select folder for auto save color palettes"), m_autoSaveFolder);
    if (!chosen.isEmpty()) {
        // The autosave is written there at exit: a folder that is missing or cannot be
        // written would lose the collection then, so it is refused now.
        const QFileInfo info(chosen);
        if (!info.isDir() || !info.isWritable())
            showError(this,
                QStringLiteral("The folder \"%1\" does not exist or cannot be written to. The auto save folder stays "
                               "\"%2\".")
                    .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(m_autoSaveFolder)));
        else
            m_autoSaveFolder = chosen.endsWith(u'/') ? chosen : chosen + u'/';
    }
    UpdateFolderButtons();
}

void SettingsDialog::SetWheelAngle(int angle)
{
    wheelPreview->SetBaseAngle(angle);
    lblAngle->setText(QStringLiteral("&Angle: %1°").arg(angle));
}

void SettingsDialog::UpdateSwatchPreview()
{
    const qreal dpr = devicePixelRatioF();
    QImage image(QSize(kSwatchPreviewSide, kSwatchPreviewSide) * dpr, QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(palette().color(QPalette::Button));
    const int size = trkSwatchSize->value();
    const int format = cbLabelFormat->currentIndex();
    const bool fits = size >= LabelWidthNeeded(format);
    ckShowLabel->setEnabled(fits);
    lblSwatchTooSmall->setVisible(!fits);
    QPainter p(&image);
    const QPoint topLeft((kSwatchPreviewSide - size) / 2, (kSwatchPreviewSide - size) / 2);
    DrawSwatch(p, topLeft, size, false, fits && ckShowLabel->isChecked(), SwatchLabelText(kSwatchSampleColor, format),
        kSwatchSampleColor);
    p.end();
    pbxSwatchPreview->setPixmap(QPixmap::fromImage(image));
}

void SettingsDialog::LabelFormatChosen()
{
    const int needed = LabelWidthNeeded(cbLabelFormat->currentIndex());
    if (trkSwatchSize->value() < needed)
        trkSwatchSize->setValue(std::clamp(needed, kMinSwatchSize, kMaxSwatchSize));
    ckShowLabel->setChecked(true);
    UpdateSwatchPreview();
}

void SettingsDialog::FitSwatchToLabel()
{
    ckShowLabel->setChecked(true);
    trkSwatchSize->setValue(std::clamp(LabelWidthNeeded(cbLabelFormat->currentIndex()), kMinSwatchSize, kMaxSwatchSize));
    UpdateSwatchPreview();
}

void SettingsDialog::UpdateCellSample()
{
    if (!grdCellSample || !cbTitleFormat || !cbColorValueLabel)
        return;
    Swatch* swatch = grdCellSample->SwatchAt(0);
    if (!swatch)
        return;
    QString caption;
    switch (cbTitleFormat->currentIndex()) {
    case 0: caption = QStringLiteral("颜色 %1").arg(1); break;
    case 1: caption = ColorToText(cfHex, 1, kCellSampleColor); break;
    case 2: caption = ColorToText(cfRGB, 1, kCellSampleColor); break;
    default: break;
    }
    swatch->SetCaption(caption);
    const int valueIndex = cbColorValueLabel->currentIndex();
    grdCellSample->SetColorValueFormat(
        static_cast<ColorValueFmt>(valueIndex >= cfHex && valueIndex <= cfHSL ? valueIndex : cfHex));
    grdCellSample->SetModified(false);
    grdCellSample->viewport()->update();
}
