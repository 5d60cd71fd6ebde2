#include "platform/clock.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<std::uint32_t (*)()> testTickSource{nullptr};

} // namespace

std::uint32_t tickCount() {
    if (const auto source = testTickSource.load(std::memory_order_relaxed))
        return source();
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

void setTestTickSource(std::uint32_t (*source)()) {
    testTickSource.store(source, std::memory_order_relaxed);
}
