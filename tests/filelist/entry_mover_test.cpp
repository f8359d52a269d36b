/*
 * Tests EntryMover, which follows a FileList and swaps the text of the clicked entry with each
 * entry the pointer reaches while a button is held. pressOn reproduces the order a view produces:
 * button press, then selection, then entryClicked. pointerMoved takes an optional 1-based position
 * and the pointer's screen row. It returns the position to scroll to, if any. The mover tracks
 * removals and clearing in the list, so the remembered moving entry stays correct or is forgotten.
 */
#include "fakes.h"
#include "filelist/entry_mover.h"
#include "filelist/file_list.h"

#include <gtest/gtest.h>

using namespace stampwell::filelist;
using stampwell::testing::entries;

namespace {

constexpr int kQuietRow = 330;  // between the scrolling thresholds

class Reordering : public ::testing::Test {
protected:
    void SetUp() override {
        // Positions are 1-based: "a" is at 1 and "e" at 5.
        for (const char* text : {"a", "b", "c", "d", "e"}) list.addEntry(text);
    }
    // A press on an entry: the list selects it, then reports the click.
    void pressOn(int position) {
        mover.buttonPressed();
        list.selectEntry(position);
        mover.entryClicked();
    }
    FileList list;
    EntryMover mover{list};
};

}  // namespace

TEST_F(Reordering, DraggingDownCarriesTheTextOnePlacePerEntryReached) {
    pressOn(1);
    // Each move swaps "a" one place further and its position follows it: 1 to 2 to 3 to 4, giving
    // b c d a e, with the selection and moving position both ending at 4.
    for (int position : {2, 3, 4}) mover.pointerMoved(position, kQuietRow);
    mover.buttonReleased();
    EXPECT_EQ(entries(list), (QStringList{"b", "c", "d", "a", "e"}));
    EXPECT_EQ(list.selectedEntry(), 4);
    EXPECT_EQ(mover.movingPosition(), 4);
}

TEST_F(Reordering, AJumpSwapsOnlyTheTwoEntries) {
    // A move from 5 straight to 1 exchanges only "e" and "a"; b, c and d keep their places.
    pressOn(5);
    mover.pointerMoved(1, kQuietRow);
    EXPECT_EQ(entries(list), (QStringList{"e", "b", "c", "d", "a"}));
    EXPECT_EQ(list.selectedEntry(), 1);
}

TEST_F(Reordering, NothingMovesWithoutAClickedEntryAHeldButtonOrAnEntryReached) {
    mover.buttonPressed();  // a press before any entry was ever clicked
    mover.pointerMoved(3, kQuietRow);
    EXPECT_EQ(entries(list), (QStringList{"a", "b", "c", "d", "e"}));

    pressOn(2);
    mover.buttonReleased();
    mover.pointerMoved(4, kQuietRow);  // released: moving over entries does nothing
    mover.buttonPressed();
    // No position means the pointer is below the last entry, so there is nothing to swap with.
    mover.pointerMoved(std::nullopt, kQuietRow);  // below the last entry
    mover.pointerMoved(2, 100);                   // over the moving entry itself: no swap, no scroll
    EXPECT_EQ(entries(list), (QStringList{"a", "b", "c", "d", "e"}));
}

TEST_F(Reordering, EqualTextsAreNotSwapped) {
    list.setEntryText(4, "b");
    pressOn(2);
    // Position 4 now holds "b", the same text as the moving entry, so no swap happens and no
    // scroll is asked for.
    EXPECT_EQ(mover.pointerMoved(4, 100), std::nullopt);
    EXPECT_EQ(entries(list), (QStringList{"a", "b", "c", "b", "e"}));
}

TEST_F(Reordering, TheMovingEntrySurvivesTheReleaseUntilAnotherClick) {
    pressOn(1);
    mover.pointerMoved(2, kQuietRow);
    mover.buttonReleased();
    mover.buttonPressed();  // e.g. a right-button press, which clicks no entry
    mover.pointerMoved(3, kQuietRow);
    // The mover still held "a" at 2 from before the release, so the new press moves it on to 3.
    EXPECT_EQ(entries(list), (QStringList{"b", "c", "a", "d", "e"}));
}

// The table shows the rule: at row 304, an upward move to position 2 scrolls to 1. At row 365, a
// downward move to 4 scrolls to 5. Rows 305 and 364 give no scroll. No scroll is asked beyond the
// first or last entry.
TEST_F(Reordering, ScrollsByTheScreenRowOfThePointer) {
    struct Case {
        int from, to, screenRow;
        std::optional<int> scrollTo;
    } const cases[] = {
        {3, 2, 304, 1},
        {2, 1, 304, std::nullopt},
        {3, 4, 305, std::nullopt},
        {3, 4, 364, std::nullopt},
        {3, 4, 365, 5},
        {4, 5, 365, std::nullopt},
        {4, 2, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case gets its own list and mover, so swaps from earlier cases cannot shift the
        // positions used by later ones.
        FileList fresh;
        for (const char* text : {"a", "b", "c", "d", "e"}) fresh.addEntry(text);
        EntryMover freshMover(fresh);
        freshMover.buttonPressed();
        fresh.selectEntry(c.from);
        freshMover.entryClicked();
        EXPECT_EQ(freshMover.pointerMoved(c.to, c.screenRow), c.scrollTo)
            << c.from << " to " << c.to << " at row " << c.screenRow;
    }
}

TEST_F(Reordering, ARemovedMovingEntryIsForgottenAndOthersAreFollowed) {
    pressOn(3);
    // Removing an entry above the moving one shifts its position down. Removing the moving entry
    // itself makes the mover forget it, so the next move swaps nothing. Clearing the list also
    // forgets it.
    list.removeEntryAt(1);  // the moving entry "c" is now at 2
    EXPECT_EQ(mover.movingPosition(), 2);
    list.removeEntryAt(2);
    EXPECT_EQ(mover.movingPosition(), std::nullopt);
    mover.pointerMoved(1, kQuietRow);
    EXPECT_EQ(entries(list), (QStringList{"b", "d", "e"}));

    pressOn(1);
    list.clearEntries();
    list.addEntry("new");
    EXPECT_EQ(mover.movingPosition(), std::nullopt);
}
