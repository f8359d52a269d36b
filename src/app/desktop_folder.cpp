#include "app/desktop_folder.h"

#include "kernel/failure.h"

namespace stampwell::app {

QString getDesktopFolder(const DesktopLocator& locateDesktop) {
    const QString folder = locateDesktop ? locateDesktop() : QString();
    if (folder.isEmpty()) throw Failure(failure_number::InvalidProcedureCall, "Invalid procedure call or argument");
    // The root already ends in the separator; every other folder gets one.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace stampwell::app
