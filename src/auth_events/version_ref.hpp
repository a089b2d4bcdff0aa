#pragma once
// The reference from a decision to a model or policy version.

#include <cstdint>
#include <string>

namespace vyr {

// A model or policy identifier with its version; in JSON [id, version].
struct VersionRef {
    std::string id;
    std::uint32_t version = 0;

    bool operator==(const VersionRef&) const = default;
};

}  // namespace vyr
