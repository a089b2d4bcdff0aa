#include "brevane/plain_text.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace vyr {
namespace {

// Every length from none to past three words, so that each way of loading
// the text (bytes, two half words, whole words with an overlapping last one)
// meets a byte of each kind at every offset.
constexpr std::size_t kLongest = 26;

// Copies into a buffer with guard bytes on both sides, which must stay.
bool copied_plain(const std::string& text, std::string& copy) {
    std::string buffer(text.size() + 2, '#');
    const bool plain = copy_if_plain(buffer.data() + 1, text);
    EXPECT_EQ(buffer.front(), '#');
    EXPECT_EQ(buffer.back(), '#');
    copy = buffer.substr(1, text.size());
    return plain;
}

TEST(CopyIfPlain, CopiesEveryTextAndFindsEachByteThatNeedsAnEscape) {
    struct Case {
        char byte;
        bool plain;
    };
    const Case cases[] = {
        {'"', false},   {'\\', false},  {'\0', false},  {'\n', false},  {'\x1f', false},
        {' ', true},    {'!', true},    {'#', true},    {'[', true},    {']', true},
        {'\x7f', true}, {'\x80', true}, {'\xa2', true}, {'\xdc', true}, {'\xff', true},
    };
    for (std::size_t size = 0; size <= kLongest; ++size) {
        std::string copy;
        const std::string plain(size, 'a');
        EXPECT_TRUE(copied_plain(plain, copy)) << size;
        EXPECT_EQ(copy, plain);
        for (const Case& c : cases) {
            for (std::size_t offset = 0; offset < size; ++offset) {
                std::string text = plain;
                text[offset] = c.byte;
                EXPECT_EQ(copied_plain(text, copy), c.plain)
                    << static_cast<int>(c.byte) << " at " << offset << " of " << size;
                EXPECT_EQ(copy, text);
            }
        }
    }
}

// A byte just above one that needs an escape must not hide it or be taken for one.
TEST(CopyIfPlain, NeighbouringBytesDoNotMaskEachOther) {
    std::string copy;
    EXPECT_FALSE(copied_plain(std::string("\x1f\x20\x21\x22\x23\x24\x25\x26", 8), copy));
    EXPECT_FALSE(copied_plain("\x5b\x5c\x5d\x5e\x5f\x60\x61\x62", copy));
    EXPECT_TRUE(copied_plain("\x20\x21\x23\x5b\x5d\x7f\x80\xff", copy));
    EXPECT_FALSE(copied_plain(std::string("\xff\xff\xff\xff\xff\xff\xff\x00", 8), copy));
    EXPECT_FALSE(copied_plain(std::string("\x00\xff\xff\xff\xff\xff\xff\xff", 8), copy));
}

}  // namespace
}  // namespace vyr
