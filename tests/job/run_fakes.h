/*
 * Provides two test doubles for a run: a file system whose only contents are the paths placed in
 * its files and folders sets, and an observer. The observer keeps every message, failure report,
 * progress step and pointer change in public vectors for later assertions. Its onEvents hook lets
 * a test act at each point where the run would let the window handle input.
 */
#pragma once

// A file system of named paths and an observer that records what a run shows.

#include "job/run_observer.h"
#include "platform/file_system.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace stampwell::testing {

class FakeFileSystem : public platform::FileSystem {
public:
    QSet<QString> files;
    QSet<QString> folders;

    // Folders are checked first, so a path in both sets reads as a directory; a path in neither
    // throws PathNotFound instead of returning a value.
    int attributes(const QString& path) override {
        if (folders.contains(path)) return platform::attribute::Directory;
        if (files.contains(path)) return platform::attribute::Archive;
        throw Failure(failure_number::PathNotFound, "Path not found");
    }
    bool pathExists(const QString& path) override { return files.contains(path) || folders.contains(path); }
    bool isFolder(const QString& path) override { return folders.contains(path); }
    // Only the exact text "/" counts as a root.
    bool isRootFolder(const QString& path) override { return path == "/"; }
    // Listings always come back empty, so only paths named directly can be found.
    QStringList listFiles(const QString&, const QString&) override { return {}; }
    QStringList listSubfolders(const QString&) override { return {}; }
    bool fileCanBeOpened(const QString& path) override { return files.contains(path); }
    std::optional<platform::FolderIdentity> folderIdentity(const QString&) override { return std::nullopt; }
};

struct ShownReport {
    int number;
    QString description;
    QString location;
    int line;
};

class RecordingObserver : public job::RunObserver {
public:
    std::vector<std::pair<job::MessageKind, QString>> messages;
    std::vector<ShownReport> reports;
    std::vector<std::pair<double, QString>> progress;
    std::vector<platform::PointerKind> pointers;
    int eventPoints = 0;
    std::function<void()> onEvents;  // runs at each event point, as a click would

    void showMessage(job::MessageKind kind, const QString& text) override { messages.emplace_back(kind, text); }
    void reportFailure(const Failure& failure, const QString& location, int line) override {
        reports.push_back({failure.number(), QString::fromStdString(failure.description()), location, line});
    }
    void setProgress(double percent, const QString& text) override { progress.emplace_back(percent, text); }
    void setPointer(platform::PointerKind kind) override { pointers.push_back(kind); }
    // The counter rises before onEvents runs, so the hook sees 1 at the first event point.
    void letPendingEventsRun() override {
        ++eventPoints;
        if (onEvents) onEvents();
    }

    std::vector<int> reportLines() const {
        std::vector<int> lines;
        for (const auto& report : reports) lines.push_back(report.line);
        return lines;
    }
};

}  // namespace stampwell::testing
