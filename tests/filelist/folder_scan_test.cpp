/*
 * Tests the Add Folder path: onAddFolderClicked asks the folder picker, stores the choice as
 * LastFolder, shows the busy pointer while it walks the folder, and adds the matching documents
 * level by level. It also tests getSubDirectories2016 and nameHasUnsafeCharacters directly on the
 * real POSIX file system. The fixture gives the attribute values that buildMixedTree's comments
 * describe. Failures are injected through the wrapping file system's override maps.
 */
#include "fakes.h"
#include "filelist/add_buttons.h"
#include "filelist/file_list.h"
#include "filelist/folder_walk.h"
#include "kernel/file_helpers.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace stampwell;
using namespace stampwell::filelist;
using namespace stampwell::testing;

namespace {

// Turns relative names into absolute paths, keeping the given order, so expected lists read short.
QStringList under(const TempTree& tree, const QStringList& relative) {
    QStringList paths;
    for (const QString& r : relative) paths.append(tree.path(r));
    return paths;
}

// Documents at three depths, with the names a scan must leave out or keep beside them.
void buildMixedTree(const TempTree& tree) {
    tree.file("top.psd");
    tree.file("UPPER.PSD");
    tree.file("~lock.psd");
    tree.file(".hidden.psd");  // hidden plain file: value 34
    tree.file(".kept.psd");    // given value 2 below: hidden but kept
    tree.file("note.psd.bak");
    tree.file("b/b1.psd");
    tree.file("b/deep/d.psd");
    tree.file("a/a1.psd");
    tree.folder("a/x");
    tree.file("sys/s.psd");  // value 22: left out with everything below
    tree.file("sys/below/s2.psd");
    tree.file("ro/r.psd");       // value 23: scanned
    tree.file("a/sys2/s3.psd");  // value 22 one level deeper
}

class FolderScan : public ::testing::Test {
protected:
    void SetUp() override {
        world.fileSystem.attributeOverrides.insert(tree.path(".kept.psd"), 2);
        world.fileSystem.attributeOverrides.insert(tree.path("sys"), 22);
        world.fileSystem.attributeOverrides.insert(tree.path("ro"), 23);
        world.fileSystem.attributeOverrides.insert(tree.path("a/sys2"), 22);
    }
    void scan() {
        world.folderPicker.chosen = tree.root();
        // The picker returns tree.root(), which is taken as the folder to scan.
        onAddFolderClicked(world.services, list);
    }
    TempTree tree;
    FakeWorld world;
    FileList list;
};

}  // namespace

TEST_F(FolderScan, AddsLevelByLevelInListingOrderWithTheSkipRules) {
    buildMixedTree(tree);
    scan();
    // The root's files come first in listing order. .hidden.psd, ~lock.psd and note.psd.bak are
    // left out. Next come the files one level down in a, b and ro, with sys left out. Last is
    // b/deep at level two; a/x adds nothing and a/sys2 is skipped.
    EXPECT_EQ(entries(list),
              under(tree, {".kept.psd", "top.psd", "UPPER.PSD", "a/a1.psd", "b/b1.psd", "ro/r.psd", "b/deep/d.psd"}));
    // A scan with no failures makes no reports.
    EXPECT_TRUE(world.reporter.reports.empty());
}

TEST_F(FolderScan, RemembersTheFolderAndShowsTheBusyPointerMeanwhile) {
    tree.file("a/doc.psd");
    world.settings.setValue("Quorvane", "Stampwell", "LastFolder", "/previous");
    std::vector<platform::PointerKind> duringWalk;
    // The hook runs each time events are pumped during the walk, recording the pointer kind at
    // that moment.
    world.events.onEvents = [&] { duringWalk.push_back(world.pointer.kind); };
    scan();
    EXPECT_EQ(world.folderPicker.prompts, QStringList{"Please select folder:"});
    // The picker starts at the LastFolder value stored earlier.
    EXPECT_EQ(world.folderPicker.initialFolders, QStringList{"/previous"});
    EXPECT_EQ(world.settings.stored("LastFolder"), tree.root());
    ASSERT_FALSE(duringWalk.empty());
    for (const auto kind : duringWalk) EXPECT_EQ(kind, platform::PointerKind::Busy);
    EXPECT_EQ(world.pointer.kind, platform::PointerKind::Default);
    EXPECT_EQ(entries(list), under(tree, {"a/doc.psd"}));
}

TEST_F(FolderScan, CancellingChangesNothing) {
    tree.file("doc.psd");
    world.settings.setValue("Quorvane", "Stampwell", "LastFolder", "/previous");
    // An empty choice means cancel: nothing is added, LastFolder keeps its value and the pointer
    // is never set.
    world.folderPicker.chosen.clear();
    onAddFolderClicked(world.services, list);
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_EQ(world.settings.stored("LastFolder"), "/previous");
    EXPECT_TRUE(world.pointer.history.empty());
}

TEST_F(FolderScan, AHiddenSystemChosenFolderGivesOnlyItsOwnDocuments) {
    buildMixedTree(tree);
    // The chosen folder's own documents are still added with value 22, but none of its subfolders
    // are walked.
    world.fileSystem.attributeOverrides.insert(tree.root(), 22);
    scan();
    EXPECT_EQ(entries(list), under(tree, {".kept.psd", "top.psd", "UPPER.PSD"}));
}

TEST_F(FolderScan, UnlistableSubfoldersLeaveSilentlyWithTheirDocuments) {
    buildMixedTree(tree);
    // For these two failure numbers, the subfolder and its own documents disappear silently, so
    // even a/a1.psd and b/b1.psd are missing.
    world.fileSystem.listingFailures.insert(tree.path("a"), failure_number::PermissionDenied);
    world.fileSystem.listingFailures.insert(tree.path("b"), failure_number::PathNotFound);
    scan();
    EXPECT_EQ(entries(list), under(tree, {".kept.psd", "top.psd", "UPPER.PSD", "ro/r.psd"}));
    EXPECT_TRUE(world.reporter.reports.empty());
}

TEST_F(FolderScan, OtherListingFailuresKeepTheFolderAndItsDocuments) {
    buildMixedTree(tree);
    // For any other failure number, b keeps its own file; only what lies below it is lost, and
    // nothing is reported.
    world.fileSystem.listingFailures.insert(tree.path("b"), 75);
    scan();
    // b keeps its own document; what lies below it was never reached.
    EXPECT_EQ(entries(list), under(tree, {".kept.psd", "top.psd", "UPPER.PSD", "a/a1.psd", "b/b1.psd", "ro/r.psd"}));
    EXPECT_TRUE(world.reporter.reports.empty());
}

TEST_F(FolderScan, AFolderThatVanishesBeforeItsListingIsReportedAndTheScanGoesOn) {
    buildMixedTree(tree);
    // A failure while listing a's files is reported once and the walk goes on, still reaching
    // b/deep; the pointer is put back to Default afterwards.
    world.fileSystem.fileListingFailures.insert(tree.path("a"), failure_number::PathNotFound);
    scan();
    EXPECT_EQ(entries(list),
              under(tree, {".kept.psd", "top.psd", "UPPER.PSD", "b/b1.psd", "ro/r.psd", "b/deep/d.psd"}));
    ASSERT_EQ(world.reporter.reports.size(), 1u);
    EXPECT_EQ(world.reporter.reports[0].location, "in Markrun2021/08/31.Form1.PushButton3_Click ");
    EXPECT_EQ(world.reporter.reports[0].number, failure_number::PathNotFound);
    EXPECT_EQ(world.pointer.kind, platform::PointerKind::Default);
}

TEST_F(FolderScan, AChosenFolderThatCannotBeListedAddsNothing) {
    buildMixedTree(tree);
    // When the chosen folder itself cannot be listed, nothing is added and nothing is reported,
    // and the pointer is still restored.
    world.fileSystem.listingFailures.insert(tree.root(), failure_number::PermissionDenied);
    scan();
    EXPECT_EQ(list.entryCount(), 0);
    EXPECT_TRUE(world.reporter.reports.empty());
    EXPECT_EQ(world.pointer.kind, platform::PointerKind::Default);
}

TEST_F(FolderScan, ARootFolderIsScannedWhateverItsAttributesAndJoinsCleanly) {
    // The chosen folder plays the root: its walk ignores value 22 and its entries carry one separator.
    tree.file("doc.psd");
    tree.file("sub/deep.psd");
    // rootOverride makes isRootFolder true for the chosen folder, and the trailing "/" on the
    // choice must not lead to doubled separators in the entries.
    world.fileSystem.rootOverride.append(tree.root());
    world.fileSystem.attributeOverrides.insert(tree.root(), 22);
    world.folderPicker.chosen = tree.root() + "/";
    onAddFolderClicked(world.services, list);
    EXPECT_EQ(entries(list), under(tree, {"doc.psd", "sub/deep.psd"}));
}

TEST(FolderWalk, UnsafeNamesAreNotDescendedInto) {
    TempTree tree;
    tree.folder("fine");
    // A control character and a question mark both make a name unsafe, as does the next folder's
    // byte name that is not valid UTF-8.
    tree.folder(QString("bad") + QChar(1) + "name");
    tree.folder("what?");
    const QByteArray notUtf8 = QFile::encodeName(tree.root()).append("/latin\xE9");
    ASSERT_EQ(mkdir(notUtf8.constData(), 0700), 0);
    FakeWorld world;
    platform::posix::PosixFileSystem fileSystem;  // its own folder reader, not the path-by-path default
    QStringList folders{tree.root() + "/"};
    // The folder list is extended in place with every subfolder found; true asks for recursion
    // below each new folder.
    getSubDirectories2016({fileSystem, world.events, world.reporter}, folders, true);
    rmdir(notUtf8.constData());  // a name the temporary folder's own clean-up cannot spell
    EXPECT_EQ(folders, (QStringList{tree.root() + "/", tree.path("fine/")}));
}

TEST(FolderWalk, SymbolicLinkCyclesEndAndEachFolderIsListedOnce) {
    TempTree tree;
    tree.folder("a/inner");
    tree.folder("b");
    tree.link("a/inner/up", tree.root());           // back to the start
    tree.link("a/self", tree.path("a"));            // to itself
    tree.link("b/to_inner", tree.path("a/inner"));  // to a folder already held
    tree.folder("c");
    tree.link("c/fresh", tree.path("b"));  // b is held already too
    FakeWorld world;
    platform::posix::PosixFileSystem fileSystem;  // its own folder reader, not the path-by-path default
    QStringList folders{tree.root() + "/"};
    getSubDirectories2016({fileSystem, world.events, world.reporter}, folders, true);
    // Every link leads to a folder already held, so each folder is listed once: the first level a,
    // b, c, then a/inner at the second level.
    EXPECT_EQ(folders, (QStringList{tree.root() + "/", tree.path("a/"), tree.path("b/"), tree.path("c/"),
                                    tree.path("a/inner/")}));
}

TEST(FolderWalk, OneLevelWithoutRecursionAndMissingEntriesPassOver) {
    TempTree tree;
    tree.folder("a/deeper");
    FakeWorld world;
    platform::posix::PosixFileSystem fileSystem;
    // The missing folder is passed over without a failure, and without recursion only a/ is added,
    // not a/deeper.
    QStringList folders{tree.path("missing/"), tree.root() + "/"};
    getSubDirectories2016({fileSystem, world.events, world.reporter}, folders, false);
    EXPECT_EQ(folders, (QStringList{tree.path("missing/"), tree.root() + "/", tree.path("a/")}));
}

TEST(NameHasUnsafeCharacters, ControlCharactersQuestionMarksAndUndecodableBytes) {
    struct Case {
        QString name;
        bool unsafe;
    } const cases[] = {
        {"plain name", false},
        {QString::fromUtf8("Été 日本 😀"), false},  // beyond the first plane: a whole surrogate pair
        {QString("a") + QChar(31), true},
        {QString("a") + QChar(127), true},
        {QString("a") + QChar(0x80), true},
        {QString("a") + QChar(0x9F), true},
        {QString("a") + QChar(0xA0), false},  // no-break space: printable
        {"why?", true},
        {QString("a") + QChar(0xFFFD), true},  // what an undecodable byte turns into
        {QString("a") + QChar(0xD800), true},  // half a pair
        {QString(QChar(0xDC00)) + "a", true},
    };
    // Control characters, including 127 and the range 0x80 to 0x9F, are unsafe, as are "?", the
    // replacement character and lone surrogates; a no-break space and a whole surrogate pair are
    // fine.
    for (const Case& c : cases) EXPECT_EQ(kernel::nameHasUnsafeCharacters(c.name), c.unsafe) << c.name.toStdString();
}
