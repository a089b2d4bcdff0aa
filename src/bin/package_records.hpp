/*
 * Plain value records filled by the package file readers and read by the rest of the run, each
 * with member-by-member equality. An event finds its signature record by tenant_id, event_at_ms
 * and event_kind; that record then finds its key bundle by tenant_id, keyring_id and principal_id.
 */
#pragma once
// The records of the package's manifest, public-keys and signatures files.

#include <cstdint>
#include <optional>
#include <string>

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
    // Empty when the record carries no id. The pairing functions do not look at it, so it never
    // decides which record belongs to an event.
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

}  // namespace vyr
