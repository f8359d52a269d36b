/*
 * Text-only path cleanup for joined paths: the separator run at the start and doubled separators
 * after it.
 */
#include "kernel/normalize_path.h"

namespace stampwell::kernel {

namespace {

QString collapseDoubledSeparators(QStringView text, QChar separator) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text[i]);
        // Skips only the second of a pair, so "a///b" becomes "a//b": the third separator is
        // appended on the next round and has no separator after it.
        if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator) ++i;
    }
    return result;
}

QString leadingRunFor(QChar separator) { return separator == u'\\' ? QStringLiteral("\\\\") : QString(separator); }

}  // namespace

QString normalizePath(const QString& path, QChar separator) {
    // A path not starting with the separator only has its pairs collapsed. "///x" becomes "/x",
    // and with '\\' a leading run becomes two backslashes.
    if (path.isEmpty() || path[0] != separator) return collapseDoubledSeparators(path, separator);
    qsizetype rest = 1;
    while (rest < path.size() && path[rest] == separator) ++rest;
    return leadingRunFor(separator) + collapseDoubledSeparators(QStringView(path).mid(rest), separator);
}

}  // namespace stampwell::kernel
