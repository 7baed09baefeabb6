#include "shell/UpdateDialog.h"

#include "shell/base/UpdateInstall.h"
#include "shell/base/UpdateSignature.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>

#include <limits>

const char* const UpdateDialog::kLocalInstallMessage
    = "This copy of Korvel was installed with your system: updates come from your package manager.";

namespace {

constexpr int kTransferTimeoutMs = 30000;

// The step pictures of the list.
QImage StepPicture(const QString& name)
{
    const int width = name == QLatin1String("Spc8") ? 8 : 16;
    QImage image(width, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("Arrow")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x40, 0xA0));
        p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(13, 8), QPointF(4, 13)}));
    } else if (name == QLatin1String("Check")) {
        p.setPen(QPen(QColor(0x10, 0x90, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (name == QLatin1String("Smiley")) {
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
        p.setBrush(QColor(0xFF, 0xD0, 0x20));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(5, 5, 1.6, 2));
        p.drawEllipse(QRectF(9.4, 5, 1.6, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4.5, 5, 7, 6), 200 * 16, 140 * 16);
    } else if (name == QLatin1String("Disconnect")) {
        p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 8), QPointF(6, 8));
        p.drawLine(QPointF(10, 8), QPointF(14, 8));
        p.drawLine(QPointF(6, 4), QPointF(10, 12));
    }
    return image;
}

// The step list: its pictures are named in the texts ("Arrow", "Check" ...) and come
// from here, whatever the document has been cleared of.
class StepList : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override
    {
        static const QStringList kNames
            = {QStringLiteral("Arrow"), QStringLiteral("Check"), QStringLiteral("Space"), QStringLiteral("Spc8"),
                QStringLiteral("Smiley"), QStringLiteral("Disconnect")};
        if (type == QTextDocument::ImageResource && kNames.contains(name.toString()))
            return StepPicture(name.toString());
        return QTextBrowser::loadResource(type, name);
    }
};

QString Line1()
{
    return QStringLiteral(
        "The <B>Online Update</B> will check our web server for a new version of the program and download a patch if "
        "necessary. <BR><BR>");
}

} // namespace

UpdateDialog::UpdateDialog(const UpdateSetup& setup, QWidget* parent)
    : QDialog(parent)
    , m_setup(setup)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    setObjectName(QStringLiteral("frmOnlineUpdate"));
    setWindowTitle(QStringLiteral("Check for Update"));
    setFixedSize(490, 300);

    lblTitle = new QLabel(QStringLiteral("Online Update"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setGeometry(24, 16, 440, 36);

    htmlInfo = new StepList(this);
    htmlInfo->setObjectName(QStringLiteral("htmlInfo"));
    htmlInfo->setFrameShape(QFrame::NoFrame);
    htmlInfo->setOpenLinks(false);
    htmlInfo->viewport()->setAutoFillBackground(false);
    htmlInfo->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    htmlInfo->setGeometry(24, 64, 320, 83);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setGeometry(24, 156, 440, 40);
    lblDebug = new QLabel(this);
    lblDebug->setObjectName(QStringLiteral("lblDebug"));
    lblDebug->setGeometry(24, 196, 440, 18);
    lblFileName = new QLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setGeometry(24, 214, 440, 18);
    prgbarTotal = new QProgressBar(this);
    prgbarTotal->setObjectName(QStringLiteral("prgbarTotal"));
    prgbarTotal->setGeometry(24, 234, 440, 18);
    prgbarTotal->hide();

    btnStart = new QPushButton(QStringLiteral("Start"), this);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    btnStart->setGeometry(290, 262, 84, 26);
    btnStart->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("Cancel"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(384, 262, 84, 26);
    connect(btnStart, &QPushButton::clicked, this, [this] { Start(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { CloseClicked(); });

    ShowUpdateState(1);
    lblDebug->hide();
    lblFileName->clear();
    if (!m_setup.installWritable) {
        // The files belong to the package manager: the program must not swap them.
        lblStatus->setText(QString::fromLatin1(kLocalInstallMessage));
        btnStart->hide();
    }
}

UpdateDialog::~UpdateDialog()
{
    StopNetwork();
}

QString UpdateDialog::PlanFile() const
{
    return UpdatePlanPath(m_setup.stagingFolder);
}

void UpdateDialog::SetInfo(const QStringList& lines)
{
    htmlInfo->clear();
    htmlInfo->setHtml(lines.join(QString()));
}

void UpdateDialog::ShowUpdateState(int state)
{
    m_state = state;
    const QString arrow = QStringLiteral("<IMG src=\"Arrow\"><IMG src=\"Spc8\"> ");
    const QString check = QStringLiteral("<IMG src=\"Check\"><IMG src=\"Spc8\"> ");
    const QString space = QStringLiteral("<IMG src=\"Space\"><IMG src=\"Spc8\"> ");
    switch (state) {
    case 1:
        lblTitle->setText(QStringLiteral("Online Update"));
        SetInfo({Line1(),
            QStringLiteral("<B><FONT color=\"#CC0000\">Important:</FONT></B><BR>If you are not connected to the "
                           "internet, please connect now.")});
        lblStatus->clear();
        lblStatus->show();
        btnStart->show();
        prgbarTotal->hide();
        break;
    case 2:
        lblTitle->setText(QStringLiteral("Checking for Update"));
        SetInfo({arrow + QStringLiteral("<B>Connecting to web server</B><BR><BR>"),
            space + QStringLiteral("Checking for New Version<BR><BR>"), space + QStringLiteral("Downloading update")});
        btnStart->hide();
        prgbarTotal->show();
        break;
    case 3:
        lblTitle->setText(QStringLiteral("Checking for Update"));
        SetInfo({check + QStringLiteral("Connecting to web server<BR><BR>"),
            arrow + QStringLiteral("<B>Checking for New Version</B><BR><BR>"),
            space + QStringLiteral("Downloading update")});
        btnStart->hide();
        prgbarTotal->show();
        break;
    case 4:
        lblTitle->setText(QStringLiteral("Checking for Update"));
        SetInfo({check + QStringLiteral("Connecting to web server<BR><BR>"),
            check + QStringLiteral("Checking for New Version<BR><BR>"),
            arrow + QStringLiteral("<B>Downloading update</B>")});
        lblStatus->setText(QStringLiteral("A new version %1 was found!").arg(m_manifest.version));
        lblStatus->show();
        prgbarTotal->show();
        break;
    case 5:
    case 6:
        lblTitle->setText(state == 5 ? QStringLiteral("Check complete") : QStringLiteral("Download complete"));
        if (state == 5)
            SetInfo({QStringLiteral("<IMG src=\"Smiley\"><IMG src=\"Spc8\"> The action was successfully "
                                    "completed.<BR><BR>"),
                QStringLiteral("Click the 'Close' button to close the update wizard.")});
        else
            SetInfo({QStringLiteral("<IMG src=\"Smiley\"><IMG src=\"Spc8\"> The update was successfully "
                                    "downloaded.<BR><BR><BR>"),
                QStringLiteral("<B>The program will now close to apply the update.</B>")});
        btnClose->setText(state == 5 ? QStringLiteral("Close") : QStringLiteral("Apply Update"));
        lblStatus->clear();
        lblFileName->clear();
        prgbarTotal->hide();
        prgbarTotal->setValue(prgbarTotal->maximum());
        break;
    case 7:
        lblTitle->setText(QStringLiteral("No Newer Version Found"));
        SetInfo({QStringLiteral("<BR><IMG src=\"Smiley\"><IMG src=\"Spc8\"> <B>Your Application is "
                                "up-to-date.</B><BR><BR><BR>"),
            QStringLiteral("Please check back later.")});
        btnClose->setText(QStringLiteral("Close"));
        lblStatus->clear();
        lblFileName->clear();
        prgbarTotal->hide();
        break;
    case 8:
        lblTitle->setText(QStringLiteral("Closed Internet Connection"));
        SetInfo({QStringLiteral("<BR><IMG src=\"Disconnect\"><IMG src=\"Spc8\"> <B>There is no connection to the "
                                "internet.</B><BR><BR><BR>"),
            QStringLiteral("Please establish an internet connection and click <B>'Start'</B> to retry.")});
        btnStart->show();
        lblStatus->hide();
        prgbarTotal->hide();
        break;
    default: break;
    }
    if (onStateChange)
        onStateChange(state);
}

void UpdateDialog::Start()
{
    if (!m_setup.installWritable || m_waiting)
        return;
    StopNetwork();
    ClearStaging();
    m_cancelRequested = false;
    m_gotResponse = false;
    m_manifest = UpdateManifest();
    btnClose->setText(QStringLiteral("Cancel"));
    lblStatus->clear();
    lblStatus->show();
    prgbarTotal->setRange(0, 0);
    ShowUpdateState(2);

    QNetworkRequest request(m_setup.location);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Korvel/%1").arg(m_setup.runningVersion));
    m_reply = m_network->get(request);
    lblDebug->setText(QStringLiteral("Connecting to ") + m_setup.location.toDisplayString());
    const auto responded = [this] {
        if (!m_gotResponse && m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            m_gotResponse = true;
            ShowUpdateState(3);
        }
    };
    connect(m_reply, &QNetworkReply::metaDataChanged, this, responded);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Nothing a real description needs comes near the cap.
        if (received > kMaxManifestSize)
            Fail(QStringLiteral("The update description is too large."));
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] { ManifestArrived(); });
}

static bool IsConnectionError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::RemoteHostClosedError:
        return true;
    default: return false;
    }
}

void UpdateDialog::ManifestArrived()
{
    QNetworkReply* reply = m_reply;
    if (!reply || m_cancelRequested)
        return;
    reply->deleteLater();
    m_reply = nullptr;
    const bool answered = m_gotResponse || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (reply->error() != QNetworkReply::NoError && !answered && IsConnectionError(reply->error())) {
        lblDebug->setText(reply->errorString());
        ShowUpdateState(8);
        return;
    }
    if (m_state == 2)
        ShowUpdateState(3);
    if (reply->error() != QNetworkReply::NoError) {
        Fail(QStringLiteral("The update description could not be fetched: ") + reply->errorString());
        return;
    }
    const QByteArray bytes = reply->read(kMaxManifestSize + 1);
    const QByteArray key = m_setup.publicKey;
    QString error;
    UpdateManifest manifest;
    const bool read = ParseUpdateManifest(
        bytes,
        [key](const QByteArray& message, const QByteArray& signature) { return VerifyEd25519(key, message, signature); },
        manifest, error);
    if (!read) {
        Fail(error);
        return;
    }
    int offered[4], running[4];
    if (!ParseVersion(manifest.version, offered) || !ParseVersion(m_setup.runningVersion, running)
        || CompareVersions(offered, running) <= 0) {
        m_manifest = manifest;
        ShowUpdateState(7);
        return;
    }
    m_manifest = manifest;
    const qint64 total = m_manifest.TotalSize();
    m_progressShift = 0;
    while ((total >> m_progressShift) > std::numeric_limits<int>::max())
        ++m_progressShift;
    prgbarTotal->setRange(0, static_cast<int>(total >> m_progressShift));
    prgbarTotal->setValue(0);
    ShowUpdateState(4);
    m_fileIndex = 0;
    m_doneBytes = 0;
    DownloadNext();
}

void UpdateDialog::DownloadNext()
{
    if (m_fileIndex >= m_manifest.files.size()) {
        FinishDownload();
        return;
    }
    const UpdateFile& file = m_manifest.files[m_fileIndex];
    const QString target = m_setup.stagingFolder + QStringLiteral("/files/") + file.path;
    QDir().mkpath(QFileInfo(target).absolutePath());
    m_file = std::make_unique<QFile>(target);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail(QStringLiteral("Cannot write %1: %2").arg(target, m_file->errorString()));
        return;
    }
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    m_fileBytes = 0;
    QUrl relative;
    relative.setPath(m_manifest.version + u'/' + file.path);
    const QUrl url = m_setup.location.resolved(relative);
    lblDebug->setText(QStringLiteral("Downloading ") + url.toDisplayString());
    lblFileName->setText(QStringLiteral("File:") + QFileInfo(file.path).fileName());
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!m_reply || !m_file)
            return;
        const UpdateFile& expected = m_manifest.files[m_fileIndex];
        const QByteArray chunk = m_reply->readAll();
        m_fileBytes += chunk.size();
        if (m_fileBytes > expected.size) {
            Fail(QStringLiteral("The downloaded file %1 does not match the update description; nothing was applied.")
                     .arg(expected.path));
            return;
        }
        m_hash->addData(chunk);
        if (m_file->write(chunk) != chunk.size()) {
            Fail(QStringLiteral("Cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
            return;
        }
        FileProgress(m_fileBytes);
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] { FileArrived(); });
}

void UpdateDialog::FileProgress(qint64 received)
{
    prgbarTotal->setValue(static_cast<int>((m_doneBytes + received) >> m_progressShift));
}

void UpdateDialog::FileArrived()
{
    QNetworkReply* reply = m_reply;
    if (!reply || m_cancelRequested)
        return;
    reply->deleteLater();
    m_reply = nullptr;
    const UpdateFile& expected = m_manifest.files[m_fileIndex];
    if (reply->error() != QNetworkReply::NoError) {
        Fail(QStringLiteral("The file %1 could not be downloaded: %2").arg(expected.path, reply->errorString()));
        return;
    }
    m_file->close();
    if (m_fileBytes != expected.size || m_hash->result() != expected.sha256) {
        Fail(QStringLiteral("The downloaded file %1 does not match the update description; nothing was applied.")
                 .arg(expected.path));
        return;
    }
    m_doneBytes += expected.size;
    FileProgress(0);
    ++m_fileIndex;
    DownloadNext();
}

void UpdateDialog::FinishDownload()
{
    m_file.reset();
    if (m_manifest.files.isEmpty()) {
        ShowUpdateState(5);
        return;
    }
    StagedUpdate staged;
    staged.version = m_manifest.version;
    staged.root = m_setup.installRoot;
    staged.staging = m_setup.stagingFolder;
    staged.files = m_manifest.files;
    staged.restart = m_setup.programFile;
    staged.waitPid = QCoreApplication::applicationPid();
    QString error;
    if (!WriteUpdatePlan(staged, error)) {
        Fail(QStringLiteral("The update cannot be prepared: ") + error);
        return;
    }
    m_waiting = true;
    ShowUpdateState(6);
}

void UpdateDialog::Fail(const QString& message)
{
    StopNetwork();
    m_file.reset();
    ClearStaging();
    lblStatus->setText(message);
    lblStatus->show();
    lblFileName->clear();
    prgbarTotal->hide();
    btnStart->show();
}

void UpdateDialog::StopNetwork()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateDialog::ClearStaging()
{
    if (!m_waiting && !m_setup.stagingFolder.isEmpty())
        QDir(m_setup.stagingFolder).removeRecursively();
}

void UpdateDialog::CloseClicked()
{
    if (m_waiting) {
        accept();
        return;
    }
    m_cancelRequested = true;
    StopNetwork();
    m_file.reset();
    ClearStaging();
    QDialog::reject();
}

void UpdateDialog::reject()
{
    // Closed any other way: an update that waits is applied, anything under way stops.
    if (m_waiting) {
        accept();
        return;
    }
    CloseClicked();
}

void UpdateDialog::closeEvent(QCloseEvent* event)
{
    if (!m_waiting)
        StopNetwork();
    QDialog::closeEvent(event);
}

void UpdateDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    gradient.setColorAt(0.35, QColor(0xF2, 0xF4, 0xF8));
    gradient.setColorAt(1, QColor(0xD8, 0xDE, 0xEA));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(0xB0, 0xB8, 0xC8));
    painter.drawLine(0, 56, width(), 56);
}
