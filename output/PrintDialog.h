#pragma once
// "Print": a set of colours as the colour list or the swatch sheet, with a live preview of
// the pages, page set-up (margins), Qt's print dialog, and a PDF file as another way out.
// The main window fills the source list and answers onGetSourceColors; the dialog keeps a
// copy of the chosen source and never touches the document.

#include "output/PrintLayout.h"

#include <QDialog>
#include <QMarginsF>
#include <QPrinter>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPrintPreviewWidget;
class QPushButton;
class QTabWidget;
class Palette;

// A row of the source list: palette (kind 0, index = its position in the collection), base
// colour (1), work-area colours (2) or a generated set (3; index 1 web-safe, 2 the 4096
// web-smart colours, 3 the grey ramp).
struct PrintSource {
    QString caption;
    int kind = 0;
    int index = 0;
};

class PrintDialog : public QDialog {
    Q_OBJECT

public:
    explicit PrintDialog(QWidget* parent = nullptr);
    ~PrintDialog() override;

    std::function<void(const PrintSource& source, Palette& target)> onGetSourceColors;
    // Replaces Qt's print dialog (tests): set the printer up, true to print.
    std::function<bool(QPrinter& printer)> askPrinter;
    // Replaces the page set-up dialog (tests): change the printer's layout, true for OK.
    std::function<bool(QPrinter& printer)> askPageSetup;
    // Replaces the save dialog of "PDF..." (tests): the file name, "" for Cancel.
    std::function<QString()> askPdfFileName;
    // The name a PDF is saved under: the chosen one, with ".pdf" when it has no extension.
    static QString PdfFileName(const QString& chosen);
    // Replaces the message box for failures (tests).
    std::function<void(const QString& text)> showError;

    void ClearSources();
    void AddSource(const QString& caption, int kind, int index);
    // Selects a row (ignored when out of range) and loads its colours.
    void SelectSource(int row);
    int SourceRow() const;

    // The generated sets of the source list, captioned as the program captions them.
    static void FillGeneratedColors(int index, Palette& target);

    PrintOptions Options() const;
    void SetFormat(int format); // PrintOptions::ColorList or Swatches
    void SetIncludes(bool hex, bool rgb, bool hsb);
    void SetColumns(int columns); // one of the listed counts
    void SetShowBorder(bool on);
    void SetRemoveDuplicates(bool on);
    void SetPrintCurrentPageOnly(bool on);
    // Zoom items: 0..3 = 50/100/150/200 %, 4 page width, 5 page height, 6 whole page.
    void SetZoomItem(int item);
    int ZoomItem() const;

    const std::vector<PrintColor>& PrintColors() const { return m_colors; }
    int PageCount() const { return m_pageCount; }
    int CurrentPage() const; // 1-based, as the preview shows it
    void SetCurrentPage(int page);
    QMarginsF MarginsMm() const;
    void SetMarginsMm(const QMarginsF& margins);
    bool CanPrint() const;
    QString StatusText() const;
    QPrintPreviewWidget* Preview() const { return m_preview; }
    // The strip of page thumbnails beside the preview; a click shows that page.
    QListWidget* Thumbnails() const { return m_thumbnails; }
    QPrinter& Printer() { return m_printer; }

    // "Setup...": the page set-up dialog; OK takes its margins over.
    void PageSetup();
    // The status line while page Page of Count prints.
    static QString PrintingStatus(int page, int count);
    // OK: prints all pages or the current one on the printer the print dialog chose.
    void accept() override;
    // "PDF...": the same pages into a PDF file, replaced only once complete.
    bool SaveAsPdf(const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildUi();
    void LoadSource();
    void Rebuild();
    void PaintPreview(QPrinter* printer);
    void SetBusy(bool busy, const QString& status);
    void UpdateOkButton();
    void SyncZoomCombo();
    void ShowError(const QString& text);
    void RebuildThumbnails();

    QPrinter m_printer;
    std::vector<PrintSource> m_sources;
    std::vector<PrintColor> m_colors;
    int m_pageCount = 0;
    bool m_busy = false;
    bool m_shownOnce = false;
    double m_pageHeightFactor = -1; // the factor "Page Height" set last

    QComboBox* m_format = nullptr;
    QComboBox* m_source = nullptr;
    QCheckBox* m_removeDuplicates = nullptr;
    QTabWidget* m_optionPages = nullptr;
    QCheckBox* m_hex = nullptr;
    QCheckBox* m_rgb = nullptr;
    QCheckBox* m_hsb = nullptr;
    QComboBox* m_columns = nullptr;
    QCheckBox* m_border = nullptr;
    QComboBox* m_zoom = nullptr;
    QComboBox* m_pages = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_pdf = nullptr;
    QLabel* m_status = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    QListWidget* m_thumbnails = nullptr;
};
