// The whole job through the real main window (offscreen) with the embedded editor: the test answers
// the dialogs, presses the buttons and reads every result back with the independent reader.

#include "../cli/bundled_samples.h"
#include "../cli/cli_process.h"
#include "app/application_error.h"
#include "editor/editor_factory.h"
#include "filelist/file_list.h"
#include "kernel/services.h"
#include "memory_settings.h"
#include "platform/posix/posix_file_system.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_window_pointer.h"
#include "ui/job_handlers.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace stampwell;
using namespace stampwell::testing;

namespace {

// Every box the program shows is answered with OK and remembered, with the progress bar as it
// stood at that moment.
struct AnsweredMessages : platform::MessageBoxes {
    // Set once the window exists; while it is null, boxes are recorded without a progress
    // snapshot.
    const QProgressBar* progressBar = nullptr;
    QStringList texts;
    std::vector<std::pair<int, QString>> progressWhenShown;
    // Every box is answered Ok whatever buttons it offers, so a run never waits on a click.
    platform::MessageAnswer show(const QString& text, const QString&, platform::MessageButtons,
                                 platform::MessageIcon) override {
        texts << text;
        if (progressBar) progressWhenShown.emplace_back(progressBar->value(), progressBar->text());
        return platform::MessageAnswer::Ok;
    }
};

struct AnsweredFileDialog : platform::FileDialogs {
    QString answer;
    // Fills the dialog state as if the user had picked the preset path.
    void showOpen(platform::CommonDialogState& dialog) override { dialog.fileName = answer; }
};

struct AnsweredFolderPicker : platform::FolderPicker {
    QString answer;
    QString browseForFolder(const QString&, const QString&) override { return answer; }
};

struct NoShell : platform::Shell {
    void openFolder(const QString&) override {}
    void openWebAddress(const QString&) override {}
};

}  // namespace

TEST(WindowRun, StampsTheSamplesThroughTheButtons) {
    const QStringList samples = sampleDocuments();
    const QString watermark = QStringLiteral(STAMPWELL_PROGRAM_DIR) + "/Watermark/watermark.psd";
    // Samples come from the folder beside the program; with none, the test would check nothing.
    ASSERT_FALSE(samples.isEmpty()) << "no Samples folder beside the program";
    QTemporaryDir output;

    MemorySettings settings;
    platform::posix::PosixFileSystem fileSystem;
    AnsweredMessages messages;
    AnsweredFileDialog fileDialog;
    AnsweredFolderPicker folderPicker;
    NoShell shell;
    platform::qt::QtWindowPointer pointer;
    platform::qt::QtEventPump events;
    const auto editorFactory = editor::makeDefaultEditorFactory();
    app::MessageBoxReporter reporter(messages);
    kernel::Services services{settings, fileSystem, messages,       fileDialog, folderPicker,         shell,
                              pointer,  events,     *editorFactory, reporter,   STAMPWELL_PROGRAM_DIR};

    filelist::FileList fileList;
    ui::MainWindow window(fileList, pointer);
    pointer.setWindow(&window);
    messages.progressBar = window.progressBar();
    ui::connectJobHandlers(window, services, fileList);
    // Nine placement lines give the list room for index 7, which is chosen below.
    for (int line = 0; line < 9; ++line) window.addPlacementLine(QStringLiteral(" line %1").arg(line));
    window.show();
    for (const QString& sample : samples) fileList.addEntry(sample);

    fileDialog.answer = watermark;
    window.pushButton(4)->click();
    EXPECT_EQ(window.watermarkPathBox()->text(), watermark);
    folderPicker.answer = output.path();
    window.pushButton(7)->click();
    // The chosen folder is shown with a '/' appended.
    EXPECT_EQ(window.outputFolderBox()->text(), output.path() + "/");
    window.setPlacementIndex(7);

    std::vector<int> progressValues;
    QObject::connect(window.progressBar(), &QProgressBar::valueChanged,
                     [&](int value) { progressValues.push_back(value); });
    // A second press queued before the run reaches its first event point, where it is refused.
    int presses = 0;
    QObject::connect(window.pushButton(2), &QPushButton::clicked, [&] { ++presses; });
    // The queued click waits in the event queue while the direct click starts the run at once; the
    // queued one is delivered only when the run lets pending events run.
    QMetaObject::invokeMethod(window.pushButton(2), "click", Qt::QueuedConnection);
    window.pushButton(2)->click();
    // Both clicks reached the button, yet the check below expects a single Done box.
    EXPECT_EQ(presses, 2);

    ASSERT_EQ(messages.texts, QStringList{"Done."});
    // The Done box appears after the bar has been reset to 0 and its idle text.
    EXPECT_EQ(messages.progressWhenShown.front(), (std::pair<int, QString>{0, "Progress Bar"}));
    std::vector<int> expectedValues;
    // The bar takes whole percents, so each value is rounded: with 3 samples, the second gives
    // qRound(66.67) = 67. The reset to 0 ends the list.
    for (int i = 1; i <= samples.size(); ++i) expectedValues.push_back(qRound(100.0 * i / samples.size()));
    expectedValues.push_back(0);
    EXPECT_EQ(progressValues, expectedValues);
    EXPECT_EQ(pointer.pointer(), platform::PointerKind::Default);

    // The command-line tool runs the same code, so it writes the same bytes.
    QTemporaryDir cliOutput;
    const CliResult cli =
        runCli(QStringList{"-q", "-w", watermark, "-o", cliOutput.path(), "-p", "bottom-middle"} + samples);
    EXPECT_EQ(cli.exitCode, 0) << cli.err.toStdString();

    QStringList pairs;
    for (const QString& sample : samples) {
        const QString name = QFileInfo(sample).fileName();
        const QString result = output.path() + "/" + name;
        // Each output written through the window must match the tool's byte for byte, compared by
        // digest.
        EXPECT_EQ(digestOf(result), digestOf(cliOutput.path() + "/" + name)) << name.toStdString();
        pairs << sample << result;
    }
    // The reader gets the watermark, the placement index and the sample and result paths in turn;
    // exit code 77 becomes a skip that carries the reader's output.
    const CliResult verdict = checkStamped(watermark, 7, pairs);
    if (verdict.exitCode == 77) GTEST_SKIP() << verdict.out.toStdString();
    EXPECT_EQ(verdict.exitCode, 0) << verdict.out.toStdString() << verdict.err.toStdString();
}

int main(int argc, char** argv) {
    // Set before QApplication is built, since the platform plugin is chosen at construction, so
    // the window runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
