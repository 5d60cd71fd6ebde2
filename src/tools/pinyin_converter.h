#pragma once

#include <string>

class ControlRegistry;
class SettingsStore;
class WindowWidgets;

// What the pinyin converter's controls do, and its options kept in the settings section "汉字拼音转换器".
class PinyinConverter {
public:
    PinyinConverter(ControlRegistry& controls, WindowWidgets& widgets, SettingsStore& settings)
        : controls_(controls), widgets_(widgets), settings_(settings) {}

    // The window was created: its options come back from the settings.
    void restoreOptions();
    // The window closes: its options go into the settings held in memory (the file is written with the next
    // configuration save that has something to write), and a running conversion is abandoned.
    void close();

    // "保留空格" and "保留换行" count only while "清除非字母" is ticked.
    void applyOptionRule();
    // "转换拼音": the input to pinyin in the chosen case, cleaned when asked. The windows keep processing
    // events meanwhile, so the button is off until it is done and a second click does nothing.
    void convert();
    // "粘贴汉字": the clipboard's text (none: nothing) as the input.
    void pasteInput();
    // "复制结果".
    void copyResult();

    bool isConverting() const { return converting_; }
    bool isClosed() const { return closed_; }

private:
    int caseMode() const;
    std::string cleaned(std::string text) const;

    ControlRegistry& controls_;
    WindowWidgets& widgets_;
    SettingsStore& settings_;
    bool converting_ = false;
    bool closed_ = false;
};
