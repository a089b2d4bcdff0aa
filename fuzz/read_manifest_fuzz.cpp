// Any bytes: the reader returns a value or an error, never crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bin/package_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = vyr::read_manifest(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok()) (void)vyr::error_text(result.error());
    return 0;
}
