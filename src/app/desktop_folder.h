#pragma once

#include <QString>
#include <functional>

namespace stampwell::app {

// Answers the desktop folder's path, or "" when the desktop cannot locate it.
using DesktopLocator = std::function<QString()>;

// The desktop folder followed by the separator; throws Failure 5 when there is no desktop folder.
QString getDesktopFolder(const DesktopLocator& locateDesktop);

}  // namespace stampwell::app
