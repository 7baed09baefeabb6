// Movies made to hurt: actions with the interpreter's own codes, sprites that place
// themselves, scripts that eat memory or walk in circles, answers that hold themselves,
// a few kilobytes that inflate to millions of tags. Each must end with the program still
// running and, where something was cut, a reason. Also the drag and drop the player takes.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>

#include "movie/swf/SwfReader.h"
#include "SwfFixtures.h"
#include "movie/widget/MoviePlayer.h"
#include "test_player_support.h"

using namespace playertest;
using namespace swf;

namespace {

constexpr auto acInitArray = static_cast<ActionCode>(0x42);
constexpr auto acInitObject = static_cast<ActionCode>(0x43);

QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(KORVEL_TEST_DATA_DIR "/movies/hostile/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QStringList RunRaw(const QByteArray& actions)
{
    MovieBuilder b;
    b.CreateMovie(100, 100, 12, 8);
    b.AddActions(actions);
    MovieStage stage;
    EXPECT_TRUE(stage.Load(b.FinishToBytes()));
    return stage.Vm().Log();
}

std::size_t CountObjects(const DisplayObject* o)
{
    std::size_t n = 1;
    for (const auto& c : o->children)
        n += CountObjects(c.get());
    return n;
}

int Nesting(const DisplayObject* o)
{
    int deepest = 0;
    for (const auto& c : o->children)
        deepest = std::max(deepest, Nesting(c.get()));
    return deepest + 1;
}

}  // namespace

TEST(HostileMovies, FileActionsWithFusedCodesAreSkipped)
{
    // The codes the decoder gives its fused sequences, arriving from a file with a short
    // payload: skipped like unknown actions, and the script goes on.
    for (int code = 0xE0; code <= 0xE7; ++code) {
        SCOPED_TRACE(code);
        QByteArray actions;
        actions.append(static_cast<char>(code)).append('\x00').append('\x00');
        ActionBuilder rest(8);
        rest.Push(QStringLiteral("after")).Op(acTrace);
        actions += rest.Bytes();
        EXPECT_EQ(RunRaw(actions), QStringList{QStringLiteral("after")});
    }
    // The movie found by hand: its only script is E6 00 00.
    MovieStage stage;
    EXPECT_TRUE(stage.Load(Fixture("fused_opcodes.swf")));
    EXPECT_TRUE(stage.Vm().Log().isEmpty());
}

TEST(HostileMovies, ScriptsOverTheMemoryBudgetOrInCyclesEnd)
{
    struct Case {
        const char* name;
        std::function<void(ActionBuilder&)> script;
        QString firstLog;  // the start of what the log holds first
    };
    const std::vector<Case> cases = {
        {"a string doubled in a loop",
         [](ActionBuilder& a) {
             a.Push({QStringLiteral("s"), QStringLiteral("x")}).Op(acSetVariable);
             const auto top = a.NewLabel();
             a.Mark(top);
             a.Push({QStringLiteral("s"), QStringLiteral("s")}).Op(acGetVariable);
             a.Push(QStringLiteral("s")).Op(acGetVariable).Op(acAdd2).Op(acSetVariable);
             a.Jump(top);
         },
         QStringLiteral("Error: A script in this movie uses more than 64 MB")},
        {"an array of 16 million elements",
         [](ActionBuilder& a) {
             a.Push({std::int32_t(16'000'000), std::int32_t(1), QStringLiteral("Array")}).Op(acNewObject).Op(acPop);
             a.Push(QStringLiteral("after")).Op(acTrace);
         },
         QStringLiteral("Error: A script in this movie uses more than 64 MB")},
        {"an array grown to 16 million by its length",
         [](ActionBuilder& a) {
             a.Push({QStringLiteral("a"), std::int32_t(0)}).Op(acInitArray).Op(acSetVariable);
             a.Push(QStringLiteral("a")).Op(acGetVariable).Push({QStringLiteral("length"), std::int32_t(16'000'000)});
             a.Op(acSetMember);
         },
         QStringLiteral("Error: A script in this movie uses more than 64 MB")},
        {"a member looked up through a prototype that is the object itself",
         [](ActionBuilder& a) {
             a.Push({QStringLiteral("a"), std::int32_t(0)}).Op(acInitObject).Op(acSetVariable);
             a.Push(QStringLiteral("a")).Op(acGetVariable).Push(QStringLiteral("__proto__"));
             a.Push(QStringLiteral("a")).Op(acGetVariable).Op(acSetMember);
             a.Push(QStringLiteral("a")).Op(acGetVariable).Push(QStringLiteral("x")).Op(acGetMember).Op(acTrace);
         },
         QStringLiteral("undefined")},
        {"an array that holds itself, traced",
         [](ActionBuilder& a) {
             a.Push({QStringLiteral("a"), std::int32_t(0)}).Op(acInitArray).Op(acSetVariable);
             a.Push(QStringLiteral("a")).Op(acGetVariable).Push(std::int32_t(0));
             a.Push(QStringLiteral("a")).Op(acGetVariable).Op(acSetMember);
             a.Push(QStringLiteral("a")).Op(acGetVariable).Push(std::int32_t(1)).Push(std::int32_t(7)).Op(acSetMember);
             a.Push(QStringLiteral("a")).Op(acGetVariable).Op(acTrace);
         },
         QStringLiteral(",7")},
        {"arrays that hold each other, joined",
         [](ActionBuilder& a) {
             a.Push({QStringLiteral("a"), std::int32_t(0)}).Op(acInitArray).Op(acSetVariable);
             for (int i = 0; i < 16; ++i) {
                 a.Push(QStringLiteral("a")).Op(acGetVariable).Push(std::int32_t(i));
                 a.Push({QStringLiteral("b"), std::int32_t(0)}).Op(acInitArray).Op(acSetVariable);
                 a.Push(QStringLiteral("b")).Op(acGetVariable).Op(acSetMember);
             }
             // b holds a, and a holds b sixteen times.
             a.Push(QStringLiteral("b")).Op(acGetVariable).Push(std::int32_t(0));
             a.Push(QStringLiteral("a")).Op(acGetVariable).Op(acSetMember);
             a.Push(QStringLiteral("a")).Op(acGetVariable).Op(acTrace);
         },
         QStringLiteral(",,,,,,,,,,,,,,,")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionBuilder a(8);
        c.script(a);
        MovieBuilder b;
        b.CreateMovie(100, 100, 12, 8);
        b.AddActions(a.Bytes());
        MovieStage stage;
        ASSERT_TRUE(stage.Load(b.FinishToBytes()));
        const QStringList log = stage.Vm().Log();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.first().startsWith(c.firstLog)) << log.first().left(200).toStdString();
        EXPECT_LE(stage.Vm().MemoryUse(), avm1::Interpreter::kMaxMemory);
    }
}

TEST(HostileMovies, SpritesThatPlaceThemselvesOrFanOutAreBounded)
{
    for (const char* name : {"self_placing_sprite.swf", "mutual_sprites.swf", "sprite_fanout.swf"}) {
        SCOPED_TRACE(name);
        MovieStage stage;
        ASSERT_TRUE(stage.Load(Fixture(name)));
        for (int i = 0; i < 3; ++i)
            stage.Advance();
        EXPECT_FALSE(stage.Refusal().isEmpty());
        EXPECT_LE(CountObjects(stage.Level(0)), MovieStage::kMaxDisplayObjects);
        EXPECT_LE(Nesting(stage.Level(0)), MovieStage::kMaxNesting + 1);
    }
}

TEST(HostileMovies, ShowFrameBombIsRefusedBeforeItsTagsAreMade)
{
    // 32 KB that inflate to 32 MB of ShowFrame tags: 16 million tag objects, refused at
    // the frame cap long before.
    const ReadResult r = ReadMovie(Fixture("showframe_bomb.swf"));
    EXPECT_EQ(r.error, ReadError::TooLarge);
    EXPECT_TRUE(r.movie.tags.empty());
    // A timeline of more frames than a player keeps, within the tag count.
    ReadOptions few;
    few.maxFrames = 10;
    QByteArray frames;
    for (int i = 0; i < 11; ++i)
        frames += swftest::tag(1, {});
    EXPECT_EQ(ReadMovie(swftest::movie(8, frames + swftest::tag(0, {}), 11), few).error, ReadError::TooLarge);
    EXPECT_TRUE(ReadMovie(swftest::movie(8, frames.mid(2) + swftest::tag(0, {}), 10), few).Ok());
}

TEST(HostileMovies, AnswerThatHoldsItselfIsDropped)
{
    MovieStage stage;
    ASSERT_TRUE(stage.Load(Fixture("self_answer.swf")));
    bool ok = true;
    const QString answer = stage.CallFunction(Invoke(QStringLiteral("GetClipName")), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(answer.isEmpty());
    ASSERT_FALSE(stage.Vm().Log().isEmpty());
    EXPECT_TRUE(stage.Vm().Log().last().contains(QLatin1String("answer"))) << stage.Vm().Log().last().toStdString();
}

TEST(HostileMovies, MouseEventScriptsHaveTheSmallerBudget)
{
    // A clip whose mouse-move handler counts in _global.i for ever.
    ActionBuilder loop(8);
    const auto top = loop.NewLabel();
    loop.Mark(top);
    loop.Push(QStringLiteral("_global")).Op(acGetVariable).Push(QStringLiteral("i"));
    loop.Push(QStringLiteral("_global")).Op(acGetVariable).Push(QStringLiteral("i")).Op(acGetMember);
    loop.Push(std::int32_t(1)).Op(acAdd2).Op(acSetMember);
    loop.Jump(top);
    MovieBuilder b;
    b.CreateMovie(100, 100, 12, 8);
    ActionBuilder start(8);
    start.Push(QStringLiteral("_global")).Op(acGetVariable).Push({QStringLiteral("i"), std::int32_t(0)}).Op(acSetMember);
    b.AddActions(start.Bytes());
    Placement p;
    p.clipActions.push_back(ClipActionRecord{ceMouseMove, 0, loop.Bytes()});
    b.Place(b.WrapInSprite(b.AddRectangle(QRectF(0, 0, 50, 50), ShapeStyle::Filled(Rgba{0, 0, 0, 255}))), p);
    MovieStage stage;
    ASSERT_TRUE(stage.Load(b.FinishToBytes()));
    stage.MouseMove({10, 10});
    avm1::Interpreter& vm = stage.Vm();
    const avm1::ScriptValue i = vm.GetMember(avm1::ScriptValue::Object(vm.Global()), vm.Intern(QStringLiteral("i")));
    ASSERT_EQ(i.type, avm1::ValueType::Number);
    // Each round is at least eight operations.
    EXPECT_GT(i.num, 0);
    EXPECT_LE(i.num, MovieStage::kEventOperations / 8.0);
    EXPECT_EQ(vm.OperationBudget(), avm1::Interpreter::kMaxOperationsPerRun);
}

TEST(MoviePlayerDrops, DragRefusedOnEnterStillDropsOverTargetLater)
{
    EnsureApp();
    MoviePlayer player;
    player.resize(200, 100);
    // Only the right half is a drop target.
    std::vector<int> states;
    QPoint droppedAt(-1, -1);
    player.onDragOver = [&](EventSource*, const QMimeData*, QPoint pos, int state, bool& accept) {
        states.push_back(state);
        accept = pos.x() >= 100;
    };
    player.onDragDrop = [&](EventSource*, const QMimeData*, QPoint pos) { droppedAt = pos; };
    QMimeData data;
    data.setText(QStringLiteral("#FF8000"));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

    QDragEnterEvent enter(QPoint(10, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&player, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "a drag turned away on entering gets no more moves";
    struct Move {
        QPoint at;
        bool accepted;
    };
    for (const Move& m : {Move{{10, 50}, false}, Move{{150, 50}, true}, Move{{50, 50}, false}, Move{{160, 40}, true}}) {
        QDragMoveEvent move(m.at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&player, &move);
        EXPECT_EQ(move.isAccepted(), m.accepted) << m.at.x();
    }
    QDropEvent drop(QPointF(160, 40), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&player, &drop);
    EXPECT_EQ(droppedAt, QPoint(160, 40));
    EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 1, 1}));
}
