// korvel-cli scene formula / scene testpattern: the Color Formulae and Test Patterns pages'
// scenes, built by the pages themselves, opened the way the main window opens them. Nothing
// of the user's is written: the pages are closed without saving their settings, so a
// template's ".ccxg" stays as it was.
#include "Cli.h"
#include "CliSceneOptions.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "harmony/ColorFormula.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/Scene.h"
#include "workarea/pages/FormulaPage.h"
#include "workarea/pages/TestPatternsPage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QWidget>

#include <memory>

namespace {

class PatternHost : public IPageHost {
public:
    PatternHost(Rgb base, QStringList settings)
        : m_base(ColorToHSB(base))
        , m_settings(std::move(settings))
    {
    }

    HSB PageBaseHSB() const override { return m_base; }
    bool PageAdvancedMode() const override { return true; }
    Palette* PageMatching() override { return &m_matching; }
    QMenu* PageBgColorMenu() override { return nullptr; }
    QMenu* PageOutlineColorMenu() override { return nullptr; }
    // The shipped configuration beside the program; no user data folder, so no user file is
    // read or written.
    QString PageConfigFolder() const override
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/Configuration/");
    }
    QString PageUserDataFolder() const override { return QString(); }
    ColorVisionKind PageColorVisionType() const override { return cvtNorm; }
    QStringList& PageSettings() override { return m_settings; }
    void WirePageEvents(Page& pageValue) override
    {
        pageValue.onSetBaseColor = [this, &pageValue](EventSource*, Rgb color, bool) {
            m_base = ColorToHSB(color);
            pageValue.SetBaseHSB(m_base);
        };
        pageValue.onGetBaseColor
            = [this](EventSource*, Rgb& color) { color = HSBToColor(m_base.h, m_base.s, m_base.b); };
    }
    ArtisticWheel& Transfer() { return m_transfer; }
    void SetBase(Page& page, Rgb color)
    {
        m_base = ColorToHSB(color);
        page.SetBaseHSB(m_base);
    }

private:
    HSB m_base;
    QStringList m_settings;
    Palette m_matching;
    ArtisticWheel m_transfer;
};

// The page closed without SaveSettings.
struct PageOwner {
    Page* page = nullptr;
    ~PageOwner() { delete page; }
};

void WriteScene(Page& page, PatternHost& host, const QString& out, QSize size, QSize stage)
{
    const bool movie = QFileInfo(out).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
    try {
        if (movie) {
            page.BuildScene(nullptr, stage, out, &host.Transfer(), host.PageMatching());
        } else {
            MoviePlayer player;
            player.resize(size.isValid() ? size : stage);
            page.BuildScene(&player, stage, QString(), &host.Transfer(), host.PageMatching());
            if (!player.FrameImage().save(out, "PNG"))
                throw CliError(QStringLiteral("'%1' could not be written").arg(out));
        }
    } catch (const ESceneWriteError& e) {
        throw CliError(QString::fromStdString(e.what()));
    }
}

} // namespace

// korvel-cli scene formula --out FILE [--base HEX] [--set NAME=VALUE ...] [--json]
int RunFormulaScene(CliArgs& args, const QString& out, QSize size)
{
    const Rgb base = ParseHexArg(args.takeOption(QStringLiteral("--base"), QStringLiteral("3366CC")));
    const QStringList sets = args.takeAll(QStringLiteral("--set"));
    const bool json = args.takeFlag(QStringLiteral("--json"));
    args.expectEnd();
    const QStringList settings = CheckSceneSettings(QStringLiteral("formula"), sets);

    PatternHost host(base, settings);
    QWidget panel;
    panel.resize(Page::kDesignWidth, kAdvancedPageHeight);
    PageOwner owner {OpenPage(&CreatePage<FormulaPage>, &panel, host)};
    auto* page = static_cast<FormulaPage*>(owner.page);
    QStringList saved;
    page->SaveSettings(saved);
    CheckSceneRulesCover(QStringLiteral("formula"), saved);
    QString wanted;
    if (Page::ReadSetting(settings, QStringLiteral("Formulae_FormulaID"), wanted)
        && page->Formulas().IndexOfTitle(wanted) < 0)
        throw CliError(QStringLiteral("no formula titled '%1' in %2").arg(wanted, page->FormulaFileName()));
    WriteScene(*page, host, out, size, QSize(1000, 1000));

    const ColorFormula* formula = page->CurrentFormula();
    QJsonArray colors;
    QStringList lines;
    if (formula) {
        for (int i = 0; i < formula->Count(); ++i) {
            const ColorFormulaElement* e = formula->Elements(i);
            colors.append(QJsonObject {{QStringLiteral("title"), e->Title()}, {QStringLiteral("color"), JsonColor(e->color)}});
            lines << QStringLiteral("%1: %2").arg(e->Title(), JsonColor(e->color));
        }
    }
    if (json)
        PrintJson(QJsonObject {{QStringLiteral("formula"), formula ? formula->Title() : QString()},
            {QStringLiteral("colors"), colors}});
    else
        PrintText((formula ? formula->Title() : QStringLiteral("(no formula)")) + u'\n' + lines.join(u'\n'));
    return 0;
}

// korvel-cli scene testpattern TEMPLATE.swf --out FILE [--base HEX] [--preset NAME]
//     [--assign FILL=HEX ...] [--json]
int RunTestPatternScene(CliArgs& args, const QString& out, QSize size)
{
    const QString baseText = args.takeOption(QStringLiteral("--base"));
    const QString preset = args.takeOption(QStringLiteral("--preset"));
    const QStringList assigns = args.takeAll(QStringLiteral("--assign"));
    const bool json = args.takeFlag(QStringLiteral("--json"));
    const bool forPlayer = args.takeFlag(QStringLiteral("--player"));
    const QString templateFile = QFileInfo(args.takePositional(QStringLiteral("template movie"))).absoluteFilePath();
    args.expectEnd();

    PatternHost host(RGB(255, 0, 0),
        {QStringLiteral("Testptn_Template=") + templateFile, QStringLiteral("ArtisticWheel=1")});
    QWidget panel;
    panel.resize(Page::kDesignWidth, kAdvancedPageHeight);
    PageOwner owner {OpenPage(&CreatePage<TestPatternsPage>, &panel, host)};
    auto* page = static_cast<TestPatternsPage*>(owner.page);
    if (!page->HasTemplate()) {
        QString why = page->Reason();
        if (!page->ReasonDetail().isEmpty())
            why += QStringLiteral(" (%1)").arg(page->ReasonDetail());
        throw CliError(QStringLiteral("'%1' cannot be used as a test pattern: %2").arg(templateFile, why));
    }
    if (page->CurrentTemplate().Fills().isEmpty())
        throw CliError(QStringLiteral("'%1' has no named fills to recolour").arg(templateFile));
    if (!preset.isEmpty() && !page->ApplyPreset(preset))
        throw CliError(QStringLiteral("no preset '%1' (there are: %2)")
                           .arg(preset, page->PresetNames().join(QStringLiteral(", "))));
    if (!baseText.isEmpty())
        host.SetBase(*page, ParseHexArg(baseText));
    for (const QString& assign : assigns) {
        const int eq = assign.lastIndexOf(u'=');
        if (eq <= 0)
            throw CliError(QStringLiteral("--assign takes FILL=HEX, not '%1'").arg(assign));
        const QString fill = assign.left(eq).replace(u'_', u' ');
        if (!page->CurrentTemplate().Fills().contains(fill))
            throw CliError(QStringLiteral("the template has no fill '%1' (fills: %2)")
                               .arg(fill, page->CurrentTemplate().Fills().join(QStringLiteral(", "))));
        page->AssignColor(fill, ParseHexArg(assign.mid(eq + 1)));
    }
    const QSizeF stage = page->CurrentTemplate().StageSize();
    if (forPlayer) {
        // The movie as the player gets it: interactive fills and the "GetClipName" function.
        if (QFileInfo(out).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) != 0)
            throw CliError(QStringLiteral("--player writes a movie: --out must end in .swf"));
        QSaveFile file(out);
        const QByteArray bytes = page->BuildPlayerMovie(stage.toSize());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw CliError(QStringLiteral("'%1' could not be written").arg(out));
    } else {
        WriteScene(*page, host, out, size, stage.toSize());
    }

    QJsonArray fills;
    QStringList lines;
    for (const testpattern::FillColor& fill : page->LastFills()) {
        fills.append(QJsonObject {{QStringLiteral("name"), fill.key}, {QStringLiteral("color"), JsonColor(fill.color)},
            {QStringLiteral("assigned"), fill.assigned}});
        lines << QStringLiteral("%1: %2%3").arg(fill.key, JsonColor(fill.color), fill.assigned ? QString() : QStringLiteral(" (unassigned)"));
    }
    const ColorFormula* formula = page->CurrentFormula();
    if (json)
        PrintJson(QJsonObject {{QStringLiteral("template"), templateFile},
            {QStringLiteral("preset"), page->SelectedPreset()},
            {QStringLiteral("formula"), formula ? formula->Title() : QString()}, {QStringLiteral("fills"), fills}});
    else
        PrintText(lines.join(u'\n'));
    return 0;
}
