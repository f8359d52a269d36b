/*
 * Reads a --files-from list whole, from a file or from standard input, and splits it into names at
 * each newline or each NUL. Each name is decoded with the file system's encoding. A failure to
 * open or to read gives an error text instead of names.
 */
#include "cli/path_list.h"

#include <QFile>
#include <cstdio>

namespace stampwell::cli {

QStringList splitPathList(const QByteArray& bytes, bool nulSeparated) {
    QStringList names;
    // "a\n\nb\n" splits into "a", "", "b" and "", and only a and b are kept.
    for (const QByteArray& name : bytes.split(nulSeparated ? '\0' : '\n'))
        if (!name.isEmpty()) names << QFile::decodeName(name);  // as the file system names them
    return names;
}

PathListRead readPathList(const QString& source, bool nulSeparated) {
    QFile file(source);
    const bool opened =
        source == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) return {std::nullopt, QStringLiteral("cannot read %1: %2").arg(source, file.errorString())};
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so the error state is what tells a partial
    // list from a whole one.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("cannot read %1: %2").arg(source, file.errorString())};
    return {splitPathList(bytes, nulSeparated), {}};
}

}  // namespace stampwell::cli
