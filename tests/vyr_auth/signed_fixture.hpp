#pragma once
// The committed signed package under fixtures/signed: three events signed by
// one key bundle, read with the command's own readers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "bin/file_reading.hpp"
#include "bin/package_files.hpp"
#include "brevane/hex.hpp"

namespace vyr_test {

struct SignedFixture {
    std::vector<vyr::AuthEvent> events;                 // policy_register 1000, grant 2000, agent_retire 3000
    vyr::Manifest manifest;                             // tenant "tenant:signed"
    std::vector<vyr::PublicKeyBundle> bundles;          // one, for principal:root
    std::vector<vyr::EventSignatureRecordDto> records;  // one per event, in event order
};

// What the verifier says of an event whose three signatures hold.
inline constexpr const char* kVerifiedExplanation =
    "All three PQ signatures (ML-DSA-65 + FALCON-512 + SLH-DSA-SHA2-128f) verified against the supplied public "
    "keys; signing_message matches canonical hash";

inline std::string signed_fixture_path(const std::string& name) {
    return std::string(VYR_FIXTURES_DIR) + "/signed/" + name;
}

template <class T>
T read_signed_fixture_file(const std::string& name, vyr::Result<T> (*parse)(std::string_view)) {
    const auto bytes = vyr::read_whole_file(signed_fixture_path(name));
    if (!std::holds_alternative<std::string>(bytes)) {
        ADD_FAILURE() << "cannot read " << name;
        return T{};
    }
    auto parsed = parse(std::get<std::string>(bytes));
    if (!parsed.ok()) {
        ADD_FAILURE() << name << ": " << vyr::error_text(parsed.error());
        return T{};
    }
    return std::move(parsed.value());
}

inline SignedFixture load_signed_fixture() {
    return SignedFixture{
        .events = read_signed_fixture_file("events.json", &vyr::read_events),
        .manifest = read_signed_fixture_file("manifest.json", &vyr::read_manifest),
        .bundles = read_signed_fixture_file("public_keys.json", &vyr::read_public_key_bundles),
        .records = read_signed_fixture_file("signatures.json", &vyr::read_signature_records),
    };
}

inline std::vector<std::uint8_t> decoded(std::string_view hex) {
    auto bytes = vyr::hex_decode(hex);
    EXPECT_TRUE(bytes.has_value()) << "not hexadecimal: " << hex.substr(0, 16);
    return bytes.value_or(std::vector<std::uint8_t>{});
}

}  // namespace vyr_test
