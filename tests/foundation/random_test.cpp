#include "foundation/random/character_tables.h"
#include "foundation/random/random_picker.h"
#include "foundation/random/random_source.h"
#include "foundation/random/random_text.h"
#include "foundation/text/text_primitives.h"
#include "platform/clock.h"
#include "platform/gbk_literal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cctype>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace {

// The generator as it must stay, so that a seeded sequence can be checked.
class ReferenceGenerator {
public:
    explicit ReferenceGenerator(std::uint32_t seed) : state_(seed) {}
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    std::uint32_t state_;
};

TEST(RandomSource, SpansUpTo32768ValuesFollowTheGeneratorExactly) {
    struct Case {
        int lo, hi, a, span;
    };
    const Case cases[] = {
        {0, 32767, 0, 32767},     {1, 6, 1, 5},     {9, 0, 0, 9}, {-4, 10, 0, 10}, {10, -4, 0, 10},
        {100, 32867, 100, 32767}, {0, 255, 0, 255}, {7, 8, 7, 1},
    };
    seedRandom(12345);
    ReferenceGenerator reference(12345);
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(randomInRange(c.lo, c.hi), c.a + reference.next() % (c.span + 1))
                << c.lo << ".." << c.hi;
}

TEST(RandomSource, EqualBoundsGiveTheBoundWithoutAdvancing) {
    seedRandom(99);
    ReferenceGenerator reference(99);
    EXPECT_EQ(randomInRange(5, 5), 5);
    EXPECT_EQ(randomInRange(-4, -1), 0);
    EXPECT_EQ(randomInRange(0, 0), 0);
    EXPECT_EQ(randomInRange(0, 32767), reference.next());
}

TEST(RandomSource, BoundsInEitherOrderCoverTheRange) {
    seedRandomFromClock();
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int value = randomInRange(9, 0);
        ASSERT_TRUE(value >= 0 && value <= 9) << value;
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST(RandomSource, WideSpansReachTheirWholeRange) {
    seedRandom(2024);
    int buckets[4] = {};
    for (int i = 0; i < 40000; ++i) {
        const int value = randomInRange(0, 39999);
        ASSERT_TRUE(value >= 0 && value <= 39999) << value;
        ++buckets[value / 10000];
    }
    for (int count : buckets)
        EXPECT_TRUE(count > 9000 && count < 11000) << count << " of 40000 in a quarter of the range";

    const int widest = std::numeric_limits<int>::max();
    int highest = 0;
    for (int i = 0; i < 200; ++i) {
        const int value = randomInRange(1, widest);
        ASSERT_GE(value, 1);
        highest = std::max(highest, value);
    }
    EXPECT_GT(highest, 1 << 30) << "values beyond two outputs' reach come out";
}

TEST(RandomSource, ClockSeedingAddsTheOffsetAndMovesIt) {
    const std::uint32_t offsetBefore = seedOffset.load();
    const std::uint32_t ticksBefore = tickCount();
    seedRandomFromClock();
    const std::uint32_t ticksAfter = tickCount();
    const int firstOutput = randomInRange(0, 32767);
    const std::uint32_t step = seedOffset.load() - offsetBefore;
    ASSERT_TRUE(step >= 100 && step <= 355) << step;

    bool explained = false;
    for (std::uint32_t ticks = ticksBefore; ticks != ticksAfter + 1; ++ticks) {
        const std::uint32_t seed = ticks + offsetBefore;
        explained |= (seed & 0xFF) + 100 == step && ReferenceGenerator(seed).next() == firstOutput;
    }
    EXPECT_TRUE(explained) << "seed = ticks + offset, and the offset moved by (seed & 0xFF) + 100";
}

TEST(RandomSource, EachThreadKeepsItsOwnState) {
    seedRandom(7);
    ReferenceGenerator reference(7);
    EXPECT_EQ(randomInRange(0, 32767), reference.next());
    std::thread other([] {
        seedRandom(1234);
        for (int i = 0; i < 100; ++i)
            randomInRange(0, 32767);
    });
    other.join();
    EXPECT_EQ(randomInRange(0, 32767), reference.next());
}

TEST(RandomSource, ConcurrentClockSeedingLosesNoOffsetStep) {
    constexpr int threads = 8;
    constexpr int seedings = 2000;
    const std::uint32_t before = seedOffset.load();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < seedings; ++i)
                seedRandomFromClock();
        });
    for (auto& worker : workers)
        worker.join();
    const std::uint32_t moved = seedOffset.load() - before;
    EXPECT_GE(moved, 100u * threads * seedings);
    EXPECT_LE(moved, 355u * threads * seedings);
}

// Two workers started within one millisecond, each reseeding later within one millisecond again, as every
// article step does.
TEST(RandomSource, ThreadsSeedingAtTheSameClockValueDrawDifferentSequences) {
    setTestTickSource([]() -> std::uint32_t { return 5000; });
    constexpr int threads = 2;
    std::vector<std::vector<int>> sequences(threads * 2);
    std::barrier together(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int seeding = 0; seeding < 2; ++seeding) {
                together.arrive_and_wait();
                seedRandomFromClock();
                for (int i = 0; i < 16; ++i)
                    sequences[seeding * threads + t].push_back(randomInRange(0, 32767));
            }
        });
    for (auto& worker : workers)
        worker.join();
    setTestTickSource(nullptr);
    const std::set<std::vector<int>> distinct(sequences.begin(), sequences.end());
    EXPECT_EQ(distinct.size(), sequences.size());
}

std::multiset<int> drawMany(RandomPicker& picker, int times, int from, int to) {
    std::multiset<int> drawn;
    for (int i = 0; i < times; ++i)
        drawn.insert(picker.draw(from, to));
    return drawn;
}

std::multiset<int> numbers(int from, int to) {
    std::multiset<int> all;
    for (int n = from; n <= to; ++n)
        all.insert(n);
    return all;
}

TEST(RandomPicker, EachCycleHandsOutEveryNumberOnce) {
    struct Case {
        int from, to, lowest, highest;
    };
    const Case cases[] = {{1, 1, 1, 1},   {1, 2, 1, 2}, {1, 3, 1, 3},
                          {-2, 0, -2, 0}, {3, 1, 1, 3}, {0, 99, 0, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        RandomPicker picker;
        initRandomPicker(picker);
        const int size = c.highest - c.lowest + 1;
        for (int cycle = 0; cycle < 3; ++cycle)
            EXPECT_EQ(drawMany(picker, size, c.from, c.to), numbers(c.lowest, c.highest));
    }
}

TEST(RandomPicker, RangeIsReadOnlyWhenACycleStarts) {
    RandomPicker picker;
    initRandomPicker(picker);
    const int first = picker.draw(1, 5);
    initRandomPicker(picker); // seeds only; the cycle goes on
    std::multiset<int> rest = drawMany(picker, 4, 1, 2);
    rest.insert(first);
    EXPECT_EQ(rest, numbers(1, 5));

    picker.draw(1, 5);
    picker.reset();
    for (int i = 0; i < 20; ++i) {
        const int value = picker.draw(1, 2);
        EXPECT_TRUE(value == 1 || value == 2) << value;
    }
}

TEST(RandomPicker, CopyDrawsTheSameRemainderIndependently) {
    RandomPicker picker;
    initRandomPicker(picker);
    const std::multiset<int> taken = drawMany(picker, 3, 1, 10);
    RandomPicker copy = picker;

    std::multiset<int> expected = numbers(1, 10);
    for (int n : taken)
        expected.erase(n);
    EXPECT_EQ(drawMany(copy, 7, 1, 10), expected);
    EXPECT_EQ(drawMany(picker, 7, 1, 10), expected);
}

TEST(RandomPicker, LargeBagHandsOutItsLastPositionsEarly) {
    RandomPicker picker;
    initRandomPicker(picker);
    const std::multiset<int> drawn = drawMany(picker, 1000, 1, 40000);
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
    EXPECT_GE(*drawn.begin(), 1);
    EXPECT_LE(*drawn.rbegin(), 40000);
    // Only the first 32,768 positions reachable would cap these 1000 draws at 33,767.
    EXPECT_GT(*drawn.rbegin(), 34000);
}

std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i))
        out.push_back(text.substr(i, characterLength(text, i)));
    return out;
}

bool startsCharacterOf(const std::string& pool, const std::string& character) {
    for (std::size_t i = 0; i + 1 < pool.size(); i += 2)
        if (pool.compare(i, 2, character) == 0)
            return true;
    return false;
}

TEST(RandomText, DefaultsToEightCharactersOfEveryKind) {
    const std::string pool = frequentCharacters() + commonCharacters();
    std::set<char> kinds;
    for (int call = 0; call < 100; ++call) {
        const auto text = characters(randomText());
        ASSERT_EQ(text.size(), 8u);
        for (const auto& c : text) {
            const unsigned char first = static_cast<unsigned char>(c[0]);
            if (c.size() == 2) {
                EXPECT_TRUE(startsCharacterOf(pool, c)) << toHex(c);
                kinds.insert('C');
            } else if (std::isdigit(first)) {
                kinds.insert('0');
            } else if (std::islower(first)) {
                kinds.insert('a');
            } else {
                EXPECT_TRUE(std::isupper(first)) << toHex(c);
                kinds.insert('A');
            }
        }
    }
    EXPECT_EQ(kinds.size(), 4u);
}

TEST(RandomText, CountBelowOneMeansEight) {
    EXPECT_EQ(characters(randomText(0)).size(), 8u);
    EXPECT_EQ(characters(randomText(-3)).size(), 8u);
    const std::string ascii = randomText(12, false, false, false, false, false, true);
    EXPECT_EQ(ascii.size(), 12u);
    for (char c : ascii)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << ascii;
}

TEST(RandomText, EmptyWhenNoKindIsLeft) {
    EXPECT_EQ(randomText(5, false, false, true, true, true, true), "");
    EXPECT_EQ(randomText(4, false, false, true, true, true, false, CustomTable), "") << "empty custom pool";
    EXPECT_EQ(randomText(4, false, false, true, true, true, false, CustomTable, "x"), "")
        << "one byte read two at a time holds no character";
}

TEST(RandomText, DrawsFromTheChosenTables) {
    const std::string surnames = randomText(5, false, false, true, true, true, false, SurnameTable);
    ASSERT_EQ(surnames.size(), 10u);
    for (const auto& c : characters(surnames))
        EXPECT_TRUE(startsCharacterOf(surnameCharacters(), c)) << toHex(c);

    const std::string custom = GBK("甲乙");
    for (const auto& c :
         characters(randomText(30, false, false, true, true, true, false, CustomTable, custom)))
        EXPECT_TRUE(c == GBK("甲") || c == GBK("乙")) << toHex(c);

    const std::string bytes = randomText(30, false, false, true, true, true, false, CustomTableBytes, "xyz");
    ASSERT_EQ(bytes.size(), 30u);
    EXPECT_EQ(bytes.find_first_not_of("xyz"), std::string::npos) << bytes;
}

TEST(RandomText, FullWidthAndTraditionalForms) {
    struct Case {
        const char* pool;
        const char* hex;
    };
    const Case cases[] = {{"a", "A3 E1"}, {"7", "A3 B7"}, {"Z", "A3 DA"}, {" ", "A1 A1"},
                          {"~", "A1 AB"}, {"!", "A3 A1"}, {"}", "A3 FD"}};
    for (const auto& c : cases)
        EXPECT_EQ(toHex(randomText(1, true, false, true, true, true, false, CustomTableBytes, c.pool)), c.hex)
            << c.pool;

    const std::string wide = randomText(50, true, false, false, false, false, true);
    ASSERT_EQ(wide.size(), 100u);
    for (std::size_t i = 0; i < wide.size(); i += 2)
        EXPECT_EQ(static_cast<unsigned char>(wide[i]), 0xA3) << toHex(wide);

    EXPECT_EQ(randomText(2, true, true, true, true, true, false, CustomTable, GBK("国")), GBK("國國"));
    // A two-byte draw of the euro sign and a letter is two characters, and the letter is widened.
    const std::string euroAndLetter = hexBytes("80 61");
    EXPECT_EQ(toHex(randomText(1, true, false, true, true, true, false, CustomTable, euroAndLetter)),
              "80 A3 E1");
}

TEST(IsBitSet, TestsTheMaskBits) {
    EXPECT_TRUE(isBitSet(48, 16));
    EXPECT_FALSE(isBitSet(48, 8));
    EXPECT_FALSE(isBitSet(0, 0));
    EXPECT_TRUE(isBitSet(-1, 1));
}

} // namespace
