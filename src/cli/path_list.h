#pragma once

// The names a --files-from list holds: one a line, or separated by NUL as `find -print0` writes them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace stampwell::cli {

// Names in the list's order; empty names (a final separator, blank lines) are none.
QStringList splitPathList(const QByteArray& bytes, bool nulSeparated);

struct PathListRead {
    std::optional<QStringList> names;
    QString error;  // why the list could not be read, when `names` is empty
};

// Reads `source`, or standard input when it is "-".
PathListRead readPathList(const QString& source, bool nulSeparated);

}  // namespace stampwell::cli
