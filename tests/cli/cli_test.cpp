#include "cli_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace stampwell::testing;

namespace {

void writeFile(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

}  // namespace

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
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(result.out, "");
    }
}

TEST(Cli, ListKeepsArgumentOrderAndWalksFoldersLikeAddAll) {
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* name : {"given.txt", "tree/b.psd", "tree/A.PSD", "tree/~lock.psd", "tree/.hidden.psd",
                             "tree/notes.txt", "tree/a.psd.bak", "tree/sub/deep/d.psd", "tree/sub/c.psd",
                             "tree/other/e.psd", "second/f.psd"})
        writeFile(root + "/" + name);
    QDir::setCurrent(root);

    const CliResult result = runCli({"--list", "given.txt", "tree/", root + "/second"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList expected = {root + "/given.txt",      root + "/tree/A.PSD",    root + "/tree/b.psd",
                                  root + "/tree/other/e.psd", root + "/tree/sub/c.psd", root + "/tree/sub/deep/d.psd",
                                  root + "/second/f.psd"};
    EXPECT_EQ(result.out, expected.join('\n') + '\n');
    EXPECT_EQ(result.err, "");
}
