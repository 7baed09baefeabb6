// The script interpreter: the language rules that differ by movie version, numbers as
// text, functions with registers, objects and strings, and the limits that keep a bad
// script from hanging the program.

#include <gtest/gtest.h>

#include "test_player_support.h"

using namespace playertest;
using namespace swf;

namespace {

constexpr auto acStringAdd = static_cast<ActionCode>(0x21);
constexpr auto acInitObject = static_cast<ActionCode>(0x43);
constexpr auto acToString = static_cast<ActionCode>(0x4B);

// Runs one frame script in a movie of the given version; returns what it traced and the
// errors the interpreter logged.
QStringList RunScript(int version, const std::function<void(ActionBuilder&)>& script)
{
    // The same version goes to both the action builder and the movie header, so the bytecode and
    // the movie agree on which version's language rules the cases below exercise.
    ActionBuilder a(version);
    script(a);
    MovieBuilder b;
    b.CreateMovie(100, 100, 12, version);
    b.AddActions(a.Bytes());
    MovieStage stage;
    // EXPECT_TRUE does not stop the test, so a failed load still returns a log; the case comparing
    // that log then fails on its own, and the other cases keep running.
    EXPECT_TRUE(stage.Load(b.FinishToBytes()));
    // The log holds trace output and logged errors together, and cases compare it whole, so an
    // unexpected error line also makes a case fail.
    return stage.Vm().Log();
}

void Trace(ActionBuilder& a) { a.Op(acTrace); }

// Each case pairs a script and movie version with the exact lines it must trace, in order.
struct Case {
    const char* name;
    int version;
    std::function<void(ActionBuilder&)> script;
    QStringList expected;
};

TEST(Avm1, LanguageRules)
{
    const std::vector<Case> cases = {
        {"Add2 joins when either side is a string", 8,
         [](ActionBuilder& a) {
             // Add2 with a string on either side joins them as text: "1" and 2 give "12", two
             // numbers give 3, and Multiply turns "3" and "4" into numbers, giving 12.
             a.Push({QStringLiteral("1"), std::int32_t(2)}).Op(acAdd2);
             Trace(a);
             a.Push({std::int32_t(1), std::int32_t(2)}).Op(acAdd2);
             Trace(a);
             a.Push({QStringLiteral("3"), QStringLiteral("4")}).Op(acMultiply);
             Trace(a);
         },
         {"12", "3", "12"}},
        {"undefined is empty text before version 7", 6,
         [](ActionBuilder& a) {
             // In version 6, undefined joins as empty text, so "a" plus undefined traces "a"; the
             // version 7 case below traces "aundefined" for the same code.
             a.Push({QStringLiteral("a"), PushUndefined{}}).Op(acAdd2);
             Trace(a);
         },
         {"a"}},
        {"undefined is 'undefined' from version 7", 7,
         [](ActionBuilder& a) {
             a.Push({QStringLiteral("a"), PushUndefined{}}).Op(acAdd2);
             Trace(a);
         },
         {"aundefined"}},
        {"names ignore case before version 7", 6,
         [](ActionBuilder& a) {
             // SetVariable takes the name "Foo" and the value 1 from the stack. Reading "foo" then
             // finds it in version 6, giving "x1", but not in version 7, giving "xundefined".
             a.Push({QStringLiteral("Foo"), std::int32_t(1)}).Op(acSetVariable);
             a.Push({QStringLiteral("x"), QStringLiteral("foo")}).Op(acGetVariable).Op(acAdd2);
             Trace(a);
         },
         {"x1"}},
        {"names keep case from version 7", 7,
         [](ActionBuilder& a) {
             a.Push({QStringLiteral("Foo"), std::int32_t(1)}).Op(acSetVariable);
             a.Push({QStringLiteral("x"), QStringLiteral("foo")}).Op(acGetVariable).Op(acAdd2);
             Trace(a);
         },
         {"xundefined"}},
        {"numbers as text", 8,
         [](ActionBuilder& a) {
             // The expected text shows the number format: 1/3 prints 15 significant digits, 1/0
             // gives Infinity, 0/0 gives NaN, and very small or large results use exponents such
             // as -1e-7 and 1e+21.
             const std::vector<std::pair<double, double>> divisions = {{1, 3}, {1, 0}, {0, 0}, {-1, 1e7}, {1e21, 1}};
             // 0.1 + 0.2 prints as "0.3" because only 15 significant digits are shown.
             a.Push({0.1, 0.2}).Op(acAdd2);
             Trace(a);
             for (const auto& [x, y] : divisions) {
                 a.Push({x, y}).Op(acDivide);
                 Trace(a);
             }
             // CallMethod expects the arguments, then the argument count, then the object, then
             // the method name. The expected "3" and "-2" show that halves round upward, toward
             // positive infinity.
             a.Push(2.5).Push({std::int32_t(1), QStringLiteral("Math")}).Op(acGetVariable);
             a.Push(QStringLiteral("round")).Op(acCallMethod);
             Trace(a);
             a.Push(-2.5).Push({std::int32_t(1), QStringLiteral("Math")}).Op(acGetVariable);
             a.Push(QStringLiteral("round")).Op(acCallMethod);
             Trace(a);
         },
         {"0.3", "0.333333333333333", "Infinity", "NaN", "-1e-7", "1e+21", "3", "-2"}},
        {"equality", 8,
         [](ActionBuilder& a) {
             // ToString turns the boolean result into text; null equals undefined under loose
             // equality.
             a.Push({PushNull{}, PushUndefined{}}).Op(acEquals2).Op(acToString);
             Trace(a);
             a.Push({QStringLiteral("1"), std::int32_t(1)}).Op(acEquals2).Op(acToString);
             Trace(a);
             // Strict equality does not convert types, so "1" and 1 differ.
             a.Push({QStringLiteral("1"), std::int32_t(1)}).Op(acStrictEquals).Op(acToString);
             Trace(a);
             // The comparison becomes numeric when one side is a number, so 2 < 10 holds; two
             // strings compare as text, so "2" is not less than "10".
             a.Push({std::int32_t(2), QStringLiteral("10")}).Op(acLess2).Op(acToString);  // 2 < "10" numerically
             Trace(a);
             a.Push({QStringLiteral("2"), QStringLiteral("10")}).Op(acLess2).Op(acToString);  // as text
             Trace(a);
         },
         {"true", "true", "false", "true", "false"}},
        {"a function with its parameters in registers", 8,
         [](ActionBuilder& a) {
             ActionBuilder body(8);
             body.Push({PushRegister{1}, PushRegister{2}}).Op(acMultiply).Op(acReturn);
             // The body reads registers 1 and 2, and the expected 7 * 6 = 42 shows the parameters
             // x and y are placed there. A register count of 3 covers registers 0 to 2.
             a.DefineFunction2(QStringLiteral("times"), {QStringLiteral("x"), QStringLiteral("y")}, 3, body);
             // The arguments 7 and 6 come first, then the count 2, then the function name.
             a.Push({std::int32_t(7), std::int32_t(6), std::int32_t(2), QStringLiteral("times")}).Op(acCallFunction);
             Trace(a);
         },
         {"42"}},
        {"objects, members and for..in", 8,
         [](ActionBuilder& a) {
             // InitObject pops the pair count 2, then two name/value pairs, and leaves the new
             // object for SetVariable to store as "o".
             a.Push({QStringLiteral("o"), QStringLiteral("a"), std::int32_t(1), QStringLiteral("b"), std::int32_t(2),
                     std::int32_t(2)})
                 .Op(acInitObject)
                 .Op(acSetVariable);
             a.Push({QStringLiteral("o")}).Op(acGetVariable).Push(QStringLiteral("b")).Op(acGetMember);
             Trace(a);
             // Count the members.
             const auto loop = a.NewLabel();
             const auto done = a.NewLabel();
             a.Push({QStringLiteral("n"), std::int32_t(0)}).Op(acSetVariable);
             // Enumerate2 leaves a null marker below the member names, so the loop takes names
             // until it reaches that marker.
             a.Push(QStringLiteral("o")).Op(acGetVariable).Op(acEnumerate2);
             a.Mark(loop);
             // The name is copied to register 0, then compared with null. If branches to done only
             // at the marker, so n grows by one for each member.
             a.StoreRegister(0).Push(PushNull{}).Op(acEquals2).If(done);
             // The first "n" stays on the stack as the SetVariable target; the second is read and
             // increased by 1.
             a.Push({QStringLiteral("n"), QStringLiteral("n")}).Op(acGetVariable).Push(std::int32_t(1)).Op(acAdd2);
             a.Op(acSetVariable).Jump(loop);
             a.Mark(done);
             a.Push(QStringLiteral("n")).Op(acGetVariable);
             Trace(a);
         },
         {"2", "2"}},
        {"string methods", 8,
         [](ActionBuilder& a) {
             // substr on "Korvel" with 1 and 3 yields "orv"; as with other calls, the arguments
             // come before the count.
             a.Push({std::int32_t(3), std::int32_t(1), std::int32_t(2), QStringLiteral("Korvel")});
             a.Push(QStringLiteral("substr")).Op(acCallMethod);
             Trace(a);
             a.Push({std::int32_t(0), QStringLiteral("Korvel"), QStringLiteral("toUpperCase")}).Op(acCallMethod);
             Trace(a);
             // length can be read from a plain string value as a member.
             a.Push({QStringLiteral("Korvel"), QStringLiteral("length")}).Op(acGetMember);
             Trace(a);
             a.Push({QStringLiteral("#"), QStringLiteral("FF")}).Op(acStringAdd);
             Trace(a);
         },
         {"orv", "KORVEL", "6", "#FF"}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure with the case name, because all cases share one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunScript(c.version, c.script), c.expected);
    }
}

TEST(Avm1, RunawayScriptsAreStopped)
{
    // An endless loop ends with a logged error instead of a hung program.
    const QStringList loop = RunScript(8, [](ActionBuilder& a) {
        const auto top = a.NewLabel();
        a.Mark(top);
        a.Jump(top);
    });
    ASSERT_EQ(loop.size(), 1);
    EXPECT_TRUE(loop.first().startsWith(QLatin1String("Error:")));
    // Endless recursion stops at the call depth limit.
    const QStringList recursion = RunScript(8, [](ActionBuilder& a) {
        ActionBuilder body(8);
        // f calls itself before returning, so no call ever returns normally.
        body.Push({std::int32_t(0), QStringLiteral("f")}).Op(acCallFunction).Op(acReturn);
        a.DefineFunction2(QStringLiteral("f"), {}, 1, body);
        // Pop drops the call's result. Only the first log line is checked for "recursion", so
        // tracing "after" is allowed but not required.
        a.Push({std::int32_t(0), QStringLiteral("f")}).Op(acCallFunction).Op(acPop);
        a.Push(QStringLiteral("after"));
        Trace(a);
    });
    ASSERT_GE(recursion.size(), 1);
    EXPECT_TRUE(recursion.first().contains(QLatin1String("recursion")));
}

TEST(Avm1, DamagedBytecodeIsHarmless)
{
    // Truncated actions, a branch into the middle of an action and far outside the block,
    // a push with an unknown type, a bogus constant index: none may crash or loop.
    const std::vector<QByteArray> scripts = {
        QByteArray("\x96\x05\x00\x00\x61", 5),                  // push cut short
        QByteArray("\x99\x02\x00\xFD\xFF\x00", 6),              // jump back into itself
        QByteArray("\x99\x02\x00\x10\x00\x26\x00", 7),          // jump past the end
        QByteArray("\x96\x02\x00\x0E\x01\x26\x00", 7),          // unknown push type
        QByteArray("\x96\x02\x00\x08\x09\x26\x00", 7),          // constant without a pool
        QByteArray("\x9B\xFF\x00\x00", 4),                      // function header cut short
        QByteArray("\x52\x52\x52\x3D\x3D\x4E\x4F\x00", 8),      // calls on an empty stack
    };
    // Each damaged script gets a fresh movie and stage. The test asserts nothing about the log; it
    // passes as long as loading and one Advance finish without crashing or hanging.
    for (const QByteArray& code : scripts) {
        MovieBuilder b;
        b.CreateMovie(100, 100, 12, 8);
        b.AddActions(code);
        MovieStage stage;
        // Loading must still succeed, since the damage only shows when the actions run during
        // Advance.
        EXPECT_TRUE(stage.Load(b.FinishToBytes()));
        stage.Advance();
    }
}

}  // namespace
