// Frames, the registry of running copies, broadcasts and the palette protocol.
#include "ShellTestUtil.h"

#include "palette/Palette.h"
#include "shell/base/PeerLink.h"
#include "shell/base/PeerProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Pumps the Qt event loop until done() holds or the deadline passes, then checks once more so a
// condition met on the last pass still counts. Traffic between PeerLinks in one process only moves
// while events are processed.
bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    // Each processEvents call waits at most 20 ms, so the deadline is checked often.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The fields are chosen so a mistake in the round trip shows up: wParam has its high bit set,
// lParam is negative, and data holds a zero byte, 0x01 and 0xff.
PeerMessage Sample(const char* name = "WM_KV_SEL_PAL")
{
    PeerMessage m;
    m.name = QString::fromLatin1(name);
    m.wParam = 0xFEDCBA9876543210ull;
    m.lParam = -5;
    // The explicit length of 11 keeps the leading zero byte, which a plain C-string constructor
    // would stop at.
    m.data = QByteArray("\0\x01payload\xff", 11);
    return m;
}

TEST(Frames, RoundTripWhateverTheChunksAre)
{
    const PeerMessage a = Sample();
    PeerMessage b = Sample("WM_KV_PAL_GHG");
    b.data.clear();
    const QByteArray bytes = EncodeFrame(a) + EncodeFrame(b);
    // Chunks of 1, 3 and 7 bytes split the header and body at many offsets. The last size feeds
    // both frames, including the second one with empty data, in a single call.
    for (const int chunk : {1, 3, 7, static_cast<int>(bytes.size())}) {
        FrameDecoder decoder;
        QList<PeerMessage> got;
        for (qsizetype at = 0; at < bytes.size(); at += chunk) {
            decoder.Feed(bytes.mid(at, chunk));
            PeerMessage m;
            // Next is drained after every Feed because one chunk may complete zero, one or two
            // frames.
            while (decoder.Next(m))
                got << m;
        }
        ASSERT_EQ(got.size(), 2) << chunk;
        EXPECT_EQ(got[0], a);
        EXPECT_EQ(got[1], b);
        EXPECT_FALSE(decoder.Failed());
        // A Pending value of 0 shows that no bytes stay buffered once both frames are out.
        EXPECT_EQ(decoder.Pending(), 0);
    }
}

TEST(Frames, MalformedFramesFailTheConnection)
{
    const QByteArray good = EncodeFrame(Sample());
    QByteArray oversize = good;
    // The body length is a big-endian 32-bit value at byte offset 4, after the 4-byte magic. A
    // length of the cap plus one must fail even though no body follows.
    qToBigEndian<quint32>(static_cast<quint32>(kMaxFrameBodySize + 1), oversize.data() + 4);
    QByteArray trailing = good;
    // Raising the length by 2 and appending two bytes keeps the frame complete by length, but
    // leaves bytes after its last field.
    qToBigEndian<quint32>(qFromBigEndian<quint32>(good.constData() + 4) + 2, trailing.data() + 4);
    trailing.append("xx");
    QByteArray shortBody = good;
    // Lowering the length by 3 and chopping 3 bytes keeps the frame complete by length, but cuts
    // its last field short.
    qToBigEndian<quint32>(qFromBigEndian<quint32>(good.constData() + 4) - 3, shortBody.data() + 4);
    shortBody.chop(3);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The two-byte case shows that a mismatching prefix is rejected without waiting for all four
    // magic bytes.
    const Case cases[] = {
        {"wrong magic", "KVX1" + good.mid(4)},
        {"wrong magic, first bytes only", "HT"},
        {"length beyond the cap", oversize},
        {"body longer than its fields", trailing},
        {"body shorter than its fields", shortBody},
    };
    for (const Case& c : cases) {
        FrameDecoder decoder;
        decoder.Feed(c.bytes);
        PeerMessage m;
        EXPECT_FALSE(decoder.Next(m)) << c.name;
        EXPECT_TRUE(decoder.Failed()) << c.name;
        // Nothing after a broken frame is believed.
        decoder.Feed(good);
        EXPECT_FALSE(decoder.Next(m)) << c.name;
    }
}

class PeerLinkTest : public ::testing::Test {
protected:
    // Each test gets its own temporary registry folder, so copies from other tests or runs are
    // never listed.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Nothing in the tests creates this subfolder, so the permission check below looks at the
    // folder PeerLink made itself.
    QString Folder() const { return m_dir.path() + QStringLiteral("/peers/"); }
    QTemporaryDir m_dir;
};

TEST_F(PeerLinkTest, CopiesFindEachOtherAndBroadcastsReachOnlyTheOthers)
{
    PeerLink one(Folder()), two(Folder()), three(Folder());
    QList<PeerMessage> atOne, atTwo, atThree;
    one.onMessage = [&](const PeerMessage& m) { atOne << m; };
    two.onMessage = [&](const PeerMessage& m) { atTwo << m; };
    three.onMessage = [&](const PeerMessage& m) { atThree << m; };
    ASSERT_TRUE(one.Open());
    ASSERT_TRUE(two.Open());
    ASSERT_TRUE(three.Open());
    // Every opened copy gets its own handle.
    EXPECT_NE(one.Handle(), two.Handle());
    EXPECT_EQ(QFile::permissions(Folder()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Peers lists the other copies, never the caller's own handle, in no fixed order, so both
    // lists are sorted before comparing.
    QList<quint64> peers = one.Peers();
    std::sort(peers.begin(), peers.end());
    QList<quint64> expected = {two.Handle(), three.Handle()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(peers, expected);

    // Broadcast returns how many peers it reached, here 2. The sender does not receive its own
    // broadcast.
    EXPECT_EQ(one.Broadcast(PaletteChangedMessage(one.Handle())), 2);
    ASSERT_TRUE(SpinUntil([&] { return atTwo.size() == 1 && atThree.size() == 1; }));
    // PaletteChangedMessage carries the sender's handle in wParam.
    EXPECT_EQ(atTwo[0].wParam, one.Handle());
    EXPECT_TRUE(atOne.isEmpty());

    // SendTo reaches only the named peer, so two still holds just the earlier broadcast.
    EXPECT_TRUE(two.SendTo(three.Handle(), RequestPaletteMessage(two.Handle())));
    ASSERT_TRUE(SpinUntil([&] { return atThree.size() == 2; }));
    EXPECT_EQ(atThree[1].name, QStringLiteral("WM_KV_REQ_PAL"));
    EXPECT_EQ(atTwo.size(), 1);

    // A copy that ends leaves the registry.
    three.Close();
    // The registry shrinks at once on Close, with no event processing in between.
    EXPECT_EQ(one.Peers(), QList<quint64> {two.Handle()});
}

TEST_F(PeerLinkTest, TheSocketOfACrashedCopyIsRemovedByTheFirstSend)
{
    PeerLink one(Folder());
    ASSERT_TRUE(one.Open());
    const QString stale = Folder() + QStringLiteral("00000000deadbeef.sock");
    {
        // Binding without listening and then closing leaves a socket file that looks like a
        // registered copy but refuses connections.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The zeroed address keeps sun_path null-terminated after the shorter path is copied in.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(stale);
        std::memcpy(address.sun_path, path.constData(), path.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // The handle is taken from the hex digits of the file name, so the dead socket is listed until
    // a send is tried.
    EXPECT_EQ(one.Peers(), QList<quint64> {0xdeadbeefull});
    // The refused connection counts as not delivered and removes the stale file.
    EXPECT_EQ(one.Broadcast(PaletteChangedMessage(one.Handle())), 0);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(one.Peers().isEmpty());
    // Once the file is gone, sending to that handle reports failure.
    EXPECT_FALSE(one.SendTo(0xdeadbeefull, PaletteChangedMessage(one.Handle())));
}

// Two copies in one process trade a whole collection the way the protocol asks: a change
// announced by one makes the other request it, and the reply replaces its collection.
TEST_F(PeerLinkTest, AnAnnouncedChangeBringsTheWholeCollectionOver)
{
    PaletteCollection docA, docB;
    // Large enough not to fit a socket buffer at once.
    FillCollection(docA, QStringLiteral("from A"), 30, 400);
    FillCollection(docB, QStringLiteral("from B"), 1, 1);

    PeerLink a(Folder()), b(Folder());
    // Both lambdas capture link and doc by reference, so those must outlive any message delivery.
    auto wire = [](PeerLink& link, PaletteCollection& doc) {
        link.onMessage = [&link, &doc](const PeerMessage& m) {
            // Passing the collection's count lets the decision reject selection indexes that are
            // out of range.
            const PeerAction action = DecidePeerAction(m, link.Handle(), doc.Count());
            switch (action.kind) {
            case PeerActionKind::RequestCollectionFrom:
                link.SendTo(action.peer, RequestPaletteMessage(link.Handle()));
                break;
            case PeerActionKind::SendCollectionTo:
                link.SendTo(action.peer, CollectionMessage(link.Handle(), doc));
                break;
            case PeerActionKind::ReplaceCollection: {
                PaletteCollection incoming;
                // The swap happens only on a successful read, so a bad collection message leaves
                // doc as it was.
                if (ReadCollectionMessage(m, incoming))
                    doc.Swap(incoming);
                break;
            }
            default: break;
            }
        };
    };
    wire(a, docA);
    wire(b, docB);
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    // Over 256 KiB, the reply must be reassembled from many reads on the receiving side.
    ASSERT_GT(CollectionStreamBytes(docA).size(), 256 * 1024);

    a.Broadcast(PaletteChangedMessage(a.Handle()));
    // The chain is: A broadcasts a change, B requests the collection, A replies with it, and B
    // swaps it in. Several round trips of large data justify the 15 s limit.
    ASSERT_TRUE(SpinUntil([&] { return CollectionTag(docB) == u"from A"; }, 15000));
    EXPECT_EQ(docB.Count(), 30);
    EXPECT_EQ(docB.Items(29)->Count(), 400);
    // The sender's own collection is left unchanged by the exchange.
    EXPECT_EQ(CollectionTag(docA), QStringLiteral("from A"));
}

TEST(PeerProtocol, DecisionsFollowTheMessageAndIgnoreTheCopysOwn)
{
    const quint64 own = 7, other = 9;
    auto msg = [](const char* name, quint64 w, qint64 l) {
        PeerMessage m;
        m.name = QString::fromLatin1(name);
        m.wParam = w;
        m.lParam = l;
        return m;
    };
    struct Case {
        const char* name;
        PeerMessage message;
        PeerAction expected;
    };
    using K = PeerActionKind;
    // Any message whose wParam equals the copy's own handle yields the empty action. View modes 2
    // and below are accepted, but 3 and -1 are not. A selection index must stay below the count of
    // 3 passed in the loop.
    const Case cases[] = {
        {"change from another", msg("WM_KV_PAL_GHG", other, 0), {K::RequestCollectionFrom, other, 0}},
        {"own change", msg("WM_KV_PAL_GHG", own, 0), {}},
        {"request from another", msg("WM_KV_REQ_PAL", other, 1), {K::SendCollectionTo, other, 0}},
        {"own request", msg("WM_KV_REQ_PAL", own, 1), {}},
        {"view mode 2", msg("WM_KV_PAL_MODE", other, 2), {K::SetViewMode, 0, 2}},
        {"view mode 3", msg("WM_KV_PAL_MODE", other, 3), {}},
        {"view mode -1", msg("WM_KV_PAL_MODE", other, -1), {}},
        {"own view mode", msg("WM_KV_PAL_MODE", own, 1), {}},
        {"select 0", msg("WM_KV_SEL_PAL", other, 0), {K::SelectPalette, 0, 0}},
        {"select last", msg("WM_KV_SEL_PAL", other, 2), {K::SelectPalette, 0, 2}},
        {"select past the end", msg("WM_KV_SEL_PAL", other, 3), {}},
        {"own select", msg("WM_KV_SEL_PAL", own, 0), {}},
        {"unknown", msg("WM_SOMETHING", other, 0), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecidePeerAction(c.message, own, 3), c.expected) << c.name;

    PaletteCollection doc;
    FillCollection(doc, QStringLiteral("doc"), 1, 2);
    EXPECT_EQ(DecidePeerAction(CollectionMessage(other, doc), own, 3).kind, K::ReplaceCollection);
    // Changing lParam away from the value CollectionMessage sets is enough for the message to be
    // ignored.
    PeerMessage otherId = CollectionMessage(other, doc);
    otherId.lParam = 1380;
    EXPECT_EQ(DecidePeerAction(otherId, own, 3).kind, K::None);
}

TEST(PeerProtocol, CollectionMessagesCarryFormat200AndNothingElseIsRead)
{
    PaletteCollection doc;
    FillCollection(doc, QStringLiteral("Sammlung ä"), 2, 3);
    PeerMessage m = CollectionMessage(5, doc);
    EXPECT_EQ(m.name, QStringLiteral("WM_COPYDATA"));
    EXPECT_EQ(m.lParam, 1378);
    ASSERT_GE(m.data.size(), 4);
    // The collection stream begins with a little-endian 32-bit format number.
    EXPECT_EQ(qFromLittleEndian<qint32>(m.data.constData()), 200);

    PaletteCollection back;
    ASSERT_TRUE(ReadCollectionMessage(m, back));
    EXPECT_EQ(CollectionTag(back), QStringLiteral("Sammlung ä"));
    EXPECT_EQ(back.Count(), 2);

    PeerMessage format100 = m;
    // Rewriting only that number to 100 makes the read fail with UnknownFormat and leaves the
    // target empty.
    qToLittleEndian<qint32>(100, format100.data.data());
    PaletteCollection untouched;
    EXPECT_EQ(ReadCollectionMessage(format100, untouched).error, PaletteFileError::UnknownFormat);
    EXPECT_EQ(untouched.Count(), 0);
}

TEST(PeerProtocol, BroadcastLogLines)
{
    // The destination appears in the log text only when it is passed. Select and mode messages add
    // their index or mode after the sender.
    EXPECT_EQ(BroadcastLogText(RequestPaletteMessage(3), 4), QStringLiteral("Sender: 3, Destination: 4"));
    EXPECT_EQ(BroadcastLogText(PaletteChangedMessage(3)), QStringLiteral("Sender: 3"));
    EXPECT_EQ(BroadcastLogText(SelectPaletteMessage(3, 2)), QStringLiteral("Sender: 3, PaletteIndex: 2"));
    EXPECT_EQ(BroadcastLogText(PaletteModeMessage(3, 1)), QStringLiteral("Sender: 3, Mode: 1"));
}

} // namespace
