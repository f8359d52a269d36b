/*
 * Runs the CLI as a process to check exit codes and messages for command-line errors, help and
 * version output, and the checks made before stamping. It also checks what --list prints for given
 * files, walked folders, path lists and shards. Errors in arguments and failed checks exit with 2;
 * information and listings exit with 0.
 */
#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace stampwell::testing;

namespace {

// The one-byte files only need to exist: every case here stops before any document or watermark is
// read.
void writeFile(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

}  // namespace

// An empty expected text is contained in any output, so such rows check only the other stream. No
// arguments at all print the usage to standard error with exit 2. A folder given as a path list,
// '/', is reported as unreadable. Shard 4/4 fails because K is not below N.
TEST(Cli, CommandLineErrorsAndInformation) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QString expectedOut;  // contained in standard output
        QString expectedErr;  // contained in standard error
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: stampwell-cli -w WATERMARK -o OUTPUT_FOLDER", ""},
        {{"--version"}, 0, "stampwell-cli 1.", ""},
        {{"-p", "9", "/x.psd"}, 2, "", "-p takes 0 to 8"},
        {{"-p", "top-left", "/x.psd"}, 2, "", "-p takes 0 to 8"},
        {{"-j", "0", "/x.psd"}, 2, "", "-j takes a number"},
        {{"--frobnicate"}, 2, "", "unknown option --frobnicate"},
        {{"-w"}, 2, "", "-w needs a file"},
        {{}, 2, "", "Usage: stampwell-cli -w WATERMARK -o OUTPUT_FOLDER"},
        {{"--files-from", "/no/such/list", "--list"}, 2, "", "cannot read /no/such/list"},
        {{"--files-from", "/", "--list"}, 2, "", "cannot read /"},
        {{"--shard", "4/4", "--list", "/x.psd"}, 2, "", "--shard takes K/N"},
    };
    for (const Case& c : cases) {
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.contains(c.expectedOut)) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(c.expectedErr)) << result.err.toStdString();
    }
}

TEST(Cli, ChecksPrintTheirMessageAndExitTwo) {
    QTemporaryDir dir;
    const QString document = dir.filePath("a.psd");
    const QString watermark = dir.filePath("w.psd");
    writeFile(document);
    writeFile(watermark);
    struct Case {
        QStringList arguments;
        QString message;
    };
    // The cases show the order of checks. No documents is reported even with a valid watermark. A
    // missing watermark, or no -w, comes next. Then an output that is a file, or no -o at all,
    // gives the folder message.
    const std::vector<Case> cases = {
        {{"-w", watermark, "-o", dir.path()}, "No files added."},
        {{"-w", dir.filePath("none.png"), "-o", dir.path(), document}, "Watermark image not found."},
        {{"-o", dir.path(), document}, "Watermark image not found."},
        {{"-w", watermark, "-o", document, document}, "Folder does not exist. Please select another folder."},
        {{"-w", watermark, document}, "Folder does not exist. Please select another folder."},
    };
    for (const Case& c : cases) {
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.message.toStdString();
        // Standard error holds the message and a newline only, with no usage text.
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST(Cli, ListKeepsArgumentOrderAndWalksFoldersLikeAddAll) {
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* name :
         {"given.txt", "tree/b.psd", "tree/A.PSD", "tree/~lock.psd", "tree/.hidden.psd", "tree/notes.txt",
          "tree/a.psd.bak", "tree/sub/deep/d.psd", "tree/sub/c.psd", "tree/other/e.psd", "second/f.psd"})
        writeFile(root + "/" + name);
    // The child inherits this working folder, so relative arguments such as 'given.txt' resolve
    // against root.
    QDir::setCurrent(root);

    // A file named directly is listed whatever its extension. Walked folders contribute only .psd
    // names in any case, skipping names that start with '~' or '.'. Output is absolute paths in
    // argument order. Within the tree the order is as shown: A.PSD, b.psd, then other/ and sub/
    // entries, deeper ones last.
    const CliResult result = runCli({"--list", "given.txt", "tree/", root + "/second"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList expected = {root + "/given.txt",        root + "/tree/A.PSD",     root + "/tree/b.psd",
                                  root + "/tree/other/e.psd", root + "/tree/sub/c.psd", root + "/tree/sub/deep/d.psd",
                                  root + "/second/f.psd"};
    EXPECT_EQ(result.out, expected.join('\n') + '\n');
    EXPECT_EQ(result.err, "");
}

TEST(Cli, ListFileNamesJoinThePathsInOrder) {
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* name : {"given.psd", "odd\nname.psd", "tree/b.psd", "tree/a.psd", "last.psd"})
        writeFile(root + "/" + name);
    QDir::setCurrent(root);
    const QStringList expected = {root + "/given.psd", root + "/odd\nname.psd", root + "/tree/a.psd",
                                  root + "/tree/b.psd", root + "/last.psd"};

    // The list's names take the option's place among the PATH arguments; folders are walked as PATHs are.
    const CliResult nul =
        runCli({"--list", "given.psd", "--files-from", "-", "-0", "last.psd"}, QByteArray("odd\nname.psd\0tree\0", 19));
    EXPECT_EQ(nul.exitCode, 0) << nul.err.toStdString();
    EXPECT_EQ(nul.out, expected.join('\n') + '\n');

    // A newline-separated list: the blank line is dropped and the trailing slash on tree/ is
    // accepted.
    writeFile(root + "/names.txt", "given.psd\n" + root.toUtf8() + "/tree/\n\nlast.psd\n");
    const CliResult lines = runCli({"--list", "--files-from=names.txt"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    EXPECT_EQ(lines.out, QStringList({expected[0], expected[2], expected[3], expected[4]}).join('\n') + '\n');

    // sizeof minus one drops the literal's final NUL. The shard applies after folders are walked:
    // the expanded list given, odd, a, b, last gives shard 1/2 the entries odd and b.
    static const char names[] = "given.psd\0odd\nname.psd\0tree\0last.psd";
    const CliResult shard =
        runCli({"--list", "--shard", "1/2", "--files-from", "-", "-0"}, QByteArray(names, sizeof names - 1));
    EXPECT_EQ(shard.out, QStringList({expected[1], expected[3]}).join('\n') + '\n');

    // One document gives shard 5/6 nothing, and the run exits 0 with a note. The nonexistent
    // watermark and folder are never checked.
    const CliResult idle = runCli({"--shard", "5/6", "-w", "none", "-o", "none", "given.psd"});
    EXPECT_EQ(idle.exitCode, 0);
    EXPECT_EQ(idle.err, "stampwell-cli: no documents for shard 5/6\n");
}
