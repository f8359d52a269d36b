#include "filelist/folder_documents.h"

#include "filelist/file_helpers.h"
#include "filelist/normalize_path.h"

namespace stampwell::filelist {

namespace {

constexpr int kHiddenPlainFile = 34;  // hidden + archive, exactly

void addDocumentsOfFolder(platform::FileSystem& fileSystem, FileList& list, const QString& folderEntry,
                          const QString& pattern, const StatementRunner& run) {
    const QString folder = folderEntry.chopped(1);
    QStringList names;
    run(110, [&] { names = ListFolderFiles(fileSystem, folder, pattern); });
    for (const QString& name : names) {
        if (name.startsWith(u'~')) continue;
        const QString path = folder + kSeparator + name;
        run(120, [&] {
            if (FileCanBeOpened(fileSystem, path) && fileSystem.attributes(path) != kHiddenPlainFile)
                list.AddEntry(NormalizePath(path));
        });
    }
}

}  // namespace

void AddDocumentsOfFolders(platform::FileSystem& fileSystem, FileList& list, const QStringList& folders,
                           const QString& pattern, const StatementRunner& run) {
    for (const QString& folderEntry : folders) {
        if (folderEntry.isEmpty()) continue;
        addDocumentsOfFolder(fileSystem, list, folderEntry, pattern, run);
    }
}

}  // namespace stampwell::filelist
