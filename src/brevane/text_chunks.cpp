#include "brevane/text_chunks.hpp"

#include <algorithm>

namespace vyr {
namespace {

// Large enough that the sink's cost per call vanishes, small enough to stay in cache.
constexpr std::size_t kChunk = 1 << 16;

}  // namespace

TextChunks::TextChunks(const ByteSink& sink) : sink_(sink), buffer_(sink, kChunk) {}

void TextChunks::repeat(std::string_view piece, std::uint64_t times) {
    if (piece.empty()) return;
    const std::uint64_t per_block = std::max<std::uint64_t>(1, kChunk / piece.size());
    if (times >= 2 * per_block) {
        buffer_.flush();
        TextBuffer block;
        block.reserve(per_block * piece.size());
        for (std::uint64_t i = 0; i < per_block; ++i) block.append(piece);
        for (; times >= per_block; times -= per_block) sink_(block.view());
    }
    for (; times > 0; --times) buffer_.append(piece);
}

}  // namespace vyr
