// korvel-cli scene combinations: the Color Combinations page's table of a palette from a
// file, built by the page itself. The page is opened the way the main window opens it, and
// Matching is filled the way the main window fills it (the base colour, then the palette),
// so the movie is the one the program shows. --set passes page settings
// ("Combinations_Reversed=1", "BaseColor=#336699", ...).
#include "Cli.h"
#include "CliSceneOptions.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/pages/CombinationsPage.h"
#include "workarea/Scene.h"

#include <QFileInfo>
#include <QImage>
#include <QWidget>

namespace {

class CombinationsHost : public IPageHost {
public:
    explicit CombinationsHost(QStringList settings)
        : m_settings(std::move(settings))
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
        pageValue.onGetBaseColor = [this](EventSource*, Rgb& color) { color = BaseColor(); };
    }

    Rgb BaseColor() const { return HSBToColor(m_base.h, m_base.s, m_base.b); }
    void SetVision(ColorVisionKind vision) { m_vision = vision; }
    // What the main window does before every build of this page.
    void FillMatching(const Palette& current)
    {
        m_matching.BeginUpdate();
        m_matching.Clear();
        for (int i = 0; i < current.Count(); ++i)
            m_matching.Add()->Assign(*current.Colors(i));
        m_matching.Insert(0)->SetColor(BaseColor());
        m_matching.EndUpdate();
    }
    ArtisticWheel& Transfer() { return m_transfer; }

private:
    HSB m_base = ColorToHSB(clSilver);
    ColorVisionKind m_vision = cvtNorm;
    QStringList m_settings;
    Palette m_matching;
    ArtisticWheel m_transfer;
};

const QSize kSceneSize(1000, 1000);

} // namespace

int RunCombinationsScene(CliArgs& args, const QString& out, QSize size)
{
    const QString file = args.takeOption(QStringLiteral("--palette"));
    if (file.isEmpty())
        throw CliError(QStringLiteral("missing --palette FILE.kvfc"));
    const QString indexText = args.takeOption(QStringLiteral("--index"));
    const QStringList entries = args.takeAll(QStringLiteral("--set"));
    args.expectEnd();
    const QStringList settings = CheckSceneSettings(QStringLiteral("combinations"), entries);

    PaletteCollection list;
    ReadAnyPaletteFile(file, list);
    if (list.Count() == 0)
        throw CliError(QStringLiteral("'%1' holds no palette").arg(file));
    const int index = indexText.isEmpty() ? std::max(list.ItemIndex(), 0)
                                          : ParsePaletteNumber(indexText, QStringLiteral("--index"), list, file);
    const Palette* palette = list.Items(index);

    CombinationsHost host(settings);
    QWidget panel;
    panel.resize(Page::kDesignWidth, kAdvancedPageHeight);
    Page* page = OpenPage(&CreatePage<CombinationsPage>, &panel, host);
    try {
        QStringList saved;
        page->SaveSettings(saved);
        CheckSceneRulesCover(QStringLiteral("combinations"), saved);
    } catch (...) {
        ClosePage(page, host);
        throw;
    }
    host.FillMatching(*palette);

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
