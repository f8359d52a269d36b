// The progress bar appears only when standard error is a terminal.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Runs the tool with standard error on a pseudo-terminal and returns what the terminal received.
QByteArray stderrOnTerminal(const QStringList& arguments, int& exitCode) {
    int master = -1;
    int slave = -1;
    // If no pseudo-terminal can be opened the result is empty, and the caller's content checks
    // fail.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
    QProcess process;
    process.setProgram(QStringLiteral(STAMPWELL_CLI));
    process.setArguments(arguments);
    // Runs in the child before exec, so only standard error goes to the terminal; standard output
    // stays a QProcess pipe.
    process.setChildProcessModifier([slave] { ::dup2(slave, STDERR_FILENO); });
    process.start();
    process.waitForFinished(120000);
    exitCode = process.exitCode();
    ::close(slave);
    QByteArray received;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    ::close(master);
    return received;
}

}  // namespace

// Each update carries the "] done/total" count, the file being processed and, after the first, the
// time left. The run ends by erasing the line with carriage return and clear-to-end. Under -q
// nothing reaches the terminal.
TEST(CliTerminal, ProgressBarWithFileAndTimeLeftThenCleared) {
    const QString program = QStringLiteral(STAMPWELL_PROGRAM_DIR);
    QTemporaryDir output;
    const QStringList common = {
        "-w", program + "/Watermark/watermark.psd", "-o", output.path(), "-j", "1", program + "/Samples"};
    int exitCode = -1;
    const QByteArray shown = stderrOnTerminal(common, exitCode);
    EXPECT_EQ(exitCode, 0);
    // The total counts the .psd files of the Samples folder, which is given as a single PATH and
    // walked.
    const QByteArray total = QByteArray::number(QDir(program + "/Samples").entryList({"*.psd"}, QDir::Files).size());
    EXPECT_TRUE(shown.contains("] 0/" + total + " Processing: ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("] 1/" + total + " ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(" left Processing: ")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\r\033[K")) << shown.toStdString();

    const QByteArray quiet = stderrOnTerminal(QStringList{"-q"} + common, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(quiet, "");
}
