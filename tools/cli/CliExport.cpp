// korvel-cli export: one palette of any file Korvel reads, written in the format the
// output file's extension names.
#include "Cli.h"

#include "output/SwatchPictures.h"
#include "palette/ExchangeFiles.h"
#include "palette/Palette.h"
#include "palette/SpecSheet.h"
#include "palette/TextExports.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

// ".vars.css" and ".tokens.json" name their format by the last two suffixes.
QString ExportKind(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName().toLower();
    for (const char* compound : {"vars.css", "tokens.json"})
        if (name.endsWith(QLatin1Char('.') + QLatin1String(compound)))
            return QLatin1String(compound);
    return QFileInfo(fileName).suffix().toLower();
}

QString FindTemplate()
{
    const QString app = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    for (const QString& folder : {app + QStringLiteral("Configuration/"), app + QStringLiteral("../share/korvel/Configuration/")})
        if (QFileInfo::exists(folder + QStringLiteral("SpecSheet.tpl")))
            return folder + QStringLiteral("SpecSheet.tpl");
    throw CliError(QStringLiteral("SpecSheet.tpl not found beside the program (Configuration folder)"));
}

void Check(const PaletteFileResult& result, const QString& out)
{
    if (!result.Ok())
        throw CliError(QStringLiteral("'%1' could not be written%2")
                           .arg(out, result.detail.isEmpty() ? QString() : QStringLiteral(": ") + result.detail));
}

} // namespace

int RunExport(CliArgs& args)
{
    const QString paletteArg = args.takeOption(QStringLiteral("--palette"));
    const bool force256 = args.takeFlag(QStringLiteral("--force256"));
    const bool keepDuplicates = args.takeFlag(QStringLiteral("--keep-duplicates"));
    const bool hasTitle = args.hasOption(QStringLiteral("--title"));
    QString title = args.takeOption(QStringLiteral("--title"));
    const QString copyright = args.takeOption(
        QStringLiteral("--copyright"), QString::fromUtf8("\u00A9%1 Brightfold").arg(QDate::currentDate().year()));
    const QString sheet = args.takeOption(QStringLiteral("--sheet"), QStringLiteral("css")).toLower();
    if (sheet != u"css" && sheet != u"pictures")
        throw CliError(QStringLiteral("--sheet must be css or pictures, not '%1'").arg(sheet));
    const QString in = args.takePositional(QStringLiteral("input file"));
    const QString out = args.takePositional(QStringLiteral("output file"));
    args.expectEnd();

    PaletteCollection list;
    list.SetOnAutoCaption(DefaultCaptionHandler(0));
    ReadPaletteFileForCli(in, list);
    if (list.Count() == 0)
        throw CliError(QStringLiteral("'%1' holds no palette").arg(in));
    const int index = paletteArg.isEmpty() ? std::max(0, list.ItemIndex())
                                           : ParsePaletteNumber(paletteArg, QStringLiteral("--palette"), list, in);
    const Palette& source = *list.Items(index);
    if (!hasTitle)
        title = source.Title();

    // The export's own list, as the export dialog builds it.
    Palette colors;
    colors.SetOnAutoCaption(ExportCaptionHandler());
    AppendExportColors(colors, source, !keepDuplicates);
    if (colors.Count() == 0)
        throw CliError(Cli::tr("palette %1 of '%2' is empty").arg(index + 1).arg(in));

    const QString kind = ExportKind(out);
    QByteArray bytes;
    if (kind == u"act")
        bytes = ActFileBytes(colors, force256, 0);
    else if (kind == u"pal")
        bytes = PalFileBytes(colors, force256, 0);
    else if (kind == u"aco")
        bytes = AcoFileBytes(colors);
    else if (kind == u"ai")
        bytes = AiFileBytes(colors);
    else if (kind == u"acf")
        bytes = AcfFileBytes(colors, hasTitle ? title : QStringLiteral("Korvel Palette"), copyright, 4, 4);
    else if (kind == u"gpl")
        bytes = GplFileBytes(colors, title, 0);
    else if (kind == u"ase")
        bytes = AseFileBytes(colors, title);
    else if (kind == u"txt")
        bytes = TextFileBytes(BuildTextSpecSheet(colors, TextSpecOptions()));
    else if (kind == u"css")
        bytes = TextFileBytes(BuildCssText(colors, true, true, false));
    else if (kind == u"vars.css")
        bytes = TextFileBytes(BuildCssVariables(colors));
    else if (kind == u"scss")
        bytes = TextFileBytes(BuildScssVariables(colors));
    else if (kind == u"less")
        bytes = TextFileBytes(BuildLessVariables(colors));
    else if (kind == u"json" || kind == u"tokens.json")
        bytes = BuildDesignTokens(colors, title);
    else if (kind == u"js")
        bytes = BuildTailwindConfig(colors, title);
    else if (kind == u"svg")
        bytes = BuildSvgSheet(colors, title);
    else if (kind == u"htm" || kind == u"html") {
        const bool pictures = sheet == u"pictures";
        QString imageFolder = QFileInfo(out).absolutePath();
        if (pictures) {
            imageFolder += QStringLiteral("/images");
            if (!QDir().mkpath(imageFolder))
                throw CliError(QStringLiteral("Cannot create ") + imageFolder);
        }
        Check(WriteHtmlSpecSheet(out, FindTemplate(), imageFolder, false, true, true, pictures, colors,
                                 pictures ? QStringLiteral("images/") : QString(), SpecSheetGifWriter()),
            out);
        return 0;
    } else if (kind == u"gif" || kind == u"bmp" || kind == u"jpg" || kind == u"jpeg" || kind == u"png"
               || kind == u"wmf" || kind == u"emf") {
        const GraphicType type = kind == u"gif"   ? GraphicType::Gif
                                 : kind == u"bmp" ? GraphicType::Bmp
                                 : kind == u"png" ? GraphicType::Png
                                 : kind == u"wmf" ? GraphicType::Wmf
                                 : kind == u"emf" ? GraphicType::Emf
                                                  : GraphicType::Jpeg;
        Check(WriteSwatchImageFile(out, colors, type, SwatchLayout()), out);
        return 0;
    } else {
        throw CliError(QStringLiteral("'%1': no export format has the extension '.%2'").arg(out, kind));
    }
    Check(WriteExportFile(out, bytes), out);
    return 0;
}
