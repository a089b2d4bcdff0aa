#pragma once
// Reading a whole file with POSIX calls.

#include <string>
#include <variant>

namespace vyr {

// The file's bytes, or the errno of the call that failed (describe_os_error
// gives the text that the error lines show).
std::variant<std::string, int> read_whole_file(const std::string& path);

// The path as text: each invalid UTF-8 sequence becomes U+FFFD.
std::string path_display(const std::string& path);

}  // namespace vyr
