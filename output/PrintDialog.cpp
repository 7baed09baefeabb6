#include "output/PrintDialog.h"

#include "output/CopyExportDialog.h"

#include "colour/Colors.h"
#include "palette/Palette.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const int kColumnChoices[] = {4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36};
const double kZoomFactors[] = {0.5, 1.0, 1.5, 2.0};

} // namespace

PrintDialog::PrintDialog(QWidget* parent) : QDialog(parent), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    m_printer.setDocName(QStringLiteral("Korvel"));
    const double margin = DefaultPrintMarginMm();
    m_printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    BuildUi();
    resize(900, 640);
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::BuildUi()
{
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    auto* side = new QVBoxLayout;
    columns->addLayout(side);
    auto* form = new QFormLayout;
    side->addLayout(form);

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("cbFormat"));
    m_format->addItems({QStringLiteral("ColorList"), QStringLiteral("Swatches")});
    form->addRow(QStringLiteral("&Format:"), m_format);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("cbSource"));
    m_source->setMinimumContentsLength(18);
    form->addRow(QStringLiteral("&Source:"), m_source);
    m_removeDuplicates = new QCheckBox(QStringLiteral("&Remove Duplicate Colors"), this);
    m_removeDuplicates->setObjectName(QStringLiteral("ckRemoveDuplicates"));
    form->addRow(m_removeDuplicates);

    // One page of options for each format; Show Border on the swatch page governs both.
    m_optionPages = new QTabWidget(this);
    auto* listPage = new QWidget;
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(new QLabel(QStringLiteral("Include:"), listPage));
    m_hex = new QCheckBox(QStringLiteral("He&x Values"), listPage);
    m_rgb = new QCheckBox(QStringLiteral("R&GB Values"), listPage);
    m_hsb = new QCheckBox(QStringLiteral("&HSB Values"), listPage);
    for (QCheckBox* box : {m_hex, m_rgb, m_hsb}) {
        box->setChecked(true);
        listLayout->addWidget(box);
    }
    listLayout->addStretch(1);
    m_optionPages->addTab(listPage, QStringLiteral("ColorList"));
    auto* swatchPage = new QWidget;
    auto* swatchLayout = new QFormLayout(swatchPage);
    m_columns = new QComboBox(swatchPage);
    m_columns->setObjectName(QStringLiteral("cbColumns"));
    for (int n : kColumnChoices)
        m_columns->addItem(QString::number(n), n);
    m_columns->setCurrentIndex(m_columns->findData(12));
    swatchLayout->addRow(QStringLiteral("Colu&mns:"), m_columns);
    m_border = new QCheckBox(QStringLiteral("Show &Border"), swatchPage);
    m_border->setObjectName(QStringLiteral("ckShowBorder"));
    m_border->setChecked(true);
    swatchLayout->addRow(m_border);
    m_optionPages->addTab(swatchPage, QStringLiteral("Swatches"));
    side->addWidget(m_optionPages);

    auto* viewForm = new QFormLayout;
    side->addLayout(viewForm);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->addItems({QStringLiteral("50 %"), QStringLiteral("100 %"), QStringLiteral("150 %"), QStringLiteral("200 %"),
                      QStringLiteral("Page Width"), QStringLiteral("Page Height"), QStringLiteral("Whole Page")});
    viewForm->addRow(QStringLiteral("&Zoom:"), m_zoom);
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("cbPages"));
    m_pages->addItems({QStringLiteral("All"), QStringLiteral("Current")});
    viewForm->addRow(QStringLiteral("&Pages:"), m_pages);
    side->addStretch(1);

    auto* buttons = new QVBoxLayout;
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_setup = new QPushButton(QStringLiteral("Setup..."), this);
    m_setup->setObjectName(QStringLiteral("btnSetup"));
    m_pdf = new QPushButton(QStringLiteral("P&DF..."), this);
    m_pdf->setObjectName(QStringLiteral("btnPdf"));
    m_pdf->setToolTip(QStringLiteral("Save the pages as a PDF file"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : {m_ok, m_setup, m_pdf, cancel})
        buttons->addWidget(b);
    side->addLayout(buttons);

    m_thumbnails = new QListWidget(this);
    m_thumbnails->setObjectName(QStringLiteral("lbThumbnails"));
    m_thumbnails->setViewMode(QListView::IconMode);
    m_thumbnails->setFlow(QListView::TopToBottom);
    m_thumbnails->setWrapping(false);
    m_thumbnails->setMovement(QListView::Static);
    m_thumbnails->setIconSize(QSize(72, 102));
    m_thumbnails->setFixedWidth(110);
    m_thumbnails->setSpacing(4);
    columns->addWidget(m_thumbnails);
    connect(m_thumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row + 1 != m_preview->currentPage())
            m_preview->setCurrentPage(row + 1);
    });

    m_preview = new QPrintPreviewWidget(&m_printer, this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setMinimumSize(420, 420);
    columns->addWidget(m_preview, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    outer->addWidget(m_status);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PrintDialog::PaintPreview);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &PrintDialog::SyncZoomCombo);
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_optionPages->setCurrentIndex(index);
        Rebuild();
    });
    connect(m_source, &QComboBox::activated, this, [this](int row) { SelectSource(row); });
    connect(m_removeDuplicates, &QCheckBox::toggled, this, [this] { LoadSource(); });
    for (QCheckBox* box : {m_hex, m_rgb, m_hsb, m_border})
        connect(box, &QCheckBox::toggled, this, [this] { Rebuild(); });
    connect(m_columns, &QComboBox::currentIndexChanged, this, [this] { Rebuild(); });
    connect(m_zoom, &QComboBox::activated, this, [this](int item) { SetZoomItem(item); });
    connect(m_ok, &QPushButton::clicked, this, &PrintDialog::accept);
    connect(m_setup, &QPushButton::clicked, this, &PrintDialog::PageSetup);
    connect(m_pdf, &QPushButton::clicked, this, [this] {
        const QString name = askPdfFileName ? askPdfFileName()
                                            : QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"),
                                                                           QStringLiteral("Korvel.pdf"),
                                                                           QStringLiteral("PDF files (*.pdf)"));
        if (!name.isEmpty())
            SaveAsPdf(PdfFileName(name));
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetZoomItem(6);
    UpdateOkButton();
}

// --- Sources -------------------------------------------------------------------------------

void PrintDialog::ClearSources()
{
    m_sources.clear();
    m_source->clear();
}

void PrintDialog::AddSource(const QString& caption, int kind, int index)
{
    m_sources.push_back({caption, kind, index});
    m_source->addItem(caption);
}

int PrintDialog::SourceRow() const
{
    return m_source->currentIndex();
}

void PrintDialog::SelectSource(int row)
{
    if (row < 0 || row >= static_cast<int>(m_sources.size()))
        return;
    m_source->setCurrentIndex(row);
    LoadSource();
}

void PrintDialog::LoadSource()
{
    m_colors.clear();
    const int row = m_source->currentIndex();
    if (row >= 0 && row < static_cast<int>(m_sources.size()) && onGetSourceColors) {
        Palette delivered;
        onGetSourceColors(m_sources[static_cast<std::size_t>(row)], delivered);
        Palette copy;
        const bool unique = m_removeDuplicates->isChecked();
        for (int i = 0; i < delivered.Count(); ++i) {
            const Swatch* swatch = delivered.Colors(i);
            if (unique && copy.IndexOf(swatch->Color()) >= 0)
                continue;
            copy.Add()->Assign(*swatch);
        }
        m_colors = PrintColorsOf(copy);
    }
    Rebuild();
}

void PrintDialog::FillGeneratedColors(int index, Palette& target)
{
    ::FillGeneratedColors(index, target);
}

// --- Options -------------------------------------------------------------------------------

PrintOptions PrintDialog::Options() const
{
    PrintOptions options;
    options.format = m_format->currentIndex() == 1 ? PrintOptions::Swatches : PrintOptions::ColorList;
    options.hexValues = m_hex->isChecked();
    options.rgbValues = m_rgb->isChecked();
    options.hsbValues = m_hsb->isChecked();
    options.columns = m_columns->currentData().toInt();
    options.showBorder = m_border->isChecked();
    return options;
}

void PrintDialog::SetFormat(int format)
{
    m_format->setCurrentIndex(format == PrintOptions::Swatches ? 1 : 0);
}

void PrintDialog::SetIncludes(bool hex, bool rgb, bool hsb)
{
    m_hex->setChecked(hex);
    m_rgb->setChecked(rgb);
    m_hsb->setChecked(hsb);
}

void PrintDialog::SetColumns(int columns)
{
    const int item = m_columns->findData(columns);
    if (item >= 0)
        m_columns->setCurrentIndex(item);
}

void PrintDialog::SetShowBorder(bool on)
{
    m_border->setChecked(on);
}

void PrintDialog::SetRemoveDuplicates(bool on)
{
    m_removeDuplicates->setChecked(on);
}

void PrintDialog::SetPrintCurrentPageOnly(bool on)
{
    m_pages->setCurrentIndex(on ? 1 : 0);
}

void PrintDialog::SetZoomItem(int item)
{
    if (item >= 0 && item < 4) {
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(kZoomFactors[item]);
    } else if (item == 4) {
        m_preview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    } else if (item == 5) {
        // The preview shows a page at its real size at factor 1 (the screen's resolution).
        const double inches = m_printer.pageLayout().fullRect(QPageLayout::Inch).height();
        const double fit = (m_preview->height() - 24) / (inches * m_preview->logicalDpiY());
        m_pageHeightFactor = std::max(0.05, fit);
        m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_preview->setZoomFactor(m_pageHeightFactor);
    } else if (item == 6) {
        m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    }
    m_zoom->setCurrentIndex(item);
}

int PrintDialog::ZoomItem() const
{
    return m_zoom->currentIndex();
}

void PrintDialog::SyncZoomCombo()
{
    // The thumbnail of the page shown is the selected one.
    if (m_thumbnails->currentRow() != m_preview->currentPage() - 1 && m_preview->currentPage() - 1 < m_thumbnails->count()) {
        const QSignalBlocker block(m_thumbnails);
        m_thumbnails->setCurrentRow(m_preview->currentPage() - 1);
    }
    // The combo follows zoom changes made in the preview itself.
    switch (m_preview->zoomMode()) {
    case QPrintPreviewWidget::FitToWidth: m_zoom->setCurrentIndex(4); return;
    case QPrintPreviewWidget::FitInView: m_zoom->setCurrentIndex(6); return;
    default: break;
    }
    int item = std::abs(m_preview->zoomFactor() - m_pageHeightFactor) < 1e-9 ? 5 : -1;
    for (int i = 0; i < 4; ++i)
        if (std::abs(m_preview->zoomFactor() - kZoomFactors[i]) < 1e-6)
            item = i;
    m_zoom->setCurrentIndex(item);
}

// --- Pages ---------------------------------------------------------------------------------

QMarginsF PrintDialog::MarginsMm() const
{
    return m_printer.pageLayout().margins(QPageLayout::Millimeter);
}

void PrintDialog::SetMarginsMm(const QMarginsF& margins)
{
    m_printer.setPageMargins(margins, QPageLayout::Millimeter);
    Rebuild();
}

void PrintDialog::SetBusy(bool busy, const QString& status)
{
    m_busy = busy;
    m_status->setText(status);
    m_format->setEnabled(!busy);
    m_source->setEnabled(!busy);
    UpdateOkButton();
}

void PrintDialog::UpdateOkButton()
{
    m_ok->setEnabled(CanPrint());
    m_pdf->setEnabled(CanPrint());
}

bool PrintDialog::CanPrint() const
{
    // Qt prints to a PDF file on every system, so a printer is always there.
    return !m_busy && m_pageCount > 0;
}

QString PrintDialog::StatusText() const
{
    return m_status->text();
}

void PrintDialog::Rebuild()
{
    SetBusy(true, QStringLiteral("Creating pages..."));
    m_preview->updatePreview();
    RebuildThumbnails();
    SetBusy(false, QString());
}

void PrintDialog::RebuildThumbnails()
{
    const QSignalBlocker block(m_thumbnails);
    m_thumbnails->clear();
    if (m_colors.empty())
        return;
    // Each page drawn small: the layout of the printer, scaled down. The picture claims the
    // printer's resolution so that the fonts measure as they print.
    const QPageLayout pageLayout = m_printer.pageLayout();
    const int resolution = m_printer.resolution();
    const QRect paper = pageLayout.fullRectPixels(resolution);
    const QRect paint = pageLayout.paintRectPixels(resolution);
    const double scale = 102.0 / paper.height();
    QImage sheet(std::max(1, static_cast<int>(std::lround(paper.width() * scale))), 102, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(std::lround(resolution / 0.0254));
    sheet.setDotsPerMeterY(std::lround(resolution / 0.0254));
    const PrintLayout layout(Options(), m_colors, &m_printer, paint.size());
    for (int page = 0; page < layout.PageCount(); ++page) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(paint.topLeft());
        layout.PaintPage(painter, page);
        painter.end();
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(sheet)), QString::number(page + 1));
        item->setTextAlignment(Qt::AlignHCenter);
        m_thumbnails->addItem(item);
    }
    m_thumbnails->setCurrentRow(std::max(0, m_preview->currentPage() - 1));
}

void PrintDialog::PaintPreview(QPrinter* printer)
{
    const int resolution = printer->resolution();
    const QRect paint = printer->pageLayout().paintRectPixels(resolution);
    const QRect paper = printer->pageLayout().fullRectPixels(resolution).translated(-paint.topLeft());
    const PrintLayout layout(Options(), m_colors, printer, paint.size());
    m_pageCount = layout.PageCount();
    if (m_pageCount == 0)
        return;
    QPainter painter(printer);
    for (int page = 0; page < layout.PageCount(); ++page) {
        if (page > 0)
            printer->newPage();
        layout.PaintPage(painter, page, true, paper);
    }
}

int PrintDialog::CurrentPage() const
{
    return m_preview->currentPage();
}

void PrintDialog::SetCurrentPage(int page)
{
    m_preview->setCurrentPage(page);
}

void PrintDialog::PageSetup()
{
    bool accepted = false;
    if (askPageSetup) {
        accepted = askPageSetup(m_printer);
    } else {
        QPageSetupDialog dialog(&m_printer, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        Rebuild();
}

QString PrintDialog::PrintingStatus(int page, int count)
{
    return QString::asprintf("Printing page %d of %d (%%%d done)...", page, count, count > 0 ? page * 100 / count : 0);
}

void PrintDialog::accept()
{
    if (m_busy || !CanPrint())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Korvel"));
    printer.setPageLayout(m_printer.pageLayout());
    bool go = false;
    if (askPrinter) {
        go = askPrinter(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go)
        return;
    // The print dialog may have chosen other paper: the margins stay ours.
    printer.setPageMargins(MarginsMm(), QPageLayout::Millimeter);
    SetBusy(true, QStringLiteral("Preparing to print..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int only = m_pages->currentIndex() == 1 ? CurrentPage() - 1 : -1;
    const int pages = PrintColorPages(printer, Options(), m_colors, only, [this](int page, int count) {
        m_status->setText(PrintingStatus(page, count));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    SetBusy(false, QString());
    if (pages < 0) {
        ShowError(QStringLiteral("The printer could not be started."));
        return;
    }
    QDialog::accept();
}

QString PrintDialog::PdfFileName(const QString& chosen)
{
    // Desktops' save dialogs hand back the name as typed; a PDF without its extension is one
    // no file manager opens as a PDF.
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".pdf") : chosen;
}

bool PrintDialog::SaveAsPdf(const QString& fileName)
{
    if (m_colors.empty())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowError(QStringLiteral("%1 cannot be written.\n%2").arg(fileName, file.errorString()));
        return false;
    }
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Korvel"));
        writer.setCreator(QStringLiteral("Korvel"));
        writer.setResolution(600);
        writer.setPageLayout(m_printer.pageLayout());
        const int only = m_pages->currentIndex() == 1 ? CurrentPage() - 1 : -1;
        pages = PrintColorPages(writer, Options(), m_colors, only);
    }
    if (pages <= 0 || !file.commit()) {
        ShowError(QStringLiteral("%1 cannot be written.\n%2").arg(fileName, file.errorString()));
        return false;
    }
    return true;
}

void PrintDialog::ShowError(const QString& text)
{
    if (showError)
        showError(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void PrintDialog::showEvent(QShowEvent* event)
{
    // The first row is chosen when the dialog appears.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (!m_sources.empty())
            SelectSource(0);
    }
    QDialog::showEvent(event);
}
