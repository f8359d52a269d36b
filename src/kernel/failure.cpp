/*
 * Builds a Failure; the base copies description before the member initializer moves it.
 */
#include "kernel/failure.h"

namespace stampwell {

Failure::Failure(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

}  // namespace stampwell
