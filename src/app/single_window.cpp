/*
 * Tries to hold the instance link, then to hand the paths to whoever holds it, and repeats both
 * for as long as pauseAndGoOn agrees.
 */
#include "app/single_window.h"

namespace stampwell::app {

StartRole decideStart(platform::InstanceLink& link, const QStringList& paths,
                      const std::function<bool()>& pauseAndGoOn) {
    do {
        if (link.claim()) return StartRole::FirstWindow;
        if (link.handOver(paths)) return StartRole::HandedOver;
    } while (pauseAndGoOn());
    return StartRole::UnlinkedWindow;
}

}  // namespace stampwell::app
