// Start-up as the user meets it: the real window (offscreen), the real handlers, fakes outside.

#include "app/application_error.h"
#include "app/form_load.h"
#include "app/presence_check.h"
#include "fakes.h"
#include "platform/qt/qt_window_pointer.h"
#include "ui/choice_wiring.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::testing;

namespace {

// The desktop folder the fake lookup returns unless a test clears it.
const QString kDesktop = QStringLiteral("/home/tester/Desktop");

// Fixture with the real window and choice handlers, which write to the in-memory settings, and
// fakes for everything outside. services keeps references to members declared above it, so those
// members must stay before it in declaration order.
class StartUp : public ::testing::Test {
protected:
    StartUp() : window(fileList, pointer) { ui::connectChoiceHandlers(window, settings); }

    // Desktop and draw are read from members when the load asks, so a test can change them first.
    // The recording step counts its calls and stores "recorded" under Snapshot.
    void formLoad() {
        app::onWindowLoad(services, window,
                          {[this] { return desktop; }, [this] { return draw; },
                           [this](kernel::Services&) {
                               ++recordings;
                               settings.store("Snapshot", "recorded");
                           }});
    }

    // The "Application Error" reports, as (line, description) read back from their text.
    std::vector<QString> reports() const {
        std::vector<QString> texts;
        for (const auto& message : messages.shown)
            if (message.caption == "Application Error") texts.push_back(message.text);
        return texts;
    }

    // Creates any missing parent folders inside the program folder, as "x/o.cjs" needs.
    void writeProgramFile(const QString& relative, const QByteArray& bytes) {
        QDir(programFolder.path()).mkpath(QFileInfo(programFolder.filePath(relative)).path());
        QFile file(programFolder.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir programFolder;
    MemorySettings settings;
    LocalFileSystem fileSystem;
    RecordingMessages messages;
    UnusedDialogs dialogs;
    RecordingShell shell;
    platform::qt::QtWindowPointer pointer;
    FakeEditorFactory editors;
    app::MessageBoxReporter reporter{messages};
    kernel::Services services{
        settings, fileSystem,          messages, dialogs, dialogs, shell, pointer, dialogs, editors,
        reporter, programFolder.path()};
    filelist::FileList fileList;
    ui::MainWindow window;
    QString desktop = kDesktop;
    int draw = 50;
    int recordings = 0;
};

// A Windows cursor file: Qt writes the picture as an icon, the header then marks it a cursor.
QByteArray cursorFile(int hotX, int hotY) {
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "ICO");
    // In the ICO header, byte 2 is the type, 1 for an icon and 2 for a cursor. In the first
    // directory entry, bytes 10 and 12 are then read as the hot spot's x and y. Only the low byte
    // of each little-endian field is written, so the hot spot must stay below 256.
    bytes[2] = 2;
    bytes[10] = static_cast<char>(hotX);
    bytes[12] = static_cast<char>(hotY);
    return bytes;
}

}  // namespace

TEST_F(StartUp, FirstStartOnAnEmptyStoreSelectsTheFirstLineAndTheDesktop) {
    formLoad();

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window.windowTitle(), "Stampwell");
    EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());
    EXPECT_EQ(window.placementBox()->currentIndex(), 0);
    EXPECT_EQ(window.placementBox()->currentText(), " Put watermark in the upper-left");
    EXPECT_EQ(window.outputFolderBox()->text(), kDesktop + "/");
    EXPECT_EQ(settings.stored("Combo1"), "0");
    EXPECT_EQ(settings.stored("Text2"), kDesktop + "/");
    EXPECT_EQ(settings.stored("Snapshot"), "recorded");
    EXPECT_EQ(recordings, 1);
    EXPECT_TRUE(window.watermarkPathBox()->text().isEmpty());
    EXPECT_EQ(editors.created, 1);
    EXPECT_EQ(editors.quits, 1);

    QStringList lines;
    for (int i = 0; i < window.placementBox()->count(); ++i) lines << window.placementBox()->itemText(i);
    EXPECT_EQ(lines, QStringList({" Put watermark in the upper-left", " Put watermark in the upper-middle",
                                  " Put watermark in the upper-right", " Put watermark in the middle-left",
                                  " Put watermark in the middle-middle", " Put watermark in the middle-right",
                                  " Put watermark in the bottom-left", " Put watermark in the bottom-middle",
                                  " Put watermark in the bottom-right"}));
    EXPECT_FALSE(window.listView()->isHeaderHidden());
    EXPECT_EQ(window.listView()->model()->headerData(0, Qt::Horizontal).toString(), "Photoshop File(s)");
    // 7000 twips / 15 = 466.67, which rounds to 467 pixels.
    EXPECT_EQ(window.listView()->header()->sectionSize(0), 467);  // 7000 twips
}

// Stored "8" selects the ninth and last line. A stored Snapshot means the recording step is
// skipped.
TEST_F(StartUp, StoredValuesAreRestoredAndTheSampleRecordIsKept) {
    settings.store("Combo1", "8");
    settings.store("Text2", "/srv/out/");
    settings.store("Snapshot", "earlier record");
    formLoad();

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window.placementBox()->currentText(), " Put watermark in the bottom-right");
    EXPECT_EQ(window.outputFolderBox()->text(), "/srv/out/");
    EXPECT_EQ(recordings, 0);
    EXPECT_EQ(settings.stored("Snapshot"), "earlier record");
}

TEST_F(StartUp, PlacementThatCannotBeSelectedIsReportedAndLeftAlone) {
    // Each value is out of range, not a number, or empty. Fresh settings, window and messages are
    // built per value so reports do not pile up across passes.
    for (const QString stored : {"9", "-2", "abc", "", "40000"}) {
        SCOPED_TRACE(stored.toStdString());
        MemorySettings store;
        filelist::FileList list;
        ui::MainWindow fresh(list, pointer);
        ui::connectChoiceHandlers(fresh, store);
        RecordingMessages shown;
        app::MessageBoxReporter reports{shown};
        kernel::Services each{store,   fileSystem,          shown, dialogs, dialogs, shell, pointer, dialogs, editors,
                              reports, programFolder.path()};
        store.store("Combo1", stored);
        const int createdBefore = editors.created;

        app::onWindowLoad(each, fresh, {[] { return kDesktop; }, [] { return 1; }, {}});

        ASSERT_EQ(shown.shown.size(), 1u);
        EXPECT_TRUE(shown.shown[0].text.contains("in Markrun2021/08/31.Form1.Form_Load at line 100\r\r"));
        EXPECT_EQ(fresh.placementBox()->currentIndex(), -1);
        EXPECT_EQ(store.stored("Combo1"), stored);
        EXPECT_FALSE(store.writes.contains("Combo1"));
        // A failed restore doesn't stop start-up, so one more editor is created for the presence
        // check.
        EXPECT_EQ(editors.created, createdBefore + 1);  // start-up went on to the presence check
    }
}

// An empty stored folder counts as set, so the desktop is not used in its place and nothing is
// written back.
TEST_F(StartUp, EmptyStoredOutputFolderStaysEmptyAndIsNotWrittenBack) {
    settings.store("Text2", "");
    formLoad();
    EXPECT_TRUE(window.outputFolderBox()->text().isEmpty());
    EXPECT_FALSE(settings.writes.contains("Text2"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StartUp, MissingDesktopIsReportedEvenWhenAFolderIsStored) {
    settings.store("Text2", "/srv/out/");
    desktop.clear();
    formLoad();

    const auto texts = reports();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], app::applicationErrorText("Invalid procedure call or argument", app::kFormLoadLocation, 110));
    EXPECT_TRUE(window.outputFolderBox()->text().isEmpty());
    EXPECT_FALSE(settings.writes.contains("Text2"));
    EXPECT_EQ(editors.created, 1);
}

TEST_F(StartUp, OnlyADrawOfSevenOpensTheWebSite) {
    for (const int drawn : {1, 6, 7, 8, 100}) {
        SCOPED_TRACE(drawn);
        shell.opened.clear();
        // Only a draw of exactly 7 opens the site; 6 and 8 on either side must not.
        app::maybeOpenWebSite(shell, [drawn] { return drawn; });
        EXPECT_EQ(shell.opened, drawn == 7 ? QStringList{"https://stampwell.example/"} : QStringList{});
    }
    draw = 7;
    formLoad();
    EXPECT_EQ(shell.opened.size(), 1);
}

// Without the optional files the load is silent, keeps the default pointer and stays white. With a
// cursor file and a file at x/o.cjs present, a second load uses the cursor's hot spot (7, 1). The
// window and frames then take the button colour.
TEST_F(StartUp, MissingOptionalFilesAreSilentAndPresentOnesAreUsed) {
    formLoad();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(pointer.hasCustomCursor());
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));

    writeProgramFile("HAND-M.CUR", cursorFile(7, 1));
    writeProgramFile("x/o.cjs", "skin");
    filelist::FileList list;
    ui::MainWindow second(list, pointer);
    app::onWindowLoad(services, second, {[] { return kDesktop; }, [] { return 1; }, {}});
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_TRUE(pointer.hasCustomCursor());
    pointer.setPointer(platform::PointerKind::Custom);
    EXPECT_EQ(second.cursor().hotSpot(), QPoint(7, 1));
    EXPECT_EQ(second.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(second.frame(2)->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

TEST_F(StartUp, UnreadablePointerFileIsReportedAndStartUpGoesOn) {
    writeProgramFile("HAND-M.CUR", "not a picture");
    formLoad();
    const auto texts = reports();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].startsWith("Invalid picture\r\nin Markrun2021/08/31.Form1.Form_Load at line 50\r\r"));
    EXPECT_FALSE(pointer.hasCustomCursor());
    EXPECT_EQ(window.placementBox()->currentIndex(), 0);
}

TEST_F(StartUp, StoreThatRefusesWritesGivesOneReportPerRestore) {
    settings.denyWrites = true;
    formLoad();
    const auto texts = reports();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].contains("at line 100"));
    EXPECT_TRUE(texts[1].contains("at line 110"));
    // The controls changed before their handlers failed, as they would on screen.
    EXPECT_EQ(window.placementBox()->currentIndex(), 0);
    EXPECT_EQ(window.outputFolderBox()->text(), kDesktop + "/");
}

TEST_F(StartUp, MissingEditorShowsTheMessageAndTheWindowStillLoads) {
    editors.present = false;
    formLoad();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, app::kEditorMissingMessage);
    EXPECT_TRUE(messages.shown[0].caption.isEmpty());  // the application title
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(window.placementBox()->currentIndex(), 0);
}
