#pragma once

#include "platform/user_interaction.h"

#include <functional>

namespace stampwell::app {

// A whole number from 1 to 100.
using DrawOneToHundred = std::function<int()>;

// Seeds from the time of day in seconds since midnight, then draws once.
int drawFromTimeOfDay();

// On a draw of 7 (about one start-up in a hundred) the maker's web site opens in the browser.
void maybeOpenWebSite(platform::Shell& shell, const DrawOneToHundred& draw);

}  // namespace stampwell::app
