/*
 * Tests the POSIX platform layer on a temporary tree. It covers case-insensitive wildcard
 * matching, listing order, attribute values, and separate file and subfolder listings that follow
 * links. It also covers which paths can be opened, root detection, folder identity, and the
 * FolderReader from openFolder, which must answer for names inside the folder just as the path
 * calls do.
 */
#include "kernel/failure.h"
#include "platform/posix/listing_order.h"
#include "platform/posix/name_pattern.h"
#include "platform/posix/posix_file_system.h"
#include "temp_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace stampwell;
using namespace stampwell::platform;
using stampwell::testing::TempTree;

TEST(NamePattern, MatchesWithLetterCaseIgnored) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } const cases[] = {
        {"a.psd", "*.psd", true},      {"A.PSD", "*.psd", true},        {"x.Psd", "*.psd", true},
        {"a.psd.bak", "*.psd", false}, {"a.psdx", "*.psd", false},      {"psd", "*.psd", false},
        {".psd", "*.psd", true},       {"a.b.psd", "*.psd", true},      {"README", "*.*", true},
        {"a.txt", "*.*", true},        {"ab.psd", "a?.psd", true},      {"abc.psd", "a?.psd", false},
        {"ÉTÉ.PSD", "été.psd", true},  {"aaaa.psd", "*a*a*.psd", true}, {"a.psd", "", false},
    };
    // The whole name must match: a.psd.bak and a.psdx fail "*.psd". "*.*" matches README, which
    // has no dot. An empty pattern matches nothing, and case is ignored beyond ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(posix::matchesPattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.matches)
            << c.name << " against " << c.pattern;
}

TEST(ListingOrder, UpperCaseFormFirstThenExactText) {
    QStringList names{"b", "a", "_x", "B", "A", "a1", "Z", "[", "é", "É"};
    // Names compare by their upper-case form first and, when those are equal, by exact text, so
    // "A" comes before "a"; "É" sorts after "Z".
    posix::sortInListingOrder(names);
    // "_" (95) and "[" (91) sort after the upper-case letters, as upper-casing puts letters at 65-90.
    EXPECT_EQ(names, (QStringList{"A", "a", "a1", "B", "b", "Z", "[", "_x", "É", "é"}));
    EXPECT_TRUE(posix::listsBefore("A", "a"));
    EXPECT_FALSE(posix::listsBefore("a", "A"));
}

TEST(PosixFileSystem, AttributesFollowTheDesignedValues) {
    TempTree tree;
    tree.file("plain.psd");
    tree.file(".hidden.psd");
    tree.folder("dir");
    tree.folder(".hiddendir");
    tree.link("dirlink", tree.path("dir"));
    tree.link("filelink", tree.path("plain.psd"));
    tree.link("dangling", tree.path("missing"));
    posix::PosixFileSystem fs;
    // The pairs show the rule: a hidden name adds 2 (32 to 34, 16 to 18), a trailing separator
    // changes nothing, and a link adds 1024 to its target's value (16 to 1040, 32 to 1056). A
    // dangling link still carries 1024, while a missing path throws PathNotFound.
    EXPECT_EQ(fs.attributes(tree.path("plain.psd")), 32);
    EXPECT_EQ(fs.attributes(tree.path(".hidden.psd")), 34);
    EXPECT_EQ(fs.attributes(tree.path("dir")), 16);
    EXPECT_EQ(fs.attributes(tree.path("dir/")), 16);
    EXPECT_EQ(fs.attributes(tree.path(".hiddendir")), 18);
    EXPECT_EQ(fs.attributes(tree.path("dirlink")), 1040);
    EXPECT_EQ(fs.attributes(tree.path("filelink")), 1056);
    EXPECT_EQ(fs.attributes(tree.path("dangling")) & 1024, 1024);
    try {
        fs.attributes(tree.path("missing"));
        FAIL() << "a missing path has no attributes";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure_number::PathNotFound);
    }
}

TEST(PosixFileSystem, ListsFilesAndFoldersApartWithLinksFollowed) {
    TempTree tree;
    tree.file("b.psd");
    tree.file("A.PSD");
    tree.file("c.psd.bak");
    tree.file(".h.psd");
    tree.folder("sub.psd");
    tree.folder("Other");
    tree.link("linked.psd", tree.path("b.psd"));
    tree.link("linkedDir", tree.path("Other"));
    posix::PosixFileSystem fs;
    // Only non-folders whose names match are listed. Hidden names are included, and the link to a
    // file counts as a file, while the folder sub.psd is excluded even though its name matches.
    EXPECT_EQ(fs.listFiles(tree.root(), "*.psd"), (QStringList{".h.psd", "A.PSD", "b.psd", "linked.psd"}));
    EXPECT_EQ(fs.listFiles(tree.root() + "/", "*.*"),
              (QStringList{".h.psd", "A.PSD", "b.psd", "c.psd.bak", "linked.psd"}));
    // linkedDir is listed because the link is followed; the order linkedDir, Other, sub.psd comes
    // from comparing upper-case forms.
    EXPECT_EQ(fs.listSubfolders(tree.root()), (QStringList{"linkedDir", "Other", "sub.psd"}));
}

TEST(PosixFileSystem, ListingFailuresCarryTheirNumbers) {
    TempTree tree;
    tree.file("file.psd");
    posix::PosixFileSystem fs;
    for (const QString& path : {tree.path("missing"), tree.path("file.psd")}) {
        try {
            fs.listSubfolders(path);
            FAIL() << "listing " << path.toStdString() << " should fail";
        } catch (const Failure& failure) {
            // Both a missing path and a regular file fail listSubfolders with the same
            // PathNotFound number.
            EXPECT_EQ(failure.number(), failure_number::PathNotFound);
        }
    }
}

TEST(PosixFileSystem, OnlyExistingRegularFilesCanBeOpened) {
    TempTree tree;
    tree.file("doc.psd");
    tree.folder("dir");
    ASSERT_EQ(mkfifo(QFile::encodeName(tree.path("pipe")).constData(), 0600), 0);
    posix::PosixFileSystem fs;
    EXPECT_TRUE(fs.fileCanBeOpened(tree.path("doc.psd")));
    EXPECT_FALSE(fs.fileCanBeOpened(tree.path("dir")));
    EXPECT_FALSE(fs.fileCanBeOpened(tree.path("pipe")));  // and does not block
    EXPECT_FALSE(fs.fileCanBeOpened(tree.path("missing")));
    // An empty path also answers false rather than throwing.
    EXPECT_FALSE(fs.fileCanBeOpened(QString()));
}

TEST(PosixFileSystem, RootAndIdentity) {
    TempTree tree;
    tree.folder("dir");
    tree.link("again", tree.path("dir"));
    posix::PosixFileSystem fs;
    EXPECT_TRUE(fs.isRootFolder("/"));
    // "//" counts as the root too.
    EXPECT_TRUE(fs.isRootFolder("//"));
    EXPECT_FALSE(fs.isRootFolder(tree.root()));
    // A link and a path with a trailing separator give the same identity when they lead to the
    // same folder.
    EXPECT_EQ(fs.folderIdentity(tree.path("again")), fs.folderIdentity(tree.path("dir/")));
    EXPECT_NE(fs.folderIdentity(tree.root()), fs.folderIdentity(tree.path("dir")));
    EXPECT_FALSE(fs.folderIdentity(tree.path("missing")).has_value());
    EXPECT_TRUE(fs.pathExists(tree.path("dir")));
    EXPECT_FALSE(fs.pathExists(QString()));
    EXPECT_FALSE(fs.isFolder(tree.path("missing")));
}

TEST(PosixFileSystem, AnOpenedFolderAnswersAsThePathsDo) {
    TempTree tree;
    tree.file("doc.psd");
    tree.file(".hidden.psd");
    tree.file("~lock.psd");
    tree.folder("Sub");
    tree.link("back", tree.root());
    tree.link("doclink.psd", tree.path("doc.psd"));
    ASSERT_EQ(mkfifo(QFile::encodeName(tree.path("pipe.psd")).constData(), 0600), 0);
    posix::PosixFileSystem fs;
    const std::unique_ptr<FolderReader> reader = fs.openFolder(tree.root());
    // The reader's names are relative to the opened folder, and the pattern's case does not
    // matter.
    EXPECT_EQ(reader->listFiles("*.PSD"), fs.listFiles(tree.root(), "*.psd"));
    const QList<SubfolderEntry> subfolders = reader->listSubfolders();
    // The link back to the root counts as a subfolder, carrying the root's identity, and sorts
    // before Sub.
    ASSERT_EQ(subfolders.size(), 2);
    EXPECT_EQ(subfolders[0].name, "back");
    EXPECT_EQ(subfolders[0].identity, fs.folderIdentity(tree.root()));
    EXPECT_EQ(subfolders[1].name, "Sub");
    EXPECT_EQ(subfolders[1].identity, fs.folderIdentity(tree.path("Sub")));
    for (const QString name : {"doc.psd", ".hidden.psd", "~lock.psd", "Sub", "back", "doclink.psd", "pipe.psd"}) {
        EXPECT_EQ(reader->attributes(name), fs.attributes(tree.path(name))) << name.toStdString();
        EXPECT_EQ(reader->fileCanBeOpened(name), fs.fileCanBeOpened(tree.path(name))) << name.toStdString();
    }
    // A missing name throws from attributes but only answers false from fileCanBeOpened; opening a
    // missing folder throws PathNotFound.
    EXPECT_THROW(reader->attributes("missing"), Failure);
    EXPECT_FALSE(reader->fileCanBeOpened("missing"));
    try {
        fs.openFolder(tree.path("missing"));
        FAIL() << "a missing folder cannot be opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failure_number::PathNotFound);
    }
}
