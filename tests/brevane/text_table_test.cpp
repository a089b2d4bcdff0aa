#include "brevane/text_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vyr {
namespace {

TEST(TextTable, FindsWhatWasInsertedAndKeepsTheFirstValue) {
    TextTable<int> table;
    EXPECT_EQ(table.find("a"), nullptr);
    const auto [first, inserted] = table.try_emplace("a", 1);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(*first, 1);
    const auto [again, inserted_again] = table.try_emplace("a", 2);
    EXPECT_FALSE(inserted_again);
    EXPECT_EQ(*again, 1);
    *again = 3;
    EXPECT_EQ(*table.find("a"), 3);
    // Keys compare whole: a prefix, the empty text and a text with a zero byte are other keys.
    const std::string with_zero("a\0", 2);
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.find(with_zero), nullptr);
    EXPECT_EQ(table.find("ab"), nullptr);
    table.try_emplace("", 4);
    table.try_emplace(with_zero, 5);
    EXPECT_EQ(*table.find(""), 4);
    EXPECT_EQ(*table.find(with_zero), 5);
    EXPECT_EQ(*table.find("a"), 3);
    EXPECT_EQ(table.size(), 3u);
}

// Many keys, so that the table grows and probes past taken slots.
TEST(TextTable, AgreesWithAnOrderedMapOnManyKeys) {
    std::mt19937 random(5);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) texts.push_back(std::to_string(random() % 30000));
    TextTable<std::size_t> table;
    std::map<std::string, std::size_t> expected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        table.try_emplace(texts[i], i);
        expected.try_emplace(texts[i], i);
    }
    EXPECT_EQ(table.size(), expected.size());
    for (int k = 0; k < 30000; ++k) {
        const std::string key = std::to_string(k);
        const auto found = expected.find(key);
        const std::size_t* value = table.find(key);
        if (found == expected.end()) {
            EXPECT_EQ(value, nullptr) << key;
        } else {
            ASSERT_NE(value, nullptr) << key;
            EXPECT_EQ(*value, found->second) << key;
        }
    }
}

// Keys that all land on one slot, as a hostile input's could: past the
// window the table keeps them in order, and finds each as before.
struct OneSlot {
    std::size_t operator()(std::string_view) const { return 12345; }
};

TEST(TextTable, KeysThatCollideAreAllKeptAndFound) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) {
        // Built in place: GCC 12 warns falsely on a literal joined to a temporary here.
        std::string text = std::to_string(i);
        text.insert(text.begin(), 'k');
        texts.push_back(std::move(text));
    }
    TextTable<std::size_t, OneSlot> table;
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(table.try_emplace(texts[i], i).second);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(table.try_emplace(texts[i], 0).second);
        ASSERT_NE(table.find(texts[i]), nullptr);
        EXPECT_EQ(*table.find(texts[i]), i);
    }
    EXPECT_EQ(table.find("k5000"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.size(), texts.size());
}

TEST(TextNumber, NumbersTextsInTheOrderTheyFirstCome) {
    TextTable<std::uint32_t> numbers;
    EXPECT_EQ(text_number(numbers, "b"), 0u);
    EXPECT_EQ(text_number(numbers, "a"), 1u);
    EXPECT_EQ(text_number(numbers, "b"), 0u);
    EXPECT_EQ(text_number(numbers, ""), 2u);
}

}  // namespace
}  // namespace vyr
