#pragma once

// The command line of stampwell-cli.

#include <QString>
#include <QStringList>
#include <optional>

namespace stampwell::cli {

struct CliOptions {
    QString watermark;
    QString outputFolder;
    int placement = 0;
    int jobs = 0;  // 0: one per processor
    bool listOnly = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    QStringList paths;
};

struct ParsedCommandLine {
    std::optional<CliOptions> options;
    QString error;  // why the command line was refused, when `options` is empty
};

ParsedCommandLine parseCommandLine(const QStringList& arguments);

// 0 to 8, or one of the nine position names; nothing for anything else.
std::optional<int> parsePlacement(const QString& text);

QString usageText();

}  // namespace stampwell::cli
