#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace stampwell::platform::qt {

// The program neither waits for the desktop nor looks at its answer.
void QtShell::openFolder(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void QtShell::openWebAddress(const QString& url) { QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)); }

}  // namespace stampwell::platform::qt
