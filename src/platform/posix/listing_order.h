#pragma once

// One defined order for every directory listing, whatever the file system underneath returns:
// names compared by their upper-case form code point by code point, equal ones by their exact text.
// This is the order an NTFS volume lists names in, so every walk is the same on every machine.

#include <QString>
#include <QStringList>

namespace stampwell::platform::posix {

bool listsBefore(const QString& left, const QString& right);
void sortInListingOrder(QStringList& names);

}  // namespace stampwell::platform::posix
