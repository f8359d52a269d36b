/*
 * Wraps file-system queries so that their exceptions become false, lists the openable files in a
 * folder, and rejects folder names containing characters a path cannot be rebuilt from.
 */
#include "kernel/file_helpers.h"

#include "kernel/normalize_path.h"

namespace stampwell::kernel {

bool pathExists(platform::FileSystem& fileSystem, const QString& path) {
    try {
        return fileSystem.pathExists(path);
    } catch (...) {
        return false;
    }
}

bool isFolder(platform::FileSystem& fileSystem, const QString& path) {
    try {
        return fileSystem.isFolder(path);
    } catch (...) {
        return false;
    }
}

bool fileCanBeOpened(platform::FileSystem& fileSystem, const QString& path) {
    try {
        return fileSystem.fileCanBeOpened(path);
    } catch (...) {
        return false;
    }
}

QStringList listFolderFiles(platform::FileSystem& fileSystem, const QString& folder, const QString& pattern) {
    // Appends a separator only when one is missing, so "a" and "a/" open the same folder.
    const QString withSeparator = folder.endsWith(kSeparator) ? folder : folder + kSeparator;
    return listFolderFiles(*fileSystem.openFolder(withSeparator), pattern);
}

QStringList listFolderFiles(platform::FolderReader& folder, const QString& pattern) {
    const QStringList listed = folder.listFiles(pattern);
    QStringList retained;
    retained.reserve(listed.size());
    // A file whose openability check throws is dropped as unopenable; only errors from opening or
    // listing the folder itself reach the caller.
    for (const QString& name : listed) {
        bool canBeOpened = false;
        try {
            canBeOpened = folder.fileCanBeOpened(name);
        } catch (...) {
        }
        if (canBeOpened) retained.append(name);
    }
    return retained;
}

namespace {

// Below 32 covers C0 controls, 127 to 159 covers DEL and the C1 controls, and '?' is refused as
// well.
bool isControlOrQuestionMark(char16_t code) { return code < 32 || (code >= 127 && code <= 159) || code == u'?'; }

}  // namespace

bool nameHasUnsafeCharacters(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar character = name[i];
        if (isControlOrQuestionMark(character.unicode()) || character.unicode() == 0xFFFD) return true;
        // A high surrogate followed by a low one is a single character and both are stepped over.
        // A lone or reversed surrogate falls to the next branch and rejects the name.
        if (character.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;  // a whole pair is an ordinary character beyond the first plane
        } else if (character.isSurrogate()) {
            return true;
        }
    }
    return false;
}

QString browseForFolder(platform::FolderPicker& picker, const QString& prompt, const QString& initialFolder) {
    return picker.browseForFolder(prompt, initialFolder);
}

}  // namespace stampwell::kernel
