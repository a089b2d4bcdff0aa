#pragma once
// Writing whole texts to the standard streams, with the reason when it fails.

#include <string_view>

namespace vyr {

// Writes all of `bytes` to the file descriptor, unbuffered: 0, or the errno
// of the write that failed.
int write_all(int fd, std::string_view bytes);

}  // namespace vyr
