/*
 * Test implementations of the platform service interfaces, so start-up code can run without the
 * real environment. Settings live in a map keyed by application, section and key; each accepted
 * write records its key, and writes can be refused. The file system answers existence and kind
 * from real files, and its listing queries return nothing. Messages and shell requests are
 * recorded for later checks. The editor factory shares its quit counter by reference with every
 * editor it creates, and can be set to fail on creation or on quit.
 */
#pragma once

// Stand-ins for the outside world: a store in memory, a file system over real files with scripted
// exceptions, message boxes that record, a shell that records, editors that are or are not there.

#include "app/application_error.h"
#include "kernel/failure.h"
#include "kernel/services.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <memory>
#include <vector>

namespace stampwell::testing {

class MemorySettings : public platform::SettingsStore {
public:
    // Keys are joined with "/". An absent key gives nullopt, so a missing value is told apart from
    // an empty one.
    std::optional<QString> value(const QString& application, const QString& section, const QString& key) override {
        const QString address = application + "/" + section + "/" + key;
        if (!values.contains(address)) return std::nullopt;
        return values.value(address);
    }
    void setValue(const QString& application, const QString& section, const QString& key,
                  const QString& text) override {
        // The refusal throws before anything is recorded, so a denied write leaves both `writes`
        // and `values` unchanged.
        if (denyWrites) throw Failure(failure_number::PermissionDenied, "Permission denied");
        // Only the key is recorded, without its application or section.
        writes << key;
        values[application + "/" + section + "/" + key] = text;
    }
    std::optional<QString> stored(const QString& key) { return value("Quorvane", "Stampwell", key); }
    // Writes straight into the map, bypassing `writes` and `denyWrites`, so setting up values does
    // not count as a write.
    void store(const QString& key, const QString& text) { values["Quorvane/Stampwell/" + key] = text; }

    QMap<QString, QString> values;
    QStringList writes;
    bool denyWrites = false;
};

// Real files, judged with QFileInfo; enough for start-up, which only asks about existence and kind.
class LocalFileSystem : public platform::FileSystem {
public:
    // A missing path throws. A folder reports Directory and anything else Archive, and a name
    // starting with a dot adds Hidden.
    int attributes(const QString& path) override {
        const QFileInfo info(path);
        if (!info.exists()) throw Failure(failure_number::PathNotFound, "Path not found");
        return (info.isDir() ? platform::attribute::Directory : platform::attribute::Archive) |
               (info.fileName().startsWith('.') ? platform::attribute::Hidden : 0);
    }
    bool pathExists(const QString& path) override { return QFileInfo::exists(path); }
    bool isFolder(const QString& path) override { return QFileInfo(path).isDir(); }
    bool isRootFolder(const QString& path) override { return QDir(path).isRoot(); }
    QStringList listFiles(const QString&, const QString&) override { return {}; }
    QStringList listSubfolders(const QString&) override { return {}; }
    bool fileCanBeOpened(const QString& path) override { return QFileInfo(path).isFile(); }
    std::optional<platform::FolderIdentity> folderIdentity(const QString&) override { return std::nullopt; }
};

struct ShownMessage {
    QString text;
    QString caption;
    platform::MessageButtons buttons;
    platform::MessageIcon icon;
};

class RecordingMessages : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const QString& text, const QString& caption, platform::MessageButtons buttons,
                                 platform::MessageIcon icon) override {
        shown.push_back({text, caption, buttons, icon});
        // Records the message and answers Ok whatever buttons were offered.
        return platform::MessageAnswer::Ok;
    }
    std::vector<ShownMessage> shown;
};

class RecordingShell : public platform::Shell {
public:
    void openFolder(const QString& path) override { opened << path; }
    void openWebAddress(const QString& url) override { opened << url; }
    QStringList opened;
};

class UnusedDialogs : public platform::FileDialogs, public platform::FolderPicker, public platform::EventPump {
public:
    // Any attempt to show the open dialog throws; browsing for a folder returns an empty string.
    void showOpen(platform::CommonDialogState&) override { throw Failure(5, "no dialog in this test"); }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    void processPendingEvents() override {}
};

class CountingEditor : public platform::EditorApplication {
public:
    // `quits` refers to a counter owned by the caller (here the factory), which must outlive this
    // editor.
    explicit CountingEditor(int& quits, bool quitFails) : quits_(quits), quitFails_(quitFails) {}
    platform::EditorPreferences& preferences() override { throw Failure(5, "unused"); }
    platform::DialogMode displayDialogs() const override { return platform::DialogMode::All; }
    void setDisplayDialogs(platform::DialogMode) override {}
    platform::DocumentHandle open(const std::string&) override { throw Failure(5, "unused"); }
    void setActiveDocument(const platform::DocumentHandle&) override {}
    void quit() override {
        // The count rises before any throw, so a failed quit is still counted.
        ++quits_;
        if (quitFails_) throw Failure(1000, "quit failed");
    }

private:
    int& quits_;
    bool quitFails_;
};

class FakeEditorFactory : public platform::ImageEditorFactory {
public:
    std::unique_ptr<platform::EditorApplication> createApplication() override {
        // Counted even when creation then fails.
        ++created;
        if (!present) throw Failure(429, "ActiveX component can't create object");
        // `quitFails` is copied at creation, so changing it later affects only editors created
        // afterwards; `quits` is shared by reference.
        return std::make_unique<CountingEditor>(quits, quitFails);
    }
    bool present = true;
    bool quitFails = false;
    int created = 0;
    int quits = 0;
};

}  // namespace stampwell::testing
