#include "shell/RunningCopies.h"

#include "palette/Palette.h"
#include "pickers/MessageBox.h"
#include "shell/base/Logging.h"
#include "shell/base/PeerProtocol.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

RunningCopies::RunningCopies(const QString& folder)
    : m_link(folder)
{
    m_link.onMessage = [this](const PeerMessage& message) {
        // A message may lead to a dialog (a collection that cannot be read) or replace the
        // document: neither belongs inside the socket's read.
        QTimer::singleShot(0, [this, alive = m_alive, message] {
            if (*alive)
                Receive(message);
        });
    };
}

RunningCopies::~RunningCopies()
{
    *m_alive = false;
}

bool RunningCopies::Open()
{
    return m_link.Open();
}

void RunningCopies::RequestPalette()
{
    if (IsOpen())
        m_link.Broadcast(RequestPaletteMessage(Handle()));
}

void RunningCopies::NotifyPaletteChanged()
{
    if (IsOpen())
        m_link.Broadcast(PaletteChangedMessage(Handle()));
}

void RunningCopies::NotifySetPalette(int paletteIndex)
{
    if (IsOpen())
        m_link.Broadcast(SelectPaletteMessage(Handle(), paletteIndex));
}

void RunningCopies::NotifyPaletteMode(int viewMode)
{
    if (IsOpen())
        m_link.Broadcast(PaletteModeMessage(Handle(), viewMode));
}

void RunningCopies::Receive(const PeerMessage& message)
{
    const int count = paletteCount ? paletteCount() : 0;
    const PeerAction action = DecidePeerAction(message, Handle(), count);
    switch (action.kind) {
    case PeerActionKind::None:
        break;
    case PeerActionKind::RequestCollectionFrom:
        m_link.SendTo(action.peer, RequestPaletteMessage(Handle()));
        break;
    case PeerActionKind::SendCollectionTo:
        if (collection) {
            qCDebug(lcKorvelPeers).noquote() << "sending the collection to" << action.peer;
            m_link.SendTo(action.peer, CollectionMessage(Handle(), collection()));
        }
        break;
    case PeerActionKind::SetViewMode:
        if (onSetViewMode)
            onSetViewMode(action.value);
        break;
    case PeerActionKind::SelectPalette:
        if (onSelectPalette)
            onSelectPalette(action.value);
        break;
    case PeerActionKind::ReplaceCollection: {
        PaletteCollection received;
        const PaletteFileResult result = ReadCollectionMessage(message, received);
        if (!result.Ok()) {
            // Another format number, or a stream that does not read: the document stays.
            qCWarning(lcKorvelPeers).noquote() << "ignoring a collection from" << message.wParam << ":"
                                               << result.detail;
            break;
        }
        if (onReplaceCollection)
            onReplaceCollection(received);
        break;
    }
    }
}

// ---------------------------------------------------------------------------------
// File association

AssociationVerdict JudgeFileAssociation(const QString& defaultAppValue, const QString& ownDesktopId)
{
    const QString defaultApp = defaultAppValue.trimmed();
    if (defaultApp.isEmpty())
        return AssociationVerdict::RegisterSilently;
    if (defaultApp == ownDesktopId)
        return AssociationVerdict::Ours;
    // Another desktop file of this program (an older install, a renamed one) is ours to
    // replace without asking.
    const QString stem = QFileInfo(ownDesktopId).completeBaseName().section(u'.', -1);
    if (defaultApp.contains(stem, Qt::CaseInsensitive))
        return AssociationVerdict::RegisterSilently;
    return AssociationVerdict::Ask;
}

static QString XdgMime()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
}

void RegisterFileTypes()
{
    const QString tool = XdgMime();
    if (tool.isEmpty())
        return;
    QProcess::startDetached(tool,
        {QStringLiteral("default"), QString::fromLatin1(kDesktopFileId), QString::fromLatin1(kCollectionMimeType),
            QString::fromLatin1(kLegacyPaletteMimeType)});
}

void CheckFileAssociation(QWidget* parent, bool& warnDefaultApp, const ConfirmQuestion& confirm)
{
    const QString tool = XdgMime();
    // A program that is not installed has no desktop file to associate.
    if (tool.isEmpty()
        || QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QString::fromLatin1(kDesktopFileId)).isEmpty())
        return;
    auto* process = new QProcess(parent);
    QObject::connect(process, &QProcess::finished, parent,
        [process, parentGuard = QPointer<QWidget>(parent), &warnDefaultApp, confirm](
            int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (!parentGuard || status != QProcess::NormalExit || code != 0)
                return;
            const QString defaultApp = QString::fromLocal8Bit(process->readAllStandardOutput());
            switch (JudgeFileAssociation(defaultApp)) {
            case AssociationVerdict::Ours:
                return;
            case AssociationVerdict::RegisterSilently:
                RegisterFileTypes();
                return;
            case AssociationVerdict::Ask:
                if (!warnDefaultApp)
                    return;
                bool dontAsk = false;
                const int answer = confirm
                    ? confirm(QString::fromLatin1(kDefaultAppQuestion), mdkYesNo, dontAsk)
                    : MessageBox::Execute(parentGuard, QString::fromLatin1(kDefaultAppQuestion), mdkYesNo, &dontAsk);
                if (dontAsk)
                    warnDefaultApp = false;
                if (answer == mrYes)
                    RegisterFileTypes();
                return;
            }
        });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError) {
        process->deleteLater();
    });
    process->start(tool, {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kCollectionMimeType)});
}
