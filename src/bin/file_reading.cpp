#include "bin/file_reading.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "auth_events/utf8.hpp"

namespace vyr {
namespace {

FileReadFailure failure_from_errno(int error) {
    return FileReadFailure{std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")"};
}

}  // namespace

std::variant<std::string, FileReadFailure> read_whole_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure_from_errno(errno);

    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return failure_from_errno(error);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::string path_display(const std::string& path) { return utf8_lossy(path); }

}  // namespace vyr
