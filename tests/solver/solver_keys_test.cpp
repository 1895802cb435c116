#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "solver/solver_layout.h"
#include "tests/solver/random_field.h"

namespace slidora::testing {
namespace {

struct KeyCase {
    const char* name;
    unsigned seed;
    int bottles, snowmen;
    bool ranked;  // the snowmen's places fit one number of at most 62 bits
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

// Every choice of snowmen's places, hero cell and items taken packs into a key that reads back
// as the same position, the snowmen's places ranked together where their number fits a word:
// the first and last choices, and random ones between.
TEST_P(Keys, EveryPositionReadsBackFromItsKey) {
    const KeyCase& c = GetParam();
    const GameState root =
        randomField(c.seed, {{tcBottle, c.bottles}, {tcSnowman, c.snowmen}, {tcKerosene, 1}, {tcStart, 1}});
    const solver::Layout layout(root);
    const std::vector<int>& stands = layout.stands();
    const auto k = static_cast<std::size_t>(layout.snowmenCount());
    ASSERT_EQ(k, static_cast<std::size_t>(c.snowmen));
    ASSERT_GE(stands.size(), k);
    // log2 of the number of choices, against a place's bits for each snowman.
    double choices = 0;
    for (std::size_t i = 0; i < k; ++i) choices += std::log2(double(stands.size() - i) / double(i + 1));
    const int placeBits = stands.size() > 1 ? static_cast<int>(std::ceil(std::log2(double(stands.size())))) : 0;
    const int snowmenBits = c.ranked ? static_cast<int>(std::ceil(choices - 1e-9)) : placeBits * c.snowmen;
    EXPECT_EQ(layout.keyBytes(), (solver::kCellBits + snowmenBits + layout.itemCount() + 7) / 8);
    EXPECT_EQ(c.ranked, choices < 62) << choices;

    std::mt19937 random(c.seed);
    std::vector<std::vector<int>> choicesTried = {
        std::vector<int>(stands.begin(), stands.begin() + static_cast<std::ptrdiff_t>(k)),
        std::vector<int>(stands.end() - static_cast<std::ptrdiff_t>(k), stands.end())};
    for (int n = 0; n < 400; ++n) {
        std::vector<int> pick;
        std::sample(stands.begin(), stands.end(), std::back_inserter(pick), k, random);
        choicesTried.push_back(pick);
    }
    std::vector<std::uint64_t> key(static_cast<std::size_t>(layout.words()));
    for (const std::vector<int>& snowmen : choicesTried) {
        solver::Position p;
        p.hero = static_cast<int>(random() % solver::kCells);
        p.snowmen = snowmen;
        p.taken.assign(static_cast<std::size_t>(layout.itemWords()), 0);
        for (int i = 0; i < layout.itemCount(); ++i)
            if (random() % 2) p.taken[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
        layout.pack(p, key.data());
        // Nothing beyond the bytes kept.
        for (std::size_t b = static_cast<std::size_t>(layout.keyBytes()); b < 8 * key.size(); ++b)
            ASSERT_EQ((key[b / 8] >> (8 * (b % 8))) & 0xffu, 0u) << b;
        const solver::Position back = layout.unpack(key.data());
        ASSERT_EQ(back.hero, p.hero);
        ASSERT_EQ(back.snowmen, p.snowmen);
        ASSERT_EQ(back.taken, p.taken);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, Keys,
                         ::testing::Values(KeyCase{"NoSnowman", 5, 10, 0, true}, KeyCase{"OneSnowman", 6, 10, 1, true},
                                           KeyCase{"EightSnowmen", 10, 48, 8, true},
                                           KeyCase{"TwelveSnowmen", 2, 60, 12, true},
                                           KeyCase{"ManyItems", 3, 130, 4, true},
                                           KeyCase{"FortySnowmen", 1, 80, 40, true},
                                           // Too many ways to choose their places for one word: a place each.
                                           KeyCase{"TwentyFourSnowmen", 6, 10, 24, false}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace slidora::testing
