/*
 * Every class here implements one platform or kernel service with no user interaction, so the
 * folder scan can run without a window. The state a class keeps sits in public fields. The
 * picker's folder is set before the run, and the benchmark reads the counters and reports
 * afterwards.
 */
#pragma once

// The outside world of "Add All File(s) In Folder" with nobody at the window: the picker answers
// with one folder, the pointer and the event pump only count, any failure report is kept.

#include "kernel/failure.h"
#include "kernel/services.h"

#include <QHash>
#include <vector>

namespace stampwell::bench {

class MemorySettings : public platform::SettingsStore {
public:
    // An unknown key reads as no value at all, since nothing is stored in advance.
    std::optional<QString> value(const QString& a, const QString& s, const QString& k) override {
        const auto found = values_.find(a + '/' + s + '/' + k);
        return found == values_.end() ? std::nullopt : std::optional<QString>(*found);
    }
    void setValue(const QString& a, const QString& s, const QString& k, const QString& text) override {
        // QHash::insert replaces any earlier value under the same key.
        values_.insert(a + '/' + s + '/' + k, text);
    }

private:
    QHash<QString, QString> values_;
};

class SilentMessages : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const QString&, const QString&, platform::MessageButtons,
                                 platform::MessageIcon) override {
        // Every question is answered No, without showing anything.
        return platform::MessageAnswer::No;
    }
};

class NoFileDialogs : public platform::FileDialogs {
public:
    // No file is ever chosen: the dialog comes back with an empty file name.
    void showOpen(platform::CommonDialogState& dialog) override { dialog.fileName.clear(); }
};

class FixedFolderPicker : public platform::FolderPicker {
public:
    // Returns whatever folder was set, which is empty until the caller assigns it.
    QString browseForFolder(const QString&, const QString&) override { return folder; }
    QString folder;
};

class NoShell : public platform::Shell {
public:
    void openFolder(const QString&) override {}
    void openWebAddress(const QString&) override {}
};

class CountingPointer : public platform::WindowPointer {
public:
    // The pointer only remembers the last kind set. Nothing is displayed.
    platform::PointerKind pointer() const override { return kind; }
    void setPointer(platform::PointerKind newKind) override { kind = newKind; }
    platform::PointerKind kind = platform::PointerKind::Default;
};

class CountingEventPump : public platform::EventPump {
public:
    // Counts the calls, which the benchmark reports as event points.
    void processPendingEvents() override { ++count; }
    long long count = 0;
};

class NoEditor : public platform::ImageEditorFactory {
public:
    std::unique_ptr<platform::EditorApplication> createApplication() override {
        // Any attempt to start an editor fails with a Failure.
        throw Failure(429, "No editor in the benchmark");
    }
};

class KeptReports : public kernel::FailureReporter {
public:
    // Only the description is kept. The other arguments are dropped.
    void report(const Failure& failure, const QString&, int) override { descriptions.push_back(failure.description()); }
    std::vector<std::string> descriptions;
};

}  // namespace stampwell::bench
