#pragma once

#include <QString>

namespace stampwell::platform::qt {

// The user's desktop folder, else the home folder when there is no desktop; "" when neither exists.
QString desktopLocation();

}  // namespace stampwell::platform::qt
