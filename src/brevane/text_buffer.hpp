#pragma once
// A growing text whose appends are cheap enough for the canonical writer's
// many short pieces: each checks the room once and copies. Given a sink, the
// buffer hands its text on whenever it is full instead of growing, so that a
// long text written into it is never held whole.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "brevane/sha3.hpp"

namespace vyr {

// Copies `bytes` to `to`. Most pieces of the canonical text are a few bytes
// long: those are copied in two overlapping words, without a call.
inline void copy_bytes(char* to, std::string_view bytes) {
    const char* from = bytes.data();
    const std::size_t size = bytes.size();
    if (size > 16) {
        std::memcpy(to, from, size);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
}

class TextBuffer {
public:
    TextBuffer() = default;
    // Hands its text to `sink` whenever `capacity` bytes would not hold the next piece.
    TextBuffer(const ByteSink& sink, std::size_t capacity);
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Makes room for `count` more bytes and returns where they go.
    char* extend(std::size_t count) {
        if (count > capacity_ - size_) make_room(count);
        char* const at = data_.get() + size_;
        size_ += count;
        return at;
    }
    // Takes back the last `count` bytes, which were extended for but not all used.
    void drop_back(std::size_t count) { size_ -= count; }
    void append(std::string_view piece) { copy_bytes(extend(piece.size()), piece); }
    void push_back(char c) { *extend(1) = c; }

    std::string_view view() const { return {data_.get(), size_}; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Room for `count` bytes in all, without growing again.
    void reserve(std::size_t count);
    // Hands the text to the sink and empties the buffer.
    void flush();

private:
    void make_room(std::size_t count);

    const ByteSink* sink_ = nullptr;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vyr
