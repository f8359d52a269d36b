#include "cli/cli_options.h"

#include <array>

namespace stampwell::cli {

namespace {

const std::array<const char*, 9> kPlacementNames = {
    "upper-left",  "upper-middle",  "upper-right",  "middle-left", "middle-middle",
    "middle-right", "bottom-left", "bottom-middle", "bottom-right"};

std::optional<int> parseJobs(const QString& text) {
    bool ok = false;
    const int jobs = text.toInt(&ok);
    if (!ok || jobs < 1 || jobs > 256) return std::nullopt;
    return jobs;
}

}  // namespace

std::optional<int> parsePlacement(const QString& text) {
    for (int index = 0; index < static_cast<int>(kPlacementNames.size()); ++index) {
        if (text == QString::number(index) || text == QLatin1String(kPlacementNames[index])) return index;
    }
    return std::nullopt;
}

QString usageText() {
    return QStringLiteral(
        "Usage: stampwell-cli -w WATERMARK -o OUTPUT_FOLDER [-p PLACEMENT] [-j N] [--list] [-q] PATH...\n"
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
        "  -q, --quiet            no progress bar and no closing message\n"
        "      --help             this text\n"
        "      --version          the program's version\n"
        "\n"
        "Exit status: 0 when every document was saved, 1 when any was not, 2 when nothing could start.\n");
}

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
    CliOptions options;
    bool pathsOnly = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (pathsOnly || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            options.paths << argument;
            continue;
        }
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        if (argument == QLatin1String("--")) {
            pathsOnly = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--version")) {
            options.version = true;
        } else if (argument == QLatin1String("--list")) {
            options.listOnly = true;
        } else if (argument == QLatin1String("-q") || argument == QLatin1String("--quiet")) {
            options.quiet = true;
        } else if (argument == QLatin1String("-w") || argument == QLatin1String("--watermark")) {
            const auto text = value();
            if (!text) return {std::nullopt, argument + QStringLiteral(" needs a file")};
            options.watermark = *text;
        } else if (argument == QLatin1String("-o") || argument == QLatin1String("--output")) {
            const auto text = value();
            if (!text) return {std::nullopt, argument + QStringLiteral(" needs a folder")};
            options.outputFolder = *text;
        } else if (argument == QLatin1String("-p") || argument == QLatin1String("--placement")) {
            const auto text = value();
            const auto placement = text ? parsePlacement(*text) : std::nullopt;
            if (!placement) return {std::nullopt, QStringLiteral("-p takes 0 to 8 or a position name such as bottom-right")};
            options.placement = *placement;
        } else if (argument == QLatin1String("-j") || argument == QLatin1String("--jobs")) {
            const auto text = value();
            const auto jobs = text ? parseJobs(*text) : std::nullopt;
            if (!jobs) return {std::nullopt, QStringLiteral("-j takes a number from 1 to 256")};
            options.jobs = *jobs;
        } else {
            return {std::nullopt, QStringLiteral("unknown option ") + argument};
        }
    }
    return {options, {}};
}

}  // namespace stampwell::cli
