/*
 * Tests the add-files button handler against a fake world. Each test sets what the fake file
 * dialog returns or fails with, clicks, then checks the list's entries, the messages shown and the
 * failure reports.
 */
#include "fakes.h"
#include "filelist/add_buttons.h"
#include "filelist/file_list.h"

#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::filelist;
using namespace stampwell::testing;

namespace {

// Joins with NUL characters, the multi-selection form: the folder first, then the bare file names.
QString explorerResult(const QStringList& pieces) { return pieces.join(QChar(0)); }

class AddByDialog : public ::testing::Test {
protected:
    // Uses the fixture's dialog state and list, so repeated clicks add to the same list.
    void click() { onAddFilesClicked(world.services, dialog, list); }
    FakeWorld world;
    platform::CommonDialogState dialog;
    FileList list;
};

}  // namespace

TEST_F(AddByDialog, SetsTheDialogAnewOnEveryClick) {
    // Leftover values from another use of the dialog state must not reach the shown dialog.
    dialog.fileName = "/left/over/from/the/watermark.png";
    dialog.filter = "Pictures|*.png";
    click();
    ASSERT_EQ(world.fileDialogs.seen.size(), 1u);
    const platform::CommonDialogState& shown = world.fileDialogs.seen.front();
    EXPECT_EQ(shown.fileName, "");
    EXPECT_EQ(shown.flags, 2621953);
    EXPECT_EQ(shown.dialogTitle, "Add File(s) - Hold Ctrl or Shift to select multiple files");
    EXPECT_EQ(shown.filter, "Photoshop File (*.psd)|*.psd");
}

TEST_F(AddByDialog, AddsWhatTheDialogReturned) {
    struct Case {
        const char* what;
        QString result;
        QStringList expected;
    } const cases[] = {
        {"cancel", "", {}},
        {"separators only", QString(2, QChar(0)), {}},
        {"one document, taken as returned", "/photos//typed name.PSD", {"/photos//typed name.PSD"}},
        {"several in a folder",
         explorerResult({"/photos", "a.psd", "b.psd", "c.psd"}),
         {"/photos/a.psd", "/photos/b.psd", "/photos/c.psd"}},
        {"several in the root", explorerResult({"/", "a.psd", "b.psd", "c.psd"}), {"/a.psd", "/b.psd", "/c.psd"}},
        {"folder ending in a separator",
         explorerResult({"/photos/", "a.psd", "b.psd"}),
         {"/photos/a.psd", "/photos/b.psd"}},
    };
    for (const Case& c : cases) {
        // A fresh list per case keeps earlier cases' entries out, while the dialog state carries
        // over. The root and trailing-separator cases expect one separator, and a single result is
        // taken verbatim, double slash and capital extension included.
        FileList fresh;
        world.fileDialogs.result = c.result;
        onAddFilesClicked(world.services, dialog, fresh);
        EXPECT_EQ(entries(fresh), c.expected) << c.what;
    }
    EXPECT_TRUE(world.messages.shown.empty());
    EXPECT_TRUE(world.reporter.reports.empty());
}

// No deduplication: the same path is added once per click.
TEST_F(AddByDialog, AddsAlreadyListedDocumentsAgain) {
    world.fileDialogs.result = "/photos/a.psd";
    click();
    click();
    EXPECT_EQ(entries(list), (QStringList{"/photos/a.psd", "/photos/a.psd"}));
}

// Too long a selection leaves the list untouched and shows one message with no caption or icon,
// and files no report.
TEST_F(AddByDialog, ASelectionTooLongForTheDialogAddsNothingAndSaysSo) {
    list.addEntry("/kept.psd");
    world.fileDialogs.failWith = failure_number::DialogResultTooLong;
    click();
    EXPECT_EQ(entries(list), QStringList{"/kept.psd"});
    ASSERT_EQ(world.messages.shown.size(), 1u);
    EXPECT_EQ(world.messages.shown[0].text,
              "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
    EXPECT_EQ(world.messages.shown[0].caption, "");
    EXPECT_EQ(world.messages.shown[0].icon, platform::MessageIcon::None);
    EXPECT_TRUE(world.reporter.reports.empty());
}

// Any other dialog failure goes to the reporter with the handler's location and the failure
// number, shows no message and adds nothing.
TEST_F(AddByDialog, OtherDialogFailuresGetTheUniformReport) {
    world.fileDialogs.failWith = failure_number::InvalidPropertyValue;
    click();
    ASSERT_EQ(world.reporter.reports.size(), 1u);
    EXPECT_EQ(world.reporter.reports[0].location, "in Markrun2021/08/31.Form1.PushButton1_Click ");
    EXPECT_EQ(world.reporter.reports[0].number, failure_number::InvalidPropertyValue);
    EXPECT_TRUE(world.messages.shown.empty());
    EXPECT_EQ(list.entryCount(), 0);
}
