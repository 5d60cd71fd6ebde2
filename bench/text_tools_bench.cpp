#include "foundation/random/character_tables.h"
#include "platform/event_pump.h"
#include "settings/settings_store.h"
#include "tools/pinyin_conversion.h"
#include "tools/random_text_window.h"
#include "ui_random_text_window.h"
#include "window_bench_support.h"

#include <benchmark/benchmark.h>

#include <string>

// The pinyin converter and the random text generator at the sizes a user meets at worst:
//   BM_ConvertToPinyin: 1 MiB of Chinese text in lines of 40 characters, converted as the window converts
//     it (each character followed by the event pump of the user-interface thread).
//   BM_RandomTextWindow: the window's digits-and-letters job making 100,000 groups of 3 to 5 characters;
//     max_ui_gap_ms is the longest gap between two ticks of a 5 ms timer during the job, showing of the
//     result included.

namespace {

std::string chineseText(std::size_t bytes) {
    const std::string& table = commonCharacters();
    std::string text;
    text.reserve(bytes + 2);
    for (std::size_t at = 0; text.size() < bytes; at = (at + 2) % table.size()) {
        text.append(table, at, 2);
        if (text.size() % 82 == 80)
            text += "\r\n";
    }
    return text;
}

void BM_ConvertToPinyin(benchmark::State& state) {
    application();
    const std::string text = chineseText(1 << 20);
    for (auto _ : state) {
        std::optional<std::string> pinyin = convertToPinyin(text, PinyinEachCapital, false, " ", [] {
            pumpEvents();
            return true;
        });
        benchmark::DoNotOptimize(pinyin);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ConvertToPinyin)->Unit(benchmark::kMillisecond);

void BM_RandomTextWindow(benchmark::State& state) {
    application();
    QWidget owner;
    SettingsStore settings;
    double longestGap = 0;
    for (auto _ : state) {
        RandomTextWindow window(owner, settings);
        window.form().编辑框组数->setText("100000");
        TickGapMeter meter;
        window.form().按钮生成数母->click();
        longestGap = std::max(longestGap, meter.longestGapMs());
        benchmark::DoNotOptimize(window.form().编辑框结果->document()->characterCount());
    }
    state.counters["max_ui_gap_ms"] = longestGap;
}
BENCHMARK(BM_RandomTextWindow)->Unit(benchmark::kMillisecond);

} // namespace
