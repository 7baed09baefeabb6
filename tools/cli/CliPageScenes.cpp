// korvel-cli scene variations|blender|advanced: a page's scene built by the page itself,
// opened the way the main window opens it (a host hands over the base colour, Matching and
// the page settings, and answers the page's events). --set NAME=VALUE entries are the page
// settings exactly as the page stores them, checked against CliSceneOptions' rules; --json
// prints the page's matching colours.
#include "Cli.h"
#include "CliSceneOptions.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/Scene.h"
#include "workarea/pages/AdvancedWheelPage.h"
#include "workarea/pages/BlenderPage.h"
#include "workarea/pages/VariationsPage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QWidget>

namespace {

class PageSceneHost : public IPageHost {
public:
    PageSceneHost(Rgb base, QStringList settings)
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
    ColorVisionKind PageColorVisionType() const override { return m_vision; }
    QStringList& PageSettings() override { return m_settings; }
    void WirePageEvents(Page& pageValue) override
    {
        pageValue.onSetBaseColor = [this, &pageValue](EventSource*, Rgb color, bool) {
            m_base = ColorToHSB(color);
            pageValue.SetBaseHSB(m_base);
        };
        pageValue.onGetBaseColor = [this](EventSource*, Rgb& color) { color = HSBToColor(m_base.h, m_base.s, m_base.b); };
    }

    void SetBase(Rgb color) { m_base = ColorToHSB(color); }
    void SetVision(ColorVisionKind vision) { m_vision = vision; }
    ArtisticWheel& Transfer() { return m_transfer; }

private:
    HSB m_base;
    QStringList m_settings;
    Palette m_matching;
    ArtisticWheel m_transfer;
    ColorVisionKind m_vision = cvtNorm;
};

struct PageKind {
    const char* name;
    PageClass create;
    bool viewSize; // laid out for the player's size; otherwise a fixed 1000 x 1000 stage
};
const PageKind kPageKinds[] = {
    {"variations", &CreatePage<VariationsPage>, true},
    {"blender", &CreatePage<BlenderPage>, true},
    {"advanced", &CreatePage<AdvancedWheelPage>, false},
};

const QSize kStage(1000, 1000);

void WritePng(const QImage& image, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw CliError(QStringLiteral("'%1' could not be written").arg(fileName));
}

// The names a page stores, with the value it stores now.
QStringList SavedSettings(Page& page)
{
    QStringList saved;
    page.SaveSettings(saved);
    return saved;
}

} // namespace

bool IsPageSceneKind(const QString& kind)
{
    for (const PageKind& k : kPageKinds)
        if (kind == QLatin1String(k.name))
            return true;
    return false;
}

// The scene command's page kinds. Out ends in .swf or .png, or is empty with --json.
int RunPageScene(const QString& kind, CliArgs& args)
{
    const PageKind* pageKind = nullptr;
    for (const PageKind& k : kPageKinds)
        if (kind == QLatin1String(k.name))
            pageKind = &k;
    if (!pageKind)
        throw CliError(QStringLiteral("unknown scene '%1'").arg(kind));

    const QString out = args.takeOption(QStringLiteral("--out"));
    const bool json = args.takeFlag(QStringLiteral("--json"));
    if (out.isEmpty() && !json)
        throw CliError(QStringLiteral("missing --out FILE.swf or FILE.png (or --json)"));
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (!out.isEmpty() && suffix != QLatin1String("swf") && suffix != QLatin1String("png"))
        throw CliError(QStringLiteral("--out must end in .swf or .png, not '%1'").arg(out));
    QSize size;
    const QString sizeText = args.takeOption(QStringLiteral("--size"));
    if (!sizeText.isEmpty()) {
        const QStringList parts = sizeText.toLower().split(u'x');
        if (parts.size() != 2)
            throw CliError(QStringLiteral("--size must be WIDTHxHEIGHT, not '%1'").arg(sizeText));
        size = QSize(ParseIntArg(parts[0], QStringLiteral("the width"), 1, 8192),
            ParseIntArg(parts[1], QStringLiteral("the height"), 1, 8192));
    }
    const QString baseText = args.takeOption(QStringLiteral("--base"));
    const QStringList entries = args.takeAll(QStringLiteral("--set"));
    args.expectEnd();
    // The pages read the first entry of a name: the command line comes first.
    const QStringList settings = CheckSceneSettings(kind, entries);
    const Rgb base = baseText.isEmpty() ? RGB(0xFF, 0, 0) : ParseHexArg(baseText);
    PageSceneHost host(base, settings);
    int vision = 0;
    for (const QString& entry : settings)
        if (entry.startsWith(QLatin1String("ColorVisionType="), Qt::CaseInsensitive))
            vision = entry.section(u'=', 1).toInt();
    if (vision >= 0 && vision < kColorVisionTypeCount)
        host.SetVision(static_cast<ColorVisionKind>(vision));
    QWidget panel;
    panel.resize(Page::kDesignWidth, kAdvancedPageHeight);
    Page* page = OpenPage(pageKind->create, &panel, host);
    try {
        CheckSceneRulesCover(kind, SavedSettings(*page));
    } catch (...) {
        ClosePage(page, host);
        throw;
    }
    // The base colour given wins over one the settings brought: it is the colour the host
    // holds when the scene is built. Variations has no use for a base colour: there it is a
    // source colour, as a Ctrl+click on a palette swatch hands one over.
    if (!baseText.isEmpty()) {
        if (auto* variations = qobject_cast<VariationsPage*>(page)) {
            variations->AddSourceColor(base);
        } else {
            host.SetBase(base);
            page->SetBaseHSB(host.PageBaseHSB());
        }
    }

    // Pages laid out for the player's size build at that size; Save Image as SWF always
    // builds the 1000 x 1000 stage of the others.
    const QSize playerSize = size.isValid() ? size : kStage;
    const QSize sceneSize = pageKind->viewSize && (suffix == QLatin1String("png") || size.isValid()) ? playerSize : kStage;
    try {
        if (suffix == QLatin1String("swf")) {
            page->BuildScene(nullptr, sceneSize, out, &host.Transfer(), host.PageMatching());
        } else if (suffix == QLatin1String("png")) {
            MoviePlayer player;
            player.resize(playerSize);
            page->BuildScene(&player, sceneSize, QString(), &host.Transfer(), host.PageMatching());
            WritePng(player.FrameImage(), out);
        } else {
            page->BuildScene(nullptr, sceneSize, QString(), &host.Transfer(), host.PageMatching());
        }
    } catch (const ESceneWriteError& e) {
        ClosePage(page, host);
        throw CliError(QString::fromStdString(e.what()));
    } catch (...) {
        ClosePage(page, host);
        throw;
    }
    if (json) {
        QJsonArray colors;
        const Palette* matching = host.PageMatching();
        for (int i = 0; i < matching->Count(); ++i)
            colors.append(JsonColor(matching->Colors(i)->Color()));
        PrintJson(QJsonObject {{QStringLiteral("colors"), colors}});
    }
    ClosePage(page, host);
    return 0;
}
