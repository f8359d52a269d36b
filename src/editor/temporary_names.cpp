#include "editor/temporary_names.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <unistd.h>

namespace stampwell::editor {

namespace {

// A slot is in use while its folder descriptor is not -1; the name is written before the
// descriptor is published, so the handler never sees half a name.
struct Slot {
    std::atomic<int> folderFd{-1};
    char name[kTemporaryNameLength + 1] = {};
};

constexpr int kSlotCount = 256;
Slot slots[kSlotCount];
std::mutex claiming;
struct sigaction previousInterrupt, previousTerminate;

void removeRegisteredFiles(int signal) {
    for (Slot& slot : slots) {
        const int fd = slot.folderFd.load();
        if (fd >= 0) ::unlinkat(fd, slot.name, 0);
    }
    ::sigaction(signal, signal == SIGINT ? &previousInterrupt : &previousTerminate, nullptr);
    ::raise(signal);
}

}  // namespace

std::string makeTemporaryName() {
    static std::mutex drawing;
    static std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t value = 0;
    {
        std::lock_guard lock(drawing);
        value = generator();
    }
    char name[kTemporaryNameLength + 1];
    std::snprintf(name, sizeof name, ".sw%012llx", static_cast<unsigned long long>(value & 0xFFFFFFFFFFFFull));
    return name;
}

void installTemporaryNameCleanup() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = removeRegisteredFiles;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        ::sigaction(SIGINT, nullptr, &previousInterrupt);
        ::sigaction(SIGTERM, nullptr, &previousTerminate);
        // A program that chose to ignore a signal keeps ignoring it.
        if (previousInterrupt.sa_handler != SIG_IGN) ::sigaction(SIGINT, &action, nullptr);
        if (previousTerminate.sa_handler != SIG_IGN) ::sigaction(SIGTERM, &action, nullptr);
    });
}

RegisteredTemporary::RegisteredTemporary(int folderFd, const std::string& name) {
    std::lock_guard lock(claiming);
    for (int i = 0; i < kSlotCount; ++i) {
        if (slots[i].folderFd.load() != -1) continue;
        std::memcpy(slots[i].name, name.c_str(), kTemporaryNameLength + 1);
        slots[i].folderFd.store(folderFd);
        slot_ = i;
        return;
    }
    // More saves at once than slots: this one goes unguarded rather than failing.
}

RegisteredTemporary::~RegisteredTemporary() { release(); }

void RegisteredTemporary::release() {
    if (slot_ < 0) return;
    std::lock_guard lock(claiming);
    slots[slot_].folderFd.store(-1);
    slot_ = -1;
}

}  // namespace stampwell::editor
