/*
 * Checks that a text buffer gives back exactly the text put into it, both when it grows by itself
 * and when it passes its contents to a sink. Each test builds the same text in a plain string and
 * compares the two.
 */
#include "brevane/text_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace vyr {
namespace {

TEST(TextBuffer, KeepsWhatWasAppendedAcrossGrowth) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.view(), "");
    std::string expected;
    // The pieces come to 23,890 bytes: 18,890 digits and 5,000 commas.
    for (int i = 0; i < 5000; ++i) {
        const std::string piece = std::to_string(i);
        buffer.append(piece);
        buffer.push_back(',');
        expected += piece + ",";
    }
    buffer.append("");
    EXPECT_EQ(buffer.view(), expected);
    EXPECT_EQ(buffer.size(), expected.size());

    // The three bytes count as text at once, so all must be written before the next view.
    char* const room = buffer.extend(3);
    room[0] = 'a';
    room[1] = 'b';
    room[2] = 'c';
    EXPECT_EQ(buffer.view(), expected + "abc");

    buffer.clear();
    buffer.reserve(1);
    buffer.append("x");
    EXPECT_EQ(buffer.view(), "x");
}

// With a sink the buffer hands its text on instead of growing, but for one
// piece longer than it holds.
TEST(TextBuffer, WithASinkHandsItsTextOnWhenFull) {
    std::string received;
    std::size_t largest = 0;
    const ByteSink sink = [&](std::string_view piece) {
        received.append(piece);
        largest = std::max(largest, piece.size());
    };
    TextBuffer buffer(sink, 8);
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        const std::string piece = std::to_string(i) + ";";
        buffer.append(piece);
        expected += piece;
    }
    // Checked before the 20-byte piece, which may go out whole and break this bound.
    EXPECT_LE(largest, 8u);
    const std::string long_piece(20, 'x');
    buffer.append(long_piece);
    expected += long_piece;
    buffer.push_back('.');
    expected += '.';
    buffer.flush();
    EXPECT_EQ(received, expected);
    EXPECT_EQ(buffer.size(), 0u);
    // A flush with nothing held must not repeat text.
    buffer.flush();
    EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace vyr
