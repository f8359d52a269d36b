/*
 * Runs normalizePath over a table of inputs for both separators, then checks the default
 * separator. The table fixes the rule inside a path: a run of n separators becomes ceil(n/2), so
 * 2→1, 3→2 and 4→2. A leading run becomes exactly two backslashes, or exactly one slash.
 */
#include "kernel/normalize_path.h"

#include <gtest/gtest.h>

using stampwell::kernel::normalizePath;

namespace {

struct Case {
    const char* input;
    char separator;
    const char* expected;
};

// Written with the separator each platform uses; the leading-run rule differs between the two.
const Case kCases[] = {
    {R"(C:\\Photos\a.psd)", '\\', R"(C:\Photos\a.psd)"},
    {R"(\\server\share\\x.psd)", '\\', R"(\\server\share\x.psd)"},
    {R"(\\\\srv\x.psd)", '\\', R"(\\srv\x.psd)"},
    {R"(\x.psd)", '\\', R"(\\x.psd)"},
    {R"(C:\a\\\b.psd)", '\\', R"(C:\a\\b.psd)"},
    {R"(C:\a\\\\b.psd)", '\\', R"(C:\a\\b.psd)"},
    {R"(\\\)", '\\', R"(\\)"},
    {"", '\\', ""},
    {"//photos/a.psd", '/', "/photos/a.psd"},
    {"////srv/x.psd", '/', "/srv/x.psd"},
    {"/x.psd", '/', "/x.psd"},
    {"/a//b.psd", '/', "/a/b.psd"},
    {"/a///b.psd", '/', "/a//b.psd"},
    {"/a////b.psd", '/', "/a//b.psd"},
    {"a//b//c", '/', "a/b/c"},
    {"///", '/', "/"},
    {"", '/', ""},
    // The other platform's separator is ordinary text.
    {R"(/a\\b)", '/', R"(/a\\b)"},
};

}  // namespace

TEST(NormalizePath, CollapsesDoubledSeparatorsInOnePass) {
    for (const Case& c : kCases) {
        EXPECT_EQ(normalizePath(QString::fromUtf8(c.input), QChar(c.separator)), QString::fromUtf8(c.expected))
            << "input " << c.input << " separator " << c.separator;
    }
}

// The test expects the default to behave like '/', so the doubled leading slash and the interior
// pair each become one.
TEST(NormalizePath, DefaultsToTheNativeSeparator) { EXPECT_EQ(normalizePath("//tmp//a.psd"), "/tmp/a.psd"); }
