// korvel-cli scene mainmenu and korvel-cli lesson: the Main Menu page's scene, built by the
// page itself as the main window opens it, and the lesson movie the program carries.
#include "Cli.h"
#include "LessonResource.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/pages/MainMenuPage.h"
#include "workarea/Scene.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QWidget>

namespace {

// What the main window gives a page, and nothing more.
class MainMenuHost : public IPageHost {
public:
    explicit MainMenuHost(Rgb base)
        : m_base(ColorToHSB(base))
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
    void WirePageEvents(Page&) override {}

    ArtisticWheel& Transfer() { return m_transfer; }

private:
    HSB m_base;
    QStringList m_settings;
    Palette m_matching;
    ArtisticWheel m_transfer;
};

// The page with Ctrl held or not, as the command line says rather than the keyboard.
class CliMainMenuPage : public MainMenuPage {
public:
    using MainMenuPage::MainMenuPage;
    bool ctrl = false;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return ctrl ? Qt::ControlModifier : Qt::NoModifier; }
};

} // namespace

// The scene command's "mainmenu" kind. Size is the player's size (its style follows it);
// the stage is always 640 x 440.
int RunMainMenuScene(CliArgs& args, const QString& out, QSize size)
{
    if (!size.isValid())
        size = QSize(MainMenuPage::kStageWidth, MainMenuPage::kStageHeight);
    const Rgb base = ParseHexArg(args.takeOption(QStringLiteral("--base"), QStringLiteral("FFCC00")));
    const bool ctrl = args.takeFlag(QStringLiteral("--ctrl"));
    const bool hidden = args.takeFlag(QStringLiteral("--hide-on-startup"));
    const QString dateText = args.takeOption(QStringLiteral("--date"));
    QDate date;
    if (!dateText.isEmpty()) {
        date = QDate::fromString(dateText, Qt::ISODate);
        if (!date.isValid())
            throw CliError(QStringLiteral("--date must be YYYY-MM-DD, not '%1'").arg(dateText));
    }
    args.expectEnd();

    MainMenuHost host(base);
    QWidget panel;
    panel.resize(Page::kDesignWidth, kAdvancedPageHeight);
    Page* page = OpenPage(&CreatePage<CliMainMenuPage>, &panel, host);
    auto* menu = static_cast<CliMainMenuPage*>(page);
    menu->ctrl = ctrl;
    menu->SetDate(date);
    menu->SetShowMainMenu(!hidden);

    const bool movie = QFileInfo(out).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
    try {
        if (movie) {
            page->BuildScene(nullptr, size, out, &host.Transfer(), nullptr);
        } else {
            MoviePlayer player;
            player.resize(size);
            page->BuildScene(&player, size, QString(), &host.Transfer(), nullptr);
            // Through a temporary file: a failed write leaves an existing picture as it was.
            QSaveFile file(out);
            if (!file.open(QIODevice::WriteOnly) || !player.FrameImage().save(&file, "PNG") || !file.commit())
                throw CliError(QStringLiteral("'%1' could not be written").arg(out));
        }
    } catch (const ESceneWriteError& e) {
        ClosePage(page, host);
        throw CliError(QString::fromStdString(e.what()));
    }
    ClosePage(page, host);
    return 0;
}

int RunLesson(CliArgs& args)
{
    const QString out = args.takeOption(QStringLiteral("--out"));
    if (out.isEmpty())
        throw CliError(QStringLiteral("missing --out FILE.swf"));
    args.expectEnd();
    bool found = false;
    const QByteArray bytes = LessonMovieResource(found);
    if (!found)
        throw CliError(QStringLiteral("this build carries no lesson movie"));
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw CliError(QStringLiteral("'%1' could not be written: %2").arg(out, file.errorString()));
    return 0;
}
