#pragma once

// The small file-system and picker helpers that the adding operations, the samples and the batch
// run share. Each answers false or empty instead of failing where the callers expect it.

#include "platform/file_system.h"
#include "platform/user_interaction.h"

#include <QString>
#include <QStringList>

namespace stampwell::kernel {

// The longest path the walk descends into, in bytes of the encoded path: the platform's limit.
inline constexpr int kPathLimit = 4096;

// True when a modification time can be read for the path; never fails.
bool pathExists(platform::FileSystem& fileSystem, const QString& path);

// True when the path is a folder (links followed); never fails.
bool isFolder(platform::FileSystem& fileSystem, const QString& path);

// True when the path opens read-only as an existing regular file; a folder never does.
bool fileCanBeOpened(platform::FileSystem& fileSystem, const QString& path);

// Names (not paths) of the files directly in `folder` (with or without a final separator) that match
// `pattern` with letter case ignored and can be opened, in listing order. A folder that cannot be
// listed (missing, denied) throws to the caller's trap.
QStringList listFolderFiles(platform::FileSystem& fileSystem, const QString& folder, const QString& pattern);
// The same over a folder already opened for further questions about its files.
QStringList listFolderFiles(platform::FolderReader& folder, const QString& pattern);

// A folder name the walk refuses to build a path from: a control character (below 32, 127, or
// U+0080 to U+009F), "?", or a byte sequence that was not valid UTF-8 (decoded as U+FFFD or a lone
// surrogate, which could never be turned back into the name on disk).
bool nameHasUnsafeCharacters(const QString& name);

// The chosen folder without a final separator (the root stays "/"), or "" when cancelled.
QString browseForFolder(platform::FolderPicker& picker, const QString& prompt, const QString& initialFolder);

}  // namespace stampwell::kernel
