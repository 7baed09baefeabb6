// Regression tests for the ways the palette document used to lose the user's work: each
// test drives the real window headless and is named after the fault it pins.
#include "test_main_palette_util.h"

#include "output/PaletteDialog.h"
#include "shell/CommandSet.h"
#include "shell/KorvelApplication.h"
#include "shell/SwatchGrid.h"
#include "shell/base/KorvelSettings.h"

#include "pickers/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using C = CommandId;

class DocumentSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetEverything();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    static bool Run(MainWindow& window, CommandId id) { return window.Commands()->Run(id); }
    static bool Enabled(MainWindow& window, CommandId id)
    {
        window.Commands()->UpdateStates();
        return window.Commands()->Action(id)->isEnabled();
    }
    QString MakeFile(const QString& name, int palettes)
    {
        PaletteCollection list;
        FillPalettes(list, QStringLiteral("file"), palettes, 4);
        list.SetItemIndex(0);
        EXPECT_TRUE(WriteCollectionFile(list, Path(name)).Ok());
        return Path(name);
    }
    // Sends a close request the way the window manager does; whether the window agreed.
    static bool RequestClose(MainWindow& window)
    {
        QCloseEvent event;
        QApplication::sendEvent(&window, &event);
        return event.isAccepted();
    }

    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
};

TEST_F(DocumentSafety, SaveAsThenSaveWritesTheNewFileAndNotTheOriginal)
{
    const QString a = MakeFile(QStringLiteral("a.kvfc"), 1);
    const QByteArray original = FileBytes(a);
    auto window = StartWith(m_prompts);
    m_prompts.files = {a};
    ASSERT_TRUE(Run(*window, C::atnFileOpen));
    window->PaletteGrid().AddColor(RGB(1, 2, 3), true);

    const QString b = Path(QStringLiteral("b.kvfc"));
    m_prompts.files = {b};
    ASSERT_TRUE(Run(*window, C::atnFileSaveAs));
    EXPECT_EQ(window->CurrentFileName(), b);
    EXPECT_EQ(ShownTitle(*window), QStringLiteral("Korvel - ") + b);
    EXPECT_EQ(window->Settings().recentFiles.Items(0), b);

    window->PaletteGrid().AddColor(RGB(4, 5, 6), true);
    EXPECT_EQ(ShownTitle(*window).toStdString(), (QStringLiteral("Korvel - ") + b + QLatin1Char('*')).toStdString());
    ASSERT_TRUE(Run(*window, C::atnFileSave));
    EXPECT_EQ(FileBytes(a), original) << "the original file must stay as it was";
    EXPECT_EQ(FileBytes(b), DocumentBytes(window->Document()));

    // Saving only the current palette writes a part; the document keeps its file.
    m_prompts.files = {Path(QStringLiteral("part.kvfc"))};
    ASSERT_TRUE(Run(*window, C::atnFileSaveCurrentPalette));
    EXPECT_EQ(window->CurrentFileName(), b);
}

TEST_F(DocumentSafety, EveryContentChangeMarksTheDocumentModified)
{
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> act;
    };
    const Case cases[] = {
        {"sort", [](MainWindow& w) { Run(w, C::atnPaletteSortHue); }},
        {"web-safe snap", [](MainWindow& w) { Run(w, C::atnPaletteSnapToWebsafe); }},
        {"web-smart snap", [](MainWindow& w) { Run(w, C::atnPaletteSnapToWebSmart); }},
        {"remove duplicates", [](MainWindow& w) { Run(w, C::atnPaletteRemoveDupes); }},
        {"delete swatch", [](MainWindow& w) { w.PaletteCommands().DeleteSwatch(1); }},
        {"remove similar, OK", [](MainWindow& w) { w.PaletteCommands().RemoveSimilar(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetEverything();
        m_prompts = {};
        m_prompts.confirms = {mrYes, mrYes};
        m_prompts.onExec = [](QDialog& d) {
            d.accept();
            return int(QDialog::Accepted);
        };
        auto window = StartWith(m_prompts);
        SwatchGrid& grid = window->PaletteGrid();
        // Unsorted, off the web-safe grid, with a duplicate and two near twins.
        for (Rgb color : {RGB(250, 10, 100), RGB(0, 0, 255), RGB(250, 10, 100), RGB(251, 12, 99), RGB(255, 0, 0)})
            grid.AddColor(color, true);
        grid.SetModified(false);
        ASSERT_FALSE(window->isWindowModified());
        const QByteArray before = DocumentBytes(window->Document());
        c.act(*window);
        ASSERT_NE(DocumentBytes(window->Document()), before) << "the case must change the content";
        EXPECT_TRUE(grid.Modified());
        EXPECT_TRUE(window->isWindowModified());
        // And New asks before throwing the change away.
        m_prompts.log.clear();
        ASSERT_TRUE(Run(*window, C::atnFileNew));
        EXPECT_TRUE(m_prompts.log.contains(QStringLiteral("message:") + PaletteCommands::kSaveChangesMessage));
    }
}

TEST_F(DocumentSafety, ClosingWithUnsavedChangesAsksWhenTheyWouldBeLost)
{
    struct Case {
        const char* name;
        bool autosave;
        bool autosaveFails;
        bool warn;
        QMessageBox::StandardButton answer;
        bool asks;
        bool closes;
    };
    const Case cases[] = {
        {"autosave keeps them", true, false, true, QMessageBox::Cancel, false, true},
        {"no autosave, Cancel", false, false, true, QMessageBox::Cancel, true, false},
        {"no autosave, Discard", false, false, true, QMessageBox::Discard, true, true},
        {"no autosave, not warned", false, false, false, QMessageBox::Cancel, false, true},
        {"autosave fails, Cancel", true, true, false, QMessageBox::Cancel, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetEverything();
        m_prompts = {};
        auto window = StartWith(m_prompts);
        window->Settings().savePaletteOnExit = c.autosave;
        window->Settings().warnNotSaved = c.warn;
        if (c.autosaveFails) {
            // A plain file where the autosave folder should be: nothing can be written there.
            WriteBytes(Path(QStringLiteral("blocker")), "x");
            window->Settings().folders.autoSaveFolder = Path(QStringLiteral("blocker/"));
        }
        window->PaletteGrid().AddColor(RGB(9, 9, 9), true);
        m_prompts.answers = {c.answer};
        EXPECT_EQ(RequestClose(*window), c.closes);
        const bool asked = !m_prompts.log.filter(PaletteCommands::kSaveChangesMessage).isEmpty();
        EXPECT_EQ(asked, c.asks) << m_prompts.log.join(QLatin1Char('|')).toStdString();
        if (c.autosaveFails) {
            EXPECT_FALSE(m_prompts.log.filter(QStringLiteral("could not be kept")).isEmpty());
        }
    }
}

// Quitting with unsaved changes to a named document kept them in the autosave only: the
// next start showed them under no file name, and Save asked for a new one.
TEST_F(DocumentSafety, ANamedDocumentQuitWithChangesComesBackNamedAndModified)
{
    const QString file = MakeFile(QStringLiteral("named.kvfc"), 1);
    {
        auto window = StartWith(m_prompts);
        ASSERT_TRUE(window->OpenPaletteFile(file, true, true));
        window->PaletteGrid().AddColor(RGB(7, 8, 9), true);
        ASSERT_TRUE(RequestClose(*window));
    }
    auto window = StartWith(m_prompts);
    EXPECT_EQ(window->CurrentFileName(), file);
    EXPECT_TRUE(window->PaletteGrid().Modified());
    EXPECT_TRUE(window->windowTitle().contains(file));
    ASSERT_TRUE(Run(*window, CommandId::atnFileSave));
    EXPECT_FALSE(window->PaletteGrid().Modified());
    PaletteCollection saved;
    ASSERT_TRUE(ReadCollectionFile(saved, file).Ok());
    EXPECT_EQ(saved.Items(0)->Colors(saved.Items(0)->Count() - 1)->Color(), RGB(7, 8, 9));
}

TEST_F(DocumentSafety, SaveStaysEnabledWhileAnEmptyPaletteIsCurrent)
{
    auto window = StartWith(m_prompts);
    SwatchGrid& grid = window->PaletteGrid();
    grid.AddColor(RGB(1, 1, 1), true);
    grid.AddPalette(QStringLiteral("Empty"), true);
    ASSERT_EQ(grid.Count(), 0);
    EXPECT_TRUE(Enabled(*window, C::atnFileSave));
    EXPECT_TRUE(Enabled(*window, C::atnFileSaveAs));
}

TEST_F(DocumentSafety, AddPaletteKeepsDescriptionUrlAndAuthor)
{
    auto window = StartWith(m_prompts);
    m_prompts.onExec = [](QDialog& dialog) {
        auto& d = dynamic_cast<PaletteDialog&>(dialog);
        d.SetTitle(QStringLiteral("Autumn"));
        d.SetDescription(QStringLiteral("Leaves"));
        d.SetURL(QStringLiteral("https://example.org/autumn"));
        d.SetAuthor(QStringLiteral("Jörg"));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(Run(*window, C::atnPaletteAdd));
    const Palette* added = window->PaletteGrid().CurrentPalette();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Title(), QStringLiteral("Autumn"));
    EXPECT_EQ(added->Description(), QStringLiteral("Leaves"));
    EXPECT_EQ(added->URL(), QStringLiteral("https://example.org/autumn"));
    EXPECT_EQ(added->Author(), QStringLiteral("Jörg"));
    EXPECT_TRUE(window->PaletteGrid().Modified());
}

TEST_F(DocumentSafety, SavingAsXmlSaysWhatTheFormatDrops)
{
    auto window = StartWith(m_prompts);
    window->PaletteGrid().AddColor(RGB(1, 1, 1), true);
    window->PaletteGrid().CurrentPalette()->SetAuthor(QStringLiteral("Ann"));
    const QString xml = Path(QStringLiteral("out.xml"));

    // No: nothing is written.
    m_prompts.files = {xml};
    ASSERT_TRUE(Run(*window, C::atnFileSaveAs));
    const QStringList asked = m_prompts.log.filter(QStringLiteral("confirm:The XML format does not keep"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("authors")));
    EXPECT_FALSE(QFileInfo::exists(xml));

    // Yes with "do not ask again": written, and the next XML save goes ahead unasked.
    m_prompts.files = {xml, xml};
    m_prompts.confirms = {mrYes};
    m_prompts.checkDoNotShowAgain = true;
    ASSERT_TRUE(Run(*window, C::atnFileSaveAs));
    EXPECT_TRUE(QFileInfo::exists(xml));
    EXPECT_FALSE(window->Settings().warnXmlLosses);
    m_prompts.log.clear();
    ASSERT_TRUE(Run(*window, C::atnFileSaveAs));
    EXPECT_TRUE(m_prompts.log.filter(QStringLiteral("confirm:")).isEmpty());
}

TEST_F(DocumentSafety, ATruncatedCollectionOffersItsCompletePalettes)
{
    PaletteCollection three;
    FillPalettes(three, QStringLiteral("t"), 3, 5);
    const QByteArray bytes = CollectionFileBytes(three);
    const QString cut = Path(QStringLiteral("cut.kvfc"));
    WriteBytes(cut, bytes.left(bytes.size() - 20));
    PaletteCollection two;
    FillPalettes(two, QStringLiteral("t"), 2, 5);

    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        ForgetEverything();
        m_prompts = {};
        auto window = StartWith(m_prompts);
        window->PaletteGrid().AddColor(RGB(7, 7, 7), true);
        window->PaletteGrid().SetModified(false);
        const QByteArray before = DocumentBytes(window->Document());
        m_prompts.files = {cut};
        m_prompts.answers = {accept ? QMessageBox::Yes : QMessageBox::No};
        ASSERT_TRUE(Run(*window, C::atnFileOpen));
        EXPECT_EQ(m_prompts.log.filter(QStringLiteral("Recover 2 complete palettes?")).size(), 1);
        if (!accept) {
            EXPECT_EQ(DocumentBytes(window->Document()), before);
            continue;
        }
        ASSERT_EQ(window->Document().Count(), 2);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(window->Document().Items(p)->Title(), two.Items(p)->Title());
            EXPECT_EQ(window->Document().Items(p)->Count(), 5);
        }
        EXPECT_TRUE(window->PaletteGrid().Modified());
        EXPECT_TRUE(window->CurrentFileName().isEmpty()) << "the damaged file must not become the document's file";
    }
}

TEST_F(DocumentSafety, TheChosenFileTypeDecidesTheExtension)
{
    const struct {
        const char* filter;
        const char* suffix;
    } cases[] = {
        {"Korvel Files (*.kvfc)", "kvfc"},
        {"Xml Files (*.xml)", "xml"},
        {"All Files (*.*)", "kvfc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuffixOfFilter(QString::fromLatin1(c.filter), QStringLiteral("kvfc")), QString::fromLatin1(c.suffix))
            << c.filter;

    // A document read from a ".kvf" is offered under the collection's extension.
    const QString kvf = Path(QStringLiteral("Lieblingsfarben.kvf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEL_TEST_DATA_DIR "/palettes/Lieblingsfarben-ä.kvf"), kvf));
    auto window = StartWith(m_prompts);
    m_prompts.files = {kvf};
    ASSERT_TRUE(Run(*window, C::atnFileOpen));
    ASSERT_EQ(window->CurrentFileName(), kvf);
    ASSERT_TRUE(Run(*window, C::atnFileSaveAs));
    ASSERT_FALSE(m_prompts.requests.empty());
    EXPECT_EQ(m_prompts.requests.back().fileName, Path(QStringLiteral("Lieblingsfarben.kvfc")));
}

TEST_F(DocumentSafety, FailuresThatSaidNothingNowSaySo)
{
    auto window = StartWith(m_prompts);
    // An extension no reader knows.
    const QString unknown = Path(QStringLiteral("colours.abc"));
    WriteBytes(unknown, "whatever");
    m_prompts.files = {unknown};
    ASSERT_TRUE(Run(*window, C::atnFileOpen));
    EXPECT_TRUE(m_prompts.log.contains(QStringLiteral("message:Unsupported file format")));

    // A format number from the future.
    PaletteCollection one;
    FillPalettes(one, QStringLiteral("f"), 1, 1);
    QByteArray future = CollectionFileBytes(one);
    const int formatAt = future.indexOf("Korvel") + 6;
    future[formatAt] = char(0x2C); // 300 = 0x012C, little-endian
    future[formatAt + 1] = char(0x01);
    const QString futureFile = Path(QStringLiteral("future.kvfc"));
    WriteBytes(futureFile, future);
    m_prompts.log.clear();
    m_prompts.files = {futureFile};
    ASSERT_TRUE(Run(*window, C::atnFileOpen));
    EXPECT_TRUE(m_prompts.log.contains(QStringLiteral("message:Unsupported file format")))
        << m_prompts.log.join(QLatin1Char('|')).toStdString();

    // Revert of a file that has gone.
    const QString gone = MakeFile(QStringLiteral("gone.kvfc"), 1);
    m_prompts.files = {gone};
    ASSERT_TRUE(Run(*window, C::atnFileOpen));
    window->PaletteGrid().AddColor(RGB(3, 3, 3), true);
    ASSERT_TRUE(QFile::remove(gone));
    m_prompts.log.clear();
    m_prompts.answers = {QMessageBox::Ok};
    ASSERT_TRUE(Run(*window, C::atnFileRevert));
    EXPECT_TRUE(m_prompts.log.contains(QStringLiteral("message:") + PaletteCommands::NotFoundMessage(gone)));

    // A folder where the file should go.
    const QString folder = Path(QStringLiteral("taken.kvfc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    m_prompts.log.clear();
    m_prompts.files = {folder};
    ASSERT_TRUE(Run(*window, C::atnFileSaveAs));
    EXPECT_FALSE(m_prompts.log.filter(QStringLiteral("folder of that name")).isEmpty())
        << m_prompts.log.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->PaletteGrid().Modified());
}

} // namespace

namespace {

// An object whose events throw, as a faulty handler deep in a command would.
class Thrower : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("palette index out of range");
        return QObject::event(event);
    }
};

TEST(UnexpectedErrors, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn)
{
    auto* app = dynamic_cast<KorvelApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ForgetEverything();
    ScriptedPrompts prompts;
    auto window = StartWith(prompts);
    app->onUnexpectedError = [&window](const QString& message) { window->ReportError(message); };
    Thrower thrower;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_EQ(window->StatusText(1), KorvelApplication::UnexpectedErrorMessage(QStringLiteral("palette index out of range")));
    // Posted events take the same road.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    EXPECT_NO_THROW(QCoreApplication::processEvents());
    app->onUnexpectedError = nullptr;
}

} // namespace
