#pragma once

#include <functional>
#include <string>

class ControlRegistry;
class SettingsStore;
class WindowWidgets;

// What the random text generator's controls do, and its options kept in the settings section
// "随机文本生成器". A job makes its groups on the user-interface thread, processing events between them, then
// fills the result box in pieces the same way; its button stops either.
class RandomTextGenerator {
public:
    RandomTextGenerator(ControlRegistry& controls, WindowWidgets& widgets, SettingsStore& settings)
        : controls_(controls), widgets_(widgets), settings_(settings) {}

    // The window was created: its options and sizes come back from the settings.
    void restoreOptions();
    // The window closes: its options go into the settings held in memory, and a running job ends at its next
    // group without touching the window again.
    void close();

    // "生成随机数字字母" and "生成随机汉字": start a job, or ask the running one to stop.
    void generateAlphanumeric();
    void generateHanzi();
    // "复制结果".
    void copyResult();

    bool isRunning() const { return running_; }
    bool isClosed() const { return closed_; }

private:
    // The job's button, its idle caption, the button it disables, and how it makes a group of a length.
    struct Job {
        const std::string& button;
        const std::string& idleCaption;
        const std::string& otherButton;
        std::function<std::string(int)> makeGroup;
    };

    void runOrStop(const Job& job);
    void run(const Job& job);
    void showResult(const std::string& result);
    std::string text(const std::string& name) const;
    int hanziTable() const;

    ControlRegistry& controls_;
    WindowWidgets& widgets_;
    SettingsStore& settings_;
    bool stopRequested_ = false;
    bool running_ = false;
    bool closed_ = false;
};
