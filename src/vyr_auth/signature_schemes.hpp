#pragma once
// The three post-quantum signature schemes that sign every event, in the order
// they are checked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "vyr_auth/pq_verification.hpp"

namespace vyr {

using ByteSpan = std::span<const std::uint8_t>;

struct SignatureScheme {
    std::string_view label;           // the scheme's name in explanations
    std::size_t public_key_bytes;     // exact
    std::size_t max_signature_bytes;  // at most
    PqVerdict rejected_verdict;       // when the scheme's verify call refuses
    // True when the scheme accepts `signature` over `message` under `public_key`.
    bool (*accepts)(ByteSpan signature, ByteSpan message, ByteSpan public_key);
};

// ML-DSA-65, Falcon-512 (compressed form), SPHINCS+-SHA2-128f-simple.
extern const std::array<SignatureScheme, 3> kSignatureSchemes;

}  // namespace vyr
