// The window's designed layout, keyboard order and pointer feedback.

#include "kernel/failure.h"
#include "platform/qt/qt_window_pointer.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace stampwell;
using platform::PointerKind;

namespace {

// Fixture that builds one MainWindow per test over its own FileList and QtWindowPointer. Members
// are built in declaration order, so fileList and pointer exist before the window's constructor
// receives them; moving window above them would hand it unbuilt objects.
class Form1 : public ::testing::Test {
protected:
    Form1() : window(fileList, pointer) {}

    // Finds a descendant widget by object name at any depth under the window and returns null when
    // none has that name, which is why the layout test asserts non-null before using the result.
    QWidget* control(const char* name) { return window.findChild<QWidget*>(QString::fromLatin1(name)); }

    // Sends a synthetic move with no buttons held, at local point (2, 2), straight to the widget.
    // Pointer feedback is then tested without a real cursor, and the event reaches that widget
    // rather than whatever lies under the screen position.
    void moveOver(QWidget* widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    filelist::FileList fileList;
    platform::qt::QtWindowPointer pointer;
    ui::MainWindow window;
};

}  // namespace

// The window opens at exactly 536 by 499 pixels. Equal minimum and maximum sizes forbid resizing.
// It offers minimise but not maximise and paints its background white.
TEST_F(Form1, ClientAreaIsFixedAndHasNoMaximiseButton) {
    EXPECT_EQ(window.size(), QSize(536, 499));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(Form1, ControlsSitWhereTheyWereDrawnWithTheirCaptions) {
    struct Expected {
        const char* name;
        const char* parent;
        QString caption;
        QRect pixels;  // twips / 15
    };
    // Each row holds the object name, the parent's object name, the expected caption and the
    // geometry relative to that parent. For example, Text1 at (16, 20) is measured inside Frame4,
    // not inside the window.
    const Expected table[] = {
        {"ListView1", "Form1", "", {8, 8, 520, 169}},
        {"PushButton1", "Form1", "Add Photoshop File(s)", {8, 183, 256, 27}},
        {"PushButton3", "Form1", "Add All File(s) In Folder", {272, 183, 256, 27}},
        {"PushButton5", "Form1", "Clear List", {8, 217, 256, 27}},
        {"PushButton6", "Form1", "Load Sample/Example Files", {272, 217, 256, 27}},
        {"Frame4", "Form1", "Watermark Image", {8, 250, 520, 53}},
        {"Text1", "Frame4", "", {16, 20, 393, 23}},
        {"PushButton4", "Frame4", "...", {416, 20, 40, 23}},
        {"PushButton8", "Frame4", "?", {464, 20, 40, 23}},
        {"Frame2", "Form1", "Watermark Placement", {8, 308, 520, 53}},
        {"Combo1", "Frame2", "", {16, 20, 488, 23}},
        {"Frame1", "Form1", "Save Results To This Folder", {8, 368, 520, 53}},
        {"Text2", "Frame1", "", {16, 20, 440, 23}},
        {"PushButton7", "Frame1", "...", {464, 20, 40, 23}},
        {"PushButton2", "Form1", "Start Applying Watermark", {8, 429, 520, 27}},
        {"ProgressBar1", "Form1", "Progress Bar", {8, 464, 520, 27}},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.name);
        QWidget* widget = control(expected.name);
        ASSERT_NE(widget, nullptr);
        // Only the direct parent counts, so wrapping a control in an extra container widget fails
        // this check even if it looks the same on screen.
        EXPECT_EQ(widget->parentWidget()->objectName(), expected.parent);
        EXPECT_EQ(widget->geometry(), expected.pixels);
        QString caption;
        // Only buttons, group boxes and the progress bar yield a caption here. Every other control
        // keeps the empty string, matching the empty captions in the table for the list, text
        // boxes and combo box.
        if (auto* button = qobject_cast<QPushButton*>(widget)) caption = button->text();
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) caption = frame->title();
        if (auto* bar = qobject_cast<QProgressBar*>(widget)) caption = bar->text();
        EXPECT_EQ(caption, expected.caption);
    }
    EXPECT_EQ(window.listView()->toolTip(),
              "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window "
              "to reveal full names.");
}

TEST_F(Form1, FontsAreArialBoldAndFramesWhite) {
    for (const char* name : {"Text1", "Text2", "Combo1", "Frame1", "ListView1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control(name)->font().family(), "Arial");
        EXPECT_DOUBLE_EQ(control(name)->font().pointSizeF(), 9.0);
        EXPECT_TRUE(control(name)->font().bold());
    }
    // pushButton(n) is reached by number for n from 1 to 8, and every one must use an 11.25-point
    // bold font.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_DOUBLE_EQ(window.pushButton(n)->font().pointSizeF(), 11.25);
        EXPECT_TRUE(window.pushButton(n)->font().bold());
    }
    // These are the three frames in the layout table, and each must paint white like the window.
    for (int n : {1, 2, 4}) EXPECT_EQ(window.frame(n)->palette().color(QPalette::Window), QColor(Qt::white));
}

// The window must be shown and active, or Tab presses move no focus. The loop records 13 focus
// stops for 13 Tabs: twelve distinct controls and then ListView1 again, which proves the order
// wraps around.
TEST_F(Form1, TabWalksTheDesignedOrderAndWrapsAround) {
    window.show();
    QApplication::setActiveWindow(&window);
    window.listView()->setFocus();
    QStringList visited;
    for (int step = 0; step <= 12; ++step) {
        QWidget* focused = QApplication::focusWidget();
        // The message lists the stops reached so far, so a break in the chain shows where focus
        // was lost.
        ASSERT_NE(focused, nullptr) << "focus lost after " << visited.join(", ").toStdString();
        visited << focused->objectName();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &tab);
    }
    // Frames and the progress bar hold places in the order but take no focus themselves.
    EXPECT_EQ(visited,
              QStringList({"ListView1", "Combo1", "Text1", "PushButton4", "PushButton1", "PushButton3", "PushButton2",
                           "PushButton5", "PushButton6", "Text2", "PushButton7", "PushButton8", "ListView1"}));
}

TEST_F(Form1, PointerFeedbackNeverReplacesTheBusyPointer) {
    EXPECT_EQ(pointer.pointer(), PointerKind::Default);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        // Each button starts from Default, so a Custom reading can only come from the move over
        // that button.
        pointer.setPointer(PointerKind::Default);
        moveOver(window.pushButton(n));
        EXPECT_EQ(pointer.pointer(), PointerKind::Custom);
    }
    // The window, three frames and the list's viewport reset Custom to Default with an arrow
    // cursor. The viewport is used because the list's moves arrive there, not at the view itself.
    for (QWidget* plain : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.frame(1)),
                           static_cast<QWidget*>(window.frame(2)), static_cast<QWidget*>(window.frame(4)),
                           window.listView()->viewport()}) {
        SCOPED_TRACE(plain->objectName().toStdString());
        pointer.setPointer(PointerKind::Custom);
        moveOver(plain);
        EXPECT_EQ(pointer.pointer(), PointerKind::Default);
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

        // While Busy, neither a move over a plain widget, which would reset, nor a move over a
        // button, which would set Custom, may change the pointer. The window keeps the wait
        // cursor.
        pointer.setPointer(PointerKind::Busy);
        moveOver(plain);
        moveOver(window.pushButton(2));
        EXPECT_EQ(pointer.pointer(), PointerKind::Busy);
        EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    }
    // Boxes, the placement list and the progress bar have no feedback of their own, and a move over
    // one is not a move over the frame beneath it.
    pointer.setPointer(PointerKind::Custom);
    // Custom is set once before this loop, so a reset by any of these widgets fails on that pass
    // and on every pass after it.
    for (QWidget* silent :
         {static_cast<QWidget*>(window.watermarkPathBox()), static_cast<QWidget*>(window.outputFolderBox()),
          static_cast<QWidget*>(window.placementBox()), static_cast<QWidget*>(window.progressBar())}) {
        moveOver(silent);
        EXPECT_EQ(pointer.pointer(), PointerKind::Custom);
    }
}

TEST_F(Form1, JobControlsRefuseAnUnknownPlacementAndCarryTheProgressText) {
    // Nine lines give indices 0 to 8. -1 means nothing selected.
    for (int i = 0; i < 9; ++i) window.addPlacementLine(QString(" line %1").arg(i));
    EXPECT_EQ(window.placementIndex(), -1);  // appending never selects
    window.setPlacementIndex(8);
    EXPECT_EQ(window.placementIndex(), 8);
    window.setPlacementIndex(-1);
    EXPECT_EQ(window.placementIndex(), -1);
    // Indices below -1 or past the last line are refused by throwing a Failure numbered 380, not
    // by clamping or ignoring.
    for (int refused : {-2, 9, 32767}) {
        try {
            window.setPlacementIndex(refused);
            ADD_FAILURE() << refused << " was accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), 380);
        }
    }
    // The text must come back literally. A "%v" inside a file name must not be expanded as a
    // QProgressBar format placeholder.
    window.setProgress(40, "Processing 2 of 5: 100%v.psd");
    EXPECT_EQ(window.progressBar()->value(), 40);
    EXPECT_EQ(window.progressBar()->text(), "Processing 2 of 5: 100%v.psd");
}
