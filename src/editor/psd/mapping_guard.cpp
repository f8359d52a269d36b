#include "editor/psd/mapping_guard.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace stampwell::psd {

namespace {

// A fixed table, because the signal handler may neither allocate nor lock. A slot is free while
// its end is 0.
struct GuardedRange {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> shrank{false};
};

constexpr int slotCount = 1024;
GuardedRange ranges[slotCount];
std::mutex claiming;
struct sigaction previousAction;

void passOn(int signal, siginfo_t* info, void* context) {
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // Not a fault of a guarded mapping: the faulting read runs again and ends the process as usual.
    ::signal(SIGBUS, SIG_DFL);
}

// mmap is a plain system call on Linux and safe here, although POSIX does not list it.
void onBusError(int signal, siginfo_t* info, void* context) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardedRange& range : ranges) {
        if (address < range.begin.load() || address >= range.end.load()) continue;
        const uintptr_t page = address & ~uintptr_t(::sysconf(_SC_PAGESIZE) - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), static_cast<size_t>(::sysconf(_SC_PAGESIZE)), PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        range.shrank.store(true);
        return;
    }
    passOn(signal, info, context);
}

void installHandlerOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

}  // namespace

MappingGuard::MappingGuard(const uint8_t* begin, size_t length) {
    installHandlerOnce();
    std::lock_guard lock(claiming);
    for (int i = 0; i < slotCount; ++i) {
        if (ranges[i].end.load() != 0) continue;
        ranges[i].shrank.store(false);
        ranges[i].begin.store(reinterpret_cast<uintptr_t>(begin));
        ranges[i].end.store(reinterpret_cast<uintptr_t>(begin) + length);
        slot_ = i;
        return;
    }
    throw std::runtime_error("too many documents are open at once");
}

MappingGuard::~MappingGuard() {
    std::lock_guard lock(claiming);
    ranges[slot_].begin.store(0);
    ranges[slot_].end.store(0);
}

bool MappingGuard::shrank() const { return ranges[slot_].shrank.load(); }

}  // namespace stampwell::psd
