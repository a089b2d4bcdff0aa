// Any bytes: the events reader returns a list or an error, never crashes or
// hangs; a list that reads is replayed as well.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "bin/package_files.hpp"
#include "brevane/astate_replay.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = vyr::read_events(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok()) {
        (void)vyr::error_text(result.error());
        return 0;
    }
    (void)vyr::replay_authority_state(result.value(), std::numeric_limits<std::uint64_t>::max(), "t", "root");
    return 0;
}
