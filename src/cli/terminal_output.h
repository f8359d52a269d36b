#pragma once

// What the command-line run prints: check messages and failure reports on standard error, the
// closing message on standard output, and a progress bar on standard error when it is a terminal.

#include "job/run_observer.h"
#include "kernel/trap.h"
#include "platform/image_editor.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace stampwell::cli {

// Message texts use carriage returns for line breaks, as the window's boxes do; a terminal wants
// line feeds.
QString forTerminal(const QString& text);

class ProgressLine {
public:
    ProgressLine(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}
    // `done` of `total` documents ended; `current` is the document being worked on.
    void show(int done, int total, const QString& current);
    void clear();
    bool enabled() const { return enabled_; }

private:
    std::FILE* stream_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Failure reports, messages and progress of a run; the editor's notices too, each said once a run
// however many workers or documents give it.
class TerminalObserver : public job::RunObserver, public kernel::FailureReporter, public platform::EditorNotices {
public:
    TerminalObserver(ProgressLine& progress, int total, bool quiet)
        : progress_(progress), total_(total), quiet_(quiet) {}

    void showMessage(job::MessageKind kind, const QString& text) override;
    void reportFailure(const Failure& failure, const QString& location, int line) override;
    void report(const Failure& failure, const QString& location, int line) override {
        reportFailure(failure, location, line);
    }
    void setProgress(double percent, const QString& text) override;
    void setPointer(platform::PointerKind) override {}
    void letPendingEventsRun() override {}

    // Shown by a run with several workers, which does not report per-entry progress itself.
    void showCommitted(int done, const QString& current);

    void notice(const std::string& text) override;

    int reportCount() const { return reports_; }

private:
    void print(std::FILE* stream, const QString& text);

    ProgressLine& progress_;
    int total_;
    bool quiet_;
    int started_ = 0;
    int reports_ = 0;
    std::set<std::string> noticesGiven_;
    std::recursive_mutex mutex_;
};

}  // namespace stampwell::cli
