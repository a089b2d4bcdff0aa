#pragma once
// Writing whole texts to the standard streams, with the reason when it fails.

#include <optional>
#include <string>
#include <string_view>

namespace vyr {

// Writes all of `bytes` to the file descriptor; on failure, the operating
// system's description of it (describe_os_error). Nothing is buffered.
std::optional<std::string> write_all(int fd, std::string_view bytes);

}  // namespace vyr
