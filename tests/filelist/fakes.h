#pragma once

// Stand-ins for the outside world of the list procedures: scripted answers where a person or the
// disk would answer, records of what was asked.

#include "filelist/file_list.h"
#include "kernel/failure.h"
#include "kernel/services.h"
#include "kernel/trap.h"
#include "platform/posix/posix_file_system.h"
#include "recording_reporter.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace stampwell::testing {

class MemorySettings : public platform::SettingsStore {
public:
    std::optional<QString> value(const QString& application, const QString& section, const QString& key) override {
        const auto found = values.find(application + '/' + section + '/' + key);
        if (found == values.end()) return std::nullopt;
        return *found;
    }
    void setValue(const QString& application, const QString& section, const QString& key,
                  const QString& text) override {
        values.insert(application + '/' + section + '/' + key, text);
    }
    QString stored(const QString& key) const { return values.value("Quorvane/Stampwell/" + key); }
    bool has(const QString& key) const { return values.contains("Quorvane/Stampwell/" + key); }
    QHash<QString, QString> values;
};

struct ShownMessage {
    QString text;
    QString caption;
    platform::MessageButtons buttons;
    platform::MessageIcon icon;
};

class ScriptedMessages : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const QString& text, const QString& caption, platform::MessageButtons buttons,
                                 platform::MessageIcon icon) override {
        shown.push_back({text, caption, buttons, icon});
        if (buttons == platform::MessageButtons::Ok) return platform::MessageAnswer::Ok;
        return answerYes ? platform::MessageAnswer::Yes : platform::MessageAnswer::No;
    }
    bool answerYes = false;
    std::vector<ShownMessage> shown;
};

class ScriptedFileDialogs : public platform::FileDialogs {
public:
    void showOpen(platform::CommonDialogState& dialog) override {
        seen.push_back(dialog);
        if (failWith) throw Failure(*failWith, "Dialog failure");
        dialog.fileName = result;
    }
    QString result;
    std::optional<int> failWith;
    std::vector<platform::CommonDialogState> seen;
};

class ScriptedFolderPicker : public platform::FolderPicker {
public:
    QString browseForFolder(const QString& prompt, const QString& initialFolder) override {
        prompts.append(prompt);
        initialFolders.append(initialFolder);
        return chosen;
    }
    QString chosen;
    QStringList prompts;
    QStringList initialFolders;
};

class RecordingShell : public platform::Shell {
public:
    void openFolder(const QString& path) override { openedFolders.append(path); }
    void openWebAddress(const QString& url) override { openedAddresses.append(url); }
    QStringList openedFolders;
    QStringList openedAddresses;
};

class FakePointer : public platform::WindowPointer {
public:
    platform::PointerKind pointer() const override { return kind; }
    void setPointer(platform::PointerKind newKind) override {
        kind = newKind;
        history.push_back(newKind);
    }
    platform::PointerKind kind = platform::PointerKind::Default;
    std::vector<platform::PointerKind> history;
};

// Counts the points where window events may run, and can act at one of them as a click would.
class ScriptedEventPump : public platform::EventPump {
public:
    void processPendingEvents() override {
        ++count;
        if (onEvents) onEvents();
    }
    int count = 0;
    std::function<void()> onEvents;
};

class NoEditor : public platform::ImageEditorFactory {
public:
    std::unique_ptr<platform::EditorApplication> createApplication() override {
        throw Failure(429, "ActiveX component can't create object");
    }
};

// The real POSIX file system with chosen paths given other attribute values or failing listings,
// for the cases Linux cannot produce (a system flag; a denied listing while running as root).
class WrappingFileSystem : public platform::FileSystem {
public:
    int attributes(const QString& path) override {
        const auto found = attributeOverrides.find(withoutFinalSeparator(path));
        return found != attributeOverrides.end() ? *found : real.attributes(path);
    }
    bool pathExists(const QString& path) override { return real.pathExists(path); }
    bool isFolder(const QString& path) override { return real.isFolder(path); }
    bool isRootFolder(const QString& path) override {
        return rootOverride.contains(withoutFinalSeparator(path)) || real.isRootFolder(path);
    }
    QStringList listFiles(const QString& folder, const QString& pattern) override {
        const auto found = fileListingFailures.find(withoutFinalSeparator(folder));
        if (found != fileListingFailures.end()) throw Failure(*found, "Path not found");
        return real.listFiles(folder, pattern);
    }
    QStringList listSubfolders(const QString& folder) override {
        failIfDenied(folder);
        return real.listSubfolders(folder);
    }
    bool fileCanBeOpened(const QString& path) override { return real.fileCanBeOpened(path); }
    std::optional<platform::FolderIdentity> folderIdentity(const QString& path) override {
        return real.folderIdentity(path);
    }

    QMap<QString, int> attributeOverrides;   // paths without a final separator
    QMap<QString, int> listingFailures;      // folder (no final separator) -> number its subfolder listing fails with
    QMap<QString, int> fileListingFailures;  // folder (no final separator) -> number its file listing fails with
    QStringList rootOverride;

private:
    static QString withoutFinalSeparator(QString path) {
        while (path.size() > 1 && path.endsWith('/')) path.chop(1);
        return path;
    }
    void failIfDenied(const QString& folder) {
        const auto found = listingFailures.find(withoutFinalSeparator(folder));
        if (found != listingFailures.end()) throw Failure(*found, "Listing failed");
    }
    platform::posix::PosixFileSystem real;
};

// One bundle of fakes, with the real file system wrapped, handed to the procedures as Services.
struct FakeWorld {
    RecordingReporter reporter;
    MemorySettings settings;
    WrappingFileSystem fileSystem;
    ScriptedMessages messages;
    ScriptedFileDialogs fileDialogs;
    ScriptedFolderPicker folderPicker;
    RecordingShell shell;
    FakePointer pointer;
    ScriptedEventPump events;
    NoEditor editor;
    kernel::Services services{settings, fileSystem, messages, fileDialogs, folderPicker, shell,
                              pointer,  events,     editor,   reporter,    QString()};
};

// The list's texts in order, for comparing a whole list at once.
inline QStringList entries(const filelist::FileList& list) {
    QStringList texts;
    for (int i = 1; i <= list.entryCount(); ++i) texts.append(list.entryText(i));
    return texts;
}

}  // namespace stampwell::testing
