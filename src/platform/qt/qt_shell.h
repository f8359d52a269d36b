#pragma once

#include "platform/user_interaction.h"

namespace stampwell::platform::qt {

// Hands folders and web addresses to the desktop as URLs; no command line is ever built.
class QtShell : public Shell {
public:
    void openFolder(const QString& path) override;
    void openWebAddress(const QString& url) override;
};

}  // namespace stampwell::platform::qt
