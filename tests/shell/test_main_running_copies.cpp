// The main window among running copies: what it tells the others (a request at start, the
// palette commands' broadcasts) and what it does with their messages.
#include "test_main_palette_util.h"

#include "pickers/MessageBox.h"
#include "output/PaletteDialog.h"
#include "output/SwatchDialog.h"
#include "shell/CommandSet.h"
#include "shell/PalettePanel.h"
#include "shell/PaletteWizardDialog.h"
#include "shell/RemoveSimilarDialog.h"
#include "shell/RunningCopies.h"
#include "shell/SwatchGrid.h"
#include "shell/base/PeerLink.h"
#include "shell/base/PeerProtocol.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

// What two copies in step agree on: the palettes' titles and colours, the current palette
// and each palette's view (captions an automatic caption generates are each copy's own).
QStringList Contents(const PaletteCollection& list)
{
    QStringList lines {QStringLiteral("current %1").arg(list.ItemIndex())};
    for (int p = 0; p < list.Count(); ++p) {
        const Palette* palette = list.Items(p);
        QString line = palette->Title() + QStringLiteral(" view %1:").arg(palette->DisplayMode());
        for (int s = 0; s < palette->Count(); ++s)
            line += QStringLiteral(" %1").arg(palette->Colors(s)->Color(), 6, 16, QLatin1Char('0'));
        lines << line;
    }
    return lines;
}

bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class MainRunningCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetEverything();
        m_other.onMessage = [this](const PeerMessage& m) { m_heard << m; };
        ASSERT_TRUE(m_other.Open());
        m_window = StartWith(m_prompts);
        ASSERT_TRUE(m_window->RunningCopies() && m_window->RunningCopies()->IsOpen());
        m_own = m_window->RunningCopies()->Handle();
    }

    // The messages of Name that reached the other copy so far.
    QList<PeerMessage> Heard(const char* name) const
    {
        QList<PeerMessage> found;
        for (const PeerMessage& m : m_heard)
            if (m.name == QLatin1String(name))
                found << m;
        return found;
    }
    bool HearsWithin(const char* name, int count = 1)
    {
        return SpinUntil([&] { return Heard(name).size() >= count; });
    }
    // The other copy announces a change with this counter and answers the request that
    // follows with Message (by default, Sent as a stamped collection).
    bool Deliver(const PaletteCollection& sent, quint64 counter, std::optional<PeerMessage> message = {})
    {
        m_heard.clear();
        const CollectionStamp state {counter, m_other.Handle()};
        m_other.SendTo(m_own, StampedChangeMessage(m_other.Handle(), state, CollectionStamp {}));
        if (!HearsWithin(kMsgRequestPalette))
            return false;
        m_heard.clear();
        m_other.SendTo(m_own, message.value_or(StampedCollectionMessage(m_other.Handle(), sent, state, {})));
        return true;
    }
    static PaletteFileResult ReadAnswer(const PeerMessage& m, PaletteCollection& list)
    {
        CollectionStamp state, base;
        return ReadStampedCollectionMessage(m, list, state, base);
    }

    ScriptedPrompts m_prompts;
    PeerLink m_other;
    QList<PeerMessage> m_heard;
    std::unique_ptr<MainWindow> m_window;
    quint64 m_own = 0;
};

TEST_F(MainRunningCopiesTest, AsksForTheCollectionAtStartAndAnnouncesEveryPaletteCommand)
{
    ASSERT_TRUE(HearsWithin(kMsgRequestPalette));
    EXPECT_EQ(Heard(kMsgRequestPalette).constFirst().wParam, m_own);

    m_window->AddColorToPalette(RGB(10, 20, 30));
    ASSERT_TRUE(HearsWithin(kMsgPaletteChanged));
    EXPECT_EQ(Heard(kMsgPaletteChanged).constLast().wParam, m_own);

    m_window->ChoosePaletteViewMode(2);
    ASSERT_TRUE(HearsWithin(kMsgPaletteMode));
    EXPECT_EQ(Heard(kMsgPaletteMode).constLast().lParam, 2);

    m_prompts.onExec = [](QDialog&) { return int(QDialog::Accepted); };
    m_window->PaletteCommands().AddPalette();
    QComboBox* combo = m_window->PalettePanel()->cbCurrentPalette;
    ASSERT_GE(combo->count(), 2);
    const int before = Heard(kMsgSelectPalette).size();
    Q_EMIT combo->activated(0);
    ASSERT_TRUE(HearsWithin(kMsgSelectPalette, before + 1));
    EXPECT_EQ(Heard(kMsgSelectPalette).constLast().lParam, 0);
    EXPECT_EQ(Heard(kMsgSelectPalette).constLast().wParam, m_own);
}

TEST_F(MainRunningCopiesTest, AnswersRequestsAndTakesTheCollectionOfAnotherCopyWithoutAnsweringBack)
{
    m_window->AddColorToPalette(RGB(1, 2, 3));
    m_other.SendTo(m_own, RequestPaletteMessage(m_other.Handle()));
    ASSERT_TRUE(HearsWithin(kMsgCopyData));
    PaletteCollection answered;
    ASSERT_TRUE(ReadAnswer(Heard(kMsgCopyData).constFirst(), answered).Ok());
    EXPECT_EQ(Contents(answered), Contents(m_window->Document()));
    const QStringList own = Contents(m_window->Document());

    // A collection nobody asked for is dropped: any process of the user could send one.
    PaletteCollection sent;
    FillPalettes(sent, QStringLiteral("From the other copy"), 3, 4);
    sent.SetItemIndex(1);
    m_other.SendTo(m_own, StampedCollectionMessage(m_other.Handle(), sent, {1000, m_other.Handle()}, {}));
    QTest::qWait(300);
    EXPECT_EQ(Contents(m_window->Document()), own);

    // A later change announced elsewhere makes this copy ask the announcer, and the answer
    // replaces the document as one undoable step; nothing goes back out.
    ASSERT_TRUE(Deliver(sent, 50));
    ASSERT_TRUE(SpinUntil([&] { return m_window->Document().Count() == 3; }));
    EXPECT_EQ(Contents(m_window->Document()), Contents(sent));
    EXPECT_EQ(m_window->PalettePanel()->cbCurrentPalette->currentIndex(), 1);
    QTest::qWait(300);
    EXPECT_TRUE(Heard(kMsgPaletteChanged).isEmpty());
    EXPECT_TRUE(m_prompts.log.isEmpty()) << m_prompts.log.join(u'\n').toStdString();
    EXPECT_EQ(m_window->PaletteDoc().UndoStack().undoText(), QStringLiteral("Changes from another copy"));

    // An older state than the one held is not asked for.
    m_heard.clear();
    m_other.SendTo(m_own, StampedChangeMessage(m_other.Handle(), {10, m_other.Handle()}, {}));
    QTest::qWait(300);
    EXPECT_TRUE(Heard(kMsgRequestPalette).isEmpty());

    // A stream of another format number, a damaged stream and another identifier, each
    // the answer to a request, leave the document as it is.
    const QByteArray good = DocumentBytes(m_window->Document());
    PeerMessage other = CollectionMessage(m_other.Handle(), sent);
    other.data[3] = 100; // format 100 instead of 200
    PeerMessage damaged = StampedCollectionMessage(m_other.Handle(), sent, {60, m_other.Handle()}, {});
    damaged.data.chop(damaged.data.size() / 2);
    PeerMessage wrongId = CollectionMessage(m_other.Handle(), PaletteCollection());
    wrongId.lParam = 1380;
    quint64 counter = 60;
    for (const PeerMessage& m : {other, damaged, wrongId})
        ASSERT_TRUE(Deliver(sent, ++counter, m));
    QTest::qWait(500);
    EXPECT_EQ(DocumentBytes(m_window->Document()), good);

    // Undo takes this copy back to its own collection, and tells the others.
    m_heard.clear();
    m_window->PaletteDoc().UndoStack().undo();
    EXPECT_EQ(Contents(m_window->Document()), own);
    ASSERT_TRUE(HearsWithin(kMsgPaletteChanged));
    EXPECT_GT(static_cast<quint64>(Heard(kMsgPaletteChanged).constLast().lParam), counter);
}

// A copy started with a palette file holds that file: it tells the others to take it
// instead of asking for theirs.
TEST_F(MainRunningCopiesTest, ACopyStartedWithAFileAnnouncesItInsteadOfAskingForAnother)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/opened.kvfc");
    PaletteCollection list;
    FillPalettes(list, QStringLiteral("Opened"), 2, 3);
    ASSERT_TRUE(WriteCollectionFile(list, file).Ok());
    m_window.reset();
    m_heard.clear();
    m_window = StartWith(m_prompts, file);
    const quint64 started = m_window->RunningCopies()->Handle();
    ASSERT_TRUE(HearsWithin(kMsgPaletteChanged));
    EXPECT_EQ(Heard(kMsgPaletteChanged).constFirst().wParam, started);
    EXPECT_TRUE(Heard(kMsgRequestPalette).isEmpty());
    // Asked, it sends the file's collection.
    m_other.SendTo(started, RequestPaletteMessage(m_other.Handle()));
    ASSERT_TRUE(HearsWithin(kMsgCopyData));
    PaletteCollection answered;
    ASSERT_TRUE(ReadAnswer(Heard(kMsgCopyData).constFirst(), answered).Ok());
    EXPECT_EQ(Contents(answered), Contents(list));
}

// The document of a file that takes another copy's collection no longer holds what the
// file holds: it is marked changed, so it is never thought saved when it is not.
TEST_F(MainRunningCopiesTest, ADocumentWithAFileTakingAnotherCopysCollectionIsMarkedChanged)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/mine.kvfc");
    m_window->AddColorToPalette(RGB(9, 9, 9));
    ASSERT_TRUE(m_window->SavePaletteFile(file, false));
    m_window->PaletteCommands().FileReopen(file);
    ASSERT_EQ(m_window->CurrentFileName(), file);
    ASSERT_FALSE(m_window->PaletteGrid().Modified());

    PaletteCollection sent;
    FillPalettes(sent, QStringLiteral("Other"), 1, 3);
    ASSERT_TRUE(Deliver(sent, 100));
    ASSERT_TRUE(SpinUntil([&] { return m_window->Document().Items(0)->Title() == QStringLiteral("Other"); }));
    EXPECT_TRUE(m_window->PaletteGrid().Modified());
    EXPECT_EQ(m_window->CurrentFileName(), file);
    // Undoing it is back at what the file holds.
    m_window->PaletteDoc().UndoStack().undo();
    EXPECT_FALSE(m_window->PaletteGrid().Modified());
}

// Another copy's collection arriving while a dialog works on a palette waits until the
// dialog closes, so what the dialog does acts on the palette it was opened for (before, the
// arriving collection freed that palette under the dialog, and OK or Yes wrote into freed
// memory). One row per dialog; each is answered so that it changes the palette.
TEST_F(MainRunningCopiesTest, ACollectionArrivingWhileADialogHoldsAPaletteWaitsForIt)
{
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> run;
        bool asksWithConfirm; // a confirmation box, else a dialog run by exec
    };
    const Case cases[] = {
        {"Delete Palette", [](MainWindow& w) { w.PaletteCommands().DeletePalette(); }, true},
        {"Clear Palette", [](MainWindow& w) { w.PaletteCommands().ClearPalette(); }, true},
        {"Clear From Current Color",
            [](MainWindow& w) {
                // The swatch under the pointer is the one the command starts from.
                SwatchGrid& grid = w.PaletteGrid();
                const QPoint cell = grid.CellRect(grid.CellOfIndex(1).x(), grid.CellOfIndex(1).y()).center();
                QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
                QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
                w.PaletteCommands().ClearFromCurrentColor();
            },
            true},
        {"Palette Info", [](MainWindow& w) { w.PaletteCommands().EditPaletteInfo(); }, false},
        {"Remove Similar Colors", [](MainWindow& w) { w.PaletteCommands().RemoveSimilar(); }, false},
        {"Palette Wizard", [](MainWindow& w) { w.Commands()->Run(CommandId::atnPaletteWizard); }, false},
        {"Swatch Info", [](MainWindow& w) { w.PaletteCommands().EditSwatchInfo(0, true); }, false},
    };
    // Shown, so that a press can pick the swatch Clear From Current Color starts from.
    m_window->resize(1000, 720);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    quint64 counter = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prompts.onExec = [](QDialog&) { return int(QDialog::Accepted); };
        m_prompts.onConfirm = nullptr;
        m_window->PaletteCommands().AddPalette();
        // Two near twins, for Remove Similar Colors to have one to take out.
        for (Rgb color : {RGB(100, 100, 100), RGB(101, 100, 100), RGB(200, 4, 4)})
            m_window->AddColorToPalette(color);
        const QByteArray before = DocumentBytes(m_window->Document());
        PaletteCollection sent;
        FillPalettes(sent, QStringLiteral("Arrived"), 3, 2);
        // This copy asks for the other's collection before the dialog opens; the answer
        // comes while it is open.
        counter = std::max(counter, m_window->RunningCopies()->State().counter) + 1;
        const CollectionStamp state {counter, m_other.Handle()};
        m_heard.clear();
        m_other.SendTo(m_own, StampedChangeMessage(m_other.Handle(), state, CollectionStamp {}));
        ASSERT_TRUE(HearsWithin(kMsgRequestPalette));
        bool delivered = false;
        bool changedUnderTheDialog = false;
        auto deliverWhileOpen = [&] {
            // As the dialog shows it (Remove Similar previews in the palette itself).
            const QByteArray atOpen = DocumentBytes(m_window->Document());
            m_other.SendTo(m_own, StampedCollectionMessage(m_other.Handle(), sent, state, {}));
            delivered = true;
            QTest::qWait(300);
            changedUnderTheDialog = DocumentBytes(m_window->Document()) != atOpen;
        };
        if (c.asksWithConfirm) {
            m_prompts.onConfirm = [&](const QString&) {
                deliverWhileOpen();
                return int(mrYes);
            };
        } else {
            m_prompts.onExec = [&](QDialog& dialog) {
                deliverWhileOpen();
                // Something for OK to change, whichever dialog this is.
                if (auto* wizard = dynamic_cast<PaletteWizardDialog*>(&dialog))
                    wizard->AddGrays(2, false);
                if (auto* info = dynamic_cast<PaletteDialog*>(&dialog))
                    info->SetTitle(QStringLiteral("Renamed"));
                if (auto* swatch = dynamic_cast<SwatchDialog*>(&dialog))
                    swatch->SetSwatchColor(RGB(9, 9, 9));
                if (auto* similar = dynamic_cast<RemoveSimilarDialog*>(&dialog)) {
                    similar->trkHue->setValue(30);
                    similar->trkSat->setValue(10);
                    similar->trkBrt->setValue(10);
                }
                return int(QDialog::Accepted);
            };
        }
        m_heard.clear();
        c.run(*m_window);
        ASSERT_TRUE(delivered);
        EXPECT_FALSE(changedUnderTheDialog) << "nothing is taken while the dialog is open";
        // The dialog's change came after the other copy's, so it is the later state: the
        // waiting collection is not taken over it, and the others hear of this change.
        QTest::qWait(300);
        const QByteArray afterDialog = DocumentBytes(m_window->Document());
        EXPECT_NE(afterDialog, before) << "the dialog changed the palette it was opened for";
        EXPECT_NE(Contents(m_window->Document()), Contents(sent));
        ASSERT_TRUE(HearsWithin(kMsgPaletteChanged));
        EXPECT_GT(static_cast<quint64>(Heard(kMsgPaletteChanged).constLast().lParam), state.counter);
        // And it is one step.
        m_window->PaletteDoc().UndoStack().undo();
        EXPECT_EQ(DocumentBytes(m_window->Document()), before);
    }
}

// Two copies on the real link change at the same moment (the second holds its messages
// back, as an open dialog would, until both have changed): both settle on the same
// collection, and the copy whose change lost gets it back with one Undo, which then
// reaches the other copy too.
TEST_F(MainRunningCopiesTest, TwoCopiesChangingAtOnceSettleOnOneAndTheLoserIsOneUndoAway)
{
    ScriptedPrompts secondPrompts;
    std::unique_ptr<MainWindow> second = StartWith(secondPrompts);
    MainWindow& a = *m_window;
    MainWindow& b = *second;
    ASSERT_TRUE(SpinUntil([&] { return Contents(a.Document()) == Contents(b.Document()); }));
    auto holds = [](MainWindow& w, const QString& title) {
        for (int i = 0; i < w.Document().Count(); ++i)
            if (w.Document().Items(i)->Title() == title)
                return true;
        return false;
    };
    {
        const DocumentHold held(b.PaletteDoc());
        a.PaletteGrid().AddPalette(QStringLiteral("AAA"), true);
        b.PaletteGrid().AddPalette(QStringLiteral("BBB"), true);
        QTest::qWait(300);
    }
    ASSERT_TRUE(SpinUntil([&] { return Contents(a.Document()) == Contents(b.Document()); }));
    QTest::qWait(300);
    ASSERT_EQ(Contents(a.Document()), Contents(b.Document()));
    const bool aWon = holds(a, QStringLiteral("AAA"));
    EXPECT_NE(aWon, holds(a, QStringLiteral("BBB"))) << "exactly one of the two changes is kept";
    MainWindow& loser = aWon ? b : a;
    const QString lost = aWon ? QStringLiteral("BBB") : QStringLiteral("AAA");
    EXPECT_FALSE(loser.StatusText(1).isEmpty()) << "the copy whose change lost is told";

    loser.PaletteDoc().UndoStack().undo();
    EXPECT_TRUE(holds(loser, lost));
    ASSERT_TRUE(SpinUntil([&] { return holds(a, lost) && holds(b, lost); }));
    EXPECT_EQ(Contents(a.Document()), Contents(b.Document()));
}

TEST_F(MainRunningCopiesTest, MirrorsSelectionAndViewModeButIgnoresItsOwnHandleAndBadValues)
{
    PaletteCollection sent;
    FillPalettes(sent, QStringLiteral("Peer"), 3, 2);
    m_other.SendTo(m_own, CollectionMessage(m_other.Handle(), sent));
    ASSERT_TRUE(SpinUntil([&] { return m_window->Document().Count() == 3; }));

    m_other.SendTo(m_own, SelectPaletteMessage(m_other.Handle(), 2));
    ASSERT_TRUE(SpinUntil([&] { return m_window->Document().ItemIndex() == 2; }));
    m_other.SendTo(m_own, PaletteModeMessage(m_other.Handle(), 1));
    ASSERT_TRUE(SpinUntil([&] { return m_window->PalettePanel()->ViewMode() == 1; }));

    // Its own handle, an index beyond the palettes, a mode beyond 2: nothing changes.
    m_other.SendTo(m_own, SelectPaletteMessage(m_own, 0));
    m_other.SendTo(m_own, PaletteModeMessage(m_own, 2));
    m_other.SendTo(m_own, SelectPaletteMessage(m_other.Handle(), 3));
    m_other.SendTo(m_own, SelectPaletteMessage(m_other.Handle(), -1));
    m_other.SendTo(m_own, PaletteModeMessage(m_other.Handle(), 3));
    QTest::qWait(500);
    EXPECT_EQ(m_window->Document().ItemIndex(), 2);
    EXPECT_EQ(m_window->PalettePanel()->ViewMode(), 1);
}

TEST(FileAssociation, TheDefaultAppDecidesWhetherToRegisterOrAsk)
{
    const QString own = QString::fromLatin1(kDesktopFileId);
    EXPECT_EQ(JudgeFileAssociation(QString(), own), AssociationVerdict::RegisterSilently);
    EXPECT_EQ(JudgeFileAssociation(QStringLiteral("\n"), own), AssociationVerdict::RegisterSilently);
    EXPECT_EQ(JudgeFileAssociation(own + u'\n', own), AssociationVerdict::Ours);
    EXPECT_EQ(JudgeFileAssociation(QStringLiteral("korvel-old.desktop"), own), AssociationVerdict::RegisterSilently);
    EXPECT_EQ(JudgeFileAssociation(QStringLiteral("org.gimp.GIMP.desktop"), own), AssociationVerdict::Ask);
}

// The desktop's default program for palette files, through a stand-in xdg-mime that
// answers Default and logs what it is told; an installed desktop file of Korvel.
class FileAssociationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(apps);
        QFile desktop(apps + u'/' + QString::fromLatin1(kDesktopFileId));
        ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Korvel\nExec=korvel %f\n");
        desktop.close();
        QFile tool(m_dir.path() + QStringLiteral("/xdg-mime"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n"
                   "if [ \"$1\" = query ]; then cat \"$(dirname \"$0\")/default\"; exit 0; fi\n"
                   "echo \"$@\" >> \"$(dirname \"$0\")/log\"\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + u'/'
            + QString::fromLatin1(kDesktopFileId));
    }
    void SetDefault(const QByteArray& desktopId)
    {
        QFile f(m_dir.path() + QStringLiteral("/default"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(desktopId + '\n');
    }
    QString Log() const
    {
        QFile f(m_dir.path() + QStringLiteral("/log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    // Runs the check and waits for its answer (the look-up, then a registration).
    void Check(bool& warn, const ConfirmQuestion& confirm)
    {
        QWidget parent;
        CheckFileAssociation(&parent, warn, confirm);
        // The look-up's process goes once its answer is handled.
        EXPECT_TRUE(SpinUntil([&] { return parent.findChildren<QProcess*>().isEmpty(); }, 10000));
        QTest::qWait(200);
    }

    QTemporaryDir m_dir;
    QByteArray m_path;
};

TEST_F(FileAssociationTest, RegistersSilentlyAsksAboutAnotherProgramAndLeavesItsOwnAlone)
{
    const QString registered = QStringLiteral("default %1 %2 %3")
                                   .arg(QString::fromLatin1(kDesktopFileId), QString::fromLatin1(kCollectionMimeType),
                                       QString::fromLatin1(kLegacyPaletteMimeType));
    QStringList asked;
    int answer = 7; // mrNo
    bool tickDontAsk = false;
    const ConfirmQuestion confirm = [&](const QString& html, int, bool& dontAsk) {
        asked << html;
        dontAsk = tickDontAsk;
        return answer;
    };
    bool warn = true;

    SetDefault("");
    Check(warn, confirm);
    EXPECT_TRUE(SpinUntil([&] { return Log() == registered; }, 3000)) << Log().toStdString();
    EXPECT_TRUE(asked.isEmpty());

    QFile::remove(m_dir.path() + QStringLiteral("/log"));
    SetDefault(kDesktopFileId);
    Check(warn, confirm);
    EXPECT_TRUE(Log().isEmpty());
    EXPECT_TRUE(asked.isEmpty());

    SetDefault("org.gimp.GIMP.desktop");
    Check(warn, confirm);
    EXPECT_EQ(asked, QStringList({QString::fromLatin1(kDefaultAppQuestion)}));
    EXPECT_TRUE(Log().isEmpty()) << "No leaves the other program";

    answer = 6; // mrYes
    tickDontAsk = true;
    Check(warn, confirm);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(SpinUntil([&] { return Log() == registered; }, 3000)) << Log().toStdString();
    EXPECT_FALSE(warn) << "the box that turns the question off";

    // Off: not asked again.
    Check(warn, confirm);
    EXPECT_EQ(asked.size(), 2);
}

} // namespace
