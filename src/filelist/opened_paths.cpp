#include "filelist/opened_paths.h"

#include "filelist/drop.h"

#include <QDir>

namespace stampwell::filelist {

QStringList AbsoluteOpenedPaths(const QStringList& arguments, const QString& startFolder) {
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) continue;
        paths << (QDir::isAbsolutePath(argument) ? argument : QDir::cleanPath(startFolder + u'/' + argument));
    }
    return paths;
}

void AddOpenedPaths(ScanContext context, FileList& list, const QStringList& absolutePaths) {
    AddDroppedPaths(context, list, absolutePaths);
}

}  // namespace stampwell::filelist
