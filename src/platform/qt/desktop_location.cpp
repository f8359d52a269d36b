/*
 * Picks the desktop folder when Qt reports one that exists, falls back to the home folder if that
 * exists, and otherwise returns an empty string.
 */
#include "platform/qt/desktop_location.h"

#include <QDir>
#include <QStandardPaths>

namespace stampwell::platform::qt {

QString desktopLocation() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists()) return desktop;
    const QString home = QDir::homePath();
    return QDir(home).exists() ? home : QString();
}

}  // namespace stampwell::platform::qt
