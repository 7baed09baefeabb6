/*
 * Checks the newest-first file list. A new name goes on top, the list is cut to MaxItems (6 by
 * default), and a name already listed moves up or keeps its place depending on IfExistsPlaceFirst.
 * Accepted adds raise onChange with the list itself as sender. Empty names, bad indexes and a
 * lowered limit are covered too.
 */
#include "ShellTestUtil.h"

#include "shell/base/RecentFiles.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected list in the order Files() returns, newest first.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

TEST(RecentFiles, NewNamesGoOnTopAndTheOldestFallOffAtSix)
{
    RecentFiles recent;
    int changes = 0;
    recent.onChange = [&](EventSource* sender) {
        EXPECT_EQ(sender, &recent);
        ++changes;
    };
    EXPECT_EQ(recent.MaxItems(), 6);
    EXPECT_TRUE(recent.IfExistsPlaceFirst());
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"})
        recent.Add(QString::fromLatin1(name));
    // Seven adds go into six slots, so "a", the oldest, falls off, yet every add still raised one
    // event.
    EXPECT_EQ(recent.Files(), Names({"g", "f", "e", "d", "c", "b"}));
    EXPECT_EQ(changes, 7);
}

TEST(RecentFiles, AListedNameMovesToTheTopAndStillNotifies)
{
    RecentFiles recent;
    int changes = 0;
    recent.onChange = [&](EventSource*) { ++changes; };
    for (const char* name : {"a", "b", "c"})
        recent.Add(QString::fromLatin1(name));
    recent.Add(QStringLiteral("a"));
    EXPECT_EQ(recent.Files(), Names({"a", "c", "b"}));
    recent.Add(QStringLiteral("a")); // already on top: nothing moves, the event still fires
    EXPECT_EQ(recent.Files(), Names({"a", "c", "b"}));
    // Three adds, the move of "a" and the repeat make five events.
    EXPECT_EQ(changes, 5);
    // Paths differing in case are different files here.
    recent.Add(QStringLiteral("A"));
    EXPECT_EQ(recent.Files(), Names({"A", "a", "c", "b"}));

    // With moving turned off, "b" keeps its place. The count goes from six to seven across the
    // switch and the add.
    recent.SetIfExistsPlaceFirst(false);
    recent.Add(QStringLiteral("b"));
    EXPECT_EQ(recent.Files(), Names({"A", "a", "c", "b"}));
    EXPECT_EQ(changes, 7);
}

TEST(RecentFiles, AnEmptyNameIsIgnored)
{
    RecentFiles recent;
    int changes = 0;
    recent.onChange = [&](EventSource*) { ++changes; };
    recent.Add(QString());
    EXPECT_EQ(recent.Count(), 0);
    EXPECT_EQ(changes, 0);
}

TEST(RecentFiles, ReadingOutsideTheListRaisesIndexOutOfBounds)
{
    RecentFiles recent;
    recent.Add(QStringLiteral("/p/a.kvfc"));
    EXPECT_EQ(recent.Items(0), QStringLiteral("/p/a.kvfc"));
    // Index 6 fails too, because the bound is the current count, here 1, not MaxItems.
    for (const int index : {1, -1, 6}) {
        try {
            recent.Items(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const ERecentFilesError& error) {
            EXPECT_EQ(std::string(error.what()), "Index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST(RecentFiles, LoweringMaxItemsDropsTheOldest)
{
    RecentFiles recent;
    for (const char* name : {"a", "b", "c", "d"})
        recent.Add(QString::fromLatin1(name));
    recent.SetMaxItems(2);
    EXPECT_EQ(recent.Files(), Names({"d", "c"}));
    recent.Add(QStringLiteral("e"));
    EXPECT_EQ(recent.Files(), Names({"e", "d"}));
}

} // namespace
