#include "bin/file_reading.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "auth_events/utf8.hpp"

namespace vyr {

std::variant<std::string, int> read_whole_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;

    // Reading straight into the string, sized from the file when it tells its
    // size (one byte more, to meet the end), spares a signatures file of many
    // megabytes its copies on growth.
    std::string bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    }
    constexpr std::size_t kChunk = 1 << 16;
    std::size_t size = 0;
    for (;;) {
        if (bytes.size() == size) bytes.resize(std::max(bytes.capacity(), size + kChunk));
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return error;
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(size);
    return bytes;
}

std::string path_display(const std::string& path) { return utf8_lossy(path); }

}  // namespace vyr
