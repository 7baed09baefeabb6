#pragma once
// Copy Special and Export: one dialog that puts a set of colours on the clipboard (as a
// swatch picture or text) or writes it to a file in one of the export formats, with a
// live preview of the exact output.
//
// The dialog never touches the document: the main window gives it a list of colour
// sources and answers onGetSourceColors with the colours of the chosen one; the dialog
// keeps a private copy and renders that.

#include "palette/Palette.h"
#include "palette/TextExports.h"
#include "output/SwatchPictures.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTextBrowser;

// Where the colours of a source row come from.
struct SourceInfo {
    enum Kind { Palette = 0, BaseColor = 1, WorkArea = 2, Generated = 3 };
    // Generated sets.
    enum { WebSafe = 1, Cube4096 = 2, GrayRamp = 3 };
    int kind = Palette;
    // The palette's position for Palette, the set for Generated, otherwise 0.
    int index = 0;
};

// The generated sets: 216 web-safe colours or 4096 colours (blue slowest, red fastest,
// captioned with their "#" hex text), or 256 greys without captions.
void FillGeneratedColors(int set, ::Palette& target);

class CopyExportDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Copy, Export };
    // Format codes, in the order of the format list.
    enum Format {
        fmtNone = 0,
        fmtSwatches = 1,
        fmtTextSpecSheet = 2,
        fmtHtmlSpecSheet = 3,
        fmtCss = 4,
        fmtAct = 5,
        fmtPal = 6,
        fmtAco = 7,
        fmtAi = 8,
        fmtAcf = 9,
        fmtGpl = 10,
        fmtAse = 11,
        fmtSvg = 12,
        fmtCssVariables = 13,
        fmtScss = 14,
        fmtLess = 15,
        fmtTokens = 16,
        fmtTailwind = 17,
    };

    explicit CopyExportDialog(QWidget* parent = nullptr);
    ~CopyExportDialog() override;
    // Where previews are written: a folder of its own, "" when none could be made.
    const QString& TempFolder() const { return m_tempFolder; }

    // The main window's answer: fills Target with the colours of Source.
    std::function<void(const SourceInfo& source, ::Palette& target)> onGetSourceColors;

    void SetMode(Mode mode);
    Mode DialogMode() const { return m_mode; }
    // The folder of "SpecSheet.tpl".
    void SetTemplateFolder(const QString& folder) { m_templateFolder = folder; }
    // Where the save dialog starts; after an export, the folder written to.
    void SetLastFolder(const QString& folder) { m_lastFolder = folder; }
    const QString& LastFolder() const { return m_lastFolder; }

    void ClearSources();
    void AddSource(const QString& caption, int kind, int index);
    int SourceCount() const { return static_cast<int>(m_sources.size()); }
    // Selects the row (ignored when out of range) and loads its colours.
    void SelectSource(int row);

    // Swatch size in pixels: the smallest slider step (5 pixels each, 10..80) not below it.
    void SetSwatchSize(int pixels);
    int SwatchSize() const;
    void SetSwatchSpace(int pixels);
    int SwatchSpace() const;
    // Selects N when the column list holds it.
    void SetColumnCount(int n);
    int ColumnCount() const;

    // What the dialog shows and would write; for the main window and tests.
    const ::Palette& Colors() const { return m_colors; }
    std::vector<int> FormatCodes() const;
    int CurrentFormat() const;
    void SelectFormat(int code);
    // The format's output as the preview shows it (text formats), or the picture.
    QString PreviewText() const;
    QImage PreviewImage() const { return m_previewImage; }
    bool OutputEnabled() const;
    // The file's bytes for the current format and options (text, palette files, pictures).
    QByteArray OutputBytes() const;
    QString DefaultExtension() const;
    // The save dialog's filter in the program's own "description|pattern" form.
    QString SaveFilter() const;

    // Runs what the Copy/Export button does; returns whether the dialog closed with OK.
    bool RunOutput();

    // Seams for tests and for platforms: the save dialog (returns the chosen file or an
    // empty text) and opening a written file with its program.
    std::function<QString(const QString& filter, const QString& suffix, const QString& folder)> chooseSaveFile;
    std::function<bool(const QString& fileName)> launchFile;
    std::function<void(const QString& text)> showError;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildUi();
    QWidget* BuildSwatchOptions();
    QWidget* BuildTextSpecOptions();
    QWidget* BuildHtmlOptions();
    QWidget* BuildCssOptions();
    QWidget* BuildForceOptions();
    QWidget* BuildFreeHandOptions();
    void LoadSource();
    void FillFormatList();
    void RefreshPreview();
    void LabelFormatChanged();
    void UpdateOptionStates();
    SwatchLayout CurrentLayout() const;
    TextSpecOptions CurrentTextSpecOptions() const;
    QStringList TextLines() const;
    bool IsTextFormat(int code) const;
    bool ExportToFile();
    void CopyToClipboard();
    void ShowPicturePreview(const ::Palette& colors, const SwatchLayout& layout);
    void ShowHtmlPreview();
    void Fail(const QString& text);
    QString TitleForExport() const;

    Mode m_mode = Mode::Copy;
    std::vector<SourceInfo> m_sources;
    ::Palette m_colors;
    int m_format = fmtNone;
    int m_graphicType = 0;
    QString m_lastFolder;
    QString m_templateFolder;
    // The private folder of the previews (removed with the dialog) and its path with "/".
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_tempFolder;
    QString m_previewFile;
    int m_previewCounter = 0;
    QImage m_previewImage;
    bool m_updating = false;

    QListWidget* m_sourceList = nullptr;
    QCheckBox* m_removeDuplicates = nullptr;
    QComboBox* m_formatCombo = nullptr;
    QLabel* m_graphicLabel = nullptr;
    QComboBox* m_graphicCombo = nullptr;
    QStackedWidget* m_options = nullptr;
    QStackedWidget* m_preview = nullptr;
    QScrollArea* m_pictureArea = nullptr;
    QLabel* m_picture = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QTextBrowser* m_html = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_okButton = nullptr;

    QWidget* m_swatchPage = nullptr;
    QSlider* m_sizeSlider = nullptr;
    QSlider* m_spaceSlider = nullptr;
    QComboBox* m_columnCombo = nullptr;
    QCheckBox* m_showLabel = nullptr;
    QComboBox* m_labelFormat = nullptr;

    QWidget* m_textPage = nullptr;
    QCheckBox* m_descriptions = nullptr;
    QCheckBox* m_textHex = nullptr;
    QCheckBox* m_textRgb = nullptr;
    QComboBox* m_textRgbFormat = nullptr;
    QCheckBox* m_textHsb = nullptr;
    QComboBox* m_textHsbFormat = nullptr;
    QCheckBox* m_textHsl = nullptr;
    QComboBox* m_textHslFormat = nullptr;
    QCheckBox* m_textLaunch = nullptr;

    QWidget* m_htmlPage = nullptr;
    QCheckBox* m_htmlHex = nullptr;
    QCheckBox* m_htmlRgb = nullptr;
    QCheckBox* m_htmlHsb = nullptr;
    QWidget* m_htmlExportBox = nullptr;
    QRadioButton* m_htmlGif = nullptr;
    QRadioButton* m_htmlCss = nullptr;
    QCheckBox* m_htmlSubfolder = nullptr;
    QCheckBox* m_htmlLaunch = nullptr;

    QWidget* m_cssPage = nullptr;
    QCheckBox* m_cssText = nullptr;
    QCheckBox* m_cssBackground = nullptr;
    QCheckBox* m_cssInline = nullptr;

    QWidget* m_forcePage = nullptr;
    QCheckBox* m_force256 = nullptr;

    QWidget* m_freeHandPage = nullptr;
    QLineEdit* m_acfTitle = nullptr;
    QLineEdit* m_acfCopyright = nullptr;
    QSpinBox* m_acfRows = nullptr;
    QSpinBox* m_acfColumns = nullptr;

    QWidget* m_noOptionsPage = nullptr;
};
