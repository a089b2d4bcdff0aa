/*
 * Finds the signature record of an event and the key bundle of a record, either by scanning a list
 * or by looking up a map built from it once. When several entries match, the earliest in the list
 * wins both ways, so scan and index agree. The pointers given out point into the caller's vector,
 * which must not be destroyed or reallocated while a pointer or an index is in use.
 */
#include "bin/signature_pairing.hpp"

namespace vyr {

const EventSignatureRecordDto* find_signature_record(const std::vector<EventSignatureRecordDto>& records,
                                                     std::string_view tenant_id, std::uint64_t at_ms,
                                                     std::string_view kind_name) {
    for (const EventSignatureRecordDto& record : records) {
        if (record.tenant_id == tenant_id && record.event_at_ms == at_ms && record.event_kind == kind_name) {
            return &record;
        }
    }
    return nullptr;
}

const PublicKeyBundle* find_key_bundle(const std::vector<PublicKeyBundle>& bundles,
                                       const EventSignatureRecordDto& record) {
    for (const PublicKeyBundle& bundle : bundles) {
        if (bundle.tenant_id == record.tenant_id && bundle.keyring_id == record.keyring_id &&
            bundle.principal_id == record.principal_id) {
            return &bundle;
        }
    }
    return nullptr;
}

// Both indexes are filled in file order and never overwrite a key, so the
// first match stays.
SignatureRecordIndex index_signature_records(const std::vector<EventSignatureRecordDto>& records,
                                             std::string_view tenant_id) {
    SignatureRecordIndex index;
    for (const EventSignatureRecordDto& record : records) {
        // The tenant is not part of the key, so records of other tenants must be dropped here;
        // otherwise one of them could take the place of this tenant's record with the same time
        // and kind.
        if (record.tenant_id != tenant_id) continue;
        // The key holds a view of the record's own event_kind, not a copy. Of two records with
        // time 5 and the same kind, the second try_emplace changes nothing.
        index.first.try_emplace({record.event_at_ms, record.event_kind}, &record);
    }
    return index;
}

KeyBundleIndex index_key_bundles(const std::vector<PublicKeyBundle>& bundles) {
    KeyBundleIndex index;
    for (const PublicKeyBundle& bundle : bundles) {
        index.first.try_emplace({bundle.tenant_id, bundle.keyring_id, bundle.principal_id}, &bundle);
    }
    return index;
}

const EventSignatureRecordDto* find_indexed_record(const SignatureRecordIndex& index, std::uint64_t at_ms,
                                                   std::string_view kind_name) {
    // Views compare by content, so kind_name may live anywhere and is needed only for this call.
    const auto found = index.first.find({at_ms, kind_name});
    return found == index.first.end() ? nullptr : found->second;
}

const PublicKeyBundle* find_indexed_bundle(const KeyBundleIndex& index, const EventSignatureRecordDto& record) {
    // The key is made from the record's texts, yet it finds the bundle's equal ones; all three
    // parts must match.
    const auto found = index.first.find({record.tenant_id, record.keyring_id, record.principal_id});
    return found == index.first.end() ? nullptr : found->second;
}

}  // namespace vyr
