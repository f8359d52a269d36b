#pragma once

// The folder relative arguments are meant against. Qt's own answer is empty when the folder has been
// removed or its path is long, and an empty folder resolves everything against "/", so the command
// line asks the system itself and refuses relative arguments when there is no usable answer.

#include "cli/cli_options.h"

#include <QString>
#include <optional>

namespace stampwell::cli {

struct CurrentFolder {
    std::optional<QString> path;  // absolute, without a final separator (except "/")
    QString whyUnknown;           // when `path` is empty: "it has been removed", ...
};

CurrentFolder currentFolder();

// Makes the watermark, the output folder and `paths` absolute against `folder`. Returns the message
// to stop with when one of them is relative and the folder is unknown, or nothing.
std::optional<QString> resolveRelativeArguments(CliOptions& options, QStringList& paths, const CurrentFolder& folder);

}  // namespace stampwell::cli
