// The whole-file readers of the package: the framing of each file and the
// fields of its records.
#include "bin/package_files.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "auth_events/event_reader.hpp"
#include "auth_events/json_syntax.hpp"
#include "auth_events/record_reading.hpp"
#include "auth_events/value_rules.hpp"

namespace vyr {
namespace {

using enum Presence;

constexpr FieldDescriptor<Manifest> kManifestFields[] = {
    field<&Manifest::tenant_id, read_placed_text>("tenant_id", required),
    field<&Manifest::tenant_root_principal, read_placed_text>("tenant_root_principal", required),
    field<&Manifest::target_t_ms, read_placed_u64>("target_t_ms", required),
    field<&Manifest::expected_state_id, read_placed_text>("expected_state_id", required),
    field<&Manifest::expected_verdict, read_placed_text>("expected_verdict", required),
    field<&Manifest::proof_label, read_placed_text>("proof_label", required),
};
constexpr RecordLayout kManifestLayout{RecordNaming::structure, "Manifest", kManifestFields};

using PKB = PublicKeyBundle;
constexpr FieldDescriptor<PKB> kPublicKeyBundleFields[] = {
    field<&PKB::tenant_id, read_placed_text>("tenant_id", required),
    field<&PKB::keyring_id, read_placed_text>("keyring_id", required),
    field<&PKB::principal_id, read_placed_text>("principal_id", required),
    field<&PKB::dilithium_pk_hex, read_placed_text>("dilithium_pk_hex", required),
    field<&PKB::falcon_pk_hex, read_placed_text>("falcon_pk_hex", required),
    field<&PKB::sphincs_pk_hex, read_placed_text>("sphincs_pk_hex", required),
    field<&PKB::dilithium_pk_fp, read_placed_text>("dilithium_pk_fp", required),
    field<&PKB::falcon_pk_fp, read_placed_text>("falcon_pk_fp", required),
    field<&PKB::sphincs_pk_fp, read_placed_text>("sphincs_pk_fp", required),
};
constexpr RecordLayout kPublicKeyBundleLayout{RecordNaming::structure, "PublicKeyBundle", kPublicKeyBundleFields};

// An absent canonical_event_id is null; the array form must still give it.
using ESR = EventSignatureRecordDto;
constexpr FieldDescriptor<ESR> kSignatureRecordFields[] = {
    field<&ESR::canonical_event_id, read_placed_optional_i64>("canonical_event_id", given_in_array),
    field<&ESR::event_at_ms, read_placed_u64>("event_at_ms", required),
    field<&ESR::event_kind, read_placed_text>("event_kind", required),
    field<&ESR::tenant_id, read_placed_text>("tenant_id", required),
    field<&ESR::keyring_id, read_placed_text>("keyring_id", required),
    field<&ESR::principal_id, read_placed_text>("principal_id", required),
    field<&ESR::signing_message_hex, read_placed_text>("signing_message_hex", required),
    field<&ESR::dilithium_sig_hex, read_placed_text>("dilithium_sig_hex", required),
    field<&ESR::falcon_sig_hex, read_placed_text>("falcon_sig_hex", required),
    field<&ESR::sphincs_sig_hex, read_placed_text>("sphincs_sig_hex", required),
};
constexpr RecordLayout kSignatureRecordLayout{RecordNaming::structure, "EventSignatureRecordDto",
                                              kSignatureRecordFields};

Status read_public_key_bundle(JsonReader& reader, PublicKeyBundle& bundle) {
    return read_record<RecordErrors::at_once>(reader, kPublicKeyBundleLayout, bundle);
}

Status read_signature_record(JsonReader& reader, EventSignatureRecordDto& record) {
    return read_record<RecordErrors::at_once>(reader, kSignatureRecordLayout, record);
}

// The top-level value of a list file must be an array; the reader then stands
// inside it.
Status open_list(JsonReader& reader) {
    skip_whitespace(reader);
    if (peek_byte(reader) == '[') return open_container(reader);
    auto value = read_scalar(reader, kExpectedSequence);
    if (!value.ok()) return std::move(value.error());
    return place(reader, invalid_type(value.value(), kExpectedSequence));
}

// When the list is full: room for as many elements as the rest of the file
// holds at the bytes per element read so far, and an eighth more, so that the
// list of a large file is seldom copied to grow (a copy touches as much memory
// again). The estimate never reserves more element memory than the file has
// bytes; capacity never touched costs address space only. At least doubling,
// so growth stays geometric.
template <class Element>
void make_room(std::vector<Element>& elements, std::size_t bytes_read, std::size_t bytes_left, std::size_t file_size) {
    const std::size_t count = elements.size();
    std::size_t capacity = 2 * count + 1;
    if (count > 0 && bytes_read > 0) {
        const std::size_t left = bytes_left / (bytes_read / count + 1);
        const std::size_t estimate = count + left + left / 8;
        capacity = std::max(capacity, std::min(estimate, file_size / sizeof(Element)));
    }
    elements.reserve(capacity);
}

// Each element is read where it stays in the list. An element's error that
// has no position yet (an event's field errors) is placed just before the
// next element, or after the closing bracket.
template <class Element>
Result<std::vector<Element>> read_list_file(std::string_view bytes, Status (*read_element)(JsonReader&, Element&)) {
    JsonReader reader{bytes};
    if (Status error = open_list(reader)) return std::move(*error);
    const std::size_t start = reader.pos;
    std::vector<Element> elements;
    Status error = for_each_element(reader, true, [&]() -> Status {
        if (elements.size() == elements.capacity()) {
            make_room(elements, reader.pos - start, bytes.size() - reader.pos, bytes.size());
        }
        if (Status error = read_element(reader, elements.emplace_back())) {
            return place_in_array(reader, std::move(*error));
        }
        return std::nullopt;
    });
    if (error) return std::move(*error);
    if (Status error = close_array(reader)) return std::move(*error);
    if (Status error = read_end(reader)) return std::move(*error);
    // No shrink_to_fit: the capacity left over was never touched, so it costs
    // no memory, while shrinking would hold the list twice at once.
    return elements;
}

}  // namespace

Result<std::vector<AuthEvent>> read_events(std::string_view bytes) {
    return read_list_file<AuthEvent>(bytes, read_auth_event_into);
}

Result<Manifest> read_manifest(std::string_view bytes) {
    JsonReader reader{bytes};
    Manifest manifest;
    if (Status error = read_record<RecordErrors::at_once>(reader, kManifestLayout, manifest)) {
        return std::move(*error);
    }
    if (Status error = read_end(reader)) return std::move(*error);
    return manifest;
}

Result<std::vector<PublicKeyBundle>> read_public_key_bundles(std::string_view bytes) {
    return read_list_file<PublicKeyBundle>(bytes, read_public_key_bundle);
}

Result<std::vector<EventSignatureRecordDto>> read_signature_records(std::string_view bytes) {
    return read_list_file<EventSignatureRecordDto>(bytes, read_signature_record);
}

}  // namespace vyr
