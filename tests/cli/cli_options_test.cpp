#include "cli/cli_options.h"

#include <gtest/gtest.h>

using stampwell::cli::CliOptions;
using stampwell::cli::parseCommandLine;

namespace {

// The options that matter for comparing two spellings of the same command line.
std::string summary(const CliOptions& options) {
    return QStringLiteral("w=%1 o=%2 p=%3 j=%4 list=%5 q=%6 help=%7 paths=%8")
        .arg(options.watermark, options.outputFolder)
        .arg(options.placement)
        .arg(options.jobs)
        .arg(options.listOnly)
        .arg(options.quiet)
        .arg(options.help)
        .arg(options.paths.join(QLatin1Char('|')))
        .toStdString();
}

}  // namespace

TEST(CliOptions, EveryUsualFormOfAnOptionMeansTheSame) {
    struct Case {
        QStringList arguments;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"-j1", "a.psd"}, "w= o= p=0 j=1 list=0 q=0 help=0 paths=a.psd"},
        {{"-j", "1", "a.psd"}, "w= o= p=0 j=1 list=0 q=0 help=0 paths=a.psd"},
        {{"--jobs=1", "a.psd"}, "w= o= p=0 j=1 list=0 q=0 help=0 paths=a.psd"},
        {{"--jobs", "1", "a.psd"}, "w= o= p=0 j=1 list=0 q=0 help=0 paths=a.psd"},
        {{"-wmark.png", "-o", "out", "-pbottom-right"}, "w=mark.png o=out p=8 j=0 list=0 q=0 help=0 paths="},
        {{"--watermark=a=b.png", "--output=", "--placement=4"}, "w=a=b.png o= p=4 j=0 list=0 q=0 help=0 paths="},
        // letters run together: flags first, then one option taking the rest or the next argument
        {{"-qj3", "x"}, "w= o= p=0 j=3 list=0 q=1 help=0 paths=x"},
        {{"-qw", "-j1"}, "w=-j1 o= p=0 j=0 list=0 q=1 help=0 paths="},
        {{"--list", "--quiet", "-h"}, "w= o= p=0 j=0 list=1 q=1 help=1 paths="},
        {{"--", "-j1", "-"}, "w= o= p=0 j=0 list=0 q=0 help=0 paths=-j1|-"},
        {{"-", "--jobs", "256"}, "w= o= p=0 j=256 list=0 q=0 help=0 paths=-"},
    };
    for (const Case& c : cases) {
        const auto parsed = parseCommandLine(c.arguments);
        ASSERT_TRUE(parsed.options) << c.arguments.join(' ').toStdString() << ": " << parsed.error.toStdString();
        EXPECT_EQ(summary(*parsed.options), c.expected) << c.arguments.join(' ').toStdString();
    }
}

TEST(CliOptions, RefusedFormsSayWhy) {
    struct Case {
        QStringList arguments;
        QString error;
    };
    const std::vector<Case> cases = {
        {{"-j0"}, "-j takes a number from 1 to 256"},
        {{"--jobs=257"}, "-j takes a number from 1 to 256"},
        {{"--jobs="}, "-j takes a number from 1 to 256"},
        {{"-j"}, "-j needs a number"},
        {{"--jobs"}, "--jobs needs a number"},
        {{"-w"}, "-w needs a file"},
        {{"--output"}, "--output needs a folder"},
        {{"-p9"}, "-p takes 0 to 8 or a position name such as bottom-right"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"-qx"}, "unknown option -x"},
        {{"--frobnicate=1"}, "unknown option --frobnicate"},
        {{"--job", "1"}, "unknown option --job"},
    };
    for (const Case& c : cases) {
        const auto parsed = parseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.options) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error, c.error) << c.arguments.join(' ').toStdString();
    }
}
