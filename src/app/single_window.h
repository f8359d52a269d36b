#pragma once

// Whether a start of the window program keeps a window of its own or hands its paths to the window
// already running in the session.

#include "platform/instance_link.h"

#include <QStringList>
#include <functional>

namespace stampwell::app {

enum class StartRole {
    FirstWindow,     // holds the link: takes the paths of later starts
    HandedOver,      // the running window took the paths; this start ends
    UnlinkedWindow,  // a window answers nobody and takes nothing: starts as usual, on its own
};

// Between tries `pauseAndGoOn` waits a little; when it answers false the start gives up on the
// running window. A window that is still starting, or that has just ended, is waited for this way.
StartRole decideStart(platform::InstanceLink& link, const QStringList& paths,
                      const std::function<bool()>& pauseAndGoOn);

}  // namespace stampwell::app
