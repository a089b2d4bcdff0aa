#pragma once
// The command line: the six long options parsed into Args.

#include <optional>
#include <string>
#include <variant>

#include "bin/run_output.hpp"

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

// Either the parsed arguments, or what the parser ends the run with: the help
// for standard output (status 0) or a usage error for standard error (status 2).
std::variant<Args, RunOutput> parse_command_line(int argc, const char* const* argv);

}  // namespace vyr
