/*
 * Prints one memory snapshot, at the first frame once the process has reached the requested age.
 * It sets the renderer's own count of pixel bytes beside the kernel's figures from /proc/self,
 * which shows how much of the resident memory is images. A /proc file or key that can't be found
 * counts as 0.
 */
#include "app/desktop/MemoryReport.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/backend/sdl/SdlRunner.h"

namespace {

// "Key:   123 kB" lines of a /proc file, by key.
std::map<std::string, long> procKilobytes(const char* path) {
    std::map<std::string, long> out;
    std::ifstream in(path);
    std::string key;
    long value = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // "VmRSS: 5120 kB" stores 5120 under "VmRSS"; a line whose second word is not a number is
        // left out.
        if (fields >> key >> value && !key.empty() && key.back() == ':') out[key.substr(0, key.size() - 1)] = value;
    }
    return out;
}

// The shared-memory image the frame is shown through, from the maps that
// name a System V segment.
long sharedImageKilobytes() {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool inSegment = false;
    long total = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first)) continue;
        // A map's header starts with its address range; its figures with "Key:".
        if (first.back() != ':') {
            // Holds until the next header, so the figures that follow are credited to the right
            // map.
            inSegment = line.find("/SYSV") != std::string::npos;
        } else if (inSegment && line.rfind("Rss:", 0) == 0) {
            // stol skips the padding and stops at the unit: "Rss:   2048 kB" adds 2048.
            total += std::stol(line.substr(4));
        }
    }
    return total;
}

double kib(size_t bytes) {
    return static_cast<double>(bytes) / 1024;
}

}  // namespace

void MemoryReport::afterFrame() {
    // The age is in milliseconds and the setting in seconds: with 5, frames before 5000 ms return
    // here.
    if (m_done || m_origin.msSinceExec(std::chrono::steady_clock::now()) < m_seconds * 1000) return;
    m_done = true;
    print();
}

void MemoryReport::print() const {
    const auto use = m_runner.renderer().memoryUse();
    std::printf("memory: %.1f s after exec, output %d x %d\n", m_seconds, m_runner.renderer().outputWidth(),
                m_runner.renderer().outputHeight());
    std::printf(
        "memory: pixels decoded=%.0f copies=%.0f stretched=%.0f text=%.0f whole-textures=%.0f frame=%.0f "
        "kept-frame=%.0f (KiB)\n",
        kib(use.decoded), kib(use.copies), kib(use.stretched), kib(use.text), kib(use.wholeTextures), kib(use.frame),
        kib(use.keptFrame));
    std::istringstream images(m_runner.renderer().describeImages());
    for (std::string line; std::getline(images, line);) std::printf("memory: image %s\n", line.c_str());
    const auto status = procKilobytes("/proc/self/status");
    const auto rollup = procKilobytes("/proc/self/smaps_rollup");
    const auto at = [](const std::map<std::string, long>& m, const char* k) {
        auto it = m.find(k);
        return it == m.end() ? 0L : it->second;
    };
    // Files is printed as the remainder: 90000 resident, 50000 anonymous and 8000 shared leave
    // 32000. The /proc files are read one after another, so the figures are not from exactly one
    // instant.
    const long rss = at(status, "VmRSS"), anon = at(rollup, "Anonymous"), shared = sharedImageKilobytes();
    std::printf("memory: VmRSS=%ld VmHWM=%ld Anonymous=%ld SharedImage=%ld Files=%ld (KiB)\n", rss, at(status, "VmHWM"),
                anon, shared, rss - anon - shared);
    std::fflush(stdout);
}
