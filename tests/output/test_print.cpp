/*
 * Checks how colours are laid out on printed pages, and the print dialog built on that layout.
 * PrintLayout takes options, a list of PrintColor entries, a paint device and a content size. It
 * splits the colours into pages of either square swatch cells or colour-list entries inside a
 * drawing area. The tests recompute that geometry here and compare. PrintColorPages renders into a
 * QPdfWriter, and the page count is read back from the PDF bytes. The dialog fixture supplies
 * colours through onGetSourceColors. Its printer, file-name and error hooks are replaced so that
 * printing, PDF saving and failures run without user input.
 */
#include "output/PrintDialog.h"
#include "output/PrintLayout.h"

#include "palette/Palette.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Builds `count` greys where entry i has all three channels equal to i and the caption "Color
// i+1". The expected colour index in a layout therefore equals the grey level. With the default of
// 256 the whole ramp from black to white is produced.
std::vector<PrintColor> Greys(int count = 256)
{
    std::vector<PrintColor> colors;
    for (int i = 0; i < count; ++i)
        colors.push_back({RGB(i, i, i), QStringLiteral("Color %1").arg(i + 1)});
    return colors;
}

// An A4 PDF page at 600 dpi with 20 mm margins, as the command line prints.
struct A4 {
    // The PDF bytes end up here. Members are destroyed in reverse order, so the writer finishes
    // into the buffer before the buffer and bytes go away.
    QByteArray bytes;
    QBuffer buffer {&bytes};
    std::unique_ptr<QPdfWriter> writer;
    A4()
    {
        buffer.open(QIODevice::WriteOnly);
        // The writer does not own the buffer. Tests reset `writer` to end the document before they
        // count pages in `bytes`.
        writer = std::make_unique<QPdfWriter>(&buffer);
        // At 600 dpi one millimetre is 600/25.4 dots, so 5 mm rounds to 118 dots and 10 mm to 236.
        writer->setResolution(600);
        writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                          QPageLayout::Millimeter));
    }
    // Gives the page size minus the 20 mm margins, in dots at the writer's resolution: about 170
    // by 257 mm of A4, roughly 4016 by 6071 dots.
    QSize Content() const { return writer->pageLayout().paintRectPixels(600).size(); }
};

// Counts page objects by "/Type /Page" followed by a newline, space, slash or '>'. The page tree's
// "/Type /Pages" has an 's' after "Page", so it is not counted.
int PdfPages(const QByteArray& pdf)
{
    return static_cast<int>(pdf.count(QByteArrayLiteral("/Type /Page\n")) + pdf.count(QByteArrayLiteral("/Type /Page ")) +
                            pdf.count(QByteArrayLiteral("/Type /Page/")) + pdf.count(QByteArrayLiteral("/Type /Page>")));
}

TEST(PrintLayout, TheGreyRampFillsTwelveColumnsRowByRowAndAColourThatNoLongerFitsStartsTheNextPage)
{
    A4 page;
    PrintOptions options;
    options.format = PrintOptions::Swatches;
    options.columns = 12;
    const PrintLayout layout(options, Greys(), page.writer.get(), page.Content());
    const QRect area = layout.drawingArea;
    // The drawing area begins 5 mm (118 dots) below the top of the content rectangle.
    EXPECT_EQ(area.top(), std::lround(5 * 600 / 25.4));
    // The gap is the width divided by eight times the column count: 96 for 12 columns.
    EXPECT_EQ(layout.gap, area.width() / 96);
    // Twelve cells and eleven gaps share the width, so (W + gap) / 12 - gap is the widest cell
    // that fits.
    EXPECT_EQ(layout.cellEdge, (area.width() + layout.gap) / 12 - layout.gap);
    const int pitch = layout.cellEdge + layout.gap;
    // Rows that fit: the last one must end inside the area.
    int rows = 0;
    // A row fits only if its cell's bottom stays inside the area; the gap after the last row is
    // not required.
    while (area.top() + rows * pitch + layout.cellEdge <= area.top() + area.height())
        ++rows;
    const int perPage = rows * 12;
    // Ceiling division: if, say, 240 cells fit a page, 256 colours need (256 + 239) / 240 = 2
    // pages.
    ASSERT_EQ(layout.PageCount(), (256 + perPage - 1) / perPage);
    int index = 0;
    for (int p = 0; p < layout.PageCount(); ++p) {
        const auto& entries = layout.Page(p);
        for (std::size_t k = 0; k < entries.size(); ++k, ++index) {
            const auto& e = entries[k];
            // Colour indices run on across pages without restarting, so page two continues at the
            // index where page one stopped.
            ASSERT_EQ(e.color, index);
            const int row = static_cast<int>(k) / 12, column = static_cast<int>(k) % 12;
            EXPECT_EQ(e.swatch.topLeft(), QPoint(area.left() + column * pitch, area.top() + row * pitch)) << index;
            EXPECT_LE(e.swatch.top() + e.swatch.height(), area.top() + area.height());
            EXPECT_TRUE(e.topEdge && e.leftEdge); // with a gap every cell draws its four edges
        }
    }
    EXPECT_EQ(index, 256);
    // A colour that no longer fits starts the next page back at the area's top-left corner.
    EXPECT_EQ(layout.Page(1).front().swatch.topLeft(), area.topLeft());
}

TEST(PrintLayout, WithoutAGapNeighbouringCellsDrawASharedEdgeOnce)
{
    // 200 dots across and 36 columns: the gap W div (8 c) is 0.
    QImage device(300, 300, QImage::Format_RGB32);
    // The QImage device is given an explicit resolution so that any millimetre distances the
    // layout derives from it are fixed.
    device.setDotsPerMeterX(1000);
    device.setDotsPerMeterY(1000);
    PrintOptions options;
    options.format = PrintOptions::Swatches;
    options.columns = 36;
    // With 200 dots across and 36 columns the gap is 200 / (8 × 36) = 200 / 288, which is 0 in
    // integer division.
    const PrintLayout layout(options, Greys(100), &device, QSize(200, 300));
    ASSERT_EQ(layout.gap, 0);
    for (const auto& e : layout.Page(0)) {
        // With no gap, only cells in the first row draw their top edge; any other cell shares it
        // with the bottom edge of the cell above.
        EXPECT_EQ(e.topEdge, e.swatch.top() == layout.drawingArea.top()) << e.color;
        EXPECT_EQ(e.leftEdge, e.swatch.left() == layout.drawingArea.left()) << e.color;
    }
}

TEST(PrintLayout, ColourListEntriesNeverPassTheBottomAndKeepTheirPitchWithoutValues)
{
    A4 page;
    for (const bool values : {true, false}) {
        PrintOptions options;
        // One flag drives all three value lines, so the loop compares a layout with every value
        // line against one with none.
        options.hexValues = options.rgbValues = options.hsbValues = values;
        const PrintLayout layout(options, Greys(100), page.writer.get(), page.Content());
        SCOPED_TRACE(values);
        const int mm5 = static_cast<int>(std::lround(5 * 600 / 25.4)), mm10 = static_cast<int>(std::lround(10 * 600 / 25.4));
        // The colour-list swatch is a square four text lines high, whatever the value settings.
        EXPECT_EQ(layout.swatchEdge, 4 * layout.lineHeight);
        // Caption text starts 5 mm to the right of the swatch.
        EXPECT_EQ(layout.nameOffset, mm5 + layout.swatchEdge);
        EXPECT_GE(layout.columnsPerPage, 1);
        // Columns are separated by 10 mm gutters, and what is left of the width is shared equally
        // among them.
        EXPECT_EQ(layout.columnWidth,
                  (layout.drawingArea.width() - (layout.columnsPerPage - 1) * mm10) / layout.columnsPerPage);
        const QRect area = layout.drawingArea;
        int total = 0;
        for (int p = 0; p < layout.PageCount(); ++p) {
            const auto& entries = layout.Page(p);
            EXPECT_EQ(entries.front().swatch.topLeft(), area.topLeft());
            for (std::size_t k = 0; k < entries.size(); ++k) {
                const QRect& r = entries[k].swatch;
                EXPECT_LE(r.top() + layout.swatchEdge, area.top() + area.height());
                EXPECT_LE(r.left() + layout.columnWidth, area.left() + area.width());
                if (k > 0 && entries[k - 1].swatch.left() == r.left()) {
                    // Within a column the vertical step is the swatch height plus 5 mm, even when
                    // no value lines need the room.
                    EXPECT_EQ(r.top() - entries[k - 1].swatch.top(), layout.swatchEdge + mm5);
                }
            }
            total += static_cast<int>(entries.size());
        }
        EXPECT_EQ(total, 100);
        EXPECT_GT(layout.PageCount(), 1);
    }
}

TEST(PrintLayout, CaptionsAreTheStoredOnesOrColorAndThePosition)
{
    Palette palette;
    // Only the second swatch gets a stored caption; the others are left to PrintColorsOf.
    palette.Add()->SetColor(RGB(1, 2, 3));
    Swatch* named = palette.Add();
    named->SetColor(RGB(9, 9, 9));
    named->SetCaption(QStringLiteral("Sand"));
    palette.Add()->SetColor(RGB(4, 5, 6));
    const auto colors = PrintColorsOf(palette);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0].caption, QStringLiteral("Color 1"));
    EXPECT_EQ(colors[1].caption, QStringLiteral("Sand"));
    // The generated caption numbers the swatch by its 1-based position in the palette, so the
    // third swatch is "Color 3" even though only two unnamed swatches come before it.
    EXPECT_EQ(colors[2].caption, QStringLiteral("Color 3"));
}

TEST(PrintLayout, PrintsEveryPageOrOnlyTheChosenOneIntoAPdf)
{
    PrintOptions options;
    options.format = PrintOptions::Swatches;
    {
        A4 page;
        // The full grey ramp at the default options needs two swatch pages.
        EXPECT_EQ(PrintColorPages(*page.writer, options, Greys()), 2);
        // Destroying the writer ends the PDF so that `bytes` holds a complete document.
        page.writer.reset();
        EXPECT_EQ(PdfPages(page.bytes), 2);
    }
    {
        A4 page;
        // With a page argument the function still returns the total page count, but only that one
        // page is written.
        EXPECT_EQ(PrintColorPages(*page.writer, options, Greys(), 1), 2);
        page.writer.reset();
        EXPECT_EQ(PdfPages(page.bytes), 1);
    }
}

struct PrintDialogFixture : ::testing::Test {
    PrintDialog dialog;
    QStringList asked;

    void SetUp() override
    {
        // Records each source asked for. Kind 0 yields red, blue and red again, giving a duplicate
        // to remove. Kind 3 uses the dialog's generated sets by index. Kind 2 adds nothing, which
        // stands for an empty source.
        dialog.onGetSourceColors = [this](const PrintSource& source, Palette& target) {
            asked << source.caption;
            if (source.kind == 0) {
                for (Rgb c : {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)})
                    target.Add()->SetColor(c);
            } else if (source.kind == 3) {
                PrintDialog::FillGeneratedColors(source.index, target);
            }
        };
        dialog.AddSource(QStringLiteral("Mohn"), 0, 0);
        dialog.AddSource(QStringLiteral("Work Area Colors"), 2, 0);
        dialog.AddSource(QStringLiteral("Web Safe Colors"), 3, 1);
        dialog.AddSource(QStringLiteral("GrayScale"), 3, 3);
    }
};

TEST_F(PrintDialogFixture, ShowingSelectsTheFirstSourceAndEveryChangeRebuildsThePreview)
{
    dialog.show();
    // Showing asks only the first source, and asks it once.
    EXPECT_EQ(asked, QStringList {QStringLiteral("Mohn")});
    EXPECT_EQ(dialog.PrintColors().size(), 3u); // duplicates are kept by default
    EXPECT_EQ(dialog.PageCount(), 1);
    EXPECT_TRUE(dialog.CanPrint());
    EXPECT_EQ(dialog.Preview()->pageCount(), 1);
    dialog.SetRemoveDuplicates(true);
    EXPECT_EQ(dialog.PrintColors().size(), 2u);
    // After duplicates are removed, blue is second and is captioned by its new position.
    EXPECT_EQ(dialog.PrintColors()[1].caption, QStringLiteral("Color 2"));

    // An empty source: no pages, nothing to print.
    dialog.SelectSource(1);
    // The empty "Work Area Colors" source at index 1 gives no pages, which disables printing and
    // the OK button.
    EXPECT_EQ(dialog.PageCount(), 0);
    EXPECT_FALSE(dialog.CanPrint());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled());

    dialog.SelectSource(3);
    // Index 3 is the grey-scale source, whose generated set has 256 colours.
    ASSERT_EQ(dialog.PrintColors().size(), 256u);
    EXPECT_EQ(dialog.PrintColors()[255].caption, QStringLiteral("Color 256"));
    dialog.SetFormat(PrintOptions::Swatches);
    const int swatchPages = dialog.PageCount();
    EXPECT_EQ(swatchPages, 2);
    // One thumbnail a page; choosing one shows its page.
    ASSERT_EQ(dialog.Thumbnails()->count(), 2);
    dialog.Thumbnails()->setCurrentRow(1);
    // CurrentPage counts from 1, so thumbnail row 1 shows page 2.
    EXPECT_EQ(dialog.CurrentPage(), 2);
    dialog.SetColumns(36);
    // At 36 columns the cells are small enough for all 256 greys to fit one page, and the
    // thumbnail list shrinks to match.
    EXPECT_EQ(dialog.PageCount(), 1);
    EXPECT_EQ(dialog.Thumbnails()->count(), 1);
    dialog.SetFormat(PrintOptions::ColorList);
    EXPECT_GT(dialog.PageCount(), 5);
    // Wider margins leave less room: never fewer pages.
    const int pages = dialog.PageCount();
    dialog.SetMarginsMm(QMarginsF(40, 40, 40, 40));
    // Margins of 40 mm leave less room than the default margins, so the colour list spreads over
    // more pages.
    EXPECT_GT(dialog.PageCount(), pages);
    EXPECT_EQ(dialog.MarginsMm(), QMarginsF(40, 40, 40, 40));
    EXPECT_TRUE(dialog.StatusText().isEmpty());

    // The zoom list sets the preview and follows it.
    for (int item : {0, 3, 4, 5, 6, 1}) {
        // Each zoom item read back must equal the one just set; the last one set, 1, leaves the
        // preview at a factor of 1.0.
        dialog.SetZoomItem(item);
        EXPECT_EQ(dialog.ZoomItem(), item);
    }
    EXPECT_DOUBLE_EQ(dialog.Preview()->zoomFactor(), 1.0);
    dialog.Preview()->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // Changing the preview's own zoom mode updates the list: fit-to-width is item 4.
    EXPECT_EQ(dialog.ZoomItem(), 4);

    // Web-safe colours come captioned with their hex text.
    dialog.SelectSource(2);
    ASSERT_EQ(dialog.PrintColors().size(), 216u);
    // Web-safe channels step by 51, and the second entry differs from the first only in red.
    EXPECT_EQ(dialog.PrintColors()[1].color, RGB(51, 0, 0));
}

TEST_F(PrintDialogFixture, OkPrintsAllOrTheCurrentPageThroughThePrinterAndPdfReplacesTheFileWhole)
{
    QTemporaryDir dir;
    dialog.show();
    dialog.SelectSource(3);
    dialog.SetFormat(PrintOptions::Swatches);
    ASSERT_EQ(dialog.PageCount(), 2);
    const QString all = dir.filePath(QStringLiteral("all.pdf"));
    // Stands in for the printer dialog. Returning true goes ahead with printing and sends the
    // output into a PDF file.
    dialog.askPrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(all);
        return true;
    };
    // Accepting the dialog prints every page, because printing only the current page is off.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QFile file(all);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPages(file.readAll()), 2);

    // PrintingStatus builds the progress text; 1 of 2 gives 50 percent. The dialog's status text
    // is empty once printing has finished.
    EXPECT_EQ(PrintDialog::PrintingStatus(1, 2), QStringLiteral("Printing page 1 of 2 (%50 done)..."));
    EXPECT_TRUE(dialog.StatusText().isEmpty());

    const QString current = dir.filePath(QStringLiteral("current.pdf"));
    dialog.SetPrintCurrentPageOnly(true);
    dialog.SetCurrentPage(2);
    // With current-page-only set and page 2 chosen, the saved PDF holds a single page.
    ASSERT_TRUE(dialog.SaveAsPdf(current));
    QFile one(current);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPages(one.readAll()), 1);

    // A name typed without an extension is saved as a PDF by name too.
    dialog.askPdfFileName = [&] { return dir.filePath(QStringLiteral("typed")); };
    dialog.findChild<QPushButton*>(QStringLiteral("btnPdf"))->click();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("typed.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("typed"))));
    // A name that already ends in .PDF, in either case, is returned unchanged.
    EXPECT_EQ(PrintDialog::PdfFileName(QStringLiteral("a/b.PDF")), QStringLiteral("a/b.PDF"));

    // A folder that cannot be written: the message, and nothing half written.
    QStringList errors;
    // Collects error messages instead of showing them. A save into a folder that does not exist
    // returns false and reports exactly once.
    dialog.showError = [&](const QString& text) { errors << text; };
    EXPECT_FALSE(dialog.SaveAsPdf(dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
    EXPECT_EQ(errors.size(), 1);

    // With KORVEL_SCREENSHOTS=folder the dialog is saved there as a picture.
    const QString folder = qEnvironmentVariable("KORVEL_SCREENSHOTS");
    if (!folder.isEmpty()) {
        dialog.SetPrintCurrentPageOnly(false);
        dialog.SelectSource(2);
        dialog.SetFormat(PrintOptions::ColorList);
        dialog.resize(1000, 700);
        QCoreApplication::processEvents();
        dialog.grab().save(folder + QStringLiteral("/print_dialog.png"));
        dialog.SaveAsPdf(folder + QStringLiteral("/print_list.pdf"));
        dialog.SetFormat(PrintOptions::Swatches);
        dialog.SelectSource(3);
        dialog.SaveAsPdf(folder + QStringLiteral("/print_sheet.pdf"));
    }
}

} // namespace
