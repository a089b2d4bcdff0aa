#include "brevane/text_buffer.hpp"

#include <algorithm>

namespace vyr {

void TextBuffer::reserve(std::size_t count) {
    if (count <= capacity_) return;
    std::unique_ptr<char[]> data(new char[count]);
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = count;
}

void TextBuffer::grow(std::size_t count) { reserve(std::max(2 * capacity_, size_ + count)); }

}  // namespace vyr
