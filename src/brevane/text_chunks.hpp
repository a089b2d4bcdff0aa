#pragma once
// A long text written in pieces and handed to a sink in chunks, so that it is
// never held whole.

#include <cstdint>
#include <string_view>

#include "brevane/sha3.hpp"
#include "brevane/text_buffer.hpp"

namespace vyr {

class TextChunks {
public:
    explicit TextChunks(const ByteSink& sink);
    TextChunks(const TextChunks&) = delete;
    TextChunks& operator=(const TextChunks&) = delete;

    // Where the text is written; it hands each chunk on as it fills.
    TextBuffer& text() { return buffer_; }
    // Appends `piece` `times` times. A long run is handed on as one block
    // of copies, again and again, so that it costs no more than the digest.
    void repeat(std::string_view piece, std::uint64_t times);
    // Hands on what is left.
    void flush() { buffer_.flush(); }

private:
    const ByteSink& sink_;
    TextBuffer buffer_;
};

}  // namespace vyr
