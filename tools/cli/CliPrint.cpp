#include "Cli.h"

#include "output/PrintLayout.h"
#include "palette/Palette.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

int RunPrint(CliArgs& args)
{
    const QString paletteArg = args.takeOption(QStringLiteral("--palette"));
    const QString layout = args.takeOption(QStringLiteral("--layout"), QStringLiteral("list")).toLower();
    const QString paper = args.takeOption(QStringLiteral("--paper"), QStringLiteral("A4")).toLower();
    const QString in = args.takePositional(QStringLiteral("IN palette file"));
    const QString out = args.takePositional(QStringLiteral("OUT.pdf"));
    args.expectEnd();

    PrintOptions options;
    if (layout == QLatin1String("list"))
        options.format = PrintOptions::ColorList;
    else if (layout == QLatin1String("sheet"))
        options.format = PrintOptions::Swatches;
    else
        throw CliError(QStringLiteral("--layout: '%1' is neither list nor sheet").arg(layout));
    QPageSize pageSize;
    if (paper == QLatin1String("a4"))
        pageSize = QPageSize(QPageSize::A4);
    else if (paper == QLatin1String("letter"))
        pageSize = QPageSize(QPageSize::Letter);
    else
        throw CliError(QStringLiteral("--paper: '%1' is neither A4 nor Letter").arg(paper));

    PaletteCollection list;
    ReadAnyPaletteFile(in, list);
    if (list.Count() == 0)
        throw CliError(QStringLiteral("'%1' holds no palette").arg(in));
    const int index = paletteArg.isEmpty() ? std::max(0, list.ItemIndex())
                                           : ParsePaletteNumber(paletteArg, QStringLiteral("--palette"), list, in);
    const Palette& palette = *list.Items(index);
    const std::vector<PrintColor> colors = PrintColorsOf(palette);
    if (colors.empty())
        throw CliError(QStringLiteral("palette %1 (\"%2\") has no colours to print").arg(index + 1).arg(palette.Title()));

    // The PDF replaces OUT only once it is complete.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        throw CliError(QStringLiteral("'%1' cannot be written: %2").arg(out, file.errorString()));
    int pages = 0;
    {
        QPdfWriter writer(&file);
        writer.setTitle(QStringLiteral("Korvel"));
        writer.setCreator(QStringLiteral("Korvel"));
        writer.setResolution(600);
        const double margin = DefaultPrintMarginMm();
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin),
                                         QPageLayout::Millimeter));
        pages = PrintColorPages(writer, options, colors);
    }
    if (pages <= 0)
        throw CliError(QStringLiteral("'%1': the pages could not be drawn").arg(out));
    if (!file.commit())
        throw CliError(QStringLiteral("'%1' cannot be written: %2").arg(out, file.errorString()));
    PrintText(QStringLiteral("%1: %2 colours on %3 page(s)\n").arg(out).arg(colors.size()).arg(pages));
    return 0;
}
