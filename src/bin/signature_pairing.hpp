#pragma once
// Pairing an event with its signature record, and a record with its key
// bundle: the plain first-match scans, and indexes that give the same answers
// without scanning the lists once per event.

#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bin/package_files.hpp"

namespace vyr {

// The first record, in file order, whose tenant, time and kind are the given
// ones (byte for byte); none when no record matches.
const EventSignatureRecordDto* find_signature_record(const std::vector<EventSignatureRecordDto>& records,
                                                     std::string_view tenant_id, std::uint64_t at_ms,
                                                     std::string_view kind_name);

// The first bundle, in file order, with the record's tenant, keyring and
// principal; none when no bundle matches.
const PublicKeyBundle* find_key_bundle(const std::vector<PublicKeyBundle>& bundles,
                                       const EventSignatureRecordDto& record);

// The first record of one tenant per (event_at_ms, event_kind). It points into
// the record list, which must outlive it. An ordered map keeps every lookup
// logarithmic whatever the keys, where crafted keys could flood a hash table.
struct SignatureRecordIndex {
    std::map<std::pair<std::uint64_t, std::string_view>, const EventSignatureRecordDto*> first;
};

// The first bundle per (tenant_id, keyring_id, principal_id); it points into
// the bundle list, which must outlive it.
struct KeyBundleIndex {
    std::map<std::tuple<std::string_view, std::string_view, std::string_view>, const PublicKeyBundle*> first;
};

SignatureRecordIndex index_signature_records(const std::vector<EventSignatureRecordDto>& records,
                                             std::string_view tenant_id);
KeyBundleIndex index_key_bundles(const std::vector<PublicKeyBundle>& bundles);

// What find_signature_record gives over the indexed list and tenant.
const EventSignatureRecordDto* find_indexed_record(const SignatureRecordIndex& index, std::uint64_t at_ms,
                                                   std::string_view kind_name);
// What find_key_bundle gives over the indexed list.
const PublicKeyBundle* find_indexed_bundle(const KeyBundleIndex& index, const EventSignatureRecordDto& record);

}  // namespace vyr
