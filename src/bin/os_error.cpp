/*
 * Turns an errno value into readable text that keeps its number.
 */
#include "bin/os_error.hpp"

#include <cstring>

namespace vyr {

std::string describe_os_error(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

}  // namespace vyr
