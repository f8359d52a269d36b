/*
 * Drives runWatermarkJob against the recording editor, the path-set file system and the recording
 * observer. It checks the exact editor call log, the failure reports, the closing message and the
 * progress and pointer traces. Each test starts with a 200 x 100 two-layer watermark at /in/w.psd
 * and /out as the output folder, and addDocument registers a 1000 x 800 document and appends it to
 * the entries. Tests that need clean state per case build a fresh script, factory and observer
 * inside their loop. Inputs and files stay shared, and tests may change them mid-run through
 * onEvents.
 */
#include "job/watermark_run.h"
#include "recording_editor.h"
#include "run_fakes.h"

#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::job;
using namespace stampwell::testing;
using Log = std::vector<std::string>;

namespace {

// Inputs the test can change while the run works, as the window's controls can be.
class EditableInputs : public RunInputs {
public:
    QStringList entries;
    QString watermark = "/in/w.psd";
    // Index 4 is the middle placement that stampedUpToMove expects.
    int placement = 4;
    QString folder = "/out";

    int entryCount() const override { return static_cast<int>(entries.size()); }
    // Positions are 1-based, so entryText(1) returns entries.at(0).
    QString entryText(int position) const override { return entries.at(position - 1); }
    QString watermarkPath() const override { return watermark; }
    int placementIndex() const override { return placement; }
    QString outputFolder() const override { return folder; }
};

// Reads and then sets the three preferences, opens the watermark, makes layers.item(1) active and
// merges visible layers because this watermark has two layers. It then selects all and copies,
// ready for pasting into each entry.
const Log kPreparation = {"create",
                          "rulerUnits",
                          "typeUnits",
                          "displayDialogs",
                          "setRulerUnits(1)",
                          "setTypeUnits(1)",
                          "setDisplayDialogs(3)",
                          "open(/in/w.psd)",
                          "w.psd.layers.item(1)",
                          "w.psd.setActiveLayer(w.psd.layer1)",
                          "w.psd.layers.count",
                          "w.psd.mergeVisibleLayers",
                          "w.psd.selectAll",
                          "w.psd.copy"};
// Closes the watermark with mode 2, then sets the three preferences again before quitting.
const Log kFinish = {"w.psd.close(2)", "setRulerUnits(2)", "setTypeUnits(2)", "setDisplayDialogs(1)", "quit"};

// The calls for one document of 1000 x 800 stamped in the middle with the 200 x 100 watermark,
// up to and including its move to the top.
Log stampedUpToMove(const std::string& path) {
    const std::string tag = tagOf(path);
    // The selection is the watermark's size centred in the document: x runs from (1000 - 200) / 2
    // = 400 to 600 and y from (800 - 100) / 2 = 350 to 450, closed by repeating the first corner.
    return {"open(" + path + ")",
            "setActiveDocument(" + tag + ")",
            tag + ".width",
            tag + ".height",
            "w.psd.width",
            "w.psd.height",
            "w.psd.width",
            "w.psd.height",
            tag + ".select(400,350)(600,350)(600,450)(400,450)(400,350)",
            tag + ".paste",
            tag + ".activeLayer",
            tag + ".active.setName(Watermark)",
            tag + ".layers.item(1)",
            tag + ".activeLayer",
            tag + ".active.move(" + tag + ".layer1,3)"};
}

Log concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class WatermarkRun : public ::testing::Test {
protected:
    void SetUp() override {
        files.files = {"/in/w.psd"};
        // Both spellings of the output folder exist, so a folder input ending in '/' passes the
        // folder check.
        files.folders = {"/out", "/out/"};
        script.documents["/in/w.psd"] = {200, 100, 2};
    }
    void addDocument(const std::string& path) {
        script.documents[path] = {1000, 800, 3};
        inputs.entries << QString::fromStdString(path);
    }
    RunSummary run() { return runWatermarkJob(inputs, files, factory, observer); }

    FakeFileSystem files;
    EditorScript script;
    FakeEditorFactory factory{script};
    EditableInputs inputs;
    RecordingObserver observer;
};

}  // namespace

TEST_F(WatermarkRun, CleanRunCallsTheEditorInOrder) {
    addDocument("/in/a.psd");
    addDocument("/in/sub/b.psd");
    const RunSummary summary = run();

    const Log expected = concat({kPreparation,
                                 stampedUpToMove("/in/a.psd"),
                                 {"a.psd.saveAs(/out/a.psd)", "a.psd.close(0)"},
                                 stampedUpToMove("/in/sub/b.psd"),
                                 {"b.psd.saveAs(/out/b.psd)", "b.psd.close(0)"},
                                 kFinish});
    EXPECT_EQ(script.log(), expected);
    EXPECT_TRUE(observer.reports.empty());
    ASSERT_EQ(observer.messages.size(), 1u);
    EXPECT_EQ(observer.messages[0].first, MessageKind::Closing);
    EXPECT_EQ(observer.messages[0].second, "Done.");
    EXPECT_TRUE(summary.everyEntrySaved());
    // Three Busy settings for two entries, then Default once the run has ended.
    EXPECT_EQ(observer.pointers, (std::vector{platform::PointerKind::Busy, platform::PointerKind::Busy,
                                              platform::PointerKind::Busy, platform::PointerKind::Default}));
    EXPECT_EQ(observer.eventPoints, 3);  // once per entry and once at the end
}

TEST_F(WatermarkRun, OneLayerWatermarkIsFlattened) {
    script.documents["/in/w.psd"].layerCount = 1;
    addDocument("/in/a.psd");
    run();
    const Log log = script.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "w.psd.flatten"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "w.psd.mergeVisibleLayers"), log.end());
}

TEST_F(WatermarkRun, MissingDocumentIsReportedOnceAndTheRunGoesOn) {
    addDocument("/in/a.psd");
    // This path is not in script.documents, so its open throws and the entry is given up while the
    // run goes on to b.psd.
    inputs.entries << "/in/missing.psd";
    addDocument("/in/b.psd");
    const RunSummary summary = run();

    const Log expected = concat({kPreparation,
                                 stampedUpToMove("/in/a.psd"),
                                 {"a.psd.saveAs(/out/a.psd)", "a.psd.close(0)"},
                                 {"open(/in/missing.psd)"},
                                 stampedUpToMove("/in/b.psd"),
                                 {"b.psd.saveAs(/out/b.psd)", "b.psd.close(0)"},
                                 kFinish});
    EXPECT_EQ(script.log(), expected);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].line, 180);
    EXPECT_EQ(observer.reports[0].location, "in Markrun2021/08/31.Form1.PushButton2_Click ");
    // The verb follows the failed count and the noun follows the total: 1 of 3 gives "documents
    // was".
    EXPECT_EQ(observer.messages.back().second, "Done.\r\n\r\n1 of 3 documents was not saved:\r\nmissing.psd");
    EXPECT_FALSE(summary.everyEntrySaved());
}

TEST_F(WatermarkRun, FailureWhilePreparingProcessesNoEntryAndShowsNoDone) {
    addDocument("/in/a.psd");
    // Failing the last preparation call leaves the whole preparation in the log, then only the
    // finish calls. No entry is opened and the progress bar is only reset.
    script.failingCalls = {"w.psd.copy"};
    const RunSummary summary = run();

    EXPECT_EQ(script.log(), concat({kPreparation, kFinish}));
    EXPECT_EQ(observer.reportLines(), std::vector<int>{111});
    // The run puts the quoted watermark path in front of the editor's failure text.
    EXPECT_EQ(observer.reports[0].description, "'/in/w.psd': fake failure: w.psd.copy");
    EXPECT_TRUE(observer.messages.empty());
    EXPECT_EQ(summary.status, RunStatus::PreparationFailed);
    EXPECT_EQ(observer.progress, (std::vector<std::pair<double, QString>>{{0, "Progress Bar"}}));
    EXPECT_EQ(observer.pointers.back(), platform::PointerKind::Default);
}

TEST_F(WatermarkRun, FailingPreparationStepsFinishOnlyWhatWasSetUp) {
    addDocument("/in/a.psd");
    struct Case {
        std::function<void(EditorScript&)> breakIt;
        int line;
        Log log;
    };
    // Each case breaks an earlier preparation step. A failed factory leaves only "create". A
    // failed typeUnits read sets only the ruler units again before quitting. A missing watermark
    // sets all three preferences again but logs no watermark close.
    const std::vector<Case> cases = {
        {[](EditorScript& s) { s.factoryFails = true; }, 50, {"create"}},
        {[](EditorScript& s) { s.failingCalls = {"typeUnits"}; },
         61,
         {"create", "rulerUnits", "typeUnits", "setRulerUnits(2)", "quit"}},
        {[](EditorScript& s) { s.documents.erase("/in/w.psd"); },
         80,
         {"create", "rulerUnits", "typeUnits", "displayDialogs", "setRulerUnits(1)", "setTypeUnits(1)",
          "setDisplayDialogs(3)", "open(/in/w.psd)", "setRulerUnits(2)", "setTypeUnits(2)", "setDisplayDialogs(1)",
          "quit"}},
    };
    for (const Case& c : cases) {
        // A fresh script per case keeps logs and breakages apart; copying the documents keeps
        // a.psd and the watermark openable.
        EditorScript freshScript;
        freshScript.documents = script.documents;
        c.breakIt(freshScript);
        FakeEditorFactory freshFactory(freshScript);
        RecordingObserver freshObserver;
        runWatermarkJob(inputs, files, freshFactory, freshObserver);
        EXPECT_EQ(freshScript.log(), c.log) << c.line;
        EXPECT_EQ(freshObserver.reportLines(), std::vector<int>{c.line});
        // Failures with the watermark name it; attaching the editor concerns no file.
        EXPECT_EQ(freshObserver.reports[0].description.contains("/in/w.psd"), c.line == 80);
        EXPECT_TRUE(freshObserver.messages.empty());
    }
}

TEST_F(WatermarkRun, FirstFailingStepAbandonsTheEntryWithoutSaving) {
    // Each pair names a call on a.psd to fail and the report line value the run gives that step;
    // b.psd must still be stamped and saved in every case.
    const std::vector<std::pair<std::string, int>> cases = {
        {"setActiveDocument(a.psd)", 181},        {"a.psd.width", 190},          {"a.psd.paste", 211},
        {"a.psd.active.setName(Watermark)", 220}, {"a.psd.layers.item(1)", 230}, {"a.psd.saveAs(/out/a.psd)", 250}};
    for (const auto& [failingCall, line] : cases) {
        EditorScript freshScript;
        freshScript.documents = {
            {"/in/w.psd", {200, 100, 2}}, {"/in/a.psd", {1000, 800, 3}}, {"/in/b.psd", {1000, 800, 3}}};
        freshScript.failingCalls = {failingCall};
        FakeEditorFactory freshFactory(freshScript);
        RecordingObserver freshObserver;
        inputs.entries = {"/in/a.psd", "/in/b.psd"};
        runWatermarkJob(inputs, files, freshFactory, freshObserver);

        EXPECT_EQ(freshObserver.reportLines(), std::vector<int>{line}) << failingCall;
        // The editor's text names only "a.psd"; the report names the document in full.
        EXPECT_TRUE(freshObserver.reports[0].description.startsWith("'/in/a.psd': fake failure"))
            << freshObserver.reports[0].description.toStdString();
        const Log log = freshScript.log();
        EXPECT_EQ(freshScript.saved(), std::vector<std::string>{"/out/b.psd"}) << failingCall;
        // A given-up entry is closed with mode 2, unlike the mode 0 close that follows a save.
        EXPECT_NE(std::find(log.begin(), log.end(), "a.psd.close(2)"), log.end()) << failingCall;
        EXPECT_EQ(std::find(log.begin(), log.end(), "a.psd.close(0)"), log.end()) << failingCall;
        EXPECT_EQ(freshObserver.messages.back().second, "Done.\r\n\r\n1 of 2 documents was not saved:\r\na.psd");
    }
}

TEST_F(WatermarkRun, OverflowAbandonsTheEntryAndTheNextUsesItsOwnOffset) {
    // A 40000-wide single-layer document makes its own entry fail with Overflow, reported with the
    // same line value as a failed width read.
    script.documents["/in/wide.psd"] = {40000, 800, 1};
    inputs.entries << "/in/wide.psd";
    addDocument("/in/a.psd");
    inputs.placement = 8;
    run();
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].number, failure_number::Overflow);
    EXPECT_EQ(observer.reports[0].line, 190);
    EXPECT_EQ(script.saved(), std::vector<std::string>{"/out/a.psd"});
    const Log log = script.log();
    // Placement 8 puts the 200 x 100 watermark in a.psd's bottom-right corner: 1000 - 200 = 800
    // and 800 - 100 = 700. Nothing from the wide document's offset carries over.
    EXPECT_NE(std::find(log.begin(), log.end(), "a.psd.select(800,700)(1000,700)(1000,800)(800,800)(800,700)"),
              log.end());
}

TEST_F(WatermarkRun, LaterEntryWithTheSameOutputIsNotSaved) {
    addDocument("/in/x/a.psd");
    addDocument("/in/y/a.psd");
    run();

    Log second = stampedUpToMove("/in/y/a.psd");
    const Log expected = concat({kPreparation,
                                 stampedUpToMove("/in/x/a.psd"),
                                 {"a.psd.saveAs(/out/a.psd)", "a.psd.close(0)"},
                                 second,
                                 {"a.psd.close(2)"},
                                 kFinish});
    EXPECT_EQ(script.log(), expected);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].line, 250);
    EXPECT_TRUE(observer.reports[0].description.contains("a.psd was not saved"))
        << observer.reports[0].description.toStdString();
    EXPECT_EQ(observer.messages.back().second, "Done.\r\n\r\n1 of 2 documents was not saved:\r\na.psd");
}

TEST_F(WatermarkRun, FailedEarlierEntryDoesNotBlockItsOutputFile) {
    inputs.entries << "/in/x/a.psd";  // cannot be opened
    addDocument("/in/y/a.psd");
    run();
    // The failed open of x/a.psd does not take /out/a.psd, so y/a.psd is saved there.
    EXPECT_EQ(script.saved(), std::vector<std::string>{"/out/a.psd"});
}

TEST_F(WatermarkRun, ProgressPerEntryThenReset) {
    for (const char* path : {"/in/a.psd", "/in/b.psd", "/in/c.psd", "/in/d.psd"}) addDocument(path);
    run();
    // Each entry's percent is its position over the count: 1/4, 2/4, 3/4 and 4/4 give 25, 50, 75
    // and 100, and then the bar is reset to 0 with its idle text.
    const std::vector<std::pair<double, QString>> expected = {{25, "Processing: a.psd"},
                                                              {50, "Processing: b.psd"},
                                                              {75, "Processing: c.psd"},
                                                              {100, "Processing: d.psd"},
                                                              {0, "Progress Bar"}};
    EXPECT_EQ(observer.progress, expected);
}

TEST_F(WatermarkRun, ChecksRefuseInOrderWithoutTouchingTheEditor) {
    struct Case {
        QStringList entries;
        QString watermark;
        QString folder;
        QString message;
    };
    files.files << "/out/file.psd";
    // Cases follow the check order: entries first, then the watermark (empty, or not an existing
    // file), then the folder (empty, or a file rather than a folder). The second case has an empty
    // folder too, which shows the watermark check comes first.
    const std::vector<Case> cases = {
        {{}, "", "", "No files added."},
        {{"/in/a.psd"}, "", "", "Watermark image not found."},
        {{"/in/a.psd"}, "/in/none.psd", "/out", "Watermark image not found."},
        {{"/in/a.psd"}, "/in/w.psd", "", "Folder does not exist. Please select another folder."},
        {{"/in/a.psd"}, "/in/w.psd", "/out/file.psd", "Folder does not exist. Please select another folder."},
    };
    for (const Case& c : cases) {
        RecordingObserver freshObserver;
        inputs.entries = c.entries;
        inputs.watermark = c.watermark;
        inputs.folder = c.folder;
        const RunSummary summary = runWatermarkJob(inputs, files, factory, freshObserver);
        ASSERT_EQ(freshObserver.messages.size(), 1u);
        EXPECT_EQ(freshObserver.messages[0].first, MessageKind::CheckFailed);
        EXPECT_EQ(freshObserver.messages[0].second, c.message);
        EXPECT_EQ(summary.status, RunStatus::Refused);
        EXPECT_TRUE(freshObserver.pointers.empty());
        EXPECT_TRUE(freshObserver.progress.empty());
    }
    // Checked once after all cases: none of them created the editor.
    EXPECT_TRUE(script.log().empty());
}

TEST_F(WatermarkRun, OutputNamingKeepsTheNameAndAddsTheSeparator) {
    script.documents["plain.psd"] = {1000, 800, 1};
    script.documents["/in/pic.PNG"] = {1000, 800, 1};
    inputs.entries = {"plain.psd", "/in/pic.PNG"};
    inputs.folder = "/out/";
    run();
    // The folder's trailing '/' is kept and another is added before the name, giving
    // "/out//plain.psd". The name keeps its case and extension, and a bare name with no '/' is
    // used whole.
    EXPECT_EQ(script.saved(), (std::vector<std::string>{"/out//plain.psd", "/out//pic.PNG"}));
}

TEST_F(WatermarkRun, ChoicesChangedDuringTheRunReachLaterEntries) {
    addDocument("/in/a.psd");
    addDocument("/in/b.psd");
    files.folders << "/other";
    // Changing the inputs at the second event point leaves a.psd as it was and reaches b.psd,
    // which is placed at the top-left (0,0) and saved to /other.
    observer.onEvents = [&] {
        if (observer.eventPoints == 2) {
            inputs.placement = 0;
            inputs.folder = "/other";
        }
    };
    run();
    EXPECT_EQ(script.saved(), (std::vector<std::string>{"/out/a.psd", "/other/b.psd"}));
    const Log log = script.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "b.psd.select(0,0)(200,0)(200,100)(0,100)(0,0)"), log.end());
}

TEST_F(WatermarkRun, LoopEndIsFixedAtTheStartAndAShrunkListEndsIt) {
    for (const char* path : {"/in/a.psd", "/in/b.psd"}) addDocument(path);
    script.documents["/in/late.psd"] = {1000, 800, 1};
    // Each event point appends late.psd, yet only the two entries present at the start are
    // processed.
    observer.onEvents = [&] { inputs.entries << "/in/late.psd"; };
    run();
    EXPECT_EQ(script.saved(), (std::vector<std::string>{"/out/a.psd", "/out/b.psd"}));
    EXPECT_DOUBLE_EQ(observer.progress[1].first, 2.0 / 3.0 * 100);  // divided by the grown count

    EditorScript shrinkScript;
    shrinkScript.documents = script.documents;
    FakeEditorFactory shrinkFactory(shrinkScript);
    RecordingObserver shrinkObserver;
    inputs.entries = {"/in/a.psd", "/in/b.psd", "/in/c.psd"};
    // After the first event point the list holds one entry, so the loop stops there and the
    // summary has a single entry.
    shrinkObserver.onEvents = [&] { inputs.entries = {"/in/a.psd"}; };
    const RunSummary summary = runWatermarkJob(inputs, files, shrinkFactory, shrinkObserver);
    EXPECT_EQ(shrinkScript.saved(), std::vector<std::string>{"/out/a.psd"});
    EXPECT_EQ(summary.entries.size(), 1u);
}

TEST_F(WatermarkRun, SecondPressWhileRunningIsRefused) {
    addDocument("/in/a.psd");
    StartButton button;
    RecordingObserver innerObserver;
    RunSummary inner;
    observer.onEvents = [&] {
        // The nested press comes while the outer run is active and is refused without a message;
        // the outer run still completes with a single editor created.
        if (observer.eventPoints == 1) inner = button.onStartClicked(inputs, files, factory, innerObserver);
    };
    const RunSummary outer = button.onStartClicked(inputs, files, factory, observer);
    EXPECT_EQ(inner.status, RunStatus::Refused);
    EXPECT_TRUE(innerObserver.messages.empty());
    EXPECT_EQ(outer.status, RunStatus::Completed);
    const Log log = script.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "create"), 1);
    // The button is free again after the run, so a further press runs normally.
    EXPECT_FALSE(button.running());
    EXPECT_EQ(button.onStartClicked(inputs, files, factory, observer).status, RunStatus::Completed);
}

TEST(ClosingMessage, ListsTenNamesThenHowManyMore) {
    std::vector<EntryResult> entries;
    // Entry 1 is saved and entries 2 to 13 fail, so the message names the first ten failures, d2
    // to d11, and then counts the other two.
    for (int i = 1; i <= 13; ++i)
        entries.push_back(
            {i == 1 ? EntryOutcome::Saved : EntryOutcome::Failed, QStringLiteral("/in/d%1.psd").arg(i), {}});
    QString expected = "Done.\r\n\r\n12 of 13 documents were not saved:";
    for (int i = 2; i <= 11; ++i) expected += QStringLiteral("\r\nd%1.psd").arg(i);
    expected += "\r\nand 2 more.";
    EXPECT_EQ(closingMessage(entries), expected);
    // OutputTaken also counts as not saved, and with a total of 1 the noun is singular.
    EXPECT_EQ(closingMessage({{EntryOutcome::OutputTaken, "/a/x.psd", {}}}),
              "Done.\r\n\r\n1 of 1 document was not saved:\r\nx.psd");
}
