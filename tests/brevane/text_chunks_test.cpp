/*
 * Checks that text written in chunks reaches a sink complete and in order, whether appended piece
 * by piece or repeated in bulk. The sink joins what it receives and notes the number and largest
 * size of the pieces.
 */
#include "brevane/text_chunks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace vyr {
namespace {

struct Received {
    std::string text;
    std::size_t pieces = 0;
    std::size_t largest = 0;
};

// The returned function holds a reference, so the Received must outlive the sink.
ByteSink receive_into(Received& received) {
    return [&received](std::string_view piece) {
        received.text.append(piece);
        ++received.pieces;
        received.largest = std::max(received.largest, piece.size());
    };
}

TEST(TextChunks, HandsOnTheTextInChunksAndWhatIsLeftOnFlush) {
    Received received;
    const ByteSink sink = receive_into(received);
    TextChunks chunks(sink);
    std::string expected;
    // These pieces total 468,890 bytes, over seven times 65,536, so several chunks fill before the
    // flush.
    for (int i = 0; i < 40000; ++i) {
        const std::string piece = "piece " + std::to_string(i) + ";";
        chunks.text().append(piece);
        expected += piece;
    }
    // Nothing is handed on before a chunk fills.
    EXPECT_LT(received.text.size(), expected.size());
    EXPECT_EQ(received.text, expected.substr(0, received.text.size()));
    chunks.flush();
    EXPECT_EQ(received.text, expected);
    EXPECT_GT(received.pieces, 1u);
    EXPECT_LE(received.largest, std::size_t{1} << 16);
    chunks.flush();
    EXPECT_EQ(received.text, expected);
}

TEST(TextChunks, RepeatsAPieceAnyNumberOfTimesAfterWhatCameBefore) {
    for (const std::size_t times : {0u, 1u, 2u, 1000u, 6553u, 6554u, 100000u, 250001u}) {
        // The first piece is 8 bytes; the second, at 70,000, is longer than a 65,536-byte chunk.
        for (const std::string& piece : {std::string(",{\"a\":1}"), std::string(70000, 'x')}) {
            // The long piece already makes 70,000,000 bytes at 1,000 repeats; 100,000 would make 7
            // GB.
            if (piece.size() > 10 && times > 1000) continue;
            Received received;
            const ByteSink sink = receive_into(received);
            TextChunks chunks(sink);
            chunks.text().append("[");
            chunks.repeat(piece, times);
            chunks.text().append("]");
            chunks.flush();
            std::string expected = "[";
            for (std::size_t i = 0; i < times; ++i) expected += piece;
            expected += "]";
            EXPECT_EQ(received.text, expected) << times;
        }
    }
}

}  // namespace
}  // namespace vyr
