// korvel-cli: what Korvel computes, from the command line.
#include "Cli.h"
#include "CliSceneOptions.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

// The general help, with the scenes' usages between these two parts.
const char* const kUsageHead = QT_TRANSLATE_NOOP(
    "Cli",
    "Usage: korvel-cli COMMAND [ARGUMENTS] [--json]\n"
    "\n"
    "Colours are hex texts: FF8000, #ff8000 or #f80. Palettes are numbered from 1, in the\n"
    "order the file holds them, as the window's palette list shows them.\n"
    "\n"
    "Commands:\n"
    "  color HEX                     hex, RGB, HSB, HSL (0..240), CMYK, name and the nine\n"
    "                                colour-vision simulations of a colour\n"
    "        [--rgb-profile FILE] [--cmyk-profile FILE] [--intent 0..3] [--bpc]\n"
    "                                and its CMYK through those ICC profiles (one left out\n"
    "                                is the default one), as the colour inspector shows it\n"
    "  profiles                      the installed RGB and CMYK ICC profiles and the defaults\n"
    "  srgb-profile OUT.icc          writes the \"sRGB IEC61966-2.1\" profile Korvel ships\n"
    "  harmony HEX [--wheel scientific|artistic] [--harmony CODE|INDEX]\n"
    "                                the twelve-colour circle of a base colour and the\n"
    "                                positions of a harmony\n"
    "  rings HEX --segments N --rings R --kind K --strength S [--reverse] [--wheel ...]\n"
    "                                rings of variations around the colour circle\n"
    "  formula FILE.cff --base HEX [--wheel ...]\n"
    "                                every formula of a formula file applied to a colour\n"
    "  dump FILE                     a .kvfc, .xml, .kvf or .cs palette file as Korvel reads it\n"
    "  convert IN OUT                read any of those and write .kvfc or .xml by OUT's extension\n"
    "  contrast TEXT BACKGROUND [--json]\n"
    "                                WCAG 2.x contrast ratio and APCA lightness contrast (Lc)\n"
    "                                of a text colour on a background\n"
    "                                (dump and convert also read .gpl .ase .aco .act .pal and hex\n"
    "                                colours in .txt .hex .css .scss .less)\n"
    "  export IN OUT [--palette N] [--force256] [--title T] [--copyright C] [--sheet css|pictures]\n"
    "                [--keep-duplicates]\n"
    "                                palette N (default: the file's current one) in the format\n"
    "                                OUT's extension names: .act .pal .aco .ai .acf .gpl .ase .txt\n"
    "                                .css .vars.css .scss .less .json .js (Tailwind) .svg .htm\n"
    "                                .html .gif .bmp .jpg .png .wmf .emf\n"
    "\n"
    "Movies (points are pixels of a player the stage's size unless --size says otherwise):\n"
    "  swfdump MOVIE.swf [--json]    the tags in order with their codes, placements decoded\n"
    "  render MOVIE.swf OUT.png [--size WxH] [--scale 0|3] [--align N]\n"
    "                                the first frame as our player shows it\n"
    "  hit MOVIE.swf X Y [--size WxH]\n"
    "                                what the movie's GetClipName answers with the mouse at\n"
    "                                X,Y (\"_\" over nothing)\n"
    "  play MOVIE.swf [--size WxH] --move X,Y --down X,Y --up X,Y ...\n"
    "                                feeds those mouse events in order and prints every\n"
    "                                FSCommand the movie sends, one per line\n");
const char* const kUsageTail = QT_TRANSLATE_NOOP(
    "Cli",
    "  lesson --out FILE.swf         the colour-theory lesson movie the program carries\n"
    "  view MOVIE.swf [--size WxH]   a window with our player, its scale and alignment, and\n"
    "                                the FSCommands and GetClipName answer in a status line\n"
    "  image PICTURE [--colors N] [--json]\n"
    "                                the colours of a BMP, JPEG or PNG picture (N 4..64,\n"
    "                                default 8), largest share first, with their shares\n"
    "  print IN OUT.pdf [--palette N] [--layout list|sheet] [--paper A4|Letter]\n"
    "                                palette N (default the file's current one) of a\n"
    "                                palette file printed as the colour list or the swatch\n"
    "                                sheet to a PDF file\n"
    "  --help                        this text\n");

// Builds the full help by putting each scene's usage, from AllSceneUsages, between the head and
// the tail, so the scenes come after play and before lesson; both parts are translated by Cli::tr
// when this runs, not when the program starts.
QString Usage()
{
    return Cli::tr(kUsageHead) + AllSceneUsages() + Cli::tr(kUsageTail);
}

// What a command needs to run: nothing but QtCore, a GUI without a screen (movies are
// drawn by our player, a widget), or a real window.
enum class AppKind { Core, Offscreen, Window };

// One entry of the command table: the function that runs the command on its arguments and returns
// the exit code, and the kind of application it needs. An entry that gives only the function gets
// AppKind::Core.
struct Command {
    std::function<int(CliArgs&)> run;
    AppKind app = AppKind::Core;
};

// The table is built once, on the first call, and then shared; lookups match the name exactly, so
// "Color" is not "color". A new command needs its entry here and, if it draws or opens a window,
// the matching AppKind.
const std::map<QString, Command>& Commands()
{
    static const std::map<QString, Command> commands = {
        {QStringLiteral("color"), {RunColor}},
        {QStringLiteral("harmony"), {RunHarmony}},
        {QStringLiteral("rings"), {RunRings}},
        {QStringLiteral("formula"), {RunFormula}},
        {QStringLiteral("dump"), {RunDump}},
        {QStringLiteral("convert"), {RunConvert}},
        {QStringLiteral("profiles"), {RunProfiles}},
        {QStringLiteral("srgb-profile"), {RunSrgbProfile}},
        {QStringLiteral("contrast"), {RunContrast}},
        {QStringLiteral("export"), {RunExport, AppKind::Offscreen}},
        {QStringLiteral("swfdump"), {RunSwfDump}},
        {QStringLiteral("render"), {RunRender, AppKind::Offscreen}},
        {QStringLiteral("hit"), {RunHit, AppKind::Offscreen}},
        {QStringLiteral("play"), {RunPlay, AppKind::Offscreen}},
        {QStringLiteral("scene"), {RunScene, AppKind::Offscreen}},
        {QStringLiteral("view"), {RunView, AppKind::Window}},
        {QStringLiteral("lesson"), {RunLesson}},
        {QStringLiteral("image"), {RunImage}},
        {QStringLiteral("print"), {RunPrint, AppKind::Offscreen}},
    };
    return commands;
}

// Creates the Qt application object the command's kind needs; main holds it in the returned
// pointer for the whole run of the command.
std::unique_ptr<QCoreApplication> MakeApplication(AppKind kind, int& argc, char** argv)
{
    if (kind == AppKind::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
    // (QCoreApplication reads no options of its own.)
    // Commands that only draw must work without a display; the user may still choose.
    if (kind == AppKind::Offscreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads its own options ("-style", "-platform") from the arguments it is given;
    // ours are not for it, so it sees only the program's name.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    (void)argc;
    return std::make_unique<QApplication>(qtArgc, qtArgv);
}

} // namespace

// Picks the command by the first argument, creates the application that command needs, and hands
// it the remaining arguments. For example "korvel-cli contrast 000 fff" runs RunContrast on
// CliArgs of {"000", "fff"} under a QCoreApplication.
int main(int argc, char** argv)
{
    QStringList args;
    // argv[0] is skipped, and each argument is decoded with the locale's 8-bit encoding before any
    // command sees it.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Help is handled before any application exists, and only as the first argument, so
    // "korvel-cli color --help" reaches the color command instead.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
        args.first() == QLatin1String("help")) {
        std::fputs(Usage().toUtf8().constData(), stdout);
        // No arguments at all prints the same help but exits with 1, since no command ran; an
        // explicit help request exits with 0.
        return args.isEmpty() ? 1 : 0;
    }
    // The name is removed so CliArgs sees only the command's own arguments.
    const QString name = args.takeFirst();
    const auto it = Commands().find(name);
    if (it == Commands().end()) {
        std::fprintf(stderr, "korvel-cli: unknown command '%s' (try --help)\n", name.toUtf8().constData());
        return 1;
    }
    // Created before the try block, so the application outlives the command and any CliError it
    // throws; for Offscreen commands this is where QT_QPA_PLATFORM may be set to offscreen.
    const auto app = MakeApplication(it->second.app, argc, argv);
    try {
        // Building CliArgs is inside the try too, so a CliError from it is reported like one from
        // the command.
        CliArgs cliArgs(args);
        return it->second.run(cliArgs);
    } catch (const CliError& e) {
        // A CliError becomes one line on stderr prefixed with the command's name, as "korvel-cli
        // color: ...", and exit code 1.
        std::fprintf(stderr, "korvel-cli %s: %s\n", name.toUtf8().constData(), e.what());
        return 1;
    }
}
