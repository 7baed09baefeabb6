#pragma once
// "Check for Update": a small wizard that fetches the signed update description from the
// update location, compares its version with the running one, downloads the new files
// into a staging folder, checks each against its SHA-256 digest, and, when the user
// chooses "Apply Update", leaves them to the updater step that runs after the program
// has ended (UpdateInstall.h).
//
// States: 1 start, 2 connecting, 3 checking, 4 downloading, 5 done with nothing to apply,
// 6 downloaded, 7 up to date, 8 no connection.

#include "update/UpdateManifest.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QFile;
class QCryptographicHash;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTextBrowser;

struct UpdateSetup {
    QUrl location; // the update description
    QString installRoot; // the folder the update's paths are relative to
    QString programFile; // the running program
    QString stagingFolder; // where downloads wait (emptied first)
    bool installWritable = true; // false: a package manager's install
    QByteArray publicKey; // raw Ed25519 key the description must be signed with
    QString runningVersion; // "major.minor.release.build"
};

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(const UpdateSetup& setup, QWidget* parent = nullptr);
    ~UpdateDialog() override;

    int UpdateState() const { return m_state; }
    void ShowUpdateState(int state);
    // btnStart.
    void Start();
    // Downloaded and verified, waiting to be applied.
    bool UpdateWaiting() const { return m_waiting; }
    // The plan the updater step reads, once an update waits.
    QString PlanFile() const;
    bool CancelRequested() const { return m_cancelRequested; }
    // The version the description offers ("" before it is read).
    QString FoundVersion() const { return m_manifest.version; }

    QLabel* lblTitle = nullptr;
    QTextBrowser* htmlInfo = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblDebug = nullptr;
    QLabel* lblFileName = nullptr;
    QProgressBar* prgbarTotal = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnClose = nullptr;

    // Every state shown, as it is shown.
    std::function<void(int state)> onStateChange;

    // The texts the dialog shows, exactly.
    static const char* const kLocalInstallMessage;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void SetInfo(const QStringList& lines);
    void Fail(const QString& message);
    void ManifestArrived();
    void DownloadNext();
    void FileArrived();
    void FileProgress(qint64 received);
    void FinishDownload();
    void StopNetwork();
    void CloseClicked();
    void ClearStaging();

    UpdateSetup m_setup;
    int m_state = 0;
    bool m_cancelRequested = false;
    bool m_waiting = false;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_reply;
    bool m_gotResponse = false;
    UpdateManifest m_manifest;
    int m_fileIndex = 0;
    qint64 m_doneBytes = 0;
    qint64 m_fileBytes = 0;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QCryptographicHash> m_hash;
    int m_progressShift = 0; // sizes are shifted right by this to fit the bar
};
