#include "brevane/text_buffer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vyr {
namespace {

TEST(TextBuffer, KeepsWhatWasAppendedAcrossGrowth) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.view(), "");
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string piece = std::to_string(i);
        buffer.append(piece);
        buffer.push_back(',');
        expected += piece + ",";
    }
    buffer.append("");
    EXPECT_EQ(buffer.view(), expected);
    EXPECT_EQ(buffer.size(), expected.size());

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

}  // namespace
}  // namespace vyr
