/*
 * Tests the job-setting buttons against hand-made fakes wired into one Services bundle. The fakes
 * record what the handlers show, ask and store: texts, dialog state and the picker's prompt and
 * start folder. The file system reports nothing, and the editor factory always throws. Settings
 * are the in-memory store keyed by key alone, so tests read and seed keys such as "LastFolderDot"
 * directly.
 */
#include "job/job_setting_buttons.h"
#include "kernel/settings.h"
#include "memory_settings.h"

#include <gtest/gtest.h>

#include <map>

using namespace stampwell;
using namespace stampwell::job;
using stampwell::testing::MemorySettings;

namespace {

// A file system in which no path exists and nothing can be opened.
struct NoFiles : platform::FileSystem {
    int attributes(const QString&) override { return 0; }
    bool pathExists(const QString&) override { return false; }
    bool isFolder(const QString&) override { return false; }
    bool isRootFolder(const QString&) override { return false; }
    QStringList listFiles(const QString&, const QString&) override { return {}; }
    QStringList listSubfolders(const QString&) override { return {}; }
    bool fileCanBeOpened(const QString&) override { return false; }
    std::optional<platform::FolderIdentity> folderIdentity(const QString&) override { return std::nullopt; }
};

// Records each message text and always answers Ok.
struct ShownMessages : platform::MessageBoxes {
    QStringList texts;
    platform::MessageAnswer show(const QString& text, const QString&, platform::MessageButtons,
                                 platform::MessageIcon) override {
        texts << text;
        return platform::MessageAnswer::Ok;
    }
};

// The dialog as the user leaves it: the name it reports afterwards, and what it was shown with.
struct ScriptedDialogs : platform::FileDialogs {
    // The dialog state is copied before the answer is applied, so seen shows what the handler
    // prepared.
    std::optional<QString> answer;  // nothing: the user cancelled and the dialog kept its name
    platform::CommonDialogState seen;
    void showOpen(platform::CommonDialogState& dialog) override {
        seen = dialog;
        if (answer) dialog.fileName = *answer;
    }
};

// Returns a fixed folder and records the prompt and start folder it was called with.
struct ScriptedPicker : platform::FolderPicker {
    QString answer;
    QString initialSeen;
    QString promptSeen;
    QString browseForFolder(const QString& prompt, const QString& initialFolder) override {
        promptSeen = prompt;
        initialSeen = initialFolder;
        return answer;
    }
};

struct NoShell : platform::Shell {
    void openFolder(const QString&) override {}
    void openWebAddress(const QString&) override {}
};
struct Pointer : platform::WindowPointer {
    platform::PointerKind kind = platform::PointerKind::Default;
    platform::PointerKind pointer() const override { return kind; }
    void setPointer(platform::PointerKind k) override { kind = k; }
};
struct NoEvents : platform::EventPump {
    void processPendingEvents() override {}
};
// Creating an application always throws, so any handler that needs the editor fails.
struct NoEditor : platform::ImageEditorFactory {
    std::unique_ptr<platform::EditorApplication> createApplication() override { throw Failure(429, "no editor"); }
};
// Keeps only the line number of each report.
struct Reports : kernel::FailureReporter {
    std::vector<int> lines;
    void report(const Failure&, const QString&, int line) override { lines.push_back(line); }
};

struct Controls : kernel::JobControls {
    QString watermark, folder;
    int placement = 0;
    QString watermarkPath() const override { return watermark; }
    void setWatermarkPath(const QString& path) override { watermark = path; }
    int placementIndex() const override { return placement; }
    void setPlacementIndex(int index) override { placement = index; }
    QString outputFolder() const override { return folder; }
    void setOutputFolder(const QString& text) override { folder = text; }
    void setProgress(double, const QString&) override {}
};

// Services takes every fake plus "/prog" as the program folder. gtest builds a fresh fixture per
// test, so settings start empty.
class JobSettingButtons : public ::testing::Test {
protected:
    MemorySettings settings;
    NoFiles files;
    ShownMessages messages;
    ScriptedDialogs dialogs;
    ScriptedPicker picker;
    NoShell shell;
    Pointer pointer;
    NoEvents events;
    NoEditor editor;
    Reports reports;
    kernel::Services services{settings, files,  messages, dialogs, picker, shell,
                              pointer,  events, editor,   reports, "/prog"};
    Controls controls;
};

}  // namespace

// The handler sets flags, title and filter on the dialog but leaves its earlier file name in
// place. Flags 0x200 going in come out as 2621441.
TEST_F(JobSettingButtons, WatermarkDialogIsPreparedWithoutClearingItsName) {
    platform::CommonDialogState dialog;
    dialog.fileName = "/earlier/pick.psd";
    dialog.flags = 0x200;
    controls.watermark = "typed";

    dialogs.answer = "/pics/mark.png";
    onChooseWatermarkClicked(services, dialog, controls);
    EXPECT_EQ(dialogs.seen.fileName, "/earlier/pick.psd");
    EXPECT_EQ(dialogs.seen.flags, 2621441);
    EXPECT_EQ(dialogs.seen.dialogTitle, "Select Watermark File");
    EXPECT_EQ(dialogs.seen.filter, "All Pictures Files (*.*)|*.*|Photoshop Files (*.psd)|*.psd");
    // A nonempty name left in the dialog becomes the watermark path.
    EXPECT_EQ(controls.watermark, "/pics/mark.png");

    // Cancelled, the dialog keeping its name: that name is taken again; an emptied name changes nothing.
    dialogs.answer.reset();
    // The same dialog object still holds "/pics/mark.png" from the first call. With no new answer,
    // that name overwrites "typed".
    controls.watermark = "typed";
    onChooseWatermarkClicked(services, dialog, controls);
    EXPECT_EQ(controls.watermark, "/pics/mark.png");
    dialogs.answer = "";
    controls.watermark = "typed";
    // An emptied name leaves the typed watermark untouched.
    onChooseWatermarkClicked(services, dialog, controls);
    EXPECT_EQ(controls.watermark, "typed");
    EXPECT_TRUE(reports.lines.empty());
}

// The picker starts from the stored "LastFolderDot" folder, and the chosen folder is stored back
// without a separator. The text field gets a single trailing '/': "/home/u/Photos" becomes
// "/home/u/Photos/", while "/" stays "/".
TEST_F(JobSettingButtons, OutputFolderEndsInOneSeparator) {
    struct Case {
        QString picked, text;
    };
    for (const Case& c : {Case{"/home/u/Photos", "/home/u/Photos/"}, Case{"/", "/"}}) {
        settings.values["LastFolderDot"] = "/before";
        picker.answer = c.picked;
        onChooseOutputFolderClicked(services, controls);
        EXPECT_EQ(picker.initialSeen, "/before");
        EXPECT_EQ(picker.promptSeen, "Please select folder:");
        EXPECT_EQ(controls.folder, c.text);
        EXPECT_EQ(settings.values["LastFolderDot"], c.picked);
    }
}

// An empty answer counts as a cancel: the output folder and settings are untouched.
TEST_F(JobSettingButtons, CancelledFolderPickerChangesNothing) {
    controls.folder = "/kept/";
    picker.answer = "";
    onChooseOutputFolderClicked(services, controls);
    EXPECT_EQ(controls.folder, "/kept/");
    // With nothing stored yet, the picker is started with an empty folder.
    EXPECT_EQ(picker.initialSeen, "");
    EXPECT_FALSE(settings.values.count("LastFolderDot"));
}

// The help text is three lines joined by CR LF, the middle one empty.
TEST_F(JobSettingButtons, HelpTextOnThreeLines) {
    onWatermarkHelpClicked(services);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(
        messages.texts[0].split("\r\n"),
        (QStringList{
            "Please select an image or Photoshop file to stamp on top of the Photoshop file(s) in the list above.", "",
            "Click on the ... button to do this."}));
}
