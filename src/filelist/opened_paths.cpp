#include "filelist/opened_paths.h"

#include "filelist/drop.h"

#include <QDir>

namespace stampwell::filelist {

// Relative arguments are joined to the start folder and cleaned, so "/home/u" with "../a.psd"
// gives "/home/a.psd"; absolute ones are kept uncleaned.
QStringList absoluteOpenedPaths(const QStringList& arguments, const QString& startFolder) {
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) continue;
        paths << (QDir::isAbsolutePath(argument) ? argument : QDir::cleanPath(startFolder + u'/' + argument));
    }
    return paths;
}

void addOpenedPaths(ScanContext context, FileList& list, const QStringList& absolutePaths) {
    // Uses the drop rules unchanged, so a failure skips only that item.
    addDroppedPaths(context, list, absolutePaths);
}

}  // namespace stampwell::filelist
