/*
 * Splits bytes into well-formed UTF-8 sequences and ill-formed runs with one shared scan, which
 * gives the bytes that fit and the bytes needed; where they differ, one caller returns 0 and the
 * other writes U+FFFD and steps over the run.
 */
#include "auth_events/utf8.hpp"

namespace vyr {
namespace {

// How many bytes starting at `at` are a prefix of some well-formed sequence
// (the "maximal subpart"); at least 1 for an ill-formed start.
std::size_t valid_prefix_length(std::string_view text, std::size_t at, std::size_t* needed) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Read without a bounds check, so `at` must be below the text's size.
    const unsigned char lead = byte(at);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead < 0x80) {
        *needed = 1;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Narrows the second byte alone: E0 80 would be overlong, and ED A0 would start a
        // surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise F0 80 would be overlong, and F4 90 would pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        *needed = 0;
        // One byte against zero needed marks a bad lead, yet still moves utf8_lossy forward.
        return 1;
    }
    *needed = length;
    std::size_t have = 1;
    while (have < length && at + have < text.size()) {
        const unsigned char next = byte(at + have);
        const unsigned char lo = have == 1 ? low : 0x80;
        const unsigned char hi = have == 1 ? high : 0xBF;
        if (next < lo || next > hi) break;
        ++have;
    }
    return have;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    std::size_t needed = 0;
    const std::size_t have = valid_prefix_length(text, at, &needed);
    return have == needed ? have : 0;
}

std::string utf8_lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t needed = 0;
        const std::size_t have = valid_prefix_length(text, at, &needed);
        if (have == needed) {
            out.append(text.substr(at, have));
        } else {
            // E2 82 41 gives one U+FFFD for the first two bytes, then "A".
            out.append("\xEF\xBF\xBD");
        }
        at += have;
    }
    return out;
}

}  // namespace vyr
