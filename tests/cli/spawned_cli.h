#pragma once

// Runs stampwell-cli as a child of its own, so that its peak memory can be read back (wait4 reports
// the child's own, where getrusage(RUSAGE_CHILDREN) would mix in every earlier child), from a chosen
// current folder given as an open descriptor (which may be a removed folder), and with a deadline so
// that a run that hangs fails the test instead of holding it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace stampwell::testing {

struct SpawnedRun {
    bool finished = false;  // false: still running at the deadline, then killed
    int exitCode = -1;
    long peakRssKiB = 0;
    QString out;
    QString err;
};

inline QString readText(const QString& path) {
    QByteArray bytes;
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    ::close(fd);
    return QString::fromUtf8(bytes);
}

// `environment` entries ("NAME=value") are added to the test's own.
inline SpawnedRun spawnCli(const QStringList& arguments, int currentFolder = -1, const QStringList& environment = {},
                           std::chrono::seconds deadline = std::chrono::seconds(60)) {
    QTemporaryDir streams;
    const QByteArray outPath = streams.filePath("out").toLocal8Bit(), errPath = streams.filePath("err").toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (currentFolder >= 0) posix_spawn_file_actions_addfchdir_np(&actions, currentFolder);

    std::vector<QByteArray> texts{QByteArray(STAMPWELL_CLI)};
    for (const QString& argument : arguments) texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environmentTexts;
    for (char** entry = environ; *entry; ++entry) environmentTexts.emplace_back(*entry);
    for (const QString& entry : environment) environmentTexts.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    SpawnedRun run;
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.err = QStringLiteral("could not start: ") + QString::fromLocal8Bit(std::strerror(spawned));
        return run;
    }
    int status = 0;
    rusage usage{};
    const auto stopAt = std::chrono::steady_clock::now() + deadline;
    pid_t done = 0;
    while ((done = ::wait4(child, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < stopAt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
    } else {
        run.finished = WIFEXITED(status);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.peakRssKiB = usage.ru_maxrss;
    run.out = readText(streams.filePath("out"));
    run.err = readText(streams.filePath("err"));
    return run;
}

}  // namespace stampwell::testing
