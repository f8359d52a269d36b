#pragma once

// The questions the file system answers about one entry, asked either by whole path (relative to
// the working folder) or by name relative to an open folder.

#include "platform/file_system.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace stampwell::platform::posix {

// `directory` is an open folder or AT_FDCWD; `path` is relative to it. `shown` names it in failures.
// `knownRegular` says the listing has just shown the entry itself to be a plain file, which spares
// asking for its kind again.
int attributesAt(int directory, const QByteArray& path, const QString& shown, bool knownRegular = false);
bool canBeOpenedAt(int directory, const QByteArray& path, bool knownRegular = false);
std::optional<FolderIdentity> identityAt(int directory, const QByteArray& path);

// The files of an open folder matching `pattern`, or its subfolders, in listing order.
QStringList filesIn(int directory, const QString& folder, const QString& pattern, QSet<QString>* regular = nullptr);
QList<SubfolderEntry> subfoldersIn(int directory, const QString& folder, bool withIdentity);

}  // namespace stampwell::platform::posix
