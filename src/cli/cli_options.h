#pragma once

// The command line of stampwell-cli.

#include <QString>
#include <QStringList>
#include <optional>

namespace stampwell::cli {

// One of N machines' share of a run: the documents whose 0-based position in the list is index mod count.
struct Shard {
    int index = 0;
    int count = 1;
};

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
    std::optional<QString> pathListFile;  // "-" for standard input
    qsizetype pathListAt = 0;             // the list's names stand among `paths` from this position
    bool nulSeparated = false;
    Shard shard;
};

struct ParsedCommandLine {
    std::optional<CliOptions> options;
    QString error;  // why the command line was refused, when `options` is empty
};

ParsedCommandLine parseCommandLine(const QStringList& arguments);

// "K/N" with 0 <= K < N; nothing for anything else.
std::optional<Shard> parseShard(const QString& text);

// The entries of `shard`, in their order.
QStringList entriesOfShard(const QStringList& entries, Shard shard);

// 0 to 8, or one of the nine position names; nothing for anything else.
std::optional<int> parsePlacement(const QString& text);

QString usageText();

}  // namespace stampwell::cli
