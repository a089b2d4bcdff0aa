#include "brevane/text_buffer.hpp"

#include <algorithm>

namespace vyr {

TextBuffer::TextBuffer(const ByteSink& sink, std::size_t capacity) : sink_(&sink) { reserve(capacity); }

void TextBuffer::reserve(std::size_t count) {
    if (count <= capacity_) return;
    std::unique_ptr<char[]> data(new char[count]);
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = count;
}

void TextBuffer::flush() {
    if (size_ == 0) return;
    (*sink_)(view());
    size_ = 0;
}

// A buffer with a sink grows only for a single piece longer than it holds.
void TextBuffer::make_room(std::size_t count) {
    if (sink_ != nullptr) {
        flush();
        if (count <= capacity_) return;
    }
    reserve(std::max(2 * capacity_, size_ + count));
}

}  // namespace vyr
