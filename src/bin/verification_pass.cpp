#include "bin/verification_pass.hpp"

#include <utility>

#include "bin/file_reading.hpp"
#include "bin/text_template.hpp"
#include "brevane/hex.hpp"

namespace vyr {

namespace {

constexpr std::string_view kNeedsPublicKeys = "ERROR: --verify-signatures requires --public-keys-file";
constexpr std::string_view kNeedsSignatures = "ERROR: --verify-signatures requires --signatures-file";
constexpr std::string_view kCannotReadPublicKeys = "ERROR: cannot read public_keys.json {}: {}";
constexpr std::string_view kPublicKeysUnparsable = "ERROR: public_keys.json failed to parse: {}";
constexpr std::string_view kCannotReadSignatures = "ERROR: cannot read signatures.json {}: {}";
constexpr std::string_view kSignaturesUnparsable = "ERROR: signatures.json failed to parse: {}";

constexpr std::string_view kNoRecordPrincipal = "(no signature record in package)";
constexpr std::string_view kNoRecordExplanation =
    "event present in events.json but no matching row in signatures.json. Pre-L9.1 events lie here honestly "
    "(canonical continuity tenant).";
constexpr std::string_view kNoBundleExplanation =
    "signature record present but no matching public-key bundle in public_keys.json for (tenant {}, keyring {}, "
    "principal {})";

constexpr std::size_t kSigningMessageBytes = 32;

// Reads one sidecar file whole and parses it, or gives the line that ends the run.
template <class T>
std::variant<T, PassFailure> read_sidecar(const std::string& path, std::string_view cannot_read,
                                          std::string_view unparsable, Result<T> (*parse)(std::string_view)) {
    auto bytes = read_whole_file(path);
    if (const auto* failure = std::get_if<FileReadFailure>(&bytes)) {
        return PassFailure{fill_template(cannot_read, {path_display(path), failure->description})};
    }
    Result<T> parsed = parse(std::get<std::string>(bytes));
    if (!parsed.ok()) {
        return PassFailure{fill_template(unparsable, {error_text(parsed.error())})};
    }
    return std::move(parsed.value());
}

// A field that does not decode reaches the verifier as no bytes.
std::vector<std::uint8_t> decode_or_empty(std::string_view hex) {
    return hex_decode(hex).value_or(std::vector<std::uint8_t>{});
}

}  // namespace

const EventSignatureRecordDto* find_signature_record(const std::vector<EventSignatureRecordDto>& records,
                                                     const std::string& tenant_id, std::uint64_t at_ms,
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

std::variant<PqVerification, PassFailure> run_verification_pass(const Args& args,
                                                                 const std::vector<AuthEvent>& events,
                                                                 const std::string& tenant_id) {
    if (!args.public_keys_file) {
        return PassFailure{std::string(kNeedsPublicKeys)};
    }
    if (!args.signatures_file) {
        return PassFailure{std::string(kNeedsSignatures)};
    }
    auto bundles_read = read_sidecar(*args.public_keys_file, kCannotReadPublicKeys, kPublicKeysUnparsable,
                                     &read_public_key_bundles);
    if (auto* failure = std::get_if<PassFailure>(&bundles_read)) {
        return std::move(*failure);
    }
    auto records_read = read_sidecar(*args.signatures_file, kCannotReadSignatures, kSignaturesUnparsable,
                                     &read_signature_records);
    if (auto* failure = std::get_if<PassFailure>(&records_read)) {
        return std::move(*failure);
    }
    const auto& bundles = std::get<std::vector<PublicKeyBundle>>(bundles_read);
    const auto& records = std::get<std::vector<EventSignatureRecordDto>>(records_read);

    std::vector<PerEventReport> reports;
    reports.reserve(events.size());
    for (const AuthEvent& event : events) {
        const EventSignatureRecordDto* record =
            find_signature_record(records, tenant_id, event_at_ms(event), event_kind_name(event));
        if (record == nullptr) {
            const EventVerificationInput unpaired{.event = event,
                                                  .claimed_tenant_id = tenant_id,
                                                  .claimed_principal_id = kNoRecordPrincipal};
            reports.push_back(make_per_event_report(unpaired, PqVerdict::no_signature_record_available,
                                                    std::string(kNoRecordExplanation)));
            continue;
        }
        const EventVerificationInput claimed{.canonical_event_id_hint = record->canonical_event_id,
                                             .event = event,
                                             .claimed_tenant_id = record->tenant_id,
                                             .claimed_principal_id = record->principal_id};
        const PublicKeyBundle* bundle = find_key_bundle(bundles, *record);
        if (bundle == nullptr) {
            reports.push_back(make_per_event_report(
                claimed, PqVerdict::public_key_not_found,
                fill_template(kNoBundleExplanation, {record->tenant_id, record->keyring_id, record->principal_id})));
            continue;
        }
        const auto signing_message = hex_decode(record->signing_message_hex);
        if (!signing_message || signing_message->size() != kSigningMessageBytes) {
            return PassFailure{};
        }
        const auto dilithium_sig = decode_or_empty(record->dilithium_sig_hex);
        const auto falcon_sig = decode_or_empty(record->falcon_sig_hex);
        const auto sphincs_sig = decode_or_empty(record->sphincs_sig_hex);
        const auto dilithium_pk = decode_or_empty(bundle->dilithium_pk_hex);
        const auto falcon_pk = decode_or_empty(bundle->falcon_pk_hex);
        const auto sphincs_pk = decode_or_empty(bundle->sphincs_pk_hex);
        reports.push_back(verify_event_signatures(EventVerificationInput{
            .canonical_event_id_hint = record->canonical_event_id,
            .event = event,
            .claimed_tenant_id = record->tenant_id,
            .claimed_principal_id = record->principal_id,
            .signing_message = *signing_message,
            .dilithium_sig = dilithium_sig,
            .dilithium_pk = dilithium_pk,
            .falcon_sig = falcon_sig,
            .falcon_pk = falcon_pk,
            .sphincs_sig = sphincs_sig,
            .sphincs_pk = sphincs_pk,
        }));
    }
    return summarize_pq_verification(tenant_id, std::move(reports));
}

}  // namespace vyr
