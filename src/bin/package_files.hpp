#pragma once
// The four package files: their records and whole-file readers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"
#include "auth_events/json_reader.hpp"

namespace vyr {

struct Manifest {
    std::string tenant_id;
    std::string tenant_root_principal;
    std::uint64_t target_t_ms = 0;
    std::string expected_state_id;
    std::string expected_verdict;
    std::string proof_label;
    bool operator==(const Manifest&) const = default;
};

struct PublicKeyBundle {
    std::string tenant_id;
    std::string keyring_id;
    std::string principal_id;
    std::string dilithium_pk_hex;
    std::string falcon_pk_hex;
    std::string sphincs_pk_hex;
    std::string dilithium_pk_fp;
    std::string falcon_pk_fp;
    std::string sphincs_pk_fp;
    bool operator==(const PublicKeyBundle&) const = default;
};

struct EventSignatureRecordDto {
    std::optional<std::int64_t> canonical_event_id;
    std::uint64_t event_at_ms = 0;
    std::string event_kind;
    std::string tenant_id;
    std::string keyring_id;
    std::string principal_id;
    std::string signing_message_hex;
    std::string dilithium_sig_hex;
    std::string falcon_sig_hex;
    std::string sphincs_sig_hex;
    bool operator==(const EventSignatureRecordDto&) const = default;
};

// Each takes the whole bytes of one file; every error has a position.
Result<std::vector<AuthEvent>> read_events(std::string_view bytes);
Result<Manifest> read_manifest(std::string_view bytes);
Result<std::vector<PublicKeyBundle>> read_public_key_bundles(std::string_view bytes);
Result<std::vector<EventSignatureRecordDto>> read_signature_records(std::string_view bytes);

}  // namespace vyr
