/*
 * Drives a real QTreeView that has FileListViewBehaviour attached, using Qt events: drag enter and
 * drop with mime data, mouse press, move and release, double clicks and key presses. SetUp writes
 * a small red image for the drag pointer and binds the view to the list and its selection model.
 * It then shows the view and waits until it is exposed, so visualRect gives real rectangles for
 * centreOf. The behaviour reads world.services, so setting world.pointer to Busy is what blocks
 * edits in the tests.
 */
#include "fakes.h"
#include "filelist/file_list.h"
#include "temp_tree.h"
#include "ui/file_list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

using namespace stampwell;
using namespace stampwell::testing;

namespace {

class ListView : public ::testing::Test {
protected:
    void SetUp() override {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // The picture is written in PNG format under the name drag.ico; the ASSERT stops the test
        // if it cannot be written.
        ASSERT_TRUE(picture.save(program.path("drag.ico"), "PNG"));
        view.setModel(&list);
        view.setSelectionModel(list.selectionModel());
        view.resize(400, 300);
        behaviour = new ui::FileListViewBehaviour(view, world.services, list, program.path("drag.ico"));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // A real double-click: the first press and release select, the second press arrives as the double-click.
    void doubleClick(int position) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(position));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(position));
    }
    void fill(const QStringList& texts) {
        for (const QString& text : texts) list.addEntry(text);
    }
    // List positions are 1-based while model rows are 0-based, hence position - 1.
    QPoint centreOf(int position) { return view.visualRect(list.index(position - 1)).center(); }
    void sendMove(const QPoint& at, Qt::MouseButtons held) {
        // The move is built by hand so it can carry the buttons held during it; a move itself
        // changes no button, so its button is NoButton.
        QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }
    bool dragAccepted(QMimeData& data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        // Acceptance of the enter event is what decides whether the view takes the drag.
        return enter.isAccepted();
    }
    void drop(QMimeData& data) {
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
    }

    TempTree program;
    FakeWorld world;
    filelist::FileList list;
    QTreeView view;
    ui::FileListViewBehaviour* behaviour = nullptr;
};

}  // namespace

TEST_F(ListView, DropsOfLocalFilesAndFoldersAreAddedInOrder) {
    TempTree tree;
    tree.file("folder/inner.txt");
    tree.file("loose.psd");
    QMimeData data;
    // The URLs are added in the order given: the loose file first, then the folder's contents.
    data.setUrls({QUrl::fromLocalFile(tree.path("loose.psd")), QUrl::fromLocalFile(tree.path("folder"))});
    EXPECT_TRUE(dragAccepted(data));
    drop(data);
    EXPECT_EQ(entries(list), (QStringList{tree.path("loose.psd"), tree.path("folder/inner.txt")}));
}

TEST_F(ListView, PlainTextAndRemoteAddressesAreRefused) {
    QMimeData text;
    text.setText("/tmp/looks/like/a/path.psd");
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/a.psd")});
    for (QMimeData* data : {&text, &remote}) {
        EXPECT_FALSE(dragAccepted(*data));
        // Each refused drag is dropped anyway, to check that the drop itself adds nothing either.
        drop(*data);
    }
    EXPECT_EQ(list.entryCount(), 0);
}

TEST_F(ListView, EntriesAreNeverDraggedOutOfTheList) {
    EXPECT_FALSE(view.dragEnabled());
    EXPECT_TRUE(view.viewport()->acceptDrops());
}

TEST_F(ListView, DoubleClickAndDeleteRemoveTheSelectedEntryUnlessBusy) {
    fill({"a", "b", "c", "d"});
    doubleClick(2);
    EXPECT_EQ(entries(list), (QStringList{"a", "c", "d"}));
    list.selectEntry(1);
    // Delete removes the selected entry even with Shift held, while Backspace does nothing.
    QTest::keyClick(&view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(entries(list), (QStringList{"c", "d"}));
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(entries(list), (QStringList{"c", "d"}));

    // With the Busy pointer showing, neither Delete nor a double click removes an entry.
    world.pointer.kind = platform::PointerKind::Busy;
    list.selectEntry(1);
    QTest::keyClick(&view, Qt::Key_Delete);
    doubleClick(2);
    EXPECT_EQ(entries(list), (QStringList{"c", "d"}));
}

TEST_F(ListView, DraggingAnEntrySwapsItWithTheEntriesReachedAndShowsTheDragPointer) {
    fill({"a", "b", "c", "d", "e"});
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1));
    // Pressing on an entry switches the viewport to the bitmap cursor made from drag.ico.
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
    sendMove(centreOf(2), Qt::LeftButton);
    sendMove(centreOf(5), Qt::LeftButton);  // a jump: only the two swap
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(5));
    // The first move gives b a c d e, then the jump to 5 swaps "a" with "e"; the release puts the
    // arrow cursor back.
    EXPECT_EQ(entries(list), (QStringList{"b", "e", "c", "d", "a"}));
    EXPECT_EQ(list.selectedEntry(), 5);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);

    sendMove(centreOf(1), Qt::NoButton);  // released: moves change nothing
    EXPECT_EQ(entries(list), (QStringList{"b", "e", "c", "d", "a"}));
}

TEST_F(ListView, APressAndMoveBeforeAnyClickOnAnEntryChangesNothing) {
    fill({"a", "b", "c"});
    // The press lands below the three entries, so no entry is clicked; later moves over entries
    // swap nothing and nothing gets selected.
    const QPoint below(20, view.viewport()->height() - 5);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, below);
    sendMove(centreOf(1), Qt::LeftButton);
    sendMove(centreOf(3), Qt::LeftButton);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(3));
    EXPECT_EQ(entries(list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(list.selectedEntry(), std::nullopt);
}
