/*
 * Opens the web site on a one-in-a-hundred draw at start-up; the draw is passed in, so tests can
 * force or prevent it.
 */
#include "app/web_site.h"

#include "app/constants.h"

#include <QTime>
#include <random>

namespace stampwell::app {

namespace {
inline constexpr int kLuckyDraw = 7;
}

int drawFromTimeOfDay() {
    std::mt19937 generator(static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The unit draw lies in [0, 1), so truncation gives 0 to 99 and the result 1 to 100; 0.065
    // gives 7.
    return static_cast<int>(unit(generator) * 100.0) + 1;
}

void maybeOpenWebSite(platform::Shell& shell, const DrawOneToHundred& draw) {
    if (draw() == kLuckyDraw) shell.openWebAddress(kWebSiteAddress);
}

}  // namespace stampwell::app
