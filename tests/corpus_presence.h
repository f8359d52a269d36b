#pragma once

// The shared corpus lives beside the checkout, not in it. On a developer's machine a test that needs
// it skips when it is absent; in CI (CI=true) an absent corpus fails the test, so a misplaced corpus
// can never turn into a green run that checked nothing.

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace stampwell::testing {

inline bool corpusIsRequired() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace stampwell::testing

// Ends the current test when `folderIsMissing`: a failure under CI=true, a skip elsewhere.
#define REQUIRE_CORPUS(folderIsMissing, where)                                     \
    if (folderIsMissing) {                                                         \
        if (::stampwell::testing::corpusIsRequired())                              \
            GTEST_FAIL() << "the shared corpus is missing (CI=true): " << (where); \
        else                                                                       \
            GTEST_SKIP() << "the shared corpus is absent: " << (where);            \
    }
