#include "filelist/folder_walk.h"

#include "kernel/failure.h"
#include "kernel/file_helpers.h"
#include "kernel/normalize_path.h"

#include <QFile>
#include <QHash>
#include <optional>
#include <set>
#include <utility>

namespace stampwell::filelist {

namespace {

const QString kLocation = QStringLiteral("in Lumetra2021/08/31.AddFolder.GetSubDirectories2016 ");

constexpr int kHiddenSystemFolder = 22;         // directory + hidden + system
constexpr int kHiddenSystemAliasFolder = 1046;  // the same, reached through a link

using IdentitySet = std::set<std::pair<std::uint64_t, std::uint64_t>>;

bool isLeftOut(int attributes) { return attributes == kHiddenSystemFolder || attributes == kHiddenSystemAliasFolder; }

bool withinPathLimit(const QString& text) { return QFile::encodeName(text).size() < kernel::kPathLimit; }

bool acceptsSubfolderName(const QString& name) {
    return withinPathLimit(name) && !kernel::nameHasUnsafeCharacters(name) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// One call of the walk: one level of folders. The walk's identities span every level, so a link
// back to an ancestor or to a folder seen earlier is never added twice and the walk always ends.
class LevelWalk {
public:
    LevelWalk(ScanContext context, IdentitySet& seen) : context_(context), seen_(seen) {}

    // Returns how many folders it appended to `folders`.
    qsizetype run(QStringList& folders, bool recurse) {
        qsizetype appended = 0;
        attributesRead_.clear();
        kernel::runTrapped(context_.reporter, kLocation, [&](kernel::Trap& trap) {
            QStringList next = collectLevel(trap, folders);
            LevelWalk deeperWalk(context_, seen_);
            const qsizetype deeper = recurse && !next.isEmpty() ? deeperWalk.run(next, true) : 0;
            const qsizetype before = folders.size();
            appendLevel(trap, next, deeperWalk, deeper, folders);
            appended = folders.size() - before;
        });
        return appended;
    }

    // The attribute value this call read for one of its folders, if it read one.
    std::optional<int> attributesRead(const QString& folder) const {
        const auto found = attributesRead_.constFind(folder);
        return found == attributesRead_.cend() ? std::nullopt : std::optional<int>(*found);
    }

private:
    // The subfolders of every folder of `folders`, in order; unlistable folders leave `folders`.
    QStringList collectLevel(kernel::Trap& trap, QStringList& folders) {
        QStringList next;
        bool localTrapArmed = false;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const QString folder = folders[i];
            try {
                collectSubfolders(trap, folder, next, localTrapArmed);
            } catch (...) {
                leaveOutUnlistable(folders, folder, i);
            }
        }
        return next;
    }

    // Folders further below passed this same test in the deeper call a moment ago, and the deeper
    // call has just read the attributes of this level's folders too; asking the disk again at every
    // level above would cost status calls per folder per level.
    void appendLevel(kernel::Trap& trap, const QStringList& next, const LevelWalk& deeperWalk, qsizetype deeper,
                     QStringList& folders) {
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (i < next.size() - deeper)
                appendAccepted(trap, next[i], deeperWalk.attributesRead(next[i]), folders);
            else
                folders.append(next[i]);
        }
    }

    // Statements run under the uniform trap until the first folder reaches its subfolders; from
    // then on a failure ends the handling of the current folder without a message.
    static void statement(kernel::Trap& trap, bool localTrapArmed, int line, const std::function<void()>& body) {
        if (localTrapArmed)
            body();
        else
            trap.line(line, body);
    }

    void collectSubfolders(kernel::Trap& trap, const QString& folder, QStringList& next, bool& localTrapArmed) {
        if (!kernel::isFolder(context_.fileSystem, folder)) return;
        if (!withinPathLimit(folder)) return;
        int attributes = -1;
        bool root = false;
        statement(trap, localTrapArmed, 30, [&] {
            attributes = context_.fileSystem.attributes(folder);
            attributesRead_.insert(folder, attributes);
            root = isLeftOut(attributes) && context_.fileSystem.isRootFolder(folder);
        });
        statement(trap, localTrapArmed, 40, [&] { context_.events.processPendingEvents(); });
        if (!root && isLeftOut(attributes)) return;
        localTrapArmed = true;
        const QList<platform::SubfolderEntry> subfolders = context_.fileSystem.openFolder(folder)->listSubfolders();
        for (const platform::SubfolderEntry& subfolder : subfolders) {
            context_.events.processPendingEvents();
            if (acceptsSubfolderName(subfolder.name))
                appendIfUnseen(folder + subfolder.name + kernel::kSeparator, subfolder, next);
        }
    }

    void appendIfUnseen(const QString& path, const platform::SubfolderEntry& subfolder, QStringList& next) {
        const std::optional<platform::FolderIdentity>& identity = subfolder.identity;
        if (identity && !seen_.insert({identity->device, identity->inode}).second) return;
        next.append(path);
    }

    // Only a denied or missing listing takes the folder, and its documents, out of the result.
    static void leaveOutUnlistable(QStringList& folders, const QString& folder, qsizetype& current) {
        const Failure failure = kernel::currentFailure();
        if (failure.number() != failure_number::PermissionDenied && failure.number() != failure_number::PathNotFound)
            return;
        const qsizetype at = folders.indexOf(folder);
        if (at < 0) return;
        folders.removeAt(at);
        if (at <= current) --current;
    }

    void appendAccepted(kernel::Trap& trap, const QString& candidate, std::optional<int> knownAttributes,
                        QStringList& folders) {
        if (!knownAttributes && !kernel::isFolder(context_.fileSystem, candidate)) return;
        trap.line(120, [&] { context_.events.processPendingEvents(); });
        trap.line(130, [&] {
            const int attributes = knownAttributes ? *knownAttributes : context_.fileSystem.attributes(candidate);
            if (!isLeftOut(attributes) || context_.fileSystem.isRootFolder(candidate)) folders.append(candidate);
        });
    }

    ScanContext context_;
    IdentitySet& seen_;
    QHash<QString, int> attributesRead_;
};

}  // namespace

void getSubDirectories2016(ScanContext context, QStringList& folders, bool recurse) {
    IdentitySet seen;
    for (const QString& folder : folders)
        if (const auto identity = context.fileSystem.folderIdentity(folder))
            seen.insert({identity->device, identity->inode});
    LevelWalk(context, seen).run(folders, recurse);
}

}  // namespace stampwell::filelist
