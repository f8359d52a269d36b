// The Qt implementations of the settings store, message boxes and dialogs.

#include "kernel/failure.h"
#include "kernel/settings.h"
#include "platform/qt/explorer_result.h"
#include "platform/qt/qt_file_dialogs.h"
#include "platform/qt/qt_folder_picker.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_settings_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace stampwell;

// Writes 268 values under Key0 onward and reads them through a second store on the same folder.
// One value holds every character code from 1 to 255, twelve more look like INI or QSettings
// syntax or are empty, and 255 more embed a single code between "a" and "b". Reading with default
// "absent" makes a lost key show as a mismatch instead of an empty match.
TEST(QtSettingsStore, EveryTextReadsBackExactlyFromTheFile) {
    QTemporaryDir folder;
    QStringList written;
    QString everyCode;
    for (int code = 1; code <= 255; ++code) everyCode += QChar(code);
    written << everyCode << ""
            << "C:\\Photos\\"
            << "/srv/out/"
            << "a,b"
            << " padded "
            << "@Invalid()"
            << "true"
            << "\"quoted\""
            << "semi;colon" << QString(QChar(1)) + "F0"
            << "key=value"
            << "[Section]";
    for (int code = 1; code <= 255; ++code) written << QString("a") + QChar(code) + "b";
    {
        platform::qt::QtSettingsStore store(folder.path());
        for (int i = 0; i < written.size(); ++i) kernel::writeSetting(store, QString("Key%1").arg(i), written[i]);
    }
    platform::qt::QtSettingsStore reopened(folder.path());
    for (int i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kernel::readSetting(reopened, QString("Key%1").arg(i), "absent"), written[i]);
    }
    EXPECT_TRUE(QFile::exists(folder.filePath("Quorvane.ini")));
}

TEST(QtSettingsStore, AbsentValuesReadAsTheirDefaults) {
    QTemporaryDir folder;
    platform::qt::QtSettingsStore store(folder.path());
    // A missing key reads as its default turned to text: integer 0 gives "0" and false gives
    // "False".
    EXPECT_EQ(kernel::readSetting(store, "Combo1", 0), "0");
    EXPECT_EQ(kernel::readSetting(store, "Snapshot", false), "False");
    EXPECT_EQ(kernel::readSetting(store, "Snapshot", ""), "");
    kernel::writeSetting(store, "Snapshot", "");
    EXPECT_EQ(kernel::readSetting(store, "Snapshot", false), "");  // stored empty is not absent
}

// The store's folder path names a regular file, so the settings file can't be created beneath it.
// The write must throw Failure 70 instead of returning as if done.
TEST(QtSettingsStore, UnwritableStoreIsAFailure) {
    // A plain file where the folder should be: no account can create the store beneath it.
    QTemporaryDir folder;
    QFile notAFolder(folder.filePath("config"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    platform::qt::QtSettingsStore store(notAFolder.fileName());
    try {
        kernel::writeSetting(store, "Text2", "x");
        ADD_FAILURE() << "the write was reported as done";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 70);
    }
}

TEST(QtMessageBoxes, ShowTheTextOnLinesWithTheApplicationTitle) {
    QString caption, text;
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons buttons;
    platform::qt::QtMessageBoxes messages(nullptr, [] { return QStringLiteral("Stampwell"); });
    // The runner stands in for the modal run: it records what the box was set up with and answers
    // No.
    messages.setRunner([&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = box.standardButtons();
        return int(QMessageBox::No);
    });

    platform::MessageBoxes& boxes = messages;
    // Both "\r\n" and a lone "\r" become "\n", so "\r\r" gives an empty line. With only an Ok
    // button the answer is Ok, even though the runner answered No.
    EXPECT_EQ(boxes.show("first\r\nsecond\r\rlast"), platform::MessageAnswer::Ok);
    EXPECT_EQ(caption, "Stampwell");
    EXPECT_EQ(text, "first\nsecond\n\nlast");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, QMessageBox::Ok);

    EXPECT_EQ(boxes.show("q", "", platform::MessageButtons::YesNo), platform::MessageAnswer::No);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);

    boxes.show("boom", "Application Error", platform::MessageButtons::Ok, platform::MessageIcon::Warning);
    EXPECT_EQ(caption, "Application Error");
    EXPECT_EQ(icon, QMessageBox::Warning);
}

// An empty list gives "", and a single path comes back whole. Several paths give their folder,
// then each name, all separated by NUL. The root folder keeps its "/".
TEST(ExplorerResult, OnePathOrFolderAndNamesWithinTheBuffer) {
    EXPECT_EQ(platform::qt::explorerResult({}), "");
    EXPECT_EQ(platform::qt::explorerResult({"/photos/a.psd"}), "/photos/a.psd");
    EXPECT_EQ(platform::qt::explorerResult({"/photos/a.psd", "/photos/b c.psd"}),
              QString("/photos") + QChar(0) + "a.psd" + QChar(0) + "b c.psd");
    EXPECT_EQ(platform::qt::explorerResult({"/a.psd", "/b.psd"}),
              QString("/") + QChar(0) + "a.psd" + QChar(0) + "b.psd");

    // 29999 characters and the final NUL fill the buffer exactly; one more does not fit.
    const QString folder = "/f";
    QStringList fits;
    qsizetype length = folder.size();
    // Worked numbers: each name is 100 characters plus a NUL. 296 of them bring the length from 2
    // to 29898, so last = 29999 - 29898 - 1 = 100. The result is 29898 + 1 + 100 = 29999
    // characters, and one more "z" makes it 30000, which must throw Failure 20476.
    while (length + 1 + 100 < 29999) {
        fits << folder + "/" + QString(99, 'n') + QString::number(fits.size() % 10);
        length += 1 + 100;
    }
    const qsizetype last = 29999 - length - 1;
    fits << folder + "/" + QString(last, 'z');
    EXPECT_EQ(platform::qt::explorerResult(fits).size(), 29999);
    fits.last() += "z";
    try {
        platform::qt::explorerResult(fits);
        ADD_FAILURE() << "a result over the limit was returned";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), 20476);
    }
}

TEST(QtFileDialogs, PreparesTheDialogAndReturnsTheChoice) {
    QTemporaryDir folder;
    for (const char* name : {"a.psd", "b.psd"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    platform::qt::QtFileDialogs dialogs;
    QFileDialog::FileMode mode{};
    QStringList filters;
    QString title;
    bool readOnly = false;
    QStringList choice;
    // The runner inspects the prepared dialog instead of showing it. An empty choice cancels.
    // Otherwise it points the dialog at the temporary folder and selects names, quoting several of
    // them as they would be typed into the name box.
    dialogs.setRunner([&](QFileDialog& box) {
        mode = box.fileMode();
        filters = box.nameFilters();
        title = box.windowTitle();
        readOnly = box.testOption(QFileDialog::ReadOnly);
        EXPECT_TRUE(box.testOption(QFileDialog::DontUseNativeDialog));
        if (choice.isEmpty()) return false;
        box.setDirectory(folder.path());
        box.selectFile(choice.size() == 1 ? choice[0] : "\"" + choice.join("\" \"") + "\"");
        return true;
    });

    // The fields are the starting file name, the flags, the title and a bar-separated filter of
    // description and pattern pairs. Only the descriptions become name filters.
    platform::CommonDialogState state{"", 0x280201, "Add File(s)", "Photoshop File (*.psd)|*.psd"};
    choice = {"a.psd", "b.psd"};
    dialogs.showOpen(state);
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(filters, QStringList{"Photoshop File (*.psd)"});
    EXPECT_EQ(title, "Add File(s)");
    EXPECT_TRUE(readOnly);
    // Two chosen files come back as folder, NUL, name, NUL, name.
    EXPECT_EQ(state.fileName, folder.path() + QChar(0) + "a.psd" + QChar(0) + "b.psd");

    // These flags differ from the first only in the 0x200 bit. Without it the dialog expects one
    // file (AnyFile mode) and returns a full path.
    platform::CommonDialogState single{"", 0x280001, "Select Watermark File",
                                       "All Pictures Files (*.*)|*.*|Photoshop Files (*.psd)|*.psd"};
    choice = {"b.psd"};
    dialogs.showOpen(single);
    EXPECT_EQ(mode, QFileDialog::AnyFile);
    EXPECT_EQ(filters, QStringList({"All Pictures Files (*.*)", "Photoshop Files (*.psd)"}));
    EXPECT_EQ(single.fileName, folder.filePath("b.psd"));

    choice.clear();
    dialogs.showOpen(single);
    // A cancel clears fileName, which still held "b.psd" from the previous call.
    EXPECT_EQ(single.fileName, "");  // cancelled
}

TEST(QtFolderPicker, AnswersTheFolderWithoutItsFinalSeparator) {
    // One trailing separator is removed, except when the path is only the root.
    EXPECT_EQ(platform::qt::withoutFinalSeparator("/photos/"), "/photos");
    EXPECT_EQ(platform::qt::withoutFinalSeparator("/photos"), "/photos");
    EXPECT_EQ(platform::qt::withoutFinalSeparator("/"), "/");

    QTemporaryDir folder;
    platform::qt::QtFolderPicker picker;
    QString title, startedAt;
    bool accept = true;
    // The runner checks that the dialog picks folders and records where it starts. The picker
    // answers the start folder when accepted and "" when cancelled.
    picker.setRunner([&](QFileDialog& box) {
        title = box.windowTitle();
        startedAt = box.directory().absolutePath();
        EXPECT_EQ(box.fileMode(), QFileDialog::Directory);
        return accept;
    });
    EXPECT_EQ(picker.browseForFolder("Please select folder:", folder.path()), folder.path());
    EXPECT_EQ(title, "Please select folder:");
    EXPECT_EQ(startedAt, folder.path());
    accept = false;
    EXPECT_EQ(picker.browseForFolder("Please select folder:", folder.path()), "");
}

namespace {

void makeFiles(const QTemporaryDir& folder, std::initializer_list<const char*> names) {
    // An ASSERT failing here only leaves this helper; the calling test keeps running with the
    // files made so far.
    for (const char* name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

// The names the dialog's file list shows, once its folder has been read (the model reads in a thread).
QStringList listedNames(QFileDialog& box, const QString& mustAppear) {
    auto* view = box.findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return {"no list view"};
    QStringList names;
    // Polls for up to 5 seconds in 50 ms slices of event processing until mustAppear is listed. On
    // timeout it returns whatever is listed, so the test fails instead of hanging. The "no list
    // view" marker makes a missing widget fail visibly too.
    QDeadlineTimer deadline(5000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        names.clear();
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    } while (!names.contains(mustAppear) && !deadline.hasExpired());
    names.sort();
    return names;
}

// Ends any message box the dialog opens instead of closing, so a refusal fails the test instead of
// hanging it. Watches only while it lives.
class StrayMessageBoxes {
public:
    // The 100 ms check runs in whatever event loop is turning, including a message box's own, so a
    // box opened from inside accept() is rejected and recorded.
    StrayMessageBoxes() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = true;
                box->reject();
            }
        });
        timer_.start(100);
    }
    bool seen = false;

private:
    QTimer timer_;
};

}  // namespace

// A typed name of a missing file, one or several quoted, must be accepted without a message box
// and returned under the dialog's folder. An existing name must behave the same.
TEST(QtFileDialogs, TypedNamesOfMissingFilesAreReturnedAsTyped) {
    QTemporaryDir folder;
    makeFiles(folder, {"a.psd"});
    platform::qt::QtFileDialogs dialogs;
    bool openEnabled = false;
    QString typed;
    StrayMessageBoxes refusals;
    dialogs.setRunner([&](QFileDialog& box) {
        box.setDirectory(folder.path());
        box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        openEnabled = box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->isEnabled();
        // accept() is virtual, so the cast still reaches the file dialog's own accept, where any
        // refusal would happen.
        static_cast<QDialog&>(box).accept();  // as "Open" or Enter does
        return box.result() == QDialog::Accepted;
    });
    const struct {
        const char* typed;
        QString expected;
    } cases[] = {
        {"missing.psd", folder.filePath("missing.psd")},
        {"\"gone.psd\" \"lost.psd\"", folder.path() + QChar(0) + "gone.psd" + QChar(0) + "lost.psd"},
        {"a.psd", folder.filePath("a.psd")},
    };
    for (const auto& c : cases) {
        typed = c.typed;
        platform::CommonDialogState state{"", 0x280201, "Add File(s)", "Photoshop File (*.psd)|*.psd"};
        dialogs.showOpen(state);
        EXPECT_TRUE(openEnabled) << c.typed;
        EXPECT_FALSE(refusals.seen) << c.typed;
        EXPECT_EQ(state.fileName, c.expected) << c.typed;
    }
}

// The "*.*" filter must also list README, which has no dot. Down picks the .psd-only filter and Up
// returns, and the full list must come back unchanged. Returning false cancels.
TEST(QtFileDialogs, EveryFilePatternListsNamesWithoutADot) {
    QTemporaryDir folder;
    makeFiles(folder, {"a.psd", "b.png", "README"});
    platform::qt::QtFileDialogs dialogs;
    QStringList everyFile, documentsOnly, everyFileAgain;
    dialogs.setRunner([&](QFileDialog& box) {
        box.setDirectory(folder.path());
        auto* types = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        everyFile = listedNames(box, "README");
        QTest::keyClick(types, Qt::Key_Down);  // as the user picks the second filter
        documentsOnly = listedNames(box, "a.psd");
        QTest::keyClick(types, Qt::Key_Up);
        everyFileAgain = listedNames(box, "README");
        return false;
    });
    platform::CommonDialogState state{"", 0x280001, "Select Watermark File",
                                      "All Pictures Files (*.*)|*.*|Photoshop Files (*.psd)|*.psd"};
    dialogs.showOpen(state);
    EXPECT_EQ(everyFile, QStringList({"README", "a.psd", "b.png"}));
    EXPECT_EQ(documentsOnly, QStringList({"a.psd"}));
    EXPECT_EQ(everyFileAgain, everyFile);
}

// The read-only box must exist, sit in the dialog's layout and carry this text. Its tick follows
// the low bit of the flags: 0x280201 ticked, 0x280200 not.
TEST(QtFileDialogs, ShowTheReadOnlyBoxTickedAsTheFlagsSay) {
    platform::qt::QtFileDialogs dialogs;
    QString boxText;
    bool ticked = false, laidOut = false;
    dialogs.setRunner([&](QFileDialog& box) {
        auto* readOnly = box.findChild<QCheckBox*>();
        if (!readOnly) return false;
        boxText = readOnly->text();
        ticked = readOnly->isChecked();
        laidOut = box.layout()->indexOf(readOnly) >= 0;
        return false;
    });
    for (int flags : {0x280201, 0x280200}) {
        platform::CommonDialogState state{"", flags, "Add File(s)", "Photoshop File (*.psd)|*.psd"};
        dialogs.showOpen(state);
        EXPECT_EQ(boxText, "Open as read-only");
        EXPECT_TRUE(laidOut);
        EXPECT_EQ(ticked, (flags & 1) != 0) << flags;
    }
}
