#pragma once

// The list's own mouse, key and drop events: drops of local files and folders, removal by
// double-click and Delete, and reordering entries by dragging them. Installed on the list view
// from outside, so the window needs to know nothing of it.

#include "filelist/entry_mover.h"
#include "filelist/file_list.h"
#include "kernel/services.h"

#include <QCursor>
#include <QObject>
#include <QStringList>
#include <optional>

class QDropEvent;
class QMimeData;
class QMouseEvent;
class QTreeView;

namespace stampwell::ui {

class FileListViewBehaviour : public QObject {
public:
    // Lives as long as the view. `dragCursorFile` is the picture the list shows while an entry is
    // carried; when it cannot be read the list keeps its pointer, and the moving works the same.
    FileListViewBehaviour(QTreeView& view, kernel::Services& services, filelist::FileList& list,
                          const QString& dragCursorFile);

    // The local paths of a drop, in the source's order; empty when the data carries no local file.
    static QStringList droppedLocalPaths(const QMimeData* data);

    const filelist::EntryMover& mover() const { return mover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool viewportEvent(QEvent* event);
    bool viewEvent(QEvent* event);
    void entryClicked();
    void carryEntry(QMouseEvent* event);
    void acceptOnlyLocalFiles(QDropEvent* event);
    void dropLocalFiles(QDropEvent* event);

    QTreeView& view_;
    const QObject* viewport_;
    kernel::Services& services_;
    filelist::FileList& list_;
    filelist::EntryMover mover_;
    std::optional<QCursor> dragCursor_;
};

}  // namespace stampwell::ui
