/*
 * Checks the signatures of a package's events against two sidecar files. run_verification_pass
 * reads the key bundles and then the signature records, stopping at the first failure, and hands
 * both to report_events. That function pairs events with records and records with bundles; an
 * event that lacks one of them gets a report without a verifier call. Decoded bytes of shared
 * records and of keys sit in caches that last for the pass. Counts and caches go by an element's
 * position in its list, so neither list may change while the pass runs.
 */
#include "bin/verification_pass.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "bin/package_loading.hpp"
#include "bin/text_template.hpp"
#include "brevane/hex.hpp"
#include "vyr_auth/verdict_reuse.hpp"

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
// report_events fills the three places by position: tenant, keyring, principal.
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

PublicKeys decode_keys(const PublicKeyBundle& bundle) {
    // The members are filled by position and share one type, so a swapped pair would still compile
    // and hand a key to the wrong scheme.
    return PublicKeys{decode_or_empty(bundle.dilithium_pk_hex), decode_or_empty(bundle.falcon_pk_hex),
                      decode_or_empty(bundle.sphincs_pk_hex)};
}

struct SignedBytes {
    std::vector<std::uint8_t> signing_message;
    std::vector<std::uint8_t> dilithium;
    std::vector<std::uint8_t> falcon;
    std::vector<std::uint8_t> sphincs;
};

SignedBytes decode_signed_bytes(const EventSignatureRecordDto& record) {
    return SignedBytes{decode_or_empty(record.signing_message_hex), decode_or_empty(record.dilithium_sig_hex),
                       decode_or_empty(record.falcon_sig_hex), decode_or_empty(record.sphincs_sig_hex)};
}

// Many events share a record or a signer: each list element is decoded once,
// when it first serves, into its slot of `cache` (one per element, never
// moved, so the verdicts kept can view the bytes until the pass ends).
template <class Item, class Bytes>
const Bytes& decoded_once(const Item& item, const std::vector<Item>& items, std::vector<std::optional<Bytes>>& cache,
                          Bytes (*decode)(const Item&)) {
    // The slot is the item's distance from the start of the list, so `item` must be an element of
    // `items` itself; a copy would give a meaningless index. The cache needs as many slots as the
    // list has elements.
    std::optional<Bytes>& bytes = cache[static_cast<std::size_t>(&item - items.data())];
    if (!bytes) bytes = decode(item);
    return *bytes;
}

}  // namespace

std::variant<EventReports, RunFailure> report_events(const std::vector<AuthEvent>& events, const std::string& tenant_id,
                                                     const std::vector<PublicKeyBundle>& bundles,
                                                     const std::vector<EventSignatureRecordDto>& records) {
    const SignatureRecordIndex record_index = index_signature_records(records, tenant_id);
    const KeyBundleIndex bundle_index = index_key_bundles(bundles);

    // The record of each event, looked up once. A record that serves several
    // events is decoded once and kept, with the verdicts over its bytes; one
    // that serves a single event is decoded for that event alone.
    std::vector<const EventSignatureRecordDto*> paired;
    paired.reserve(events.size());
    // Starts at zero for each record. With records A and B and events paired A, none, A, B it ends
    // as 2, 1, so A is shared and B is not.
    std::vector<std::size_t> serves(records.size());
    for (const AuthEvent& event : events) {
        paired.push_back(find_indexed_record(record_index, event_at_ms(event), event_kind_name(event)));
        if (paired.back() != nullptr) ++serves[static_cast<std::size_t>(paired.back() - records.data())];
    }
    // Both caches get their full length here and do not grow, so references into them stay valid.
    // They are declared before `reuse` and so outlive it.
    std::vector<std::optional<PublicKeys>> keys_cache(bundles.size());
    std::vector<std::optional<SignedBytes>> shared_cache(records.size());
    VerdictReuse reuse;
    std::uint64_t unshared_verify_calls = 0;

    std::vector<PerEventReport> reports;
    reports.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const AuthEvent& event = events[i];
        const EventSignatureRecordDto* record = paired[i];
        if (record == nullptr) {
            // No record means no claim to check: the report carries the run's own tenant, and a
            // fixed text in the principal's place.
            const EventVerificationInput unpaired{
                .event = event, .claimed_tenant_id = tenant_id, .claimed_principal_id = kNoRecordPrincipal};
            reports.push_back(make_per_event_report(unpaired, PqVerdict::no_signature_record_available,
                                                    std::string(kNoRecordExplanation)));
            continue;
        }
        const EventVerificationInput claimed{.canonical_event_id_hint = record->canonical_event_id,
                                             .event = event,
                                             .claimed_tenant_id = record->tenant_id,
                                             .claimed_principal_id = record->principal_id};
        // This lookup comes before the test of the message length, so a record with neither a
        // bundle nor a decodable message yields a report for its event and does not end the run.
        const PublicKeyBundle* bundle = find_indexed_bundle(bundle_index, *record);
        if (bundle == nullptr) {
            reports.push_back(make_per_event_report(
                claimed, PqVerdict::public_key_not_found,
                fill_template(kNoBundleExplanation, {record->tenant_id, record->keyring_id, record->principal_id})));
            continue;
        }
        const bool shared = serves[static_cast<std::size_t>(record - records.data())] > 1;
        SignedBytes own;
        // Both branches are lvalues, so the reference binds to the cache slot or to `own` without
        // a further copy of the bytes.
        const SignedBytes& signed_bytes = shared ? decoded_once(*record, records, shared_cache, &decode_signed_bytes)
                                                 : (own = decode_signed_bytes(*record));
        // A message that does not decode is empty here.
        if (signed_bytes.signing_message.size() != kSigningMessageBytes) {
            // One such record ends the whole run, and the reports made so far are dropped.
            return RunFailure{};
        }
        const PublicKeys& keys = decoded_once(*bundle, bundles, keys_cache, &decode_keys);
        const EventVerificationInput input{
            .canonical_event_id_hint = record->canonical_event_id,
            .event = event,
            .claimed_tenant_id = record->tenant_id,
            .claimed_principal_id = record->principal_id,
            .signing_message = signed_bytes.signing_message,
            .dilithium_sig = signed_bytes.dilithium,
            .dilithium_pk = keys.dilithium,
            .falcon_sig = signed_bytes.falcon,
            .falcon_pk = keys.falcon,
            .sphincs_sig = signed_bytes.sphincs,
            .sphincs_pk = keys.sphincs,
        };
        VerdictReuse alone;  // for a record that serves one event: nothing to keep
        // Verdicts over `own` must not enter `reuse`: they could view bytes that are destroyed
        // when this iteration ends. An unshared record therefore gets a store that goes away with
        // its bytes.
        reports.push_back(verify_event_signatures(input, shared ? reuse : alone));
        // Each `alone` takes its count with it, so the count is added up here and joins that of
        // `reuse` at the end. Two unshared records with 3 calls each and 6 calls in `reuse` make
        // 12.
        unshared_verify_calls += alone.verify_calls;
    }
    return EventReports{std::move(reports), reuse.verify_calls + unshared_verify_calls};
}

std::variant<PqVerification, RunFailure> run_verification_pass(const Args& args, const std::vector<AuthEvent>& events,
                                                               const std::string& tenant_id) {
    // Both options are checked before a file is loaded; with both absent, the message names the
    // public keys.
    if (!args.public_keys_file) return RunFailure{std::string(kNeedsPublicKeys)};
    if (!args.signatures_file) return RunFailure{std::string(kNeedsSignatures)};
    auto bundles_read = load_package_file(*args.public_keys_file, kCannotReadPublicKeys, kPublicKeysUnparsable,
                                          &read_public_key_bundles);
    if (auto* failure = std::get_if<RunFailure>(&bundles_read)) return std::move(*failure);
    auto records_read =
        load_package_file(*args.signatures_file, kCannotReadSignatures, kSignaturesUnparsable, &read_signature_records);
    if (auto* failure = std::get_if<RunFailure>(&records_read)) return std::move(*failure);
    // These refer into the two results, which live to the end of the function, so the lists keep
    // their addresses throughout report_events.
    const auto& bundles = std::get<std::vector<PublicKeyBundle>>(bundles_read);
    const auto& records = std::get<std::vector<EventSignatureRecordDto>>(records_read);

    auto reported = report_events(events, tenant_id, bundles, records);
    if (auto* failure = std::get_if<RunFailure>(&reported)) return std::move(*failure);
    return summarize_pq_verification(tenant_id, std::move(std::get<EventReports>(reported).reports));
}

}  // namespace vyr
