/*
 * Pins the exact hex text of the encoder and the optional result of the decoder, in which an empty
 * byte list and a refusal are different answers.
 */
#include "brevane/hex.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vyr {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexLower, TwoLowerCaseDigitsPerByteHighNibbleFirst) {
    const Bytes bytes{0x00, 0x0f, 0xa5, 0xff, 0x10};
    EXPECT_EQ(hex_lower(bytes), "000fa5ff10");
    EXPECT_EQ(hex_lower(Bytes{}), "");
}

TEST(HexDecode, AcceptsEitherCase) {
    EXPECT_EQ(hex_decode("00ffA5aB10"), (Bytes{0x00, 0xff, 0xa5, 0xab, 0x10}));
    EXPECT_EQ(hex_decode("DEADbeef"), (Bytes{0xde, 0xad, 0xbe, 0xef}));
}

TEST(HexDecode, EmptyTextGivesNoBytes) {
    const auto decoded = hex_decode("");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(decoded->empty());
}

TEST(HexDecode, RejectsOddLengthAndOtherCharacters) {
    // The last entry is one letter of two UTF-8 bytes: its length is even, so only the check of
    // its characters can refuse it.
    const char* bad[] = {"0", "abc", "0g", "g0", " 0", "0x00", "zz", "12 4", "+1", "\xc3\xa9"};
    for (const char* text : bad) {
        EXPECT_FALSE(hex_decode(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace vyr
