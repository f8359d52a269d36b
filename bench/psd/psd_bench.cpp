// Time to open a document, add a 400x150 layer at its bottom-right corner and save it, beside
// `cp` of the same file (warm cache), and the peak memory of doing so, for generated documents.
//   psd_bench [folder]           generate, measure, print a table, delete the documents
//   psd_bench stamp IN OUT PEAK   (internal) one stamping in a child; writes its peak memory to PEAK
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "document_generator.h"
#include "editor/psd/document.h"

extern char** environ;

using namespace stampwell::psd;
using Clock = std::chrono::steady_clock;

namespace {

NewLayer watermark(const Document& doc) {
    NewLayer layer;
    layer.name = "Watermark";
    layer.bottom = int32_t(doc.height()) - 20;
    layer.right = int32_t(doc.width()) - 20;
    layer.top = layer.bottom - 150;
    layer.left = layer.right - 400;
    const size_t bytes = doc.depth() / 8;
    for (int id = -1; id < doc.colorChannelCount(); ++id) {
        ChannelPlane plane{int16_t(id), 400, 150, std::vector<uint8_t>(400 * 150 * bytes)};
        for (size_t i = 0; i < plane.samples.size(); ++i) plane.samples[i] = uint8_t(i * 7 + id * 50);
        layer.channels.push_back(std::move(plane));
    }
    return layer;
}

// The high-water mark of this process image alone: ru_maxrss would also count the parent's
// memory, which Linux carries across exec.
long peakKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    if (f) std::fclose(f);
    return kib;
}

int stamp(const char* in, const char* out, const char* report) {
    try {
        auto doc = Document::open(in);
        doc->addLayer(watermark(*doc), doc->layers().size());
        const int fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return 1;
        doc->writeTo(fd);
        ::close(fd);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::FILE* f = std::fopen(report, "w");
    if (!f) return 1;
    std::fprintf(f, "%ld\n", peakKiB());
    std::fclose(f);
    return 0;
}

struct Run {
    double seconds = 0;     // wall clock
    double cpuSeconds = 0;  // user + system: less disturbed by other load on the machine
    int status = -1;
};

Run runChild(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Best of five, cp and stamping interleaved so both see the same load, after a warm-up so the
// page cache holds the input. Destinations are removed (and the disk synced) before each run: both
// commands then create a new file (replacing an existing one costs extra on ext4, which flushes a
// file renamed or truncated over another).
std::pair<Run, Run> bestOf(const std::vector<std::string>& first, const std::filesystem::path& firstOut,
                           const std::vector<std::string>& second, const std::filesystem::path& secondOut) {
    runChild(first);
    runChild(second);
    Run a, b;
    a.seconds = b.seconds = 1e9;
    for (int i = 0; i < 5; ++i)
        for (int which = 0; which < 2; ++which) {
            std::filesystem::remove(which ? secondOut : firstOut);
            ::sync();
            Run r = runChild(which ? second : first);
            Run& best = which ? b : a;
            if (r.status != 0) best.status = r.status;
            if (r.status == 0 && r.seconds < best.seconds) {
                double cpu = i == 0 ? r.cpuSeconds : std::min(best.cpuSeconds, r.cpuSeconds);
                best = r;
                best.cpuSeconds = cpu;
            } else if (r.status == 0) {
                best.cpuSeconds = std::min(best.cpuSeconds, r.cpuSeconds);
            }
        }
    return {a, b};
}

std::string self() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return std::string(buffer, size_t(n > 0 ? n : 0));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "stamp") == 0) return stamp(argv[2], argv[3], argv[4]);
    std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "stampwell-psd-bench";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        bench::GeneratedDocument spec;
    };
    const Case cases[] = {
        {"RGB 8-bit PSD", {false, 8, 3000, 1600, 8}},
        {"RGB 8-bit PSD, twice as large", {false, 8, 4200, 2300, 8}},
        {"RGB 16-bit PSD (Lr16)", {false, 16, 1500, 1100, 8}},
        {"RGB 16-bit PSD, twice as large", {false, 16, 2100, 1600, 8}},
        {"RGB 8-bit PSB", {true, 8, 3000, 1600, 8}},
    };
    std::printf("%-32s %8s %8s %8s %6s %9s %9s %6s %9s\n", "document", "MB", "cp s", "stamp s", "ratio", "cp cpu s",
                "stamp cpu", "ratio", "peak MiB");
    int failures = 0;
    for (const Case& c : cases) {
        auto in = folder / (std::string("in") + (c.spec.psb ? ".psb" : ".psd"));
        auto copy = folder / "copy.psd";
        auto out = folder / "out.psd";
        bench::generateDocument(c.spec, in);
        double mb = std::filesystem::file_size(in) / 1e6;
        auto peakFile = folder / "peak";
        auto [cp, st] = bestOf({"/bin/cp", in.string(), copy.string()}, copy,
                               {self(), "stamp", in.string(), out.string(), peakFile.string()}, out);
        long peak = -1;
        if (std::FILE* f = std::fopen(peakFile.c_str(), "r")) {
            if (std::fscanf(f, "%ld", &peak) != 1) peak = -1;
            std::fclose(f);
        }
        std::filesystem::remove(peakFile);
        if (cp.status != 0 || st.status != 0) ++failures;
        std::printf("%-32s %8.1f %8.3f %8.3f %6.2f %9.3f %9.3f %6.2f %9.1f\n", c.name, mb, cp.seconds, st.seconds,
                    st.seconds / cp.seconds, cp.cpuSeconds, st.cpuSeconds, st.cpuSeconds / cp.cpuSeconds,
                    peak / 1024.0);
        std::filesystem::remove(in);
        std::filesystem::remove(copy);
        std::filesystem::remove(out);
    }
    std::filesystem::remove(folder);
    return failures ? 1 : 0;
}
