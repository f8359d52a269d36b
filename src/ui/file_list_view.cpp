/*
 * FileListViewBehaviour filters the events of both the tree view and its viewport. On the
 * viewport, presses, releases and moves drive an EntryMover that reorders entries. Drag and drop
 * events accept only local files, and a double-click is passed to the filelist handler. On the
 * view, the Delete key is passed to the removal handler. A press first reaches the filter, which
 * calls buttonPressed. The view then selects the entry and emits pressed, which calls
 * entryClicked.
 */
#include "ui/file_list_view.h"

#include "filelist/drop.h"
#include "filelist/removal.h"
#include "platform/qt/qt_window_pointer.h"

#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QUrl>

namespace stampwell::ui {

namespace {

std::optional<QCursor> loadDragCursor(const QString& file) {
    try {
        // Any failure to read the cursor file leaves dragCursor_ empty.
        return platform::qt::loadCursorFile(file);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

FileListViewBehaviour::FileListViewBehaviour(QTreeView& view, kernel::Services& services, filelist::FileList& list,
                                             const QString& dragCursorFile)
    : QObject(&view), view_(view), viewport_(view.viewport()), services_(services), list_(list), mover_(list),
      dragCursor_(loadDragCursor(dragCursorFile)) {
    // Entries are never dragged out of the list; files dragged onto it are handled here.
    view_.setDragEnabled(false);
    // These calls turn off the view's own drag and drop. Drops arrive at the viewport, so both the
    // view and its viewport must accept them.
    view_.setDragDropMode(QAbstractItemView::NoDragDrop);
    view_.setAcceptDrops(true);
    view_.viewport()->setAcceptDrops(true);
    // With mouse tracking, moves without a button still reach the filter, which passes them on.
    view_.viewport()->setMouseTracking(true);
    view_.installEventFilter(this);
    view_.viewport()->installEventFilter(this);
    connect(&view_, &QAbstractItemView::pressed, this, [this](const QModelIndex&) { entryClicked(); });
}

QStringList FileListViewBehaviour::droppedLocalPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths.append(url.toLocalFile());
    return paths;
}

bool FileListViewBehaviour::eventFilter(QObject* watched, QEvent* event) {
    // Only addresses are compared here: while the view is being destroyed it still sends events
    // (focus, hiding) but may no longer be asked anything.
    if (watched == viewport_) return viewportEvent(event);
    if (watched == &view_) return viewEvent(event);
    return false;
}

bool FileListViewBehaviour::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mover_.buttonPressed();
        return false;  // the view selects the entry and reports the click
    case QEvent::MouseButtonRelease:
        mover_.buttonReleased();
        // This restores the normal pointer after a carried entry is released.
        view_.viewport()->setCursor(Qt::ArrowCursor);
        return false;
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        // Only a move with a button down, after the mover has started a drag, carries an entry.
        if (move->buttons() == Qt::NoButton || !mover_.dragActive()) return false;  // the window's pointer feedback
        carryEntry(move);
        return true;  // the view must not drag-select meanwhile
    }
    // Returning true keeps the view from also acting on the double-click.
    case QEvent::MouseButtonDblClick: filelist::onEntryDoubleClicked(services_.pointer, list_); return true;
    case QEvent::DragEnter:
    // Accepting or ignoring here decides the pointer the user sees while dragging over the list.
    case QEvent::DragMove: acceptOnlyLocalFiles(static_cast<QDropEvent*>(event)); return true;
    case QEvent::Drop: dropLocalFiles(static_cast<QDropEvent*>(event)); return true;
    default: return false;
    }
}

bool FileListViewBehaviour::viewEvent(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete) return false;
    filelist::onListKeyPressed(services_.pointer, list_, filelist::kDeleteKeyCode);
    return true;
}

void FileListViewBehaviour::entryClicked() {
    if (dragCursor_) view_.viewport()->setCursor(*dragCursor_);
    mover_.entryClicked();
}

void FileListViewBehaviour::carryEntry(QMouseEvent* event) {
    // The window's pointer goes back to the default first, as for any move over the list.
    if (services_.pointer.pointer() != platform::PointerKind::Busy)
        services_.pointer.setPointer(platform::PointerKind::Default);
    const QModelIndex hit = view_.indexAt(event->position().toPoint());
    // The mover counts positions from 1, and it gets no position when the pointer is below the
    // last entry. The row it asks to scroll to is turned back into a 0-based index, and the
    // pointer's y is in screen coordinates.
    const std::optional<int> position = hit.isValid() ? std::optional<int>(hit.row() + 1) : std::nullopt;
    if (const std::optional<int> scrollTo = mover_.pointerMoved(position, QCursor::pos().y()))
        view_.scrollTo(list_.index(*scrollTo - 1));
}

void FileListViewBehaviour::acceptOnlyLocalFiles(QDropEvent* event) {
    if (droppedLocalPaths(event->mimeData()).isEmpty()) {
        event->ignore();  // the no-drop pointer
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileListViewBehaviour::dropLocalFiles(QDropEvent* event) {
    const QStringList paths = droppedLocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop is accepted before the paths are scanned and added.
    filelist::addDroppedPaths(filelist::ScanContext::from(services_), list_, paths);
}

}  // namespace stampwell::ui
