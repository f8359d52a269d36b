/*
 * Turns command-line paths into file-list entries in the order given. A path the file system
 * reports as a folder is made absolute and cleaned, then walked for "*.psd" documents by the
 * filelist scan functions inside kernel::runTrapped, with the given reporter and a fixed location
 * text. Any other path is added as an absolute entry without checking that it exists.
 */
#include "cli/document_collection.h"

#include "filelist/folder_documents.h"
#include "filelist/folder_walk.h"
#include "kernel/file_helpers.h"

#include <QDir>

namespace stampwell::cli {

namespace {

const QString kFolderScanLocation = QStringLiteral("in Markrun2021/08/31.Form1.PushButton3_Click ");

// The scan context asks for an event pump; a run without a window has no events, so pumping does
// nothing.
class NoEvents : public platform::EventPump {
public:
    void processPendingEvents() override {}
};

// The folder picker hands over a full path without a final separator (the root keeps its "/").
QString asPickedFolder(const QString& argument) { return QDir::cleanPath(QDir::current().absoluteFilePath(argument)); }

void addFolder(const QString& folder, platform::FileSystem& fileSystem, kernel::FailureReporter& reporter,
               filelist::FileList& list) {
    NoEvents events;
    kernel::runTrapped(reporter, kFolderScanLocation, [&](kernel::Trap& trap) {
        // asPickedFolder drops a final separator except on the root, so a separator is added back
        // unless one is there: "/data" becomes "/data/" and "/" stays "/". The same list is handed
        // to the subfolder scan and then read by addDocumentsOfFolders.
        QStringList folders{folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')};
        trap.line(50, [&] {
            filelist::getSubDirectories2016(filelist::ScanContext{fileSystem, events, reporter}, folders, true);
        });
        filelist::addDocumentsOfFolders(fileSystem, list, folders, QStringLiteral("*.psd"),
                                        filelist::runUnderTrap(trap));
    });
}

}  // namespace

void collectDocuments(const QStringList& paths, platform::FileSystem& fileSystem, kernel::FailureReporter& reporter,
                      filelist::FileList& list) {
    for (const QString& path : paths) {
        if (kernel::isFolder(fileSystem, path)) {
            addFolder(asPickedFolder(path), fileSystem, reporter, list);
        } else {
            // QDir::current() only matters for a relative path; an absolute one comes back
            // unchanged.
            list.addEntry(QDir::current().absoluteFilePath(path));
        }
    }
}

}  // namespace stampwell::cli
