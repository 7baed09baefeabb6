#include "output/CopyExportDialog.h"

#include "colour/Colors.h"
#include "palette/ExchangeFiles.h"
#include "palette/SpecSheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

struct FormatInfo {
    int code;
    const char* text;
    bool copy; // offered in Copy mode
    const char* extension;
    const char* filter;
};

// The format list in its order. The first nine are the classic formats with their
// texts; the rest are the formats designers use today, each named by its extension.
const FormatInfo kFormats[] = {
    {CopyExportDialog::fmtSwatches, "Swatches", true, "", ""},
    {CopyExportDialog::fmtTextSpecSheet, "Text Spec Sheet", true, "txt", "Text Documents (*.txt)|*.txt|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtHtmlSpecSheet, "HTML Spec Sheet", false, "htm", "HTML Documents (*.htm, *.html)|*.htm;*.html|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtCss, "Cascading Style Sheet", true, "css", "Style Sheets (*.css)|*.css|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtAct, "ACT Color Table", false, "act", "Color Table (*.act)|*.act|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtPal, "Paint Shop Pro Palette", false, "pal", "Color Table (*.pal)|*.pal|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtAco, "Photoshop Color Palette", false, "aco", "Photoshop Swatches (*.aco)|*.aco|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtAi, "Illustrator Color Palette", false, "ai", "Illustrator Documents (*.ai)|*.ai|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtAcf, "FreeHand ACF Palette", false, "acf", "Freehand Swatches (*.acf)|*.acf|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtGpl, "GIMP / Inkscape / Krita Palette (.gpl)", false, "gpl", "GIMP Palettes (*.gpl)|*.gpl|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtAse, "Adobe Swatch Exchange (.ase)", false, "ase", "Adobe Swatch Exchange (*.ase)|*.ase|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtSvg, "SVG Swatch Sheet (.svg)", false, "svg", "SVG Pictures (*.svg)|*.svg|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtCssVariables, "CSS Custom Properties (.css)", false, "css", "Style Sheets (*.css)|*.css|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtScss, "SCSS Variables (.scss)", false, "scss", "SCSS Files (*.scss)|*.scss|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtLess, "LESS Variables (.less)", false, "less", "LESS Files (*.less)|*.less|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtTokens, "Design Tokens (.json)", false, "json", "Design Tokens (*.json)|*.json|All Files (*.*)|*.*"},
    {CopyExportDialog::fmtTailwind, "Tailwind Colors (.js)", false, "js", "JavaScript Files (*.js)|*.js|All Files (*.*)|*.*"},
};

const FormatInfo* FindFormat(int code)
{
    for (const FormatInfo& f : kFormats)
        if (f.code == code)
            return &f;
    return nullptr;
}

struct GraphicInfo {
    GraphicType type;
    const char* text;
    const char* filter;
};

const GraphicInfo kGraphics[] = {
    {GraphicType::Gif, "GIF", "GIF File (*.gif)|*.gif|All Files (*.*)|*.*"},
    {GraphicType::Bmp, "BMP", "BMP File (*.bmp)|*.bmp|All Files (*.*)|*.*"},
    {GraphicType::Jpeg, "JPEG", "JPEG File (*.jpg)|*.jpg|All Files (*.*)|*.*"},
    {GraphicType::Png, "PNG", "PNG File (*.png)|*.png|All Files (*.*)|*.*"},
    {GraphicType::Wmf, "Windows metafile", "Windows Metafile (*.wmf)|*.wmf|All Files (*.*)|*.*"},
    {GraphicType::Emf, "Enhanced metafile", "Enhanced Windows Metfile (*.emf)|*.emf|All Files (*.*)|*.*"},
};

const int kColumnChoices[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36};

// "Description|pattern|..." as a Qt file-dialog filter.
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        if (const qsizetype open = description.indexOf(QLatin1String(" (")); open >= 0)
            description.truncate(open);
        out << QStringLiteral("%1 (%2)").arg(description, QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

// The picture preview's geometry of the palette-file formats: size, space, columns.
struct Geometry {
    int size, space, columns;
};

Geometry FixedGeometry(int code)
{
    switch (code) {
    case CopyExportDialog::fmtAct:
    case CopyExportDialog::fmtPal: return {12, 0, 21};
    case CopyExportDialog::fmtAco:
    case CopyExportDialog::fmtGpl:
    case CopyExportDialog::fmtAse: return {12, 0, 16};
    default: return {12, 0, 12};
    }
}

QCheckBox* NewCheck(const QString& text, bool checked, const char* name)
{
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* NewCombo(const QStringList& items, int current, const char* name)
{
    auto* combo = new QComboBox;
    combo->addItems(items);
    combo->setCurrentIndex(current);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

} // namespace

void FillGeneratedColors(int set, ::Palette& target)
{
    target.BeginUpdate();
    if (set == SourceInfo::GrayRamp) {
        for (int i = 0; i < 256; ++i) {
            Swatch* swatch = target.Add();
            swatch->SetColor(RGB(i, i, i));
        }
    } else if (set == SourceInfo::WebSafe || set == SourceInfo::Cube4096) {
        const int step = set == SourceInfo::WebSafe ? 51 : 17;
        for (int b = 0; b <= 255; b += step)
            for (int g = 0; g <= 255; g += step)
                for (int r = 0; r <= 255; r += step) {
                    Swatch* swatch = target.Add();
                    swatch->SetColor(RGB(r, g, b));
                    swatch->SetCaption(ColorToHex(r, g, b, true));
                }
    }
    target.EndUpdate();
}

CopyExportDialog::CopyExportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopySpecial"));
    m_colors.SetOnAutoCaption(ExportCaptionHandler());
    m_lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
    // Previews go to a folder of this user's own, made exclusively under a random name with
    // mode 0700, in the session's runtime folder where there is one: a fixed folder in the
    // shared /tmp let another local user put a link where the preview is written.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // (A TMPDIR that does not exist gives an empty temporary path: no folder then.)
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    if (!base.isEmpty() && QFileInfo(base).isDir()) {
        m_tempDir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/korvel-preview-XXXXXX"));
        if (m_tempDir->isValid())
            m_tempFolder = m_tempDir->path() + QLatin1Char('/');
    }
    chooseSaveFile = [this](const QString& filter, const QString& suffix, const QString& folder) {
        QFileDialog dialog(this, windowTitle(), folder, QtFilter(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        dialog.setOption(QFileDialog::DontUseNativeDialog, false);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
    launchFile = [](const QString& fileName) { return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); };
    showError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
    BuildUi();
    SetMode(Mode::Copy);
    // Without its temporary folder the dialog cannot preview; it says so when shown and closes.
}

CopyExportDialog::~CopyExportDialog()
{
    if (!m_previewFile.isEmpty())
        QFile::remove(m_previewFile);
}

void CopyExportDialog::BuildUi()
{
    auto* sourceBox = new QGroupBox(QStringLiteral("Source"));
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    m_sourceList = new QListWidget;
    m_sourceList->setObjectName(QStringLiteral("lstSources"));
    m_sourceList->setMinimumWidth(170);
    m_removeDuplicates = NewCheck(QStringLiteral("&Remove Duplicate Colors"), true, "ckRemoveDuplicates");
    sourceLayout->addWidget(m_sourceList);
    sourceLayout->addWidget(m_removeDuplicates);

    auto* formatBox = new QGroupBox(QStringLiteral("Format"));
    auto* formatLayout = new QFormLayout(formatBox);
    m_formatCombo = new QComboBox;
    m_formatCombo->setObjectName(QStringLiteral("cbFormat"));
    m_graphicCombo = new QComboBox;
    m_graphicCombo->setObjectName(QStringLiteral("cbGraphicFormat"));
    m_graphicLabel = new QLabel(QStringLiteral("&Graphic Format:"));
    m_graphicLabel->setBuddy(m_graphicCombo);
    auto* formatLabel = new QLabel(QStringLiteral("&Format:"));
    formatLabel->setBuddy(m_formatCombo);
    formatLayout->addRow(formatLabel, m_formatCombo);
    formatLayout->addRow(m_graphicLabel, m_graphicCombo);

    m_options = new QStackedWidget;
    m_options->setObjectName(QStringLiteral("options"));
    m_swatchPage = BuildSwatchOptions();
    m_textPage = BuildTextSpecOptions();
    m_htmlPage = BuildHtmlOptions();
    m_cssPage = BuildCssOptions();
    m_forcePage = BuildForceOptions();
    m_freeHandPage = BuildFreeHandOptions();
    m_noOptionsPage = new QWidget;
    for (QWidget* page : {m_swatchPage, m_textPage, m_htmlPage, m_cssPage, m_forcePage, m_freeHandPage, m_noOptionsPage})
        m_options->addWidget(page);

    auto* left = new QVBoxLayout;
    left->addWidget(sourceBox, 1);
    left->addWidget(formatBox);
    left->addWidget(m_options);

    m_preview = new QStackedWidget;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setMinimumSize(420, 360);
    m_pictureArea = new QScrollArea;
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("pbxPreview"));
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pictureArea->setWidget(m_picture);
    m_pictureArea->setWidgetResizable(true);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("memoPreview"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    m_text->setFont(mono);
    m_html = new QTextBrowser;
    m_html->setObjectName(QStringLiteral("htmlPreview"));
    m_html->setContextMenuPolicy(Qt::NoContextMenu);
    m_html->setOpenLinks(false);
    m_empty = new QLabel(QStringLiteral("The source is empty"));
    m_empty->setObjectName(QStringLiteral("lblEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    QFont bold = m_empty->font();
    bold.setBold(true);
    m_empty->setFont(bold);
    for (QWidget* page : std::initializer_list<QWidget*>{m_pictureArea, m_text, m_html, m_empty})
        m_preview->addWidget(page);

    auto* previewBox = new QGroupBox(QStringLiteral("Preview"));
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox;
    m_okButton = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::AcceptRole);
    m_okButton->setObjectName(QStringLiteral("btnOK"));
    m_okButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("Cancel"));
    connect(m_okButton, &QPushButton::clicked, this, [this] { RunOutput(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(previewBox, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addWidget(buttons);

    connect(m_sourceList, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_updating)
            LoadSource();
    });
    connect(m_removeDuplicates, &QCheckBox::toggled, this, [this] { LoadSource(); });
    connect(m_formatCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updating)
            return;
        m_format = m_formatCombo->currentData().toInt();
        RefreshPreview();
    });
    connect(m_graphicCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updating)
            return;
        m_graphicType = m_graphicCombo->currentData().toInt();
    });
    resize(860, 600);
}

QWidget* CopyExportDialog::BuildSwatchOptions()
{
    auto* page = new QGroupBox(QStringLiteral("Swatch Options"));
    auto* form = new QFormLayout(page);
    m_sizeSlider = new QSlider(Qt::Horizontal);
    m_sizeSlider->setObjectName(QStringLiteral("tbSwatchSize"));
    m_sizeSlider->setRange(2, 16);
    m_sizeSlider->setValue(10);
    m_spaceSlider = new QSlider(Qt::Horizontal);
    m_spaceSlider->setObjectName(QStringLiteral("tbSwatchSpace"));
    m_spaceSlider->setRange(0, 10);
    m_spaceSlider->setValue(4);
    QStringList columns;
    for (int n : kColumnChoices)
        columns << QString::number(n);
    m_columnCombo = NewCombo(columns, 5, "cbColumns");
    m_showLabel = NewCheck(QStringLiteral("Show &Label"), true, "ckShowLabel");
    m_labelFormat = NewCombo({QStringLiteral("Hex value"), QStringLiteral("RGB value"), QStringLiteral("HSB value"),
                              QStringLiteral("HSL value")},
        0, "cbLabelFormat");
    auto addRow = [form](const QString& text, QWidget* field) {
        auto* label = new QLabel(text);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("Swatch Si&ze"), m_sizeSlider);
    addRow(QStringLiteral("Swatch S&pace"), m_spaceSlider);
    addRow(QStringLiteral("Colu&mns:"), m_columnCombo);
    form->addRow(m_showLabel);
    addRow(QStringLiteral("La&bel Format:"), m_labelFormat);
    for (QSlider* slider : {m_sizeSlider, m_spaceSlider})
        connect(slider, &QSlider::valueChanged, this, [this] { RefreshPreview(); });
    connect(m_columnCombo, &QComboBox::currentIndexChanged, this, [this] { RefreshPreview(); });
    connect(m_showLabel, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    connect(m_labelFormat, &QComboBox::currentIndexChanged, this, [this] { LabelFormatChanged(); });
    return page;
}

QWidget* CopyExportDialog::BuildTextSpecOptions()
{
    auto* page = new QGroupBox(QStringLiteral("Text Spec Sheet Options"));
    auto* grid = new QGridLayout(page);
    m_descriptions = NewCheck(QStringLiteral("Format &Descriptions"), false, "ckDescriptions");
    m_textHex = NewCheck(QStringLiteral("He&x Values"), true, "ckTextHex");
    m_textRgb = NewCheck(QStringLiteral("&RGB Values"), true, "ckTextRgb");
    m_textRgbFormat = NewCombo({QStringLiteral("0 - 1"), QStringLiteral("0 - 100 %"), QStringLiteral("0 - 255")}, 2, "cbTextRgb");
    m_textHsb = NewCheck(QStringLiteral("&HSB Values"), false, "ckTextHsb");
    m_textHsbFormat = NewCombo({QStringLiteral("0 - 1"), QStringLiteral("deg, %, %")}, 1, "cbTextHsb");
    m_textHsl = NewCheck(QStringLiteral("HS&L Values"), false, "ckTextHsl");
    m_textHslFormat = NewCombo({QStringLiteral("0 - 1"), QStringLiteral("deg, %, %"), QStringLiteral("0 - 240")}, 2, "cbTextHsl");
    m_textLaunch = NewCheck(QStringLiteral("&Launch file"), true, "ckTextLaunch");
    grid->addWidget(m_descriptions, 0, 0, 1, 2);
    grid->addWidget(m_textHex, 1, 0, 1, 2);
    grid->addWidget(m_textRgb, 2, 0);
    grid->addWidget(m_textRgbFormat, 2, 1);
    grid->addWidget(m_textHsb, 3, 0);
    grid->addWidget(m_textHsbFormat, 3, 1);
    grid->addWidget(m_textHsl, 4, 0);
    grid->addWidget(m_textHslFormat, 4, 1);
    grid->addWidget(m_textLaunch, 5, 0, 1, 2);
    for (QCheckBox* box : {m_descriptions, m_textHex, m_textRgb, m_textHsb, m_textHsl})
        connect(box, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    for (QComboBox* combo : {m_textRgbFormat, m_textHsbFormat, m_textHslFormat})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { RefreshPreview(); });
    return page;
}

QWidget* CopyExportDialog::BuildHtmlOptions()
{
    auto* page = new QGroupBox(QStringLiteral("HTML Spec Sheet Options"));
    auto* layout = new QVBoxLayout(page);
    m_htmlHex = NewCheck(QStringLiteral("He&x Values"), true, "ckHtmlHex");
    m_htmlRgb = NewCheck(QStringLiteral("&RGB Values"), true, "ckHtmlRgb");
    m_htmlHsb = NewCheck(QStringLiteral("&HSB Values"), false, "ckHtmlHsb");
    for (QCheckBox* box : {m_htmlHex, m_htmlRgb, m_htmlHsb}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    }
    m_htmlExportBox = new QWidget;
    auto* exportLayout = new QVBoxLayout(m_htmlExportBox);
    exportLayout->setContentsMargins(0, 0, 0, 0);
    exportLayout->addWidget(new QLabel(QStringLiteral("Swatch format:")));
    m_htmlGif = new QRadioButton(QStringLiteral("G&IF"));
    m_htmlGif->setObjectName(QStringLiteral("rbHtmlGif"));
    m_htmlCss = new QRadioButton(QStringLiteral("&CSS styles"));
    m_htmlCss->setObjectName(QStringLiteral("rbHtmlCss"));
    m_htmlCss->setChecked(true);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_htmlGif);
    radios->addWidget(m_htmlCss);
    exportLayout->addLayout(radios);
    m_htmlSubfolder = NewCheck(QStringLiteral("Put images in &subfolder"), true, "ckHtmlSubfolder");
    m_htmlLaunch = NewCheck(QStringLiteral("&Launch file"), true, "ckHtmlLaunch");
    exportLayout->addWidget(m_htmlSubfolder);
    exportLayout->addWidget(m_htmlLaunch);
    layout->addWidget(m_htmlExportBox);
    layout->addStretch();
    connect(m_htmlGif, &QRadioButton::toggled, this, [this] { UpdateOptionStates(); });
    return page;
}

QWidget* CopyExportDialog::BuildCssOptions()
{
    auto* page = new QGroupBox(QStringLiteral("Create CSS Classes:"));
    auto* layout = new QVBoxLayout(page);
    m_cssText = NewCheck(QStringLiteral("&Text Color"), true, "ckCssText");
    m_cssBackground = NewCheck(QStringLiteral("&Background Color"), true, "ckCssBackground");
    m_cssInline = NewCheck(QStringLiteral("&Include Tags for Inline CSS"), false, "ckCssInline");
    for (QCheckBox* box : {m_cssText, m_cssBackground, m_cssInline}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    }
    layout->addStretch();
    return page;
}

QWidget* CopyExportDialog::BuildForceOptions()
{
    auto* page = new QGroupBox(QStringLiteral("Palette Options"));
    auto* layout = new QVBoxLayout(page);
    m_force256 = NewCheck(QStringLiteral("Force &256 colors"), false, "ckForce256");
    auto* note = new QLabel(QStringLiteral("Some applications can only read palette files that contain exactly 256 colors."));
    note->setWordWrap(true);
    layout->addWidget(m_force256);
    layout->addWidget(note);
    layout->addStretch();
    connect(m_force256, &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    return page;
}

QWidget* CopyExportDialog::BuildFreeHandOptions()
{
    auto* page = new QGroupBox(QStringLiteral("FreeHand Options"));
    auto* form = new QFormLayout(page);
    m_acfTitle = new QLineEdit(QStringLiteral("Korvel Palette"));
    m_acfTitle->setObjectName(QStringLiteral("edAcfTitle"));
    m_acfCopyright = new QLineEdit(QString::fromUtf8("\u00A9%1 Brightfold").arg(QDate::currentDate().year()));
    m_acfCopyright->setObjectName(QStringLiteral("edAcfCopyright"));
    // Rows and columns of the palette are kept, not shown.
    m_acfRows = new QSpinBox(page);
    m_acfColumns = new QSpinBox(page);
    for (QSpinBox* spin : {m_acfRows, m_acfColumns}) {
        spin->setRange(2, 8);
        spin->setValue(4);
        spin->hide();
    }
    auto* title = new QLabel(QStringLiteral("&Title"));
    title->setBuddy(m_acfTitle);
    auto* copyright = new QLabel(QStringLiteral("&Copyright"));
    copyright->setBuddy(m_acfCopyright);
    form->addRow(title, m_acfTitle);
    form->addRow(copyright, m_acfCopyright);
    return page;
}

void CopyExportDialog::SetMode(Mode mode)
{
    m_mode = mode;
    const QString text = mode == Mode::Export ? QStringLiteral("Export") : QStringLiteral("Copy");
    setWindowTitle(text);
    m_okButton->setText(text);
    const bool exporting = mode == Mode::Export;
    m_graphicLabel->setVisible(exporting);
    m_graphicCombo->setVisible(exporting);
    m_textLaunch->setVisible(exporting);
    m_htmlExportBox->setVisible(exporting);
    if (!m_sources.empty())
        LoadSource();
}

void CopyExportDialog::ClearSources()
{
    m_updating = true;
    m_sources.clear();
    m_sourceList->clear();
    m_updating = false;
}

void CopyExportDialog::AddSource(const QString& caption, int kind, int index)
{
    m_updating = true;
    m_sources.push_back({kind, index});
    m_sourceList->addItem(caption);
    m_updating = false;
}

void CopyExportDialog::SelectSource(int row)
{
    if (row < 0 || row >= static_cast<int>(m_sources.size()))
        return;
    m_updating = true;
    m_sourceList->setCurrentRow(row);
    m_updating = false;
    LoadSource();
}

void CopyExportDialog::SetSwatchSize(int pixels)
{
    int position = 2;
    while (position < 16 && position * 5 < pixels)
        ++position;
    m_sizeSlider->setValue(position);
}

int CopyExportDialog::SwatchSize() const { return m_sizeSlider->value() * 5; }

void CopyExportDialog::SetSwatchSpace(int pixels)
{
    if (m_spaceSlider->value() != pixels)
        m_spaceSlider->setValue(pixels);
}

int CopyExportDialog::SwatchSpace() const { return m_spaceSlider->value(); }

void CopyExportDialog::SetColumnCount(int n)
{
    const int at = m_columnCombo->findText(QString::number(n));
    if (at >= 0)
        m_columnCombo->setCurrentIndex(at);
}

int CopyExportDialog::ColumnCount() const { return m_columnCombo->currentText().toInt(); }

void CopyExportDialog::showEvent(QShowEvent* event)
{
    if (m_tempFolder.isEmpty()) {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            Fail(QStringLiteral("Could not create temp directory.\nPlease contact Bright Fold Suport.\nTintara is closing."));
            reject();
        });
        return;
    }
    if (m_sourceList->currentRow() < 0 && !m_sources.empty())
        SelectSource(0);
    QDialog::showEvent(event);
}

void CopyExportDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (isVisible() && m_preview->currentWidget() == m_pictureArea)
        RefreshPreview();
}

void CopyExportDialog::LoadSource()
{
    const int row = m_sourceList->currentRow();
    m_colors.Clear();
    if (row >= 0 && row < static_cast<int>(m_sources.size()) && onGetSourceColors) {
        ::Palette delivered;
        onGetSourceColors(m_sources[row], delivered);
        AppendExportColors(m_colors, delivered, m_removeDuplicates->isChecked());
    }
    FillFormatList();
    RefreshPreview();
}

std::vector<int> CopyExportDialog::FormatCodes() const
{
    std::vector<int> codes;
    if (m_colors.Count() == 0)
        return codes;
    for (const FormatInfo& f : kFormats)
        if (m_mode == Mode::Export || f.copy)
            codes.push_back(f.code);
    return codes;
}

void CopyExportDialog::FillFormatList()
{
    m_updating = true;
    m_formatCombo->clear();
    for (const int code : FormatCodes())
        m_formatCombo->addItem(QString::fromLatin1(FindFormat(code)->text), code);
    int at = m_formatCombo->findData(m_format);
    if (at < 0)
        at = m_formatCombo->count() > 0 ? 0 : -1;
    m_formatCombo->setCurrentIndex(at);
    // An empty source lists nothing; the choice stays for the next source that has colours.
    if (at >= 0)
        m_format = m_formatCombo->itemData(at).toInt();
    m_updating = false;
}

int CopyExportDialog::CurrentFormat() const { return m_formatCombo->count() > 0 ? m_format : int(fmtNone); }

void CopyExportDialog::SelectFormat(int code)
{
    const int at = m_formatCombo->findData(code);
    if (at >= 0)
        m_formatCombo->setCurrentIndex(at);
}

bool CopyExportDialog::OutputEnabled() const { return m_okButton->isEnabled(); }

SwatchLayout CopyExportDialog::CurrentLayout() const
{
    SwatchLayout layout;
    layout.size = SwatchSize();
    layout.space = SwatchSpace();
    layout.columns = ColumnCount();
    layout.showLabel = m_showLabel->isChecked();
    layout.labelFormat = static_cast<LabelFormat>(m_labelFormat->currentIndex());
    return layout;
}

TextSpecOptions CopyExportDialog::CurrentTextSpecOptions() const
{
    TextSpecOptions options;
    options.descriptions = m_descriptions->isChecked();
    options.hex = m_textHex->isChecked();
    options.rgb = m_textRgb->isChecked();
    options.rgbFormat = m_textRgbFormat->currentIndex();
    options.hsb = m_textHsb->isChecked();
    options.hsbFormat = m_textHsbFormat->currentIndex();
    options.hsl = m_textHsl->isChecked();
    options.hslFormat = m_textHslFormat->currentIndex();
    return options;
}

bool CopyExportDialog::IsTextFormat(int code) const
{
    return code == fmtTextSpecSheet || code == fmtCss || code == fmtSvg || code == fmtCssVariables || code == fmtScss
           || code == fmtLess || code == fmtTokens || code == fmtTailwind;
}

QString CopyExportDialog::TitleForExport() const
{
    const int row = m_sourceList->currentRow();
    return row >= 0 && m_sourceList->item(row) ? m_sourceList->item(row)->text() : QString();
}

QStringList CopyExportDialog::TextLines() const
{
    switch (m_format) {
    case fmtTextSpecSheet: return BuildTextSpecSheet(m_colors, CurrentTextSpecOptions());
    case fmtCss: return BuildCssText(m_colors, m_cssText->isChecked(), m_cssBackground->isChecked(), m_cssInline->isChecked());
    case fmtCssVariables: return BuildCssVariables(m_colors);
    case fmtScss: return BuildScssVariables(m_colors);
    case fmtLess: return BuildLessVariables(m_colors);
    case fmtSvg: return QString::fromUtf8(BuildSvgSheet(m_colors, TitleForExport())).split(QLatin1Char('\n'));
    case fmtTokens: return QString::fromUtf8(BuildDesignTokens(m_colors, TitleForExport())).split(QLatin1Char('\n'));
    case fmtTailwind: return QString::fromUtf8(BuildTailwindConfig(m_colors, TitleForExport())).split(QLatin1Char('\n'));
    default: return {};
    }
}

QString CopyExportDialog::PreviewText() const { return m_text->toPlainText(); }

QByteArray CopyExportDialog::OutputBytes() const
{
    const bool force = m_force256->isChecked();
    switch (m_format) {
    case fmtSwatches: {
        const GraphicType type = m_graphicType >= 1 && m_graphicType <= 6 ? static_cast<GraphicType>(m_graphicType)
                                                                          : GraphicType::Gif;
        return SwatchImageFileBytes(m_colors, type, CurrentLayout());
    }
    case fmtTextSpecSheet:
    case fmtCss:
    case fmtCssVariables:
    case fmtScss:
    case fmtLess: return TextFileBytes(TextLines());
    case fmtSvg: return BuildSvgSheet(m_colors, TitleForExport());
    case fmtTokens: return BuildDesignTokens(m_colors, TitleForExport());
    case fmtTailwind: return BuildTailwindConfig(m_colors, TitleForExport());
    case fmtAct: return ActFileBytes(m_colors, force, 0);
    case fmtPal: return PalFileBytes(m_colors, force, 0);
    case fmtAco: return AcoFileBytes(m_colors);
    case fmtAi: return AiFileBytes(m_colors);
    case fmtAcf: return AcfFileBytes(m_colors, m_acfTitle->text(), m_acfCopyright->text(), 4, 4);
    case fmtGpl: return GplFileBytes(m_colors, TitleForExport(), 0);
    case fmtAse: return AseFileBytes(m_colors, TitleForExport());
    default: return {};
    }
}

QString CopyExportDialog::DefaultExtension() const
{
    if (m_format == fmtSwatches)
        return GraphicExtension(m_graphicType >= 1 ? static_cast<GraphicType>(m_graphicType) : GraphicType::Gif);
    const FormatInfo* f = FindFormat(m_format);
    return f ? QString::fromLatin1(f->extension) : QString();
}

QString CopyExportDialog::SaveFilter() const
{
    if (m_format == fmtSwatches) {
        for (const GraphicInfo& g : kGraphics)
            if (static_cast<int>(g.type) == m_graphicType)
                return QString::fromLatin1(g.filter);
        return QString::fromLatin1(kGraphics[0].filter);
    }
    const FormatInfo* f = FindFormat(m_format);
    return f ? QString::fromLatin1(f->filter) : QString();
}

void CopyExportDialog::UpdateOptionStates()
{
    const QPalette::ColorRole enabledRole = QPalette::Base;
    for (auto [box, combo] : {std::pair{m_textRgb, m_textRgbFormat}, std::pair{m_textHsb, m_textHsbFormat},
                              std::pair{m_textHsl, m_textHslFormat}}) {
        combo->setEnabled(box->isChecked());
        QPalette palette = combo->palette();
        palette.setColor(QPalette::Button, box->isChecked() ? palette.color(enabledRole) : QApplication::palette().color(QPalette::Button));
        combo->setPalette(palette);
    }
    m_htmlSubfolder->setEnabled(m_htmlGif->isChecked());
}

void CopyExportDialog::ShowPicturePreview(const ::Palette& colors, const SwatchLayout& layout)
{
    const QColor face = palette().color(QPalette::Button);
    // The area without scroll bars: a picture that fits needs none.
    const QSize area = m_pictureArea->maximumViewportSize() - QSize(4, 4);
    const QSize extent = SwatchImageExtent(colors.Count(), layout.columns, layout.space, layout.size);
    m_previewImage = QImage(extent.expandedTo(area), QImage::Format_RGB32);
    m_previewImage.fill(face);
    QPainter painter(&m_previewImage);
    const bool fit = DrawSwatchImage(painter, colors, layout);
    painter.end();
    if (m_format == fmtSwatches)
        m_showLabel->setEnabled(fit);
    m_picture->setPixmap(QPixmap::fromImage(m_previewImage));
    m_preview->setCurrentWidget(m_pictureArea);
}

void CopyExportDialog::ShowHtmlPreview()
{
    if (!m_previewFile.isEmpty())
        QFile::remove(m_previewFile);
    m_previewFile.clear();
    if (m_tempFolder.isEmpty()) {
        m_html->setHtml(QString());
    } else {
        m_previewFile = m_tempFolder + QString::asprintf("Temp_%.3d.htm", m_previewCounter);
        m_previewCounter = (m_previewCounter + 1) % 1000;
        const PaletteFileResult result = WriteHtmlSpecSheet(m_previewFile, m_templateFolder + QStringLiteral("SpecSheet.tpl"),
            m_tempFolder, m_htmlHsb->isChecked(), m_htmlHex->isChecked(), m_htmlRgb->isChecked(), false, m_colors,
            QString(), {});
        if (result.Ok()) {
            QFile file(m_previewFile);
            file.open(QIODevice::ReadOnly);
            m_html->setHtml(QString::fromUtf8(file.readAll()));
        } else {
            m_html->setPlainText(result.detail);
        }
    }
    m_preview->setCurrentWidget(m_html);
}

void CopyExportDialog::RefreshPreview()
{
    if (m_updating)
        return;
    UpdateOptionStates();
    m_okButton->setEnabled(m_colors.Count() > 0);
    m_previewImage = QImage();
    if (m_colors.Count() == 0) {
        m_options->setCurrentWidget(m_noOptionsPage);
        m_graphicLabel->setEnabled(false);
        m_graphicCombo->setEnabled(false);
        m_preview->setCurrentWidget(m_empty);
        return;
    }
    const bool swatches = m_format == fmtSwatches;
    m_graphicLabel->setEnabled(swatches);
    m_graphicCombo->setEnabled(swatches);
    if (swatches) {
        m_updating = true;
        if (m_graphicCombo->count() == 0)
            for (const GraphicInfo& g : kGraphics)
                m_graphicCombo->addItem(QString::fromLatin1(g.text), static_cast<int>(g.type));
        const int at = m_graphicCombo->findData(m_graphicType);
        m_graphicCombo->setCurrentIndex(at >= 0 ? at : 0);
        m_graphicType = m_graphicCombo->currentData().toInt();
        m_updating = false;
        m_options->setCurrentWidget(m_swatchPage);
        ShowPicturePreview(m_colors, CurrentLayout());
        return;
    }
    switch (m_format) {
    case fmtTextSpecSheet: m_options->setCurrentWidget(m_textPage); break;
    case fmtHtmlSpecSheet: m_options->setCurrentWidget(m_htmlPage); break;
    case fmtCss: m_options->setCurrentWidget(m_cssPage); break;
    case fmtAct:
    case fmtPal: m_options->setCurrentWidget(m_forcePage); break;
    case fmtAcf: m_options->setCurrentWidget(m_freeHandPage); break;
    default: m_options->setCurrentWidget(m_noOptionsPage); break;
    }
    if (m_format == fmtHtmlSpecSheet) {
        ShowHtmlPreview();
    } else if (IsTextFormat(m_format)) {
        m_text->setPlainText(TextLines().join(QLatin1Char('\n')));
        m_preview->setCurrentWidget(m_text);
    } else {
        const Geometry g = FixedGeometry(m_format);
        SwatchLayout layout;
        layout.size = g.size;
        layout.space = g.space;
        layout.columns = g.columns;
        layout.showLabel = false;
        if ((m_format == fmtAct || m_format == fmtPal) && m_force256->isChecked()) {
            // What the file will hold: cut or padded to 256, padding in the face colour.
            ::Palette table;
            const QColor face = palette().color(QPalette::Button);
            for (int i = 0; i < kColorTableSize; ++i)
                table.Add()->SetColor(i < m_colors.Count() ? m_colors.Colors(i)->Color()
                                                           : RGB(face.red(), face.green(), face.blue()));
            ShowPicturePreview(table, layout);
        } else {
            ShowPicturePreview(m_colors, layout);
        }
    }
}

void CopyExportDialog::LabelFormatChanged()
{
    static const Rgb samples[] = {RGB(221, 221, 221), RGB(255, 255, 255), RGB(255, 0, 4), RGB(255, 0, 4)};
    const int format = m_labelFormat->currentIndex();
    const QFontMetrics metrics(SwatchLabelFont(false));
    const int width = metrics.horizontalAdvance(SwatchLabel(samples[format], static_cast<LabelFormat>(format)));
    if (SwatchSize() < width + 4)
        SetSwatchSize(width + 4);
    m_showLabel->setChecked(true);
    RefreshPreview();
}

void CopyExportDialog::Fail(const QString& text)
{
    if (showError)
        showError(text);
}

bool CopyExportDialog::RunOutput()
{
    if (m_colors.Count() == 0 || m_format == fmtNone)
        return false;
    if (m_mode == Mode::Copy) {
        CopyToClipboard();
        accept();
        return true;
    }
    if (!ExportToFile())
        return false;
    accept();
    return true;
}

void CopyExportDialog::CopyToClipboard()
{
    auto* data = new QMimeData;
    if (m_format == fmtSwatches) {
        const SwatchLayout layout = CurrentLayout();
        data->setImageData(RenderSwatchImage(m_colors, layout));
        data->setData(QStringLiteral("image/svg+xml"), SwatchImageSvg(m_colors, layout));
    } else {
        data->setText(m_text->toPlainText());
    }
    QGuiApplication::clipboard()->setMimeData(data);
}

bool CopyExportDialog::ExportToFile()
{
    const QString fileName = chooseSaveFile ? chooseSaveFile(SaveFilter(), DefaultExtension(), m_lastFolder) : QString();
    if (fileName.isEmpty())
        return false;
    m_lastFolder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');

    if (m_format == fmtHtmlSpecSheet) {
        const bool gif = m_htmlGif->isChecked();
        QString imageFolder = m_lastFolder;
        QString prefix;
        if (gif && m_htmlSubfolder->isChecked()) {
            imageFolder += QStringLiteral("images/");
            prefix = QStringLiteral("images/");
        }
        if (gif && !QDir().mkpath(imageFolder)) {
            Fail(QStringLiteral("Cannot create ") + imageFolder);
            return false;
        }
        const PaletteFileResult result = WriteHtmlSpecSheet(fileName, m_templateFolder + QStringLiteral("SpecSheet.tpl"),
            imageFolder, m_htmlHsb->isChecked(), m_htmlHex->isChecked(), m_htmlRgb->isChecked(),
            gif && QFileInfo(imageFolder).isDir(), m_colors, prefix, SpecSheetGifWriter());
        if (!result.Ok()) {
            Fail(result.detail);
            return false;
        }
        if (m_htmlLaunch->isChecked() && launchFile && !launchFile(fileName))
            Fail(QStringLiteral("Unable to start web browser. Make sure you have it properly setup on your system."));
        return true;
    }

    const QByteArray bytes = OutputBytes();
    if (bytes.isEmpty() && m_format == fmtSwatches) {
        Fail(QStringLiteral("The picture could not be encoded."));
        return false;
    }
    const PaletteFileResult result = WriteExportFile(fileName, bytes);
    if (!result.Ok()) {
        Fail(result.detail);
        return false;
    }
    if (m_format == fmtTextSpecSheet && m_textLaunch->isChecked() && launchFile && !launchFile(fileName))
        Fail(QStringLiteral("Unable to start associated application. Make sure you have it properly setup on your system."));
    return true;
}
