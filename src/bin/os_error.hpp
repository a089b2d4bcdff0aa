#pragma once
// The operating system's description of a failed call, as the command's
// error lines show it.

#include <string>

namespace vyr {

// "<the system's description> (os error <number>)", e.g.
// "No space left on device (os error 28)".
std::string describe_os_error(int error);

}  // namespace vyr
