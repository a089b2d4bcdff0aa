#pragma once
// Top-level snapshot keys that the digests treat specially.

#include <string_view>

namespace vyr {

inline constexpr std::string_view kStateIdKey = "state_id";
inline constexpr std::string_view kSignatureEnvelopeKey = "signature_envelope";

}  // namespace vyr
