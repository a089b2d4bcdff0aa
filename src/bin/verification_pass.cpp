#include "bin/verification_pass.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "bin/package_loading.hpp"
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

// A field that does not decode reaches the verifier as no bytes.
std::vector<std::uint8_t> decode_or_empty(std::string_view hex) {
    return hex_decode(hex).value_or(std::vector<std::uint8_t>{});
}

struct PublicKeys {
    std::vector<std::uint8_t> dilithium;
    std::vector<std::uint8_t> falcon;
    std::vector<std::uint8_t> sphincs;
};

// Many events share a signer: each bundle's keys are decoded once, when it first serves.
const PublicKeys& decoded_keys(const PublicKeyBundle& bundle, const std::vector<PublicKeyBundle>& bundles,
                               std::vector<std::optional<PublicKeys>>& cache) {
    std::optional<PublicKeys>& keys = cache[static_cast<std::size_t>(&bundle - bundles.data())];
    if (!keys) {
        keys = PublicKeys{decode_or_empty(bundle.dilithium_pk_hex), decode_or_empty(bundle.falcon_pk_hex),
                          decode_or_empty(bundle.sphincs_pk_hex)};
    }
    return *keys;
}

}  // namespace

std::variant<PqVerification, PassFailure> run_verification_pass(const Args& args,
                                                                 const std::vector<AuthEvent>& events,
                                                                 const std::string& tenant_id) {
    if (!args.public_keys_file) {
        return PassFailure{std::string(kNeedsPublicKeys)};
    }
    if (!args.signatures_file) {
        return PassFailure{std::string(kNeedsSignatures)};
    }
    auto bundles_read = load_package_file(*args.public_keys_file, kCannotReadPublicKeys, kPublicKeysUnparsable,
                                          &read_public_key_bundles);
    if (auto* line = std::get_if<std::string>(&bundles_read)) {
        return PassFailure{std::move(*line)};
    }
    auto records_read = load_package_file(*args.signatures_file, kCannotReadSignatures, kSignaturesUnparsable,
                                          &read_signature_records);
    if (auto* line = std::get_if<std::string>(&records_read)) {
        return PassFailure{std::move(*line)};
    }
    const auto& bundles = std::get<std::vector<PublicKeyBundle>>(bundles_read);
    const auto& records = std::get<std::vector<EventSignatureRecordDto>>(records_read);

    const SignatureRecordIndex record_index = index_signature_records(records, tenant_id);
    const KeyBundleIndex bundle_index = index_key_bundles(bundles);
    std::vector<std::optional<PublicKeys>> keys_cache(bundles.size());

    std::vector<PerEventReport> reports;
    reports.reserve(events.size());
    for (const AuthEvent& event : events) {
        const EventSignatureRecordDto* record =
            find_indexed_record(record_index, event_at_ms(event), event_kind_name(event));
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
        const PublicKeyBundle* bundle = find_indexed_bundle(bundle_index, *record);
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
        const PublicKeys& keys = decoded_keys(*bundle, bundles, keys_cache);
        reports.push_back(verify_event_signatures(EventVerificationInput{
            .canonical_event_id_hint = record->canonical_event_id,
            .event = event,
            .claimed_tenant_id = record->tenant_id,
            .claimed_principal_id = record->principal_id,
            .signing_message = *signing_message,
            .dilithium_sig = dilithium_sig,
            .dilithium_pk = keys.dilithium,
            .falcon_sig = falcon_sig,
            .falcon_pk = keys.falcon,
            .sphincs_sig = sphincs_sig,
            .sphincs_pk = keys.sphincs,
        }));
    }
    return summarize_pq_verification(tenant_id, std::move(reports));
}

}  // namespace vyr
