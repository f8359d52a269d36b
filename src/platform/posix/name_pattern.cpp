/*
 * Matches a name against a wildcard pattern and ignores case by comparing case-folded characters;
 * matchesPattern short-cuts the two match-everything patterns before the general glob runs.
 */
#include "platform/posix/name_pattern.h"

#include <QChar>

namespace stampwell::platform::posix {

namespace {

bool sameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// Iterative glob with one backtrack point for the last "*": linear in practice, never exponential.
bool globMatches(const QString& name, const QString& pattern) {
    qsizetype n = 0, p = 0;
    qsizetype starAt = -1, nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            nameAtStar = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace

bool matchesPattern(const QString& name, const QString& pattern) {
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
    return globMatches(name, pattern);
}

}  // namespace stampwell::platform::posix
