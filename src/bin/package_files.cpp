// The whole-file readers of the package: the framing of each file and the
// fields of its records.
#include "bin/package_files.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "auth_events/event_reader.hpp"
#include "auth_events/json_syntax.hpp"
#include "auth_events/text_record.hpp"
#include "auth_events/value_rules.hpp"

namespace vyr {
namespace {

constexpr std::string_view kManifest = "Manifest";
constexpr std::string_view kPublicKeyBundle = "PublicKeyBundle";
constexpr std::string_view kEventSignatureRecordDto = "EventSignatureRecordDto";

Status read_manifest_record(JsonReader& reader, Manifest& m) {
    const TextField fields[] = {
        {"tenant_id", &m.tenant_id},
        {"tenant_root_principal", &m.tenant_root_principal},
        {"target_t_ms", &m.target_t_ms},
        {"expected_state_id", &m.expected_state_id},
        {"expected_verdict", &m.expected_verdict},
        {"proof_label", &m.proof_label},
    };
    return read_text_record(reader, fields, kManifest);
}

Status read_public_key_bundle(JsonReader& reader, PublicKeyBundle& b) {
    const TextField fields[] = {
        {"tenant_id", &b.tenant_id},
        {"keyring_id", &b.keyring_id},
        {"principal_id", &b.principal_id},
        {"dilithium_pk_hex", &b.dilithium_pk_hex},
        {"falcon_pk_hex", &b.falcon_pk_hex},
        {"sphincs_pk_hex", &b.sphincs_pk_hex},
        {"dilithium_pk_fp", &b.dilithium_pk_fp},
        {"falcon_pk_fp", &b.falcon_pk_fp},
        {"sphincs_pk_fp", &b.sphincs_pk_fp},
    };
    return read_text_record(reader, fields, kPublicKeyBundle);
}

Status read_signature_record(JsonReader& reader, EventSignatureRecordDto& r) {
    const TextField fields[] = {
        {"canonical_event_id", &r.canonical_event_id},
        {"event_at_ms", &r.event_at_ms},
        {"event_kind", &r.event_kind},
        {"tenant_id", &r.tenant_id},
        {"keyring_id", &r.keyring_id},
        {"principal_id", &r.principal_id},
        {"signing_message_hex", &r.signing_message_hex},
        {"dilithium_sig_hex", &r.dilithium_sig_hex},
        {"falcon_sig_hex", &r.falcon_sig_hex},
        {"sphincs_sig_hex", &r.sphincs_sig_hex},
    };
    return read_text_record(reader, fields, kEventSignatureRecordDto);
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
void make_room(std::vector<Element>& elements, std::size_t bytes_read, std::size_t bytes_left,
               std::size_t file_size) {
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
Result<std::vector<Element>> read_list_file(std::string_view bytes,
                                            Status (*read_element)(JsonReader&, Element&)) {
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
    if (Status error = read_manifest_record(reader, manifest)) return std::move(*error);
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
