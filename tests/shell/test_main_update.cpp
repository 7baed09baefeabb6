// The online update dialog against a web server the test runs on this machine: up to
// date, a download that is verified and waits to be applied, a tampered description, a
// tampered file, a server that is not there, a download cancelled half-way, an install
// that belongs to the package manager, and the Help command that opens the dialog.
#include "UpdateTestUtil.h"
#include "test_main_palette_util.h"

#include "shell/CommandSet.h"
#include "shell/UpdateDialog.h"
#include "shell/base/SettingsStore.h"
#include "shell/base/UpdateInstall.h"

#include <QAction>
#include <QSettings>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A small HTTP/1.0 server: each path answers with its bytes; a path marked as stalling
// sends half of them and then nothing more.
class TestWebServer {
public:
    TestWebServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl Url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void Put(const QString& path, const QByteArray& bytes, bool stall = false)
    {
        m_files[path] = bytes;
        if (stall)
            m_stalling.insert(path);
    }
    QStringList requests;

private:
    void Serve(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        requests << path;
        if (!m_files.contains(path)) {
            socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const QByteArray body = m_files.value(path);
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n");
        if (m_stalling.contains(path)) {
            socket->write(body.left(body.size() / 2));
            return; // and nothing more
        }
        socket->write(body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_files;
    QSet<QString> m_stalling;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

class UpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_setup.location = m_web.Url(QStringLiteral("/korvel/update.json"));
        m_setup.installRoot = m_dir.path() + QStringLiteral("/install");
        m_setup.programFile = m_setup.installRoot + QStringLiteral("/bin/korvel");
        m_setup.stagingFolder = m_dir.path() + QStringLiteral("/staging");
        m_setup.publicKey = m_signer.PublicKey();
        m_setup.runningVersion = QStringLiteral("4.0.0.0");
    }

    // Publishes a description of Files for Version (and the files themselves).
    void Publish(const QString& version, const QList<TestFile>& files)
    {
        m_web.Put(QStringLiteral("/korvel/update.json"), m_signer.Envelope(ManifestText(version, files)));
        for (const TestFile& f : files)
            m_web.Put(QStringLiteral("/korvel/%1/%2").arg(version, f.path), f.bytes);
    }

    std::unique_ptr<UpdateDialog> Open()
    {
        auto dialog = std::make_unique<UpdateDialog>(m_setup);
        dialog->onStateChange = [this](int state) { m_states << state; };
        dialog->show();
        return dialog;
    }
    // Starts and waits for the states that end a run (5, 6, 7, 8) or for a stop in 3/4
    // with the reason shown and Start offered again.
    void RunToEnd(UpdateDialog& dialog)
    {
        m_states.clear();
        QTest::mouseClick(dialog.btnStart, Qt::LeftButton);
        ASSERT_TRUE(SpinUntil([&] {
            const int s = dialog.UpdateState();
            return s >= 5 || ((s == 3 || s == 4) && dialog.btnStart->isVisible());
        }));
    }

    QTemporaryDir m_dir;
    TestWebServer m_web;
    TestSigner m_signer;
    UpdateSetup m_setup;
    QList<int> m_states;
};

TEST_F(UpdateDialogTest, StartsInStateOneAndFindsNoNewerVersion)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->UpdateState(), 1);
    EXPECT_EQ(dialog->lblTitle->text(), QStringLiteral("Online Update"));
    EXPECT_TRUE(dialog->htmlInfo->toPlainText().contains(QStringLiteral("will check our web server")));
    EXPECT_EQ(dialog->btnClose->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(dialog->prgbarTotal->isVisible());
    EXPECT_FALSE(dialog->lblDebug->isVisible());
    EXPECT_EQ(dialog->size(), QSize(490, 300));

    Publish(QStringLiteral("4.0.0"), {{QStringLiteral("bin/korvel"), "same"}});
    RunToEnd(*dialog);
    EXPECT_EQ(m_states, QList<int>({2, 3, 7}));
    EXPECT_EQ(dialog->lblTitle->text(), QStringLiteral("No Newer Version Found"));
    EXPECT_TRUE(dialog->htmlInfo->toPlainText().contains(QStringLiteral("Your Application is up-to-date.")));
    EXPECT_EQ(dialog->btnClose->text(), QStringLiteral("Close"));
    EXPECT_EQ(m_web.requests, QStringList({"/korvel/update.json"}));
}

TEST_F(UpdateDialogTest, DownloadsAndVerifiesEveryFileThenWaitsToApply)
{
    const QByteArray program(300000, 'p');
    Publish(QStringLiteral("4.1.0"), {{QStringLiteral("bin/korvel"), program}, {QStringLiteral("share/korvel/a.txt"), "abc"}});
    auto dialog = Open();
    QString foundText;
    int maximum = -1;
    dialog->onStateChange = [&](int state) {
        m_states << state;
        if (state == 4) {
            foundText = dialog->lblStatus->text();
            maximum = dialog->prgbarTotal->maximum();
        }
    };
    RunToEnd(*dialog);
    EXPECT_EQ(m_states, QList<int>({2, 3, 4, 6}));
    EXPECT_EQ(foundText, QStringLiteral("A new version 4.1.0 was found!"));
    EXPECT_EQ(maximum, program.size() + 3);
    EXPECT_EQ(dialog->lblTitle->text(), QStringLiteral("Download complete"));
    // A look at the dialog as the user sees it: KORVEL_SHOT_DIR names a folder for it.
    if (const QString shots = qEnvironmentVariable("KORVEL_SHOT_DIR"); !shots.isEmpty())
        dialog->grab().save(shots + QStringLiteral("/update-downloaded.png"));
    EXPECT_EQ(dialog->btnClose->text(), QStringLiteral("Apply Update"));
    EXPECT_EQ(dialog->prgbarTotal->value(), dialog->prgbarTotal->maximum());
    ASSERT_TRUE(dialog->UpdateWaiting());

    StagedUpdate plan;
    QString error;
    ASSERT_TRUE(ReadUpdatePlan(dialog->PlanFile(), plan, error)) << error.toStdString();
    EXPECT_EQ(plan.version, QStringLiteral("4.1.0"));
    EXPECT_EQ(plan.root, m_setup.installRoot);
    ASSERT_EQ(plan.files.size(), 2);
    for (const UpdateFile& f : plan.files)
        EXPECT_TRUE(StagedFileMatches(StagedFilePath(plan, f), f)) << f.path.toStdString();

    // Closing applies: the dialog is accepted and the download stays for the updater.
    QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(dialog->PlanFile()));
}

TEST_F(UpdateDialogTest, ANewerVersionWithNothingToDownloadCompletes)
{
    Publish(QStringLiteral("4.0.1"), {});
    auto dialog = Open();
    RunToEnd(*dialog);
    EXPECT_EQ(m_states, QList<int>({2, 3, 4, 5}));
    EXPECT_EQ(dialog->lblTitle->text(), QStringLiteral("Check complete"));
    EXPECT_EQ(dialog->btnClose->text(), QStringLiteral("Close"));
    EXPECT_FALSE(dialog->UpdateWaiting());
    QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(UpdateDialogTest, ATamperedFileIsRefusedAndNothingWaits)
{
    Publish(QStringLiteral("4.1.0"), {{QStringLiteral("bin/korvel"), "genuine"}, {QStringLiteral("b"), "bbb"}});
    struct Case {
        const char* name;
        QByteArray served;
    };
    for (const Case& c : {Case {"changed", "genuinX"}, Case {"longer", "genuine and more"}, Case {"shorter", "genu"}}) {
        m_web.Put(QStringLiteral("/korvel/4.1.0/bin/korvel"), c.served);
        auto dialog = Open();
        RunToEnd(*dialog);
        EXPECT_EQ(dialog->UpdateState(), 4) << c.name;
        EXPECT_TRUE(dialog->lblStatus->text().contains(QStringLiteral("does not match the update description")))
            << c.name << dialog->lblStatus->text().toStdString();
        EXPECT_FALSE(dialog->UpdateWaiting()) << c.name;
        EXPECT_FALSE(QDir(m_setup.stagingFolder).exists()) << c.name;
        EXPECT_TRUE(dialog->btnStart->isVisible()) << c.name;
    }
}

TEST_F(UpdateDialogTest, ATamperedDescriptionIsRefusedBeforeAnyDownload)
{
    const QList<TestFile> files = {{QStringLiteral("bin/korvel"), "new"}};
    QByteArray altered = m_signer.Envelope(ManifestText(QStringLiteral("4.1.0"), files));
    altered.replace("4.1.0", "4.2.0");
    const TestSigner stranger {QByteArray(32, '\x11')};
    for (const QByteArray& served : {altered, stranger.Envelope(ManifestText(QStringLiteral("4.1.0"), files)),
             QByteArray("<html>not found</html>")}) {
        Publish(QStringLiteral("4.1.0"), files);
        m_web.Put(QStringLiteral("/korvel/update.json"), served);
        m_web.requests.clear();
        auto dialog = Open();
        RunToEnd(*dialog);
        EXPECT_EQ(dialog->UpdateState(), 3);
        EXPECT_FALSE(dialog->lblStatus->text().isEmpty());
        EXPECT_EQ(m_web.requests, QStringList({"/korvel/update.json"}));
        EXPECT_FALSE(dialog->UpdateWaiting());
    }
}

TEST_F(UpdateDialogTest, NoServerIsNoConnectionAndAMissingDescriptionIsAnError)
{
    // A port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    m_setup.location = QUrl(QStringLiteral("http://127.0.0.1:%1/update.json").arg(port));
    auto dialog = Open();
    RunToEnd(*dialog);
    EXPECT_EQ(m_states, QList<int>({2, 8}));
    EXPECT_EQ(dialog->lblTitle->text(), QStringLiteral("Closed Internet Connection"));
    EXPECT_TRUE(dialog->htmlInfo->toPlainText().contains(QStringLiteral("There is no connection to the internet.")));
    EXPECT_TRUE(dialog->btnStart->isVisible());
    EXPECT_FALSE(dialog->prgbarTotal->isVisible());

    m_setup.location = m_web.Url(QStringLiteral("/nothing-here.json"));
    auto second = Open();
    RunToEnd(*second);
    EXPECT_EQ(second->UpdateState(), 3);
    EXPECT_TRUE(second->lblStatus->text().contains(QStringLiteral("could not be fetched")));
}

TEST_F(UpdateDialogTest, CancelStopsAHalfDoneDownloadAndLeavesNothing)
{
    const QByteArray big(400000, 'x');
    Publish(QStringLiteral("4.1.0"), {{QStringLiteral("bin/korvel"), big}});
    m_web.Put(QStringLiteral("/korvel/4.1.0/bin/korvel"), big, true);
    auto dialog = Open();
    QTest::mouseClick(dialog->btnStart, Qt::LeftButton);
    ASSERT_TRUE(SpinUntil([&] { return dialog->UpdateState() == 4 && dialog->prgbarTotal->value() > 0; }));
    EXPECT_LT(dialog->prgbarTotal->value(), dialog->prgbarTotal->maximum());
    EXPECT_EQ(dialog->lblFileName->text(), QStringLiteral("File:korvel"));
    QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    EXPECT_TRUE(dialog->CancelRequested());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(QDir(m_setup.stagingFolder).exists());
    EXPECT_FALSE(dialog->UpdateWaiting());
}

TEST_F(UpdateDialogTest, APackageManagersInstallIsNotUpdatedHere)
{
    m_setup.installWritable = false;
    auto dialog = Open();
    EXPECT_EQ(dialog->lblStatus->text(), QString::fromLatin1(UpdateDialog::kLocalInstallMessage));
    EXPECT_TRUE(dialog->lblStatus->text().contains(QStringLiteral("updates come from your package manager")));
    EXPECT_FALSE(dialog->btnStart->isVisible());
    dialog->Start();
    EXPECT_EQ(dialog->UpdateState(), 1);
    EXPECT_TRUE(m_web.requests.isEmpty());
}

TEST(MainUpdate, CheckForUpdateOpensTheDialogWithTheStoredLocation)
{
    ForgetEverything();
    ScriptedPrompts prompts;
    auto window = StartWith(prompts);
    EXPECT_EQ(window->MakeUpdateSetup().location.toString(), QString::fromLatin1(kDefaultUpdateLocation));
    EXPECT_EQ(window->MakeUpdateSetup().publicKey.size(), 32);
    window->Settings().updateLocation = QStringLiteral("http://updates.example.org/korvel.json");
    ASSERT_TRUE(window->Commands()->Action(CommandId::atnHelpCheckUpdate)->isEnabled());
    ASSERT_TRUE(window->Commands()->Run(CommandId::atnHelpCheckUpdate));
    EXPECT_EQ(prompts.log, QStringList({"exec:Check for Update"}));
    EXPECT_EQ(window->MakeUpdateSetup().location.toString(), QStringLiteral("http://updates.example.org/korvel.json"));
    // Main-menu command 12 runs the same action.
    window->RunMainMenuCommand(12);
    EXPECT_EQ(prompts.log.size(), 2);
    // The address is a setting that outlives the run.
    window.reset();
    KorvelSettings stored;
    stored.ReadSettings(*OpenKorvelSettings());
    EXPECT_EQ(stored.updateLocation, QStringLiteral("http://updates.example.org/korvel.json"));
}

} // namespace
