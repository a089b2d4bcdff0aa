#pragma once
// The command line: the six long options parsed into Args.

#include <optional>
#include <string>
#include <variant>

namespace vyr {

// Paths are kept as the operating system gave them (bytes).
struct Args {
    std::string events_file;
    std::string manifest_file;
    std::optional<std::string> public_keys_file;
    std::optional<std::string> signatures_file;
    bool verify_signatures = false;
    bool verbose = false;
};

// Either the parsed arguments, or the exit status after the parser has
// printed help (0) or a usage error (2).
std::variant<Args, int> parse_command_line(int argc, const char* const* argv);

}  // namespace vyr
