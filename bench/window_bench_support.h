#pragma once

#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

// What the benchmarks of the real windows share: the offscreen application, a meter of its responsiveness
// and the memory figures of /proc/self/status.

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* made = new QApplication(argc, argv);
        installQtPlatform();
        return made;
    }();
    return *instance;
}

// A memory figure of /proc/self/status ("VmRSS:", "VmHWM:"), in MB.
inline double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024;
    return 0;
}

inline double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

// The peak resident memory since the last reset, in MB; the kernel resets it on "5" in clear_refs.
inline double peakResidentMegabytes() {
    return statusMegabytes("VmHWM:");
}

inline void resetPeakResident() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The longest gap between two ticks of a timer on the user-interface thread while it is alive.
class TickGapMeter {
public:
    TickGapMeter() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(5);
    }
    double longestGapMs() {
        tick();
        return longest_.count();
    }

private:
    void tick() {
        const auto now = std::chrono::steady_clock::now();
        longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_));
        last_ = now;
    }
    QTimer timer_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::milli> longest_{0};
};
