/*
 * Orders names by their simply upper-cased code points, with ties broken by the exact code points.
 * sortInListingOrder computes both keys once per name instead of once per comparison, and
 * listsBefore applies the same two-step rule to a single pair.
 */
#include "platform/posix/listing_order.h"

#include <QChar>
#include <algorithm>
#include <string>
#include <vector>

namespace stampwell::platform::posix {

namespace {

// Simple (one code point to one code point) upper-casing, as a volume's case table does; the full
// mapping would turn "ß" into "SS" and change the length.
std::u32string upperCodePoints(const QString& name) {
    std::u32string key;
    key.reserve(static_cast<std::size_t>(name.size()));
    for (const char32_t codePoint : name.toUcs4()) key.push_back(QChar::toUpper(codePoint));
    return key;
}

std::u32string exactCodePoints(const QString& name) {
    const QList<uint> codes = name.toUcs4();
    return std::u32string(codes.begin(), codes.end());
}

struct SortKey {
    std::u32string upper;
    std::u32string exact;
    int original;
};

}  // namespace

bool listsBefore(const QString& left, const QString& right) {
    const std::u32string leftUpper = upperCodePoints(left);
    const std::u32string rightUpper = upperCodePoints(right);
    if (leftUpper != rightUpper) return leftUpper < rightUpper;
    return exactCodePoints(left) < exactCodePoints(right);
}

void sortInListingOrder(QStringList& names) {
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(names.size()));
    // Keys are built once per name so that the sort compares ready strings; the stored index lets
    // the sorted keys pick the names back out.
    for (int i = 0; i < names.size(); ++i) keys.push_back({upperCodePoints(names[i]), exactCodePoints(names[i]), i});
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        // For example, "abc" and "ABC" share the upper key "ABC", so the exact key decides, and
        // "ABC" comes first because 'A' (65) is below 'a' (97).
        if (a.upper != b.upper) return a.upper < b.upper;
        return a.exact < b.exact;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const SortKey& key : keys) sorted.append(names[key.original]);
    names = std::move(sorted);
}

}  // namespace stampwell::platform::posix
