/*
 * Runs the CLI end to end on the documents bundled beside it. The tests check that the worker
 * count and sharding leave output bytes unchanged, using SHA-256 digests from digestOf. They also
 * check how failed documents are reported. Stamped outputs are judged by an external checker
 * process, whose exit code 77 skips the test.
 */
#include "bundled_samples.h"
#include "cli_process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace stampwell::testing;

namespace {

// The ASSERT ends only this helper, not the calling test; files get the single byte 'x' unless
// content is given.
void writeFile(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QString programFolder() { return QStringLiteral(STAMPWELL_PROGRAM_DIR); }

}  // namespace

// middle-right and 5 name the same placement, and the second run adds a trailing slash to the
// output folder. Its -q leaves standard output empty, where a normal run prints "Done.".
TEST(Cli, StampsTheSamplesIdenticallyWithOneOrTwoWorkers) {
    const QStringList samples = sampleDocuments();
    const QString watermark = programFolder() + "/Watermark/watermark.psd";
    ASSERT_FALSE(samples.isEmpty()) << "no Samples folder beside stampwell-cli";
    ASSERT_TRUE(QFile::exists(watermark));

    QTemporaryDir dir;
    const QString one = dir.filePath("one");
    const QString two = dir.filePath("two");
    QDir().mkpath(one);
    QDir().mkpath(two);
    const CliResult first = runCli(QStringList{"-w", watermark, "-o", one, "-p", "middle-right", "-j", "1"} + samples);
    const CliResult second =
        runCli(QStringList{"-w", watermark, "-o", two + "/", "-p", "5", "-j", "2", "-q"} + samples);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(first.out, "Done.\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(second.out, "");

    QStringList pairs;
    for (const QString& sample : samples) {
        const QString name = QFileInfo(sample).fileName();
        const QByteArray digest = digestOf(one + "/" + name);
        EXPECT_FALSE(digest.isEmpty()) << name.toStdString();
        // An empty digest means the output could not be read. Equal digests mean one and two
        // workers wrote identical bytes.
        EXPECT_EQ(digest, digestOf(two + "/" + name)) << name.toStdString() << " differs between -j 1 and -j 2";
        pairs << sample << one + "/" + name;
    }
    const CliResult verdict = checkStamped(watermark, 5, pairs);
    // Exit code 77 from the checker means it cannot judge here, so the test is skipped rather than
    // failed.
    if (verdict.exitCode == 77) GTEST_SKIP() << verdict.out.toStdString();
    EXPECT_EQ(verdict.exitCode, 0) << verdict.out.toStdString() << verdict.err.toStdString();
}

// Two machines given the same list, each its shard, write together exactly what one run writes.
TEST(Cli, TwoShardsWriteWhatOneRunWrites) {
    const QStringList samples = sampleDocuments();
    const QString watermark = programFolder() + "/Watermark/watermark.psd";
    ASSERT_GE(samples.size(), 2) << "too few samples beside stampwell-cli";

    QTemporaryDir dir;
    const QString list = dir.filePath("documents.list");
    // Names are written NUL-separated with a trailing NUL, matching the -0 given to every run.
    writeFile(list, (samples.join(QChar(0)) + QChar(0)).toUtf8());
    for (const char* folder : {"whole", "shards"}) QDir().mkpath(dir.filePath(folder));
    const QStringList common = {"-w", watermark, "-p", "bottom-right", "-q", "--files-from", list, "-0"};
    const CliResult whole = runCli(common + QStringList{"-o", dir.filePath("whole")});
    // Both shards write into the same folder, one with each spelling of --shard, so together they
    // should hold exactly the single run's files.
    const CliResult first = runCli(common + QStringList{"-o", dir.filePath("shards"), "--shard", "0/2"});
    const CliResult second = runCli(common + QStringList{"-o", dir.filePath("shards"), "--shard=1/2"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();

    const QDir oneRun(dir.filePath("whole")), shards(dir.filePath("shards"));
    EXPECT_EQ(shards.entryList(QDir::Files), oneRun.entryList(QDir::Files));
    // One output per sample shows the whole run saved everything, so the comparison is not
    // vacuous.
    EXPECT_EQ(oneRun.entryList(QDir::Files).size(), samples.size());
    for (const QString& name : oneRun.entryList(QDir::Files))
        EXPECT_EQ(digestOf(shards.filePath(name)), digestOf(oneRun.filePath(name))) << name.toStdString();
}

// Of four documents, only the first sample should be saved. The broken file merely starts like a
// document. The missing path does not exist. The copy has the sample's file name, so it maps to
// the same output name. The exit code is 1, and standard output lists the three unsaved names in
// argument order.
TEST(Cli, FailingDocumentsAreReportedAndCounted) {
    const QStringList samples = sampleDocuments();
    const QString watermark = programFolder() + "/Watermark/watermark.psd";
    ASSERT_FALSE(samples.isEmpty()) << "no Samples folder beside stampwell-cli";

    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.psd");
    writeFile(broken, "8BPS but not really a document");
    const QString copyFolder = dir.filePath("copy");
    QDir().mkpath(copyFolder);
    const QString sameName = copyFolder + "/" + QFileInfo(samples.front()).fileName();
    ASSERT_TRUE(QFile::copy(samples.front(), sameName));

    const QStringList arguments = QStringList{
        "-w", watermark, "-o", dir.path(), "-j", "2", samples.front(), broken, dir.filePath("missing.psd"), sameName};
    const CliResult result = runCli(arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, QStringLiteral("Done.\n\n3 of 4 documents were not saved:\nbroken.psd\nmissing.psd\n%1\n")
                              .arg(QFileInfo(sameName).fileName()));
    // Three reports in list order, each the window's report text with its line.
    const QStringList lines = result.err.split('\n');
    QStringList located;
    // Keeps only the text after the fixed report prefix: the line number each report carries. Here
    // that is 180 for the broken and missing files and 250 for the name clash, in list order even
    // with two workers.
    for (const QString& line : lines)
        if (line.startsWith("in Markrun2021/08/31.Form1.PushButton2_Click at line ")) located << line.mid(53);
    EXPECT_EQ(located, (QStringList{"180", "180", "250"})) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Please email screenshot of this message to "));
    EXPECT_TRUE(QFile::exists(dir.filePath(QFileInfo(samples.front()).fileName())));
}
