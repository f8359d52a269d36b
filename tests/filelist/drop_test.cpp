/*
 * Tests how dropped and opened paths become list entries, using a temporary folder tree and a
 * FakeWorld whose file system wraps the real POSIX one. Each test builds files, passes a list of
 * paths to addDroppedPaths or addOpenedPaths, and compares the list's texts in order. A dropped
 * item that is not a folder goes in as given. A folder is replaced by the files below it, minus
 * the ones left out. A failure on one item does not stop the rest of the drop.
 */
#include "fakes.h"
#include "filelist/drop.h"
#include "filelist/file_list.h"
#include "filelist/opened_paths.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::filelist;
using namespace stampwell::testing;

namespace {

class Drop : public ::testing::Test {
protected:
    // A fresh ScanContext is built from world.services on every call, so overrides set on
    // world.fileSystem beforehand take effect.
    void drop(const QStringList& paths) { addDroppedPaths(ScanContext::from(world.services), list, paths); }
    TempTree tree;
    FakeWorld world;
    FileList list;
};

}  // namespace

TEST_F(Drop, AFileIsAddedExactlyAsDroppedWhateverItsType) {
    tree.file("notes.txt");
    // The doubled separator is kept and the path that does not exist is still added: a non-folder
    // item is neither normalised nor checked.
    drop({tree.root() + "//notes.txt", tree.path("never/was.psd")});
    EXPECT_EQ(entries(list), (QStringList{tree.root() + "//notes.txt", tree.path("never/was.psd")}));
}

TEST_F(Drop, AFolderAddsEveryFileBelowItButTheLeftOutOnes) {
    tree.file("dropped/readme");
    tree.file("dropped/b.txt");
    tree.file("dropped/~lock.psd");
    tree.file("dropped/.hidden");
    tree.file("dropped/sub/a.psd");
    tree.file("dropped/sys/skipped.psd");
    // This attribute override on the sys folder makes the walk leave it out together with
    // skipped.psd. The names starting with "~" and "." are dropped too, while readme, which has no
    // extension, is kept; the folder's own files come before those in sub.
    world.fileSystem.attributeOverrides.insert(tree.path("dropped/sys"), 1046);
    drop({tree.path("dropped")});
    EXPECT_EQ(entries(list),
              (QStringList{tree.path("dropped/b.txt"), tree.path("dropped/readme"), tree.path("dropped/sub/a.psd")}));
}

TEST_F(Drop, FilesAndFoldersTogetherFollowTheOrderOfTheDrop) {
    tree.file("one/x.psd");
    tree.file("two/y.psd");
    tree.file("loose.psd");
    // Each dropped item is expanded where it stands, so the order is two's file, then loose.psd,
    // then one's file.
    drop({tree.path("two"), tree.path("loose.psd"), tree.path("one")});
    EXPECT_EQ(entries(list), (QStringList{tree.path("two/y.psd"), tree.path("loose.psd"), tree.path("one/x.psd")}));
}

TEST_F(Drop, TheRootCountsAsAFile) {
    drop({"/"});
    EXPECT_EQ(entries(list), QStringList{"/"});
}

TEST_F(Drop, AnItemThatFailsIsSkippedAndTheRestOfTheDropGoesOn) {
    tree.file("bad/x.psd");
    tree.file("good/y.psd");
    tree.file("loose.psd");
    // A dropped folder whose files can no longer be read: the attribute read throws.
    class ThrowingAttributes : public WrappingFileSystem {
    public:
        // Every path containing "/bad", starting with the dropped folder itself, fails with
        // PathNotFound before anything below it is read.
        int attributes(const QString& path) override {
            if (path.contains("/bad")) throw Failure(failure_number::PathNotFound, "gone");
            return WrappingFileSystem::attributes(path);
        }
    } fileSystem;
    FakeWorld other;
    // These are the same eleven services FakeWorld builds, with only the file system swapped for
    // the throwing one.
    kernel::Services services{other.settings,     fileSystem,     other.messages, other.fileDialogs,
                              other.folderPicker, other.shell,    other.pointer,  other.events,
                              other.editor,       other.reporter, QString()};
    EXPECT_NO_THROW(addDroppedPaths(ScanContext::from(services), list,
                                    {tree.path("bad"), tree.path("good"), tree.path("loose.psd")}));
    // The failing folder contributes nothing, and the items after it are still added in drop
    // order.
    EXPECT_EQ(entries(list), (QStringList{tree.path("good/y.psd"), tree.path("loose.psd")}));
}

TEST_F(Drop, OpenedPathsJoinAsADropResolvedAgainstTheStartFolder) {
    tree.file("start/tree/a.psd");
    tree.file("start/tree/notes");
    tree.file("elsewhere/b.psd");
    // The empty name is dropped, the absolute path keeps its "//", and "./" and ".." are resolved
    // against the start folder.
    const QStringList opened = absoluteOpenedPaths(
        {"tree", "", tree.path("elsewhere//b.psd"), "./missing.psd", "../elsewhere"}, tree.path("start"));
    EXPECT_EQ(opened, (QStringList{tree.path("start/tree"), tree.path("elsewhere//b.psd"),
                                   tree.path("start/missing.psd"), tree.path("elsewhere")}));
    // The same file appears twice: once as given with "//", and once as found under the elsewhere
    // folder; the texts differ, so both are kept.
    addOpenedPaths(ScanContext::from(world.services), list, opened);
    EXPECT_EQ(entries(list),
              (QStringList{tree.path("start/tree/a.psd"), tree.path("start/tree/notes"), tree.path("elsewhere//b.psd"),
                           tree.path("start/missing.psd"), tree.path("elsewhere/b.psd")}));
}
