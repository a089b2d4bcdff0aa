#pragma once
// The one way a run of the command fails before its report.

#include <optional>
#include <string>

namespace vyr {

// Ends the run with status 2: `line` (without its line feed) is the "ERROR: "
// line for standard error; none for the one failure that ends a run silently
// (a paired signature record whose signing message is no 32-byte hexadecimal
// text).
struct RunFailure {
    std::optional<std::string> line;
};

}  // namespace vyr
