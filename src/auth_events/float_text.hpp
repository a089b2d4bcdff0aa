#pragma once
// The one text form of a 64-bit float: in the canonical JSON that is hashed,
// and in the value descriptions of reading errors.

#include <string>

namespace vyr {

// Shortest round-trip digits: 1.0, 0.5, 1e+16, 1.5e-6, -0.0; a value that is
// not finite gives "null".
std::string canonical_float_text(double value);

}  // namespace vyr
