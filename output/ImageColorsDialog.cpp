/*
 * Lets the user open a picture, extracts up to a chosen number of its main colours on a worker
 * thread and hands them to the palette through callbacks. Each request names stages (load,
 * extract, preview), and a Job copies its inputs for those stages and runs them on its own
 * QThread. JobFinished, back on the window's thread, takes the results only when that job is still
 * the current one. The preview stage repaints a copy of the picture with the nearest extracted
 * colours or marks the pixels nearest the selected one, and the dialog keeps that rendering under
 * the row and options it was made with. The picture view, the colour list and the option controls
 * all lead to Request, which folds the unfinished stages of a cancelled job into the new request.
 */
#include "output/ImageColorsDialog.h"

#include "colour/Colors.h"
#include "output/PictureLoader.h"
#include "pickers/ColorDrag.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// The picture area: the picture stretched to fit, centred, with grey bars beside it.

class ImageColorsPictureView : public QWidget {
public:
    explicit ImageColorsPictureView(ImageColorsDialog* dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("pbxImage"));
        setMinimumSize(240, 200);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setCursor(Qt::CrossCursor);
    }

    // Where the picture lands inside the widget.
    QRect PictureRect() const
    {
        const QImage& source = m_dialog->SourcePicture();
        // An empty rectangle means there is no picture; paintEvent and mousePressEvent both test
        // for it.
        if (source.isNull())
            return QRect();
        // The largest size with the picture's aspect ratio that fits the widget: an 800 x 600
        // picture in a 400 x 400 widget becomes 400 x 300, which the centring below places at (0,
        // 50).
        QSize shown = source.size().scaled(size(), Qt::KeepAspectRatio);
        // At least one pixel each way, so a tiny widget never yields a zero width or height, which
        // mousePressEvent divides by.
        shown = shown.expandedTo(QSize(1, 1));
        return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor grey(128, 128, 128);
        const QRect target = PictureRect();
        // With no picture the whole widget is grey.
        if (target.isNull()) {
            painter.fillRect(rect(), grey);
            return;
        }
        // Only the bars are filled: the picture covers the rest.
        const QRegion bars = QRegion(rect()).subtracted(QRegion(target));
        for (const QRect& r : bars)
            painter.fillRect(r, grey);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // ShownPicture gives the rendered preview when an option is on and a rendering is ready;
        // otherwise it gives the loaded picture.
        painter.drawImage(target, m_dialog->ShownPicture());
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const QRect target = PictureRect();
        const QPoint p = event->position().toPoint();
        // Clicks on the grey bars are ignored.
        if (!target.contains(p))
            return;
        const QImage& source = m_dialog->SourcePicture();
        // Back to source pixels with integer multiply-divide.
        const int x = static_cast<int>(static_cast<qint64>(p.x() - target.left()) * source.width() / target.width());
        const int y = static_cast<int>(static_cast<qint64>(p.y() - target.top()) * source.height() / target.height());
        // Selects the list row whose colour is nearest that pixel; when highlighting is on, the
        // row change leads to a new rendering.
        m_dialog->SelectColorAtPixel(QPoint(x, y));
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The first press of the double click has already selected the colour under the cursor, so
        // this only switches highlighting on.
        if (event->button() == Qt::LeftButton && !m_dialog->SourcePicture().isNull())
            m_dialog->SetHighlightSelected(true);
    }

private:
    ImageColorsDialog* m_dialog;
};

// ---------------------------------------------------------------------------------------------
// The colour list: dragging a swatch out carries its colour to the palette.

class ImageColorsList : public QListWidget {
public:
    explicit ImageColorsList(QWidget* parent) : QListWidget(parent)
    {
        setObjectName(QStringLiteral("grdColors"));
        setDragEnabled(true);
        // The list starts drags but accepts no drops.
        setDragDropMode(QAbstractItemView::DragOnly);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setContextMenuPolicy(Qt::CustomContextMenu);
        setUniformItemSizes(true);
    }

protected:
    // Replaces the list's own drag with a colour drag. It carries the current item's colour, read
    // from the UserRole data that FillList stores, and names this list and the row as its origin.
    void startDrag(Qt::DropActions) override
    {
        const QListWidgetItem* item = currentItem();
        if (!item)
            return;
        ColorDrag drag;
        drag.color = item->data(Qt::UserRole).toUInt();
        drag.sourceControl = this;
        drag.sourceIndex = row(item);
        StartColorDrag(this, drag);
    }
};

// ---------------------------------------------------------------------------------------------

struct ImageColorsDialog::Job {
    // Bit set of LoadStage, ExtractStage and PreviewStage; Run performs the chosen ones in that
    // order.
    int stages = 0;
    QString fileName;
    // A copy of the dialog's picture, replaced by the loaded one when the load stage runs.
    QImage source;
    int maxColors = 8;
    // Input colours for a preview that runs without extraction; an extraction replaces them.
    std::vector<ExtractedColor> colors;
    bool apply = false;
    bool highlight = false;
    // Row whose nearest pixels take highlightColor.
    int selected = 0;
    Rgb highlightColor = 0;

    // Results.
    QImage loaded;
    // The repainted copy, valid only when previewDone is set.
    QImage display;
    bool previewDone = false;
    QString error;
    // Set by Run when it stops on a cancel request, so JobFinished discards the results.
    bool cancelled = false;

    // Shared with the window while the job runs.
    std::atomic<bool> cancel {false};
    // Progress of the current stage in thousandths, read by the window's timer while the worker
    // writes it.
    std::atomic<int> permille {0};
    std::atomic<int> phase {0}; // the stage running now

    // Clamps the fraction to 0..1 and stores it in thousandths, so 0.4567 becomes 456. It returns
    // false once cancel is set, and both ExtractColors and the painting loop take that as the
    // signal to stop.
    bool Progress(double done)
    {
        permille.store(static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000));
        return !cancel.load(std::memory_order_relaxed);
    }

    void Run()
    {
        if (stages & LoadStage) {
            phase = LoadStage;
            // Loading reports no progress, so the window shows an empty bar during this stage.
            PictureLoader::Result result = PictureLoader::LoadFile(fileName);
            if (result.image.isNull()) {
                error = result.error;
                // A failed load returns before any later stage and leaves cancelled false, so
                // JobFinished reports the error.
                return;
            }
            loaded = result.image;
            source = loaded;
        }
        // Checked between loading and extraction, so a cancel during a long load skips the
        // extraction.
        if (cancel) {
            cancelled = true;
            return;
        }
        if (stages & ExtractStage) {
            phase = ExtractStage;
            permille = 0;
            // Describes the pixels as rows of 32-bit values. The last field is the row stride in
            // 32-bit units, taken from bytesPerLine so that any padding at the end of a row is
            // stepped over.
            const PixelRows rows {reinterpret_cast<const std::uint32_t*>(source.constBits()), source.width(),
                                  source.height(), static_cast<std::ptrdiff_t>(source.bytesPerLine() / 4)};
            auto result = ExtractColors(rows, maxColors, [this](double done) { return Progress(done); });
            // An empty result means the progress callback asked the extraction to stop.
            if (!result) {
                cancelled = true;
                return;
            }
            colors = std::move(*result);
        }
        // Painting runs only when an option needs it and there are colours to map pixels to.
        if ((stages & PreviewStage) && (apply || highlight) && !colors.empty()) {
            phase = PreviewStage;
            permille = 0;
            std::vector<Rgb> palette;
            for (const ExtractedColor& c : colors)
                palette.push_back(c.color);
            // The same kind of lookup that JobFinished builds from the same colours for m_lookup,
            // so a click on a pixel selects the row its preview colour came from.
            NearestColorLookup lookup(palette);
            // The painting works on a copy, which leaves source unchanged.
            display = source.copy();
            const QRgb mark = qRgb(GetRValue(highlightColor), GetGValue(highlightColor), GetBValue(highlightColor));
            std::vector<QRgb> nearest;
            for (Rgb c : palette)
                nearest.push_back(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            for (int y = 0; y < display.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(display.scanLine(y));
                for (int x = 0; x < display.width(); ++x) {
                    const QRgb p = row[x];
                    const int index = lookup.NearestIndex(qRed(p), qGreen(p), qBlue(p));
                    // Highlighting wins over applying. Pixels nearest the selected colour take the
                    // mark. Other pixels become their nearest colour only when apply is on, and
                    // otherwise keep their own value.
                    if (highlight && index == selected)
                        row[x] = mark;
                    else if (apply)
                        row[x] = nearest[static_cast<std::size_t>(index)];
                }
                // Progress is counted by rows: after row 49 of a 200-row picture the bar reads
                // 250. A cancel stops before the next row and leaves previewDone false.
                if (!Progress(static_cast<double>(y + 1) / display.height())) {
                    cancelled = true;
                    return;
                }
            }
            previewDone = true;
        }
    }
};

// ---------------------------------------------------------------------------------------------

namespace {

// A square of the colour with a one-pixel black border drawn just inside its edge. The list items,
// the highlight menu and the highlight button all use it.
QIcon SwatchIcon(Rgb color, int edge)
{
    QPixmap pixmap(edge, edge);
    pixmap.fill(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, edge - 1, edge - 1);
    return QIcon(pixmap);
}

} // namespace

const std::vector<std::pair<QString, Rgb>>& ImageColorsDialog::HighlightChoices()
{
    // Built once on the first call and kept for the rest of the program.
    static const std::vector<std::pair<QString, Rgb>> choices = {
        {QStringLiteral("红"), RGB(255, 0, 0)},       {QStringLiteral("橙色"), RGB(255, 128, 0)},
        {QStringLiteral("黄色"), RGB(255, 255, 0)},   {QStringLiteral("黄绿色"), RGB(128, 255, 0)},
        {QStringLiteral("绿色"), RGB(0, 255, 0)},     {QStringLiteral("青色"), RGB(0, 255, 255)},
        {QStringLiteral("中蓝色"), RGB(0, 128, 255)}, {QStringLiteral("蓝色"), RGB(0, 0, 255)},
        {QStringLiteral("蓝紫色"), RGB(128, 0, 255)}, {QStringLiteral("品红"), RGB(255, 0, 255)},
        {QStringLiteral("紫色"), RGB(255, 0, 128)},
    };
    return choices;
}

ImageColorsDialog::ImageColorsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageExtract"));
    setWindowTitle(QStringLiteral("Import Colors From Image"));
    // Modeless, so the palette window stays usable while colours are dragged out of the list.
    setModal(false);
    BuildUi();
    resize(760, 520);
}

ImageColorsDialog::~ImageColorsDialog()
{
    // Flags the current job to stop, then waits for every thread still listed before deleting it,
    // so no worker is left running once the dialog is gone.
    if (m_job)
        m_job->cancel = true;
    for (QThread* thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void ImageColorsDialog::BuildUi()
{
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    m_view = new ImageColorsPictureView(this);
    columns->addWidget(m_view, 1);

    auto* side = new QVBoxLayout;
    columns->addLayout(side);

    m_openButton = new QPushButton(QStringLiteral("&Open..."), this);
    m_openButton->setObjectName(QStringLiteral("btnOpen"));
    connect(m_openButton, &QPushButton::clicked, this, [this] { OpenPicture(); });
    side->addWidget(m_openButton);

    m_maxLabel = new QLabel(this);
    m_maxLabel->setObjectName(QStringLiteral("lblMaxColors"));
    side->addWidget(m_maxLabel);
    m_maxSlider = new QSlider(Qt::Horizontal, this);
    m_maxSlider->setObjectName(QStringLiteral("ptbMaxColors"));
    m_maxSlider->setAccessibleName(QStringLiteral("Max colors"));
    // The slider goes from 4 to 64 colours; the default of 8 matches the Job's own default.
    m_maxSlider->setRange(4, 64);
    m_maxSlider->setValue(8);
    m_maxSlider->setPageStep(4);
    m_maxLabel->setBuddy(m_maxSlider);
    // A new count means a new extraction. Request drops the paint stage again when neither view
    // option is on.
    connect(m_maxSlider, &QSlider::valueChanged, this, [this] {
        UpdateMaxLabel();
        if (HasPicture())
            Request(ExtractStage | PreviewStage);
    });
    side->addWidget(m_maxSlider);
    UpdateMaxLabel();

    auto* viewRow = new QHBoxLayout;
    // The three modes are indexed 0 to 2, the same indices SetViewMode and FillList use.
    const char* const viewNames[3] = {"View as List", "View as Compact List", "View as Thumbnails"};
    const char* const viewGlyphs[3] = {"☰", "≡", "▦"};
    for (int i = 0; i < 3; ++i) {
        m_viewButtons[i] = new QToolButton(this);
        m_viewButtons[i]->setText(QString::fromUtf8(viewGlyphs[i]));
        m_viewButtons[i]->setToolTip(QLatin1String(viewNames[i]));
        m_viewButtons[i]->setAccessibleName(QLatin1String(viewNames[i]));
        m_viewButtons[i]->setCheckable(true);
        // Auto-exclusive, so only one view button is checked at a time.
        m_viewButtons[i]->setAutoExclusive(true);
        connect(m_viewButtons[i], &QToolButton::clicked, this, [this, i] { SetViewMode(i); });
        viewRow->addWidget(m_viewButtons[i]);
    }
    viewRow->addStretch(1);
    side->addLayout(viewRow);

    m_list = new ImageColorsList(this);
    // A new row affects the picture only when its pixels are highlighted; Request skips the
    // painting when the cached rendering already matches the row.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (HighlightSelected())
            Request(PreviewStage);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AddColorToPalette(m_list->row(item)); });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &ImageColorsDialog::ShowListMenu);
    side->addWidget(m_list, 1);

    m_applyCheck = new QCheckBox(QStringLiteral("A&pply palette"), this);
    m_applyCheck->setObjectName(QStringLiteral("ckApplyPalette"));
    connect(m_applyCheck, &QCheckBox::toggled, this, [this] { ViewOptionsChanged(); });
    side->addWidget(m_applyCheck);

    auto* highlightRow = new QHBoxLayout;
    m_highlightCheck = new QCheckBox(QStringLiteral("&Hilight selected color"), this);
    m_highlightCheck->setObjectName(QStringLiteral("ckHilight"));
    connect(m_highlightCheck, &QCheckBox::toggled, this, [this] { ViewOptionsChanged(); });
    highlightRow->addWidget(m_highlightCheck, 1);
    m_highlightButton = new QToolButton(this);
    m_highlightButton->setObjectName(QStringLiteral("btnHilightColor"));
    m_highlightButton->setToolTip(QStringLiteral("Hilight color"));
    m_highlightButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_highlightButton);
    const int edge = std::max(8, menu->fontMetrics().height() + 4 - 4);
    for (const auto& [caption, color] : HighlightChoices()) {
        // A plain copy of the colour for the lambda to capture.
        const Rgb value = color;
        menu->addAction(SwatchIcon(value, edge), caption, this, [this, value] { SetHighlightColor(value); });
    }
    m_highlightButton->setMenu(menu);
    highlightRow->addWidget(m_highlightButton);
    side->addLayout(highlightRow);
    UpdateHighlightButton();

    m_addAllButton = new QPushButton(QStringLiteral("Add colors to palette"), this);
    m_addAllButton->setObjectName(QStringLiteral("btnAddAll"));
    m_addAllButton->setToolTip(QStringLiteral("Add All Colors to Palette"));
    connect(m_addAllButton, &QPushButton::clicked, this, &ImageColorsDialog::AddAllColorsToPalette);
    side->addWidget(m_addAllButton);
    m_addNewButton = new QPushButton(QStringLiteral("Add colors to new palette"), this);
    m_addNewButton->setObjectName(QStringLiteral("btnAddAllNew"));
    m_addNewButton->setToolTip(QStringLiteral("Add All colors to New Palette"));
    connect(m_addNewButton, &QPushButton::clicked, this, &ImageColorsDialog::AddAllColorsToNewPalette);
    side->addWidget(m_addNewButton);

    // Status line: what runs, its progress and the way to stop it; then Help and Close.
    auto* status = new QHBoxLayout;
    m_statusLabel = new QLabel(this);
    status->addWidget(m_statusLabel, 1);
    m_progress = new QProgressBar(this);
    // The range matches the job's thousandths.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(200);
    m_progress->hide();
    status->addWidget(m_progress);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancelWork"));
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &ImageColorsDialog::CancelWork);
    status->addWidget(m_cancelButton);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    connect(help, &QPushButton::clicked, this, [this] {
        if (onHelp)
            onHelp(5000);
    });
    status->addWidget(help);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    status->addWidget(close);
    outer->addLayout(status);

    m_progressTimer = new QTimer(this);
    // Polls the job every 50 ms. The worker only writes atomics, so only this thread touches the
    // widgets.
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, &ImageColorsDialog::UpdateProgress);

    // Starts in the compact list; SetViewMode also fills the still empty list, which disables both
    // add buttons.
    SetViewMode(1);
    FillList();
}

// --- Picture and extraction ----------------------------------------------------------------

bool ImageColorsDialog::OpenPicture()
{
    // When the askPictureFile hook is set, it replaces the file dialog and receives a filter in
    // the "description|pattern" form. An empty name means the user chose nothing.
    const QString fileName = askPictureFile ? askPictureFile(QStringLiteral("Image files|*.bmp;*.jpg;*.png"))
                                            : QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(),
                                                                           PictureLoader::FileDialogFilter());
    if (fileName.isEmpty())
        return false;
    LoadPicture(fileName);
    return true;
}

void ImageColorsDialog::LoadPicture(const QString& fileName)
{
    // Kept until the job that loads it ends; StartJob passes it on to that job.
    m_pendingFile = fileName;
    // Loading always re-extracts. No preview is requested because the view options go off for a
    // new picture.
    Request(LoadStage | ExtractStage);
}

void ImageColorsDialog::Request(int stages)
{
    // The running job's results are dropped when it is cancelled, so its unfinished work
    // joins the new request.
    if (m_job) {
        // For example, a request for PreviewStage while a job with ExtractStage | PreviewStage is
        // running becomes ExtractStage | PreviewStage, so the half-done extraction is redone.
        stages |= m_job->stages;
        m_job->cancel = true;
        // Once m_job no longer points to the old job, JobFinished ignores it when its thread ends.
        m_job.reset();
    }
    // With no picture and nothing to load, there is nothing to extract or paint.
    if (!(stages & LoadStage) && m_source.isNull())
        return;
    // A new picture shows as it is: both view options go off.
    if (stages & LoadStage) {
        // The flag keeps the two toggles from calling ViewOptionsChanged and starting requests of
        // their own.
        m_updatingOptions = true;
        m_applyCheck->setChecked(false);
        m_highlightCheck->setChecked(false);
        m_updatingOptions = false;
        // A rendering of the previous picture must not be shown over the new one.
        DropDisplay();
    }
    if (stages & PreviewStage) {
        // No selection (-1) counts as row 0, the same as in StartJob.
        const int selected = std::max(0, SelectedIndex());
        const bool needed = ApplyPalette() || HighlightSelected();
        // The cached rendering is reused only when it was made for the same row and options and
        // the colours are not about to change.
        const bool sameKey = m_keyIndex == selected && m_keyApply == ApplyPalette() &&
                             m_keyHighlight == HighlightSelected() && !m_display.isNull();
        if (!needed || (sameKey && !(stages & (LoadStage | ExtractStage))))
            stages &= ~PreviewStage;
    }
    if (stages == 0)
        return;
    StartJob(stages);
}

void ImageColorsDialog::StartJob(int stages)
{
    // The job gets its own copy of every input, so later changes in the dialog cannot reach the
    // worker. Shared ownership keeps the job alive for both the thread and the finished handler.
    auto job = std::make_shared<Job>();
    job->stages = stages;
    job->fileName = m_pendingFile;
    job->source = m_source;
    job->maxColors = MaxColors();
    job->colors = m_colors;
    job->apply = ApplyPalette();
    job->highlight = HighlightSelected();
    job->selected = std::max(0, SelectedIndex());
    job->highlightColor = m_highlightColor;
    m_job = job;

    // The thread holds the job as well, so cancelling it and dropping m_job never frees it while
    // the worker is still using it.
    QThread* thread = QThread::create([job] { job->Run(); });
    m_threads.push_back(thread);
    // Runs on this window's thread after the worker ends. It removes the thread from the list the
    // destructor waits on, deletes the thread later, and then passes on the results.
    connect(thread, &QThread::finished, this, [this, thread, job] {
        m_threads.erase(std::remove(m_threads.begin(), m_threads.end(), thread), m_threads.end());
        thread->deleteLater();
        JobFinished(job);
    });
    thread->start(QThread::LowPriority);

    m_progress->setValue(0);
    m_progress->show();
    m_cancelButton->show();
    m_statusLabel->clear();
    m_progressTimer->start();
    // Sets the label at once instead of waiting for the first timer tick.
    UpdateProgress();
}

void ImageColorsDialog::UpdateProgress()
{
    if (!m_job)
        return;
    const int phase = m_job->phase.load();
    // The phase is the stage Run has reached; a zero phase, before Run sets one, reads as
    // extracting.
    m_statusLabel->setText(phase == LoadStage       ? QStringLiteral("Loading picture...")
                           : phase == PreviewStage ? QStringLiteral("Painting the picture...")
                                                   : QStringLiteral("Extracting colors..."));
    m_progress->setValue(phase == LoadStage ? 0 : m_job->permille.load());
}

void ImageColorsDialog::CancelWork()
{
    if (!m_job)
        return;
    // Only sets the flag and keeps m_job, so JobFinished still runs for this job and reports it as
    // cancelled.
    m_job->cancel = true;
}

bool ImageColorsDialog::WaitUntilIdle(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    // Runs the event loop so the finished handlers can run. It returns true when no job is
    // pending, even if the thread of a replaced job is still ending when the time runs out.
    while ((m_job || !m_threads.empty()) && timer.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_job;
}

void ImageColorsDialog::JobFinished(std::shared_ptr<Job> job)
{
    if (job != m_job)
        return; // replaced by a newer request: its results are stale
    m_job.reset();
    m_progressTimer->stop();
    m_progress->hide();
    m_cancelButton->hide();
    m_statusLabel->clear();

    if (!job->error.isEmpty()) {
        // A failed load drops the pending name; the earlier picture and colours stay.
        m_pendingFile.clear();
        ShowError(job->error);
        // Without any picture there is nothing to show: the window goes until the next try.
        if (m_source.isNull())
            hide();
        return;
    }
    // Both flags count: a cancel can arrive after Run has finished all its work, and those results
    // are dropped too.
    if (job->cancelled || job->cancel) {
        m_pendingFile.clear();
        m_statusLabel->setText(QStringLiteral("Cancelled."));
        return;
    }
    if (job->stages & LoadStage) {
        m_source = job->loaded;
        m_pendingFile.clear();
    }
    if (job->stages & ExtractStage) {
        // Only an extraction replaces the colours, and with them the lookup used for clicks on the
        // picture.
        m_colors = std::move(job->colors);
        std::vector<Rgb> palette;
        for (const ExtractedColor& c : m_colors)
            palette.push_back(c.color);
        m_lookup = std::make_unique<NearestColorLookup>(palette);
        FillList();
    }
    if (job->previewDone) {
        // The rendering is stored with the row and options it was made for; Request compares these
        // before it paints again.
        m_display = job->display;
        m_keyIndex = job->selected;
        m_keyApply = job->apply;
        m_keyHighlight = job->highlight;
    }
    m_view->update();
    // What changed while the job ran (a tick, a new selection) may need another rendering.
    if ((ApplyPalette() || HighlightSelected()) && !m_colors.empty())
        Request(PreviewStage);
}

QImage ImageColorsDialog::ShownPicture() const
{
    // Falls back to the plain picture while no rendering exists, for example while the first one
    // is still being painted.
    if ((ApplyPalette() || HighlightSelected()) && !m_display.isNull())
        return m_display;
    return m_source;
}

void ImageColorsDialog::DropDisplay()
{
    m_display = QImage();
    // No row has the index -1, so the next preview always renders.
    m_keyIndex = -1;
    m_keyApply = false;
    m_keyHighlight = false;
}

void ImageColorsDialog::ViewOptionsChanged()
{
    // Ignores the toggles that Request makes itself while it resets the options for a new picture.
    if (m_updatingOptions)
        return;
    // With both options off the rendering is dropped at once, because no job is needed to show the
    // plain picture.
    if (!ApplyPalette() && !HighlightSelected()) {
        DropDisplay();
        m_view->update();
        return;
    }
    Request(PreviewStage);
}

// --- The list ------------------------------------------------------------------------------

QStringList ImageColorsDialog::Captions() const
{
    // A 64-bit sum, so pixel counts from very large pictures do not overflow.
    std::uint64_t total = 0;
    for (const ExtractedColor& c : m_colors)
        total += c.pixels;
    QStringList captions;
    for (const ExtractedColor& c : m_colors)
        captions << (total == 0 ? QStringLiteral("%1 pixels").arg(c.pixels) : ColorShareCaption(c.pixels, total));
    return captions;
}

void ImageColorsDialog::FillList()
{
    const int selected = m_list->currentRow();
    // Signals are blocked while the list is rebuilt, so clearing and refilling it does not fire
    // currentRowChanged and start previews.
    const QSignalBlocker block(m_list);
    m_list->clear();
    const QStringList captions = Captions();
    // Icon edges of 32, 16 and 23 pixels for the list, the compact list and the thumbnails.
    const int edge = m_viewMode == 0 ? 32 : m_viewMode == 1 ? 16 : 23;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        const ExtractedColor& c = m_colors[i];
        auto* item = new QListWidgetItem(SwatchIcon(c.color, edge),
                                         m_viewMode == 2 ? QString()
                                                         : QStringLiteral("%1   %2").arg(ColorToFullHex(c.color, true),
                                                                                          captions[static_cast<int>(i)]));
        // The colour stored here is what startDrag reads back.
        item->setData(Qt::UserRole, static_cast<uint>(c.color));
        item->setToolTip(QStringLiteral("%1  %2 (%3 pixels)")
                             .arg(ColorToFullHex(c.color, true), captions[static_cast<int>(i)])
                             .arg(c.pixels));
        // In the list modes, width -1 leaves the width to the list; each thumbnail fills one 27 x
        // 27 grid cell.
        item->setSizeHint(m_viewMode == 0 ? QSize(-1, 36) : m_viewMode == 1 ? QSize(-1, 20) : QSize(27, 27));
        m_list->addItem(item);
    }
    // The selection stays when it is still valid.
    if (selected >= 0 && selected < m_list->count())
        m_list->setCurrentRow(selected);
    const bool any = !m_colors.empty();
    // Both add buttons need at least one colour.
    m_addAllButton->setEnabled(any);
    m_addNewButton->setEnabled(any);
}

void ImageColorsDialog::SetViewMode(int mode)
{
    // Out-of-range modes are clamped, so m_viewButtons is never indexed past its three entries.
    m_viewMode = std::clamp(mode, 0, 2);
    m_viewButtons[m_viewMode]->setChecked(true);
    const int frame = 2 * m_list->frameWidth();
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Six thumbnails of 27 x 27 across; the lists take the same width less a scroll bar.
    m_list->setFixedWidth(6 * 27 + frame + scroll + 2);
    if (m_viewMode == 2) {
        m_list->setViewMode(QListView::IconMode);
        m_list->setGridSize(QSize(27, 27));
        m_list->setIconSize(QSize(23, 23));
        m_list->setMovement(QListView::Static);
        m_list->setResizeMode(QListView::Adjust);
        m_list->setSpacing(0);
    } else {
        m_list->setViewMode(QListView::ListMode);
        // An empty size removes the grid that the thumbnail mode set.
        m_list->setGridSize(QSize());
        m_list->setIconSize(m_viewMode == 0 ? QSize(32, 32) : QSize(16, 16));
    }
    FillList();
}

int ImageColorsDialog::SelectedIndex() const
{
    return m_list->currentRow();
}

void ImageColorsDialog::SetSelectedIndex(int index)
{
    m_list->setCurrentRow(index);
}

void ImageColorsDialog::SelectColorAtPixel(QPoint sourcePixel)
{
    // Needs an extraction (m_lookup) and a point inside the picture; any other point is ignored.
    if (!m_lookup || m_source.isNull() || !m_source.rect().contains(sourcePixel))
        return;
    // Reads the loaded picture rather than the rendering, so a highlighted pixel still maps to its
    // own colour.
    const QRgb p = m_source.pixel(sourcePixel);
    const int index = m_lookup->NearestIndex(qRed(p), qGreen(p), qBlue(p));
    if (index >= 0)
        SetSelectedIndex(index);
}

void ImageColorsDialog::ShowListMenu(const QPoint& pos)
{
    QListWidgetItem* item = m_list->itemAt(pos);
    if (!item)
        return;
    const int index = m_list->row(item);
    QMenu menu(this);
    // The row is captured when the menu opens, so the action adds the colour that was clicked.
    menu.addAction(QStringLiteral("Add Color to Palette"), this, [this, index] { AddColorToPalette(index); });
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

// --- Options -------------------------------------------------------------------------------

int ImageColorsDialog::MaxColors() const
{
    return m_maxSlider->value();
}

void ImageColorsDialog::SetMaxColors(int value)
{
    // setValue fires the slider's valueChanged handler, which re-extracts when there is a picture;
    // QSlider keeps the value within 4 to 64.
    m_maxSlider->setValue(value);
}

void ImageColorsDialog::UpdateMaxLabel()
{
    m_maxLabel->setText(QStringLiteral("最多颜色: %1").arg(m_maxSlider->value()));
}

bool ImageColorsDialog::ApplyPalette() const
{
    return m_applyCheck->isChecked();
}

void ImageColorsDialog::SetApplyPalette(bool on)
{
    m_applyCheck->setChecked(on);
}

bool ImageColorsDialog::HighlightSelected() const
{
    return m_highlightCheck->isChecked();
}

void ImageColorsDialog::SetHighlightSelected(bool on)
{
    m_highlightCheck->setChecked(on);
}

void ImageColorsDialog::SetHighlightColor(Rgb color)
{
    // Only the low 24 bits are kept, the three colour channels.
    m_highlightColor = color & 0xFFFFFF;
    UpdateHighlightButton();
    m_keyIndex = -1; // forces a new rendering
    // A new rendering is requested only while highlighting is shown.
    if (HighlightSelected())
        Request(PreviewStage);
}

void ImageColorsDialog::UpdateHighlightButton()
{
    m_highlightButton->setIcon(SwatchIcon(m_highlightColor, 14));
}

// --- Handing colours to the document -------------------------------------------------------

void ImageColorsDialog::AddAllColorsToPalette()
{
    // Nothing happens when no one receives the colours.
    if (!onAddColor)
        return;
    if (onAddBegin)
        onAddBegin();
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        onAddColor(m_colors[i].color, i + 1 == m_colors.size());
    if (onAddEnd)
        onAddEnd();
}

void ImageColorsDialog::AddAllColorsToNewPalette()
{
    // No new palette is created when there are no colours to put in it.
    if (!onAddColor || m_colors.empty())
        return;
    if (onAddBegin)
        onAddBegin();
    if (onNewPalette)
        onNewPalette(QString());
    // The inner call brackets the colours with its own begin and end calls, inside the pair made
    // here.
    AddAllColorsToPalette();
    if (onAddEnd)
        onAddEnd();
}

void ImageColorsDialog::AddColorToPalette(int index)
{
    if (!onAddColor || index < 0 || index >= static_cast<int>(m_colors.size()))
        return;
    // A single colour is always passed as the last one.
    onAddColor(m_colors[static_cast<std::size_t>(index)].color, true);
}

// --- Messages and settings -----------------------------------------------------------------

void ImageColorsDialog::ShowError(const QString& text)
{
    // Stored even when the showError hook handles the message.
    m_lastError = text;
    if (showError) {
        showError(text);
        return;
    }
    QString shown = text;
    // Windows line breaks become plain "\n" before the message box shows the text.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The box is parented to the dialog while it is visible; when the dialog is hidden, for
    // example after a failed first load, the parent window carries the box.
    QMessageBox::warning(isVisible() ? static_cast<QWidget*>(this) : parentWidget(), windowTitle(), shown);
}

QString ImageColorsDialog::SettingsGroup() const
{
    // Splits the key on either slash. When its first three parts equal the fixed root, those parts
    // are dropped, so that root followed by "\Forms\Extract" gives the group "Forms/Extract".
    QStringList parts = m_settingsKey.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    const QStringList root {QStringLiteral("Software"), QStringLiteral("Brightfold"), QStringLiteral("Korvel4")};
    if (parts.size() >= root.size() && parts.mid(0, root.size()) == root)
        parts = parts.mid(root.size());
    return parts.join(QLatin1Char('/'));
}

void ImageColorsDialog::LoadSettings()
{
    const QString group = SettingsGroup();
    // Nothing is read without a key or without the openSettings hook.
    if (group.isEmpty() || !openSettings)
        return;
    const std::unique_ptr<QSettings> store = openSettings();
    if (!store)
        return;
    store->beginGroup(group);
    bool okW = false, okH = false;
    const int w = store->value(QStringLiteral("ClientWidth")).toInt(&okW);
    const int h = store->value(QStringLiteral("ClientHeight")).toInt(&okH);
    // Only a width and height that parse as numbers and are positive are used, and never below the
    // layout's minimum size.
    if (okW && okH && w > 0 && h > 0)
        resize(std::max(w, minimumSizeHint().width()), std::max(h, minimumSizeHint().height()));
    const QString hex = store->value(QStringLiteral("HighlightColor")).toString().trimmed();
    static const QRegularExpression sixHex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    // Only exactly six hex digits are accepted; anything else keeps the current highlight colour.
    if (sixHex.match(hex).hasMatch())
        SetHighlightColor(HexToColor(hex, RGB(192, 192, 192)));
}

void ImageColorsDialog::SaveSettings()
{
    const QString group = SettingsGroup();
    if (group.isEmpty() || !openSettings)
        return;
    const std::unique_ptr<QSettings> store = openSettings();
    if (!store)
        return;
    store->beginGroup(group);
    store->setValue(QStringLiteral("ClientHeight"), height());
    store->setValue(QStringLiteral("ClientWidth"), width());
    // Written as six uppercase hex digits, so RGB(255, 128, 0) gives "FF8000", the form
    // LoadSettings accepts.
    store->setValue(QStringLiteral("HighlightColor"),
                    QString::asprintf("%.2X%.2X%.2X", GetRValue(m_highlightColor), GetGValue(m_highlightColor),
                                      GetBValue(m_highlightColor)));
    store->endGroup();
}

void ImageColorsDialog::showEvent(QShowEvent* event)
{
    // Settings are loaded only for shows the program makes, not for spontaneous ones that come
    // from the window system.
    if (!event->spontaneous())
        LoadSettings();
    QDialog::showEvent(event);
}

void ImageColorsDialog::done(int result)
{
    // Saved first, while the size and colour are still those of the session that is ending.
    SaveSettings();
    // Closing only hides the window: the next showing starts with the plain picture.
    SetApplyPalette(false);
    SetHighlightSelected(false);
    QDialog::done(result);
}
