#include "shell/RunningCopies.h"

#include "document/PaletteDocument.h"
#include "palette/Palette.h"
#include "pickers/MessageBox.h"
#include "shell/base/Logging.h"
#include "shell/base/PeerProtocol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

RunningCopies::RunningCopies(PaletteDocument& document, const QString& folder)
    : m_document(document)
    , m_link(folder)
{
    m_link.onMessage = [this](const PeerMessage& message) {
        // A message may lead to a dialog (a collection that cannot be read) or replace the
        // document: neither belongs inside the socket's read.
        QTimer::singleShot(0, [this, alive = m_alive, message] {
            if (*alive)
                Receive(message);
        });
    };
    QObject::connect(&m_document, &PaletteDocument::contentChanged, m_document.parent() ? m_document.parent() : &m_document,
        [this, alive = m_alive](bool local) {
            if (*alive && local && !m_applying)
                LocalChange();
        });
    QObject::connect(&m_document, &PaletteDocument::released, &m_document, [this, alive = m_alive] {
        // What arrived while a dialog held the document, in the order it came; on a later
        // turn, so the command that held it finishes its own edit first.
        QTimer::singleShot(0, [this, alive] {
            if (!*alive || m_document.IsHeld())
                return;
            const QList<PeerMessage> waiting = std::exchange(m_waiting, {});
            for (const PeerMessage& message : waiting)
                if (*alive)
                    Receive(message);
        });
    });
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
    if (!IsOpen())
        return;
    m_startRequest = true;
    for (const quint64 peer : m_link.Peers())
        m_asked.insert(peer, std::nullopt);
    m_link.Broadcast(RequestPaletteMessage(Handle()));
}

void RunningCopies::LocalChange()
{
    // A change here makes the answers to the request at start out of date: whoever holds
    // something newer announces it.
    m_startRequest = false;
    for (auto it = m_asked.begin(); it != m_asked.end();)
        it = it.value() ? std::next(it) : m_asked.erase(it);
    const CollectionStamp base = m_state;
    m_state = {++m_clock, Handle()};
    if (IsOpen())
        m_link.Broadcast(StampedChangeMessage(Handle(), m_state, base));
}

void RunningCopies::NotifyPaletteChanged()
{
    LocalChange();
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
    if (m_document.IsHeld()) {
        // Bounded: a copy that floods this one while a dialog is open loses its oldest words,
        // never this copy's memory.
        constexpr int kMaxWaiting = 256;
        if (m_waiting.size() >= kMaxWaiting)
            m_waiting.removeFirst();
        m_waiting.append(message);
        return;
    }
    Process(message);
}

void RunningCopies::Process(const PeerMessage& message)
{
    const PeerAction action = DecidePeerAction(message, Handle(), m_document.PaletteCount());
    switch (action.kind) {
    case PeerActionKind::None:
        break;
    case PeerActionKind::RequestCollectionFrom: {
        if (message.lParam <= 0)
            break;
        const CollectionStamp announced {static_cast<quint64>(message.lParam), message.wParam};
        m_clock = std::max(m_clock, announced.counter);
        if (announced > m_state) {
            m_asked.insert(action.peer, NoticeBase(message));
            m_link.SendTo(action.peer, RequestPaletteMessage(Handle()));
        }
        break;
    }
    case PeerActionKind::SendCollectionTo: {
        const PeerMessage answer = StampedCollectionMessage(Handle(), m_document.Collection(), m_state, m_state);
        // A collection larger than any copy reads would only be refused at the other end.
        if (answer.data.size() > kMaxPaletteFileSize) {
            qCWarning(lcKorvelPeers).noquote() << "the collection is too large to send to" << action.peer;
            break;
        }
        qCDebug(lcKorvelPeers).noquote() << "sending the collection to" << action.peer;
        m_link.SendTo(action.peer, answer);
        break;
    }
    case PeerActionKind::SetViewMode:
        if (onSetViewMode)
            onSetViewMode(action.value);
        break;
    case PeerActionKind::SelectPalette:
        if (onSelectPalette)
            onSelectPalette(action.value);
        break;
    case PeerActionKind::ReplaceCollection:
        TakeCollection(message);
        break;
    }
}

void RunningCopies::TakeCollection(const PeerMessage& message)
{
    // Only what this copy asked for: any other process of the user could send a collection.
    const auto asked = m_asked.find(message.wParam);
    if (asked == m_asked.end() || message.wParam == Handle()) {
        qCWarning(lcKorvelPeers).noquote() << "dropping a collection nobody asked" << message.wParam << "for";
        return;
    }
    const std::optional<CollectionStamp> noticeBase = asked.value();
    m_asked.erase(asked);
    PaletteCollection received;
    CollectionStamp state, base;
    const PaletteFileResult result = ReadStampedCollectionMessage(message, received, state, base);
    if (!result.Ok()) {
        // Another format number, or a stream that does not read: the document stays.
        qCWarning(lcKorvelPeers).noquote() << "ignoring a collection from" << message.wParam << ":" << result.detail;
        return;
    }
    const bool atStart = std::exchange(m_startRequest, false);
    if (!atStart && !(state > m_state))
        return; // a later state is here already
    // This copy's own change is lost when the winner was made on another state than it.
    const bool ownChangeLost = !atStart && m_state.copy == Handle() && m_state.counter > 0
        && noticeBase.value_or(base) != m_state;
    m_clock = std::max(m_clock, state.counter);
    m_state = std::max(m_state, state);
    received.SetAutoCaption(m_document.Collection().AutoCaption());
    {
        const PaletteDocument::RemoteScope remote(m_document);
        m_applying = true;
        m_document.ReplaceCollection(received, QCoreApplication::translate("RunningCopies", "Changes from another copy"));
        m_applying = false;
    }
    if (onCollectionTaken)
        onCollectionTaken();
    if (ownChangeLost && onOwnChangeLost)
        onOwnChangeLost();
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
