#pragma once
// Reading a whole file with POSIX calls.

#include <string>
#include <variant>

namespace vyr {

struct FileReadFailure {
    // The operating system's description followed by " (os error N)".
    std::string description;
};

std::variant<std::string, FileReadFailure> read_whole_file(const std::string& path);

// The path as text: each invalid UTF-8 sequence becomes U+FFFD.
std::string path_display(const std::string& path);

}  // namespace vyr
