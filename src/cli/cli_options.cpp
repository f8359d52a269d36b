/*
 * Parses the command-line tool's arguments into CliOptions through one table of option specs,
 * where each option either sets a flag member or hands its value text to a handler. ArgumentReader
 * walks the arguments once, tells plain paths, long forms and short clusters apart, and stops at
 * the first refused option with that option's message. The placement and shard handlers use the
 * public parsers, and entriesOfShard applies a parsed shard to the finished list of entries.
 */
#include "cli/cli_options.h"

#include <array>
#include <functional>

namespace stampwell::cli {

namespace {

// An array position is the placement index, so a name and its number pick the same placement; the
// order matches the placement lines of the window.
const std::array<const char*, 9> kPlacementNames = {"upper-left",  "upper-middle",  "upper-right",
                                                    "middle-left", "middle-middle", "middle-right",
                                                    "bottom-left", "bottom-middle", "bottom-right"};

// Takes whatever toInt takes, signs and blanks included, then keeps only 1 to 256: "+4" gives 4,
// while "-3", "0" and "300" are refused.
std::optional<int> parseJobs(const QString& text) {
    bool ok = false;
    const int jobs = text.toInt(&ok);
    if (!ok || jobs < 1 || jobs > 256) return std::nullopt;
    return jobs;
}

// Digits only: toInt would also take signs and surrounding blanks.
std::optional<int> parseCount(const QString& text) {
    // At most nine digits keeps the value below 10^9, so toInt cannot overflow; empty text is
    // refused, which also refuses shards such as "/4" or "0/".
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return text.toInt();
}

// Applies an option's value; returns why it was refused, or nothing when it was taken.
using ValueHandler = std::function<QString(CliOptions&, const QString&)>;

// One option: its short letter (or none), its long name, and either the flag it sets or how its value is taken.
struct OptionSpec {
    // Null for options that have only a long name, such as --list; findShort skips those entries.
    QChar shortName;
    QLatin1String longName;
    // Set only for flag options; the reader tests it to choose between setting the flag and
    // calling takeValue, so value options leave it null.
    bool CliOptions::*flag = nullptr;
    ValueHandler takeValue;
    // Follows the shown option name after a blank, giving messages such as "-o needs a folder".
    QLatin1String missingValue;  // the complaint when the value is absent
};

// Built once on first use and then kept for the process; both finders search it in order and
// return the first match.
const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = {
        {QLatin1Char('h'), QLatin1String("help"), &CliOptions::help, {}, {}},
        {QChar(), QLatin1String("version"), &CliOptions::version, {}, {}},
        {QChar(), QLatin1String("list"), &CliOptions::listOnly, {}, {}},
        {QLatin1Char('q'), QLatin1String("quiet"), &CliOptions::quiet, {}, {}},
        {QLatin1Char('0'), QLatin1String("null"), &CliOptions::nulSeparated, {}, {}},
        {QLatin1Char('w'), QLatin1String("watermark"), nullptr,
         [](CliOptions& options, const QString& text) {
             // Nothing is checked here: any text, empty included, becomes the watermark.
             options.watermark = text;
             return QString();
         },
         QLatin1String("needs a file")},
        {QLatin1Char('o'), QLatin1String("output"), nullptr,
         [](CliOptions& options, const QString& text) {
             options.outputFolder = text;
             return QString();
         },
         QLatin1String("needs a folder")},
        {QLatin1Char('p'), QLatin1String("placement"), nullptr,
         [](CliOptions& options, const QString& text) {
             const auto placement = parsePlacement(text);
             // Returning a non-empty text refuses the option and ends parsing with this message.
             if (!placement) return QStringLiteral("-p takes 0 to 8 or a position name such as bottom-right");
             options.placement = *placement;
             return QString();
         },
         QLatin1String("needs a position")},
        {QLatin1Char('j'), QLatin1String("jobs"), nullptr,
         [](CliOptions& options, const QString& text) {
             const auto jobs = parseJobs(text);
             if (!jobs) return QStringLiteral("-j takes a number from 1 to 256");
             options.jobs = *jobs;
             return QString();
         },
         QLatin1String("needs a number")},
        {QChar(), QLatin1String("files-from"), nullptr,
         [](CliOptions& options, const QString& text) {
             // A second --files-from is refused; it does not replace the first.
             if (options.pathListFile) return QStringLiteral("--files-from may be given once");
             if (text.isEmpty()) return QStringLiteral("--files-from needs a file");
             options.pathListFile = text;
             // Records how many paths came before the option, so the names read from the file can
             // take its place among the PATH arguments.
             options.pathListAt = options.paths.size();
             return QString();
         },
         QLatin1String("needs a file")},
        {QChar(), QLatin1String("shard"), nullptr,
         [](CliOptions& options, const QString& text) {
             const auto shard = parseShard(text);
             // parseShard refuses text that is not K/N with digits only, N of zero, and K not
             // below N.
             if (!shard) return QStringLiteral("--shard takes K/N with 0 <= K < N, such as 0/4");
             options.shard = *shard;
             return QString();
         },
         QLatin1String("needs K/N")},
    };
    return table;
}

const OptionSpec* findShort(QChar letter) {
    for (const OptionSpec& spec : optionTable()) {
        // The null test keeps a NUL character inside an argument from matching the null letter of
        // a long-only option.
        if (!spec.shortName.isNull() && spec.shortName == letter) return &spec;
    }
    return nullptr;
}

const OptionSpec* findLong(QStringView name) {
    for (const OptionSpec& spec : optionTable()) {
        // Exact and case-sensitive: a shortened name such as --ver is an unknown option.
        if (name == spec.longName) return &spec;
    }
    return nullptr;
}

// Walks the arguments; the parts of each option form are taken apart here, the options themselves come from the table.
class ArgumentReader {
public:
    // Keeps only a reference to the arguments, so the list must outlive the reader;
    // parseCommandLine uses the reader for a single read.
    explicit ArgumentReader(const QStringList& arguments) : arguments_(arguments) {}

    ParsedCommandLine read() {
        // Set by a bare "--"; from then on every argument is a path, even when it starts with '-'.
        bool pathsOnly = false;
        for (next_ = 0; next_ < arguments_.size();) {
            const QString& argument = arguments_[next_++];
            QString error;
            // A lone "-" is a path, not an option, as is any argument that does not start with a
            // dash.
            if (pathsOnly || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
                options_.paths << argument;
            } else if (argument == QLatin1String("--")) {
                pathsOnly = true;
            } else if (argument.startsWith(QLatin1String("--"))) {
                error = readLong(argument);
            } else {
                error = readShortCluster(argument);
            }
            // The first refusal ends parsing; the options gathered so far are dropped, since only
            // the message is returned.
            if (!error.isEmpty()) return {std::nullopt, error};
        }
        return {options_, {}};
    }

private:
    // --name, --name=value, --name value
    QString readLong(const QString& argument) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // For "--jobs=2" the '=' is at 6, so mid(2, 4) gives "jobs"; without '=' a length of -1
        // takes the rest.
        const QStringView name = QStringView(argument).mid(2, equals < 0 ? -1 : equals - 2);
        const OptionSpec* spec = findLong(name);
        if (!spec) return QStringLiteral("unknown option --") + name.toString();
        const QString shownName = QStringLiteral("--") + name.toString();
        if (spec->flag) {
            // Any '=' refuses a flag, "--quiet=" with an empty value included.
            if (equals >= 0) return shownName + QStringLiteral(" takes no value");
            options_.*(spec->flag) = true;
            return {};
        }
        // "--jobs=" hands the handler empty text: -w and -o take it, while --files-from and the
        // parsed options refuse it.
        if (equals >= 0) return spec->takeValue(options_, argument.mid(equals + 1));
        return takeFollowingValue(*spec, shownName);
    }

    // -q, -j1, -j 1, and letters run together such as -qj1
    QString readShortCluster(const QString& argument) {
        // Trace of "-qj1": 'q' sets quiet and the loop goes on, then 'j' takes the rest of the
        // argument, "1", as its value.
        for (qsizetype at = 1; at < argument.size(); ++at) {
            const OptionSpec* spec = findShort(argument[at]);
            if (!spec) return QStringLiteral("unknown option -") + argument[at];
            if (spec->flag) {
                options_.*(spec->flag) = true;
                continue;
            }
            const QString shownName = QStringLiteral("-") + argument[at];
            // The rest of the argument is the value even when it looks like more letters: "-jq"
            // gives "q" to the jobs option, which refuses it.
            if (at + 1 < argument.size()) return spec->takeValue(options_, argument.mid(at + 1));
            return takeFollowingValue(*spec, shownName);
        }
        return {};
    }

    QString takeFollowingValue(const OptionSpec& spec, const QString& shownName) {
        // At the end of the arguments the option has no value, and the message joins the shown
        // name to missingValue.
        if (next_ >= arguments_.size()) return shownName + QLatin1Char(' ') + spec.missingValue;
        // The next argument is taken even when it starts with a dash, so in "-w -q" the text "-q"
        // becomes the watermark.
        return spec.takeValue(options_, arguments_[next_++]);
    }

    const QStringList& arguments_;
    qsizetype next_ = 0;
    CliOptions options_;
};

}  // namespace

std::optional<int> parsePlacement(const QString& text) {
    for (int index = 0; index < static_cast<int>(kPlacementNames.size()); ++index) {
        // Compares with the decimal text of each index, so only "0" to "8" match exactly; "08" and
        // " 3" are refused.
        if (text == QString::number(index) || text == QLatin1String(kPlacementNames[index])) return index;
    }
    return std::nullopt;
}

std::optional<Shard> parseShard(const QString& text) {
    // Exactly one slash is needed: "1/2/3" and "4" are refused.
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2) return std::nullopt;
    const auto index = parseCount(parts[0]);
    const auto count = parseCount(parts[1]);
    // For example "0/4" gives index 0 of 4, while "4/4", "5/4" and "0/0" are refused because the
    // index is not below the count.
    if (!index || !count || *index >= *count) return std::nullopt;
    return Shard{*index, *count};
}

QStringList entriesOfShard(const QStringList& entries, Shard shard) {
    QStringList kept;
    // Keeps positions index, index + count, and so on: 0/4 on ten entries keeps positions 0, 4 and
    // 8. The count must be at least 1, which parseShard ensures.
    for (qsizetype position = shard.index; position < entries.size(); position += shard.count)
        kept << entries[position];
    return kept;
}

QString usageText() {
    return QStringLiteral(
        "Usage: stampwell-cli -w WATERMARK -o OUTPUT_FOLDER [-p PLACEMENT] [-j N] [--list] [-q]\n"
        "                     [--files-from FILE [-0]] [--shard K/N] PATH...\n"
        "Stamps WATERMARK as the top layer \"Watermark\" onto every document and saves each under its own\n"
        "file name into OUTPUT_FOLDER. A PATH that is a file is taken as given; a folder is searched, with\n"
        "everything below it, for *.psd documents.\n"
        "\n"
        "  -w, --watermark FILE   the image or document to stamp\n"
        "  -o, --output FOLDER    where the stamped documents go\n"
        "  -p, --placement P      0 to 8, or upper-left, upper-middle, upper-right, middle-left,\n"
        "                         middle-middle, middle-right, bottom-left, bottom-middle, bottom-right\n"
        "                         (default 0)\n"
        "  -j, --jobs N           documents worked on at once (default: one per processor)\n"
        "      --list             print the documents that would be processed, one a line, and stop\n"
        "      --files-from FILE  also read PATHs from FILE, one a line ('-': standard input); they take\n"
        "                         the option's place among the PATH arguments\n"
        "  -0, --null             names in FILE are separated by NUL, as find -print0 writes them\n"
        "      --shard K/N        only the documents whose position in the whole list (counted from 0)\n"
        "                         is K modulo N: N machines given the same list share it without overlap\n"
        "  -q, --quiet            no progress bar and no closing message\n"
        "      --help             this text\n"
        "      --version          the program's version\n"
        "\n"
        "A value may follow its option as the next argument or joined to it: -j 2, -j2, --jobs 2, --jobs=2.\n"
        "Everything after -- is a path, even when it starts with '-'.\n"
        "\n"
        "Exit status: 0 when every document was saved, 1 when any was not, 2 when nothing could start.\n");
}

// Each call gets a fresh reader, so no option state carries over from one call to the next.
ParsedCommandLine parseCommandLine(const QStringList& arguments) { return ArgumentReader(arguments).read(); }

}  // namespace stampwell::cli
