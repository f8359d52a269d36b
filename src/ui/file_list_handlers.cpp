/*
 * Connects buttons 1, 3, 5 and 6 to the filelist handlers and installs the list view's event
 * behaviour. The lambdas capture services and fileList by reference, so both must outlive the
 * window. Add Files passes the window's shared dialog state, which the watermark button also uses.
 */
#include "ui/file_list_handlers.h"

#include "filelist/add_buttons.h"
#include "filelist/removal.h"
#include "filelist/samples.h"
#include "ui/common_dialog.h"
#include "ui/file_list_view.h"

#include <QPushButton>
#include <QTreeView>

namespace stampwell::ui {

void connectFileListHandlers(MainWindow& window, kernel::Services& services, filelist::FileList& fileList) {
    // The behaviour makes the view its Qt parent, so it is deleted with the view and needs no
    // owner here.
    new FileListViewBehaviour(*window.listView(), services, fileList, services.programFolder + "/drag.ico");
    QObject::connect(window.pushButton(1), &QPushButton::clicked, &window,
                     [&] { filelist::onAddFilesClicked(services, commonDialogOf(window), fileList); });
    QObject::connect(window.pushButton(3), &QPushButton::clicked, &window,
                     [&] { filelist::onAddFolderClicked(services, fileList); });
    QObject::connect(window.pushButton(5), &QPushButton::clicked, &window,
                     [&] { filelist::onClearListClicked(services, fileList); });
    QObject::connect(window.pushButton(6), &QPushButton::clicked, &window,
                     [&] { filelist::onLoadSamplesClicked(services, fileList, window.jobControls()); });
}

}  // namespace stampwell::ui
