#include "vyr_auth/verdict_reuse.hpp"

#include <cstring>

namespace vyr {

namespace {

int compare_bytes(ByteSpan a, ByteSpan b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // memcmp may not be handed the null pointer of an empty view.
    if (a.empty() || a.data() == b.data()) return 0;
    return std::memcmp(a.data(), b.data(), a.size());
}

}  // namespace

bool SchemeInputsOrder::operator()(const SchemeInputs& a, const SchemeInputs& b) const {
    for (std::size_t i = 0; i < a.bytes.size(); ++i) {
        const int order = compare_bytes(a.bytes[i], b.bytes[i]);
        if (order != 0) return order < 0;
    }
    return false;
}

}  // namespace vyr
