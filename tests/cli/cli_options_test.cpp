/*
 * Tests the command-line parser and the path-list helpers in-process, without starting the
 * program. Each test feeds a table of argument lists to parseCommandLine. It then compares either
 * a one-line rendering of the resulting CliOptions or the refusal text in parsed.error. A parse
 * gives either options or an error: the tests assert options are present before dereferencing them
 * and absent when an error is expected. The shard test also checks how entriesOfShard splits a
 * list, and the last test checks how splitPathList splits list-file bytes into names.
 */
#include "cli/cli_options.h"
#include "cli/path_list.h"

#include <gtest/gtest.h>

using stampwell::cli::CliOptions;
using stampwell::cli::entriesOfShard;
using stampwell::cli::parseCommandLine;
using stampwell::cli::Shard;
using stampwell::cli::splitPathList;

namespace {

// The options that matter for comparing two spellings of the same command line.
std::string summary(const CliOptions& options) {
    // The two strings fill %1 and %2 in one arg call. Flags print as 0 or 1, placement as its
    // number, and paths are joined with '|'. An unset value leaves nothing after its '=', so two
    // spellings match only if every field matches.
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

// The first four rows are the four spellings of one value: attached, separate, '=' and
// long-separate. Later rows pin edge cases. The value is split at the first '=' only (w=a=b.png).
// '--output=' gives an empty folder, and bottom-right becomes 8. In '-qw -j1' the last letter of a
// cluster takes the next argument even though it starts with '-'. After '--', '-j1' and '-' are
// paths, and '-' alone is always a path. 256 jobs is accepted.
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
    // ASSERT rather than EXPECT, because the summary dereferences parsed.options, which is empty
    // whenever parsing failed.
    for (const Case& c : cases) {
        const auto parsed = parseCommandLine(c.arguments);
        ASSERT_TRUE(parsed.options) << c.arguments.join(' ').toStdString() << ": " << parsed.error.toStdString();
        EXPECT_EQ(summary(*parsed.options), c.expected) << c.arguments.join(' ').toStdString();
    }
}

// A missing value is reported in the spelling used ('-j' vs '--jobs'), but range errors always say
// '-j', even for '--jobs=257'. An empty '--jobs=' counts as out of range, not as missing. Only the
// unknown letter of a cluster is named ('-qx' gives -x). '--job' is not taken as an abbreviation,
// and a second --files-from is refused.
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
        {{"--files-from"}, "--files-from needs a file"},
        {{"--files-from="}, "--files-from needs a file"},
        {{"--files-from", "a", "--files-from", "b"}, "--files-from may be given once"},
        {{"--shard"}, "--shard needs K/N"},
        {{"--null=1"}, "--null takes no value"},
    };
    // EXPECT here, so every refused form is checked even after one fails.
    for (const Case& c : cases) {
        const auto parsed = parseCommandLine(c.arguments);
        EXPECT_FALSE(parsed.options) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error, c.error) << c.arguments.join(' ').toStdString();
    }
}

// pathListAt is the number of PATH arguments seen before --files-from; 'a --files-from - b' gives
// 1, so the list's names go between a and b. Without a list the shard defaults to 0/1. '-0' may
// sit in a cluster ('-q0'). Options before '--' still count after earlier paths.
TEST(CliOptions, ListFileAndShardTakeTheirPlace) {
    struct Case {
        QStringList arguments;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"a", "--files-from", "-", "b"}, "list=- at=1 nul=0 shard=0/1 paths=a|b"},
        {{"--files-from=names", "-0", "a"}, "list=names at=0 nul=1 shard=0/1 paths=a"},
        {{"-q0", "--null", "--shard", "2/3", "--files-from", "x", "--", "-"}, "list=x at=0 nul=1 shard=2/3 paths=-"},
        {{"--shard=0/1", "a", "b"}, "list= at=0 nul=0 shard=0/1 paths=a|b"},
    };
    for (const Case& c : cases) {
        const auto parsed = parseCommandLine(c.arguments);
        ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
        const CliOptions& o = *parsed.options;
        // value_or prints an empty list name when no --files-from was given.
        const std::string shown = QStringLiteral("list=%1 at=%2 nul=%3 shard=%4/%5 paths=%6")
                                      .arg(o.pathListFile.value_or(QString()))
                                      .arg(o.pathListAt)
                                      .arg(o.nulSeparated)
                                      .arg(o.shard.index)
                                      .arg(o.shard.count)
                                      .arg(o.paths.join('|'))
                                      .toStdString();
        EXPECT_EQ(shown, c.expected) << c.arguments.join(' ').toStdString();
    }
}

// K and N must be plain non-negative integers with exactly one slash and K < N; a leading space is
// refused too. entriesOfShard deals entries round-robin: of e0..e6, shard 0/3 gets indexes 0, 3, 6
// and 2/3 gets 2 and 5. An index past the last entry, as in 7/9, gets nothing.
TEST(CliOptions, ShardIsKOfNWithKBelowN) {
    for (const char* refused : {"1/1", "3/2", "-1/2", "0/0", "1/-2", "a/b", "1", "1/2/3", "/2", "1/", " 1/2"}) {
        const auto parsed = parseCommandLine({"--shard", refused});
        EXPECT_FALSE(parsed.options) << refused;
        EXPECT_EQ(parsed.error, "--shard takes K/N with 0 <= K < N, such as 0/4") << refused;
    }
    const QStringList entries = {"e0", "e1", "e2", "e3", "e4", "e5", "e6"};
    EXPECT_EQ(entriesOfShard(entries, Shard{0, 1}), entries);
    EXPECT_EQ(entriesOfShard(entries, Shard{0, 3}), QStringList({"e0", "e3", "e6"}));
    EXPECT_EQ(entriesOfShard(entries, Shard{2, 3}), QStringList({"e2", "e5"}));
    EXPECT_EQ(entriesOfShard(entries, Shard{7, 9}), QStringList());
    // Every entry lands in exactly one shard, whatever N.
    for (int count : {2, 3, 7, 8}) {
        QStringList joined;
        for (int index = 0; index < count; ++index) joined += entriesOfShard(entries, Shard{index, count});
        // Shards concatenate in shard order, not input order; sorting the already sorted input's
        // pieces shows nothing was dropped or repeated.
        joined.sort();
        EXPECT_EQ(joined, entries) << count;
    }
}

// splitPathList splits on newline, or on NUL when asked. It drops empty names (a blank line, a
// trailing separator, empty input), keeps spaces, and decodes the bytes as UTF-8.
TEST(PathList, NamesInOrderWithoutEmptyOnes) {
    struct Case {
        QByteArray bytes;
        bool nul;
        QStringList expected;
    };
    // The NUL case passes its length, 19, because a QByteArray built from a plain literal would
    // stop at the first NUL. In NUL mode the newline stays inside 'odd\nname.psd'.
    const std::vector<Case> cases = {
        {"a.psd\nsub/b.psd\n", false, {"a.psd", "sub/b.psd"}},
        {"a.psd\n\n/abs/c d.psd", false, {"a.psd", "/abs/c d.psd"}},
        {QByteArray("odd\nname.psd\0b.psd\0", 19), true, {"odd\nname.psd", "b.psd"}},
        {"caf\xc3\xa9.psd\n", false, {QStringLiteral("caf\u00e9.psd")}},
        {"", false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitPathList(c.bytes, c.nul), c.expected) << c.bytes.toStdString();
}
