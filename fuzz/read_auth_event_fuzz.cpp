// One event value from any bytes, then its signing message when it reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "auth_events/event_reader.hpp"
#include "vyr_auth/canonical_event_signing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vyr::JsonReader reader{std::string_view(reinterpret_cast<const char*>(data), size)};
    auto result = vyr::read_auth_event(reader);
    if (result.ok()) {
        (void)vyr::canonical_signing_message(result.value());
    } else {
        (void)vyr::error_text(vyr::place(reader, result.error()));
    }
    return 0;
}
