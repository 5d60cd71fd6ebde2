#include "platform/event_pump.h"
#include "platform/thread_handle.h"
#include "platform/window_thread.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(QtPlatform, PumpProcessesPendingEvents) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!fired && std::chrono::steady_clock::now() < deadline) {
        pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(fired);
}

// Sleeping and pumping once afterwards would serve one of the worker's calls per wait.
TEST(QtPlatform, AWaitServesAWorkersCallsAsTheyCome) {
    int served = 0;
    const ThreadHandle worker = ThreadHandle::start([&] {
        for (int i = 0; i < 50; ++i)
            runOnUiThread([&] { ++served; });
    });
    waitHandlingEvents(200);
    EXPECT_EQ(served, 50);
    worker.join();
}
