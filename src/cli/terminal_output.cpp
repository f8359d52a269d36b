/*
 * Prints a command-line run to the terminal: a one-line progress bar redrawn in place, each
 * message and failure report on a line of its own, and each distinct editor notice once.
 * TerminalObserver serializes all of these behind one mutex so that parallel workers do not
 * interleave output. It clears the bar before printing any line; the bar returns on the next
 * progress call.
 */
#include "cli/terminal_output.h"

#include "app/application_error.h"
#include "job/file_name.h"

namespace stampwell::cli {

namespace {

constexpr int kBarWidth = 30;

QString duration(std::chrono::seconds seconds) {
    const auto total = seconds.count();
    // Minutes, then seconds padded to two digits: 125 seconds gives "2:05".
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString forTerminal(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

void ProgressLine::show(int done, int total, const QString& current) {
    if (!enabled_ || total <= 0) return;
    // Integer division rounds down: 7 of 20 gives 7 * 30 / 20 = 10 '#' and 20 '.'.
    const int filled = done * kBarWidth / total;
    QString line = QStringLiteral("[%1%2] %3/%4 ")
                       .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char('.')))
                       .arg(done)
                       .arg(total);
    if (done > 0) {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        // Remaining time is elapsed time times remaining documents over finished ones. Forty
        // seconds for 4 of 10 gives 40 * 6 / 4 = 60 seconds, shown as "1:00". The clock starts
        // when the ProgressLine is made.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(elapsed * (total - done) / done);
        line += duration(left) + QStringLiteral(" left ");
    }
    line += current.left(40);
    // "\r" returns to the start of the line and ESC [K erases it, so a shorter line leaves no tail
    // of the longer one.
    std::fprintf(stream_, "\r\033[K%s", line.toUtf8().constData());
    std::fflush(stream_);
    shown_ = true;
}

void ProgressLine::clear() {
    if (!shown_) return;
    std::fprintf(stream_, "\r\033[K");
    std::fflush(stream_);
    shown_ = false;
}

void TerminalObserver::print(std::FILE* stream, const QString& text) {
    progress_.clear();
    std::fprintf(stream, "%s\n", forTerminal(text).toUtf8().constData());
    std::fflush(stream);
}

// Check failures go to standard error even when quiet; other messages are silenced by quiet.
void TerminalObserver::showMessage(job::MessageKind kind, const QString& text) {
    std::lock_guard lock(mutex_);
    if (kind == job::MessageKind::CheckFailed) {
        print(stderr, text);
    } else if (!quiet_) {
        print(stdout, text);
    }
}

void TerminalObserver::reportFailure(const Failure& failure, const QString& location, int line) {
    std::lock_guard lock(mutex_);
    // main uses this count for the exit status, so every report counts even if the run saved all
    // documents.
    ++reports_;
    print(stderr, app::applicationErrorText(QString::fromStdString(failure.description()), location, line));
}

void TerminalObserver::notice(const std::string& text) {
    std::lock_guard lock(mutex_);
    // insert reports false for a text already in the set, so a repeated notice is dropped.
    if (!noticesGiven_.insert(text).second) return;
    print(stderr, QStringLiteral("stampwell-cli: note: ") + QString::fromStdString(text));
}

void TerminalObserver::setProgress(double percent, const QString& text) {
    std::lock_guard lock(mutex_);
    // The first call shows 0 of total. A later call with 0 percent only clears the bar, and any
    // other call shows the count so far and then adds one.
    if (percent == 0 && started_ > 0) {
        progress_.clear();
        return;
    }
    progress_.show(started_++, total_, text);
}

void TerminalObserver::showCommitted(int done, const QString& current) {
    std::lock_guard lock(mutex_);
    progress_.show(done, total_, current);
}

}  // namespace stampwell::cli
