/*
 * Tests the scramble codec and the sample-file record. scrambleCodes and unscrambleCodes invert
 * each other over codes 1 to 255, and the text forms keep one stored character per UTF-8 byte.
 * recordSampleFiles writes the scrambled '|'-joined listing of the program's Samples folder under
 * the "Snapshot" key. loadSampleFiles reads that record back and adds the files that still exist.
 * onLoadSamplesClicked also asks before opening the folder, and sets the watermark path and
 * placement index 8.
 */
#include "fakes.h"
#include "filelist/file_list.h"
#include "filelist/samples.h"
#include "filelist/scramble.h"
#include "platform/qt/qt_settings_store.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::filelist;
using namespace stampwell::testing;

namespace {

// Job controls that only store what they are given. placementChanges counts calls, so a test can
// tell that each click sets the placement again.
class PlainControls : public kernel::JobControls {
public:
    QString watermarkPath() const override { return watermark; }
    void setWatermarkPath(const QString& path) override { watermark = path; }
    int placementIndex() const override { return placement; }
    void setPlacementIndex(int index) override {
        placement = index;
        ++placementChanges;
    }
    QString outputFolder() const override { return output; }
    void setOutputFolder(const QString& text) override { output = text; }
    void setProgress(double, const QString&) override {}
    QString watermark, output;
    // Starts at -1 so a later placement of 8 is clearly one that was written.
    int placement = -1;
    int placementChanges = 0;
};

}  // namespace

// Feeds every nonzero byte value through the scramble repeatedly, so each code is scrambled at
// several key positions.
TEST(Scramble, ExactInversesOverEveryCodeAndEveryKeyPosition) {
    QByteArray codes;
    for (int round = 0; round < 8; ++round)  // every code meets every key character
        for (int code = 1; code <= 255; ++code) codes.append(static_cast<char>(code));
    const QByteArray key = kScrambleKey.toLatin1();
    const QByteArray scrambled = scrambleCodes(codes, key);
    ASSERT_EQ(scrambled.size(), codes.size());
    // Codes 1 to 255 map back into 1 to 255, so the scrambled bytes never hold a zero.
    EXPECT_FALSE(scrambled.contains('\0'));
    EXPECT_EQ(unscrambleCodes(scrambled, key), codes);
    // The wrap is by 255, not 256: "q" (113) on 200 gives 58, and "u" (117) on 1 gives 118.
    EXPECT_EQ(scrambleCodes(QByteArray("\xC8\x01", 2), "qu"), QByteArray("\x3A\x76", 2));
}

// The path mixes accented and CJK characters with '|' to show the text form round-trips any
// content.
TEST(Scramble, TextKeepsItsLengthInCodesAndSurvivesAnyPath) {
    const QString path = QString::fromUtf8("/opt/Stampwell/Samples/Été 日本|/x/ü.psd");
    ScriptedEventPump events;
    const QString stored = scrambleText(path, kScrambleKey, &events);
    // Each UTF-8 byte becomes one stored character, so the stored length equals the byte count,
    // not the character count.
    EXPECT_EQ(stored.size(), path.toUtf8().size());
    // The event pump is run once per stored character.
    EXPECT_EQ(events.count, stored.size());
    for (const QChar c : stored) EXPECT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
    EXPECT_EQ(unscrambleText(stored, kScrambleKey), path);
    // A character above 255 cannot come from scrambling, so unscrambling it throws Failure.
    EXPECT_THROW(unscrambleText(QString(QChar(0x100)), kScrambleKey), Failure);
}

// Gives each test a program folder whose Samples folder holds two files, a dot-file and a
// subfolder. The services point at that folder.
class Samples : public ::testing::Test {
protected:
    void SetUp() override {
        world.services.programFolder = program.root();
        program.file("Samples/b.psd");
        program.file("Samples/a.psd");
        program.file("Samples/.hidden.psd");
        program.folder("Samples/folder");
    }
    QStringList samplePaths(const QStringList& names) const {
        QStringList paths;
        for (const QString& name : names) paths.append(program.path("Samples/" + name));
        return paths;
    }
    TempTree program;
    FakeWorld world;
    FileList list;
    PlainControls controls;
};

// A real settings store on disk is destroyed after recording. A new store on the same folder then
// reads the record, which shows it survives a restart.
TEST_F(Samples, TheRecordIsTheScrambledListingAndLoadsAfterARestart) {
    TempTree config;
    {
        platform::qt::QtSettingsStore store(config.root());
        kernel::Services services{
            store,         world.fileSystem, world.messages, world.fileDialogs, world.folderPicker, world.shell,
            world.pointer, world.events,     world.editor,   world.reporter,    program.root()};
        recordSampleFiles(services);
        const QString stored = store.value("Quorvane", "Stampwell", "Snapshot").value_or(QString());
        // The listing is sorted by name and includes the dot-file, but not the subfolder. "b.psd"
        // was created first yet comes last.
        EXPECT_EQ(unscrambleText(stored, kScrambleKey), samplePaths({".hidden.psd", "a.psd", "b.psd"}).join('|'));
    }
    platform::qt::QtSettingsStore restarted(config.root());
    kernel::Services services{restarted,          world.fileSystem, world.messages, world.fileDialogs,
                              world.folderPicker, world.shell,      world.pointer,  world.events,
                              world.editor,       world.reporter,   program.root()};
    loadSampleFiles(services, list);
    EXPECT_EQ(entries(list), samplePaths({".hidden.psd", "a.psd", "b.psd"}));
}

// 200 long-named files plus the three from SetUp give 203 entries.
TEST_F(Samples, ARecordOfAnyLengthIsStoredAndLoaded) {
    // Far past the 32,766 characters a 16-bit position counter allowed.
    const QString longName = QString(200, 'n');
    // The index is zero-padded to three digits, so every file name differs.
    for (int i = 0; i < 200; ++i) program.file(QString("Samples/%1%2.psd").arg(longName).arg(i, 3, 10, QChar('0')));
    recordSampleFiles(world.services);
    // The stored record exceeds 40,000 characters, so the length limit is really exercised.
    ASSERT_GT(world.settings.stored("Snapshot").size(), 40000);
    loadSampleFiles(world.services, list);
    EXPECT_EQ(list.entryCount(), 203);
    EXPECT_TRUE(world.reporter.reports.empty());
}

// The first click is answered Yes and the second No. The entry differing only in letter case is
// kept, and the three samples are added only once.
TEST_F(Samples, TheButtonTwiceAddsNoDuplicatesButAsksAndSetsAgain) {
    recordSampleFiles(world.services);
    list.addEntry(program.path("Samples/A.PSD"));  // differs in letter case only: not a duplicate
    world.messages.answerYes = true;
    onLoadSamplesClicked(world.services, list, controls);
    world.messages.answerYes = false;
    controls.watermark = "/changed.psd";
    onLoadSamplesClicked(world.services, list, controls);
    EXPECT_EQ(entries(list),
              QStringList{program.path("Samples/A.PSD")} + samplePaths({".hidden.psd", "a.psd", "b.psd"}));
    ASSERT_EQ(world.messages.shown.size(), 2u);
    for (const ShownMessage& shown : world.messages.shown) {
        EXPECT_EQ(shown.text,
                  "Would you like this software to open the folder where these sample files are stored "
                  "(so that you can view them before working with them)?");
        EXPECT_EQ(shown.buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(shown.icon, platform::MessageIcon::None);
    }
    // The folder is opened only after the Yes answer, and its path ends in a separator.
    EXPECT_EQ(world.shell.openedFolders, QStringList{program.path("Samples/")});
    // The watermark is reset to the program's own file even though "/changed.psd" was set between
    // the clicks.
    EXPECT_EQ(controls.watermark, program.path("Watermark/watermark.psd"));
    EXPECT_EQ(controls.placement, 8);
    // Two changes show the placement is set on every click, not only when it differs.
    EXPECT_EQ(controls.placementChanges, 2);
}

// A sample deleted after recording is skipped without any report.
TEST_F(Samples, VanishedSamplesAreSkippedAndAnEmptyFolderStillAsks) {
    recordSampleFiles(world.services);
    ASSERT_TRUE(QFile::remove(program.path("Samples/a.psd")));
    loadSampleFiles(world.services, list);
    EXPECT_EQ(entries(list), samplePaths({".hidden.psd", "b.psd"}));

    FakeWorld empty;
    TempTree bare;
    empty.services.programFolder = bare.root();
    // A program folder with no Samples content still writes the key, with an empty value.
    recordSampleFiles(empty.services);
    EXPECT_TRUE(empty.settings.has("Snapshot"));
    EXPECT_EQ(empty.settings.stored("Snapshot"), "");
    FileList other;
    loadSampleFiles(empty.services, other);
    EXPECT_EQ(other.entryCount(), 0);
    // Loading an empty record adds nothing but still shows the open-folder question once.
    EXPECT_EQ(empty.messages.shown.size(), 1u);
}

// A character above 255 makes unscrambling fail inside the click handler.
TEST_F(Samples, AFailedLoadStillSetsTheWatermarkAndPlacement) {
    world.settings.setValue("Quorvane", "Stampwell", "Snapshot", QString(QChar(0x4E00)));  // not a stored form
    onLoadSamplesClicked(world.services, list, controls);
    ASSERT_EQ(world.reporter.reports.size(), 1u);
    EXPECT_EQ(world.reporter.reports[0].location, "in Markrun2021/08/31.Form1.PushButton6_Click ");
    EXPECT_EQ(world.reporter.reports[0].line, 10);
    // The watermark and placement are still set after the reported failure.
    EXPECT_EQ(controls.watermark, program.path("Watermark/watermark.psd"));
    EXPECT_EQ(controls.placement, 8);
}
