/*
 * Starts the built CLI, or the Python stamp checker, as a child process with an explicit argument
 * list. It feeds optional standard input and waits with a timeout, returning exit code and decoded
 * output in CliResult.
 */
#pragma once

// Runs stampwell-cli as a separate process with an argument list (never through a shell).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace stampwell::testing {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline CliResult runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
                            const QByteArray& input = {}) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    process.write(input);
    // Closing standard input lets a program reading a list from '-' see end of input instead of
    // waiting for more.
    process.closeWriteChannel();
    CliResult result;
    // On timeout or a crash the child is killed. exitCode stays -1, out stays empty, and err holds
    // the reason, so callers' exit-code checks fail with that text.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish normally: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

inline CliResult runCli(const QStringList& arguments, const QByteArray& input = {}) {
    return runProgram(QStringLiteral(STAMPWELL_CLI), arguments, 120000, input);
}

// The independent reader's verdict on stamped documents: one checker process for all of them.
inline CliResult checkStamped(const QString& watermark, int placement, const QStringList& sourceResultPairs) {
    // The checker receives the watermark, the placement as a number, then source and result paths
    // alternating. It gets a longer, 300000 ms, limit than the CLI.
    return runProgram(
        QStringLiteral(STAMPWELL_TEST_PYTHON),
        QStringList{QStringLiteral(STAMPWELL_STAMP_CHECKER), watermark, QString::number(placement)} + sourceResultPairs,
        300000);
}

}  // namespace stampwell::testing
