/*
 * Checks how the list's removal handlers behave: double-click, the Delete key, other keys and
 * "Clear List", each against the selected entry and the window pointer's kind. The list starts as
 * "a", "b", "c", and selection numbers count from 1, so selecting 1 removes "a" and selecting 2
 * removes "b". Every case expects silence: no failure report and no message box. The last test
 * uses the event pump to run the handlers while a folder scan is still adding files.
 */
#include "fakes.h"
#include "filelist/add_buttons.h"
#include "filelist/file_list.h"
#include "filelist/removal.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::filelist;
using namespace stampwell::testing;

namespace {

// Names the user action so one table can drive each removal handler through perform.
enum class Action { DoubleClick, DeleteKey, OtherKey, ClearList };

// Dispatches an action to its handler: the click and key handlers get only the pointer, while
// Clear List gets the whole service set.
void perform(Action action, FakeWorld& world, FileList& list) {
    switch (action) {
    case Action::DoubleClick: onEntryDoubleClicked(world.pointer, list); break;
    case Action::DeleteKey: onListKeyPressed(world.pointer, list, kDeleteKeyCode); break;
    case Action::OtherKey: onListKeyPressed(world.pointer, list, 8); break;  // backspace
    case Action::ClearList: onClearListClicked(world.services, list); break;
    }
}

}  // namespace

// With a Busy pointer none of the three actions changes the list. Otherwise double-click and
// Delete remove only the selected entry, and nothing is removed without a selection. Clear List
// empties the list.
TEST(Removal, ActsOnTheSelectedEntryOnlyWhenNotBusy) {
    struct Case {
        const char* what;
        Action action;
        platform::PointerKind pointer;
        std::optional<int> selected;
        QStringList expected;
    } const cases[] = {
        {"double-click", Action::DoubleClick, platform::PointerKind::Default, 2, {"a", "c"}},
        {"delete key", Action::DeleteKey, platform::PointerKind::Custom, 1, {"b", "c"}},
        {"other key", Action::OtherKey, platform::PointerKind::Default, 2, {"a", "b", "c"}},
        {"double-click, none selected",
         Action::DoubleClick,
         platform::PointerKind::Default,
         std::nullopt,
         {"a", "b", "c"}},
        {"delete key, none selected", Action::DeleteKey, platform::PointerKind::Default, std::nullopt, {"a", "b", "c"}},
        {"clear list", Action::ClearList, platform::PointerKind::Arrow, 2, {}},
        {"double-click while busy", Action::DoubleClick, platform::PointerKind::Busy, 2, {"a", "b", "c"}},
        {"delete key while busy", Action::DeleteKey, platform::PointerKind::Busy, 2, {"a", "b", "c"}},
        {"clear list while busy", Action::ClearList, platform::PointerKind::Busy, 2, {"a", "b", "c"}},
    };
    // A fresh world and list per case, so no pointer kind or selection carries over between rows.
    for (const Case& c : cases) {
        FakeWorld world;
        FileList list;
        for (const char* text : {"a", "b", "c"}) list.addEntry(text);
        if (c.selected) list.selectEntry(*c.selected);
        // The pointer kind is set before the action because the handlers read it to decide whether
        // the window is busy.
        world.pointer.kind = c.pointer;
        perform(c.action, world, list);
        // The case label is streamed so a failing row can be told apart in the output.
        EXPECT_EQ(entries(list), c.expected) << c.what;
        EXPECT_TRUE(world.reporter.reports.empty()) << c.what;
        // Clear List empties the list without asking for confirmation.
        EXPECT_TRUE(world.messages.shown.empty()) << c.what;
    }
}

// With no entries there is also no selection, and none of the handlers may show a message.
TEST(Removal, OnAnEmptyListNothingHappens) {
    for (const Action action : {Action::DoubleClick, Action::DeleteKey, Action::ClearList}) {
        FakeWorld world;
        FileList list;
        perform(action, world, list);
        EXPECT_EQ(list.entryCount(), 0);
        EXPECT_TRUE(world.messages.shown.empty());
    }
}

// Removing entry 1 ("a") and then adding "d" puts "d" after "c". After clearing, the next entry
// added is the only one.
TEST(Removal, NewEntriesGoBelowTheRestAfterRemovalAndClearing) {
    FakeWorld world;
    FileList list;
    for (const char* text : {"a", "b", "c"}) list.addEntry(text);
    list.selectEntry(1);
    onEntryDoubleClicked(world.pointer, list);
    list.addEntry("d");
    EXPECT_EQ(entries(list), (QStringList{"b", "c", "d"}));
    onClearListClicked(world.services, list);
    list.addEntry("e");
    EXPECT_EQ(entries(list), QStringList{"e"});
}

// The existing entry is selected, so the removal handlers would act if they ran normally.
TEST(Removal, ClicksDuringAFolderScanChangeNothing) {
    TempTree tree;
    tree.file("sub/doc.psd");
    FakeWorld world;
    FileList list;
    list.addEntry("/earlier.psd");
    list.selectEntry(1);
    // The scan lets window events run: the user double-clicks, presses Delete and "Clear List".
    world.events.onEvents = [&] {
        onEntryDoubleClicked(world.pointer, list);
        onListKeyPressed(world.pointer, list, kDeleteKeyCode);
        onClearListClicked(world.services, list);
    };
    world.folderPicker.chosen = tree.root();
    onAddFolderClicked(world.services, list);
    // A count above zero proves the pump ran the handlers during the scan, so the unchanged result
    // is not vacuous.
    EXPECT_GT(world.events.count, 0);
    // The list keeps the earlier entry and gains the scanned file from the subfolder.
    EXPECT_EQ(entries(list), (QStringList{"/earlier.psd", tree.path("sub/doc.psd")}));
}
