// korvel-cli scene harmonies: the Harmonies page's scene, built by the page itself. The page
// is opened the way the main window opens it (a host hands over the base colour, Matching
// and the page settings, and answers the page's events), so the options below are simply
// page settings and the picture is the one the program shows.
#include "Cli.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/pages/HarmoniesPage.h"
#include "workarea/Scene.h"

#include <QFileInfo>
#include <QImage>
#include <QWidget>

namespace {

// What the main window gives a page, and nothing more: no menus, no folders, no palette.
class HarmoniesHost : public IPageHost {
public:
    HarmoniesHost(Rgb base, QStringList settings)
        : m_base(ColorToHSB(base))
        , m_settings(std::move(settings))
    {
    }

    HSB PageBaseHSB() const override { return m_base; }
    bool PageAdvancedMode() const override { return true; }
    Palette* PageMatching() override { return &m_matching; }
    QMenu* PageBgColorMenu() override { return nullptr; }
    QMenu* PageOutlineColorMenu() override { return nullptr; }
    QString PageConfigFolder() const override { return QString(); }
    QString PageUserDataFolder() const override { return QString(); }
    ColorVisionKind PageColorVisionType() const override { return cvtNorm; }
    QStringList& PageSettings() override { return m_settings; }
    void WirePageEvents(Page& pageValue) override
    {
        // A base colour the page sets (its settings carry one) becomes the base colour.
        pageValue.onSetBaseColor = [this, &pageValue](EventSource*, Rgb color, bool) {
            m_base = ColorToHSB(color);
            pageValue.SetBaseHSB(m_base);
        };
        pageValue.onGetBaseColor = [this](EventSource*, Rgb& color) { color = HSBToColor(m_base.h, m_base.s, m_base.b); };
    }

    ArtisticWheel& Transfer() { return m_transfer; }

private:
    HSB m_base;
    QStringList m_settings;
    Palette m_matching;
    ArtisticWheel m_transfer;
};

int ParseHarmonyArg(const QString& text)
{
    const int byCode = HarmonyIndexOfCode(text.toUpper());
    if (byCode >= 0)
        return byCode;
    return ParseIntArg(text, QStringLiteral("--harmony (a code such as TRI, or an index)"), 0, kHarmonyCount - 1);
}

// Where the host's scene size comes from: the page lays out on a fixed 1000 x 1000 stage.
const QSize kSceneSize(1000, 1000);

} // namespace

// The scene command's "harmonies" kind; Out ends in .swf or .png (checked by the caller).
// Size: the player's size for a picture (default the stage's); a movie file is always the
// stage as Save Image writes it.
int RunHarmoniesScene(CliArgs& args, const QString& out, QSize size)
{
    const QString baseText = args.takeOption(QStringLiteral("--base"));
    if (baseText.isEmpty())
        throw CliError(QStringLiteral("missing --base HEX"));
    const Rgb base = ParseHexArg(baseText);
    const int harmony = ParseHarmonyArg(args.takeOption(QStringLiteral("--harmony"), QStringLiteral("TRI")));
    const int style = ParseIntArg(args.takeOption(QStringLiteral("--style"), QString::number(hsColorWheel2)),
        QStringLiteral("--style"), 0, kHarmonyStyleCount - 1);
    const QString wheel = args.takeOption(QStringLiteral("--wheel"), QStringLiteral("artistic")).toLower();
    if (wheel != QLatin1String("scientific") && wheel != QLatin1String("artistic"))
        throw CliError(QStringLiteral("--wheel must be scientific or artistic, not '%1'").arg(wheel));
    const QString grays = args.takeOption(QStringLiteral("--grays"));
    const int grayBrightness = grays.isEmpty() ? 5 : ParseIntArg(grays, QStringLiteral("--grays"), 0, 20);
    const bool marker = args.takeFlag(QStringLiteral("--marker"));
    const Rgb background = ParseHexArg(args.takeOption(QStringLiteral("--background"), QStringLiteral("FFFFFF")));
    const QString outlineText = args.takeOption(QStringLiteral("--outline"), QStringLiteral("000000"));
    const bool outlined = outlineText.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0;
    const Rgb outline = outlined ? ParseHexArg(outlineText) : clBlack;
    args.expectEnd();

    const QStringList settings = {
        QStringLiteral("BaseColor=") + Page::ColorSettingText(base),
        QStringLiteral("BackgroundColor=") + Page::ColorSettingText(background),
        QStringLiteral("OutlineColor=") + Page::ColorSettingText(outline),
        QStringLiteral("ShowOutline=%1").arg(outlined ? 1 : 0),
        QStringLiteral("ArtisticWheel=%1").arg(wheel == QLatin1String("artistic") ? 1 : 0),
        QStringLiteral("ShowMarker=%1").arg(marker ? 1 : 0),
        QStringLiteral("Harmonies_ColorWheelStyle=%1").arg(style),
        QStringLiteral("Harmonies_ColorChord=%1").arg(harmony),
        QStringLiteral("Harmonies_ShowContrastingColors=%1").arg(grays.isEmpty() ? 0 : 1),
        QStringLiteral("Harmonies_MatchingGrayBrightness=%1").arg(grayBrightness),
    };
    HarmoniesHost host(base, settings);
    QWidget panel;
    panel.resize(Page::kDesignWidth, kAdvancedPageHeight);
    Page* page = OpenPage(&CreatePage<HarmoniesPage>, &panel, host);

    const bool movie = QFileInfo(out).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
    try {
        if (movie) {
            page->BuildScene(nullptr, kSceneSize, out, &host.Transfer(), host.PageMatching());
        } else {
            MoviePlayer player;
            player.resize(size.isValid() ? size : kSceneSize);
            page->BuildScene(&player, kSceneSize, QString(), &host.Transfer(), host.PageMatching());
            if (!player.FrameImage().save(out, "PNG"))
                throw CliError(QStringLiteral("'%1' could not be written").arg(out));
        }
    } catch (const ESceneWriteError& e) {
        ClosePage(page, host);
        throw CliError(QString::fromStdString(e.what()));
    }
    ClosePage(page, host);
    return 0;
}
