#include "brevane/sha3.hpp"

extern "C" {
#include <fips202.h>
}

namespace vyr {

Digest sha3_256(std::string_view bytes) {
    Digest digest{};
    ::sha3_256(digest.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return digest;
}

}  // namespace vyr
