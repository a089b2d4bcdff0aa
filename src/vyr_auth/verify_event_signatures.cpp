/*
 * Decides the verdict of one event. The signing message is recomputed from the event and compared
 * with the supplied one; only if they agree are the three signatures checked, stopping at the
 * first failure. That judgement is stored under the exact bytes it rests on, so a later event with
 * equal bytes reuses it, while the report's other details come from the current input.
 */
#include <algorithm>
#include <array>
#include <string>

#include "vyr_auth/canonical_event_signing.hpp"
#include "vyr_auth/pq_verification.hpp"
#include "vyr_auth/signature_schemes.hpp"
#include "vyr_auth/verdict_reuse.hpp"

namespace vyr {

namespace {

constexpr std::string_view kMismatchExplanation =
    "canonical signing_message recomputed from event does not match supplied signing_message; "
    "event tampered or sidecar mismatched. event_kind=";
constexpr std::string_view kVerifiedExplanation =
    "All three PQ signatures (ML-DSA-65 + FALCON-512 + SLH-DSA-SHA2-128f) verified against the supplied "
    "public keys; signing_message matches canonical hash";
constexpr std::string_view kBadPublicKey = " public key bytes invalid: ";
constexpr std::string_view kBadSignature = " signature bytes invalid: ";
constexpr std::string_view kRejected = " verification rejected the signature";
constexpr std::string_view kPublicKeyName = "PublicKey";
constexpr std::string_view kSignatureName = "DetachedSignature";

// For a Falcon key one byte short this gives: BadLength { name: "PublicKey", actual: 896,
// expected: 897 }.
std::string bad_length(std::string_view name, std::size_t actual, std::size_t expected) {
    return "BadLength { name: \"" + std::string(name) + "\", actual: " + std::to_string(actual) +
           ", expected: " + std::to_string(expected) + " }";
}

// The scheme's label followed by `text`; built only for an explanation.
std::string labelled(const SignatureScheme& scheme, std::string_view text) {
    return std::string(scheme.label) + std::string(text);
}

// The layout is a contract with judge_schemes: the message first, then a signature and key pair
// per scheme in the order of kSignatureSchemes.
SchemeInputs scheme_inputs(const EventVerificationInput& input) {
    return SchemeInputs{{input.signing_message, input.dilithium_sig, input.dilithium_pk, input.falcon_sig,
                         input.falcon_pk, input.sphincs_sig, input.sphincs_pk}};
}

// The steps after the signing-message comparison, in the order of
// kSignatureSchemes; the first failing step decides.
SchemeJudgement judge_schemes(const SchemeInputs& inputs, std::uint64_t& verify_calls) {
    const ByteSpan message = inputs.bytes[0];
    for (std::size_t i = 0; i < kSignatureSchemes.size(); ++i) {
        const SignatureScheme& scheme = kSignatureSchemes[i];
        // Scheme i has its signature at 1 + 2i and its key at 2 + 2i, so Falcon, i = 1, reads
        // views 3 and 4.
        const ByteSpan signature = inputs.bytes[1 + 2 * i];
        const ByteSpan public_key = inputs.bytes[2 + 2 * i];
        // Must come before accepts, which hands the library the key's pointer without its length.
        if (public_key.size() != scheme.public_key_bytes) {
            return {PqVerdict::structurally_invalid,
                    labelled(scheme, kBadPublicKey) +
                        bad_length(kPublicKeyName, public_key.size(), scheme.public_key_bytes)};
        }
        // Only an upper bound: a 600-byte Falcon signature goes on to the scheme, one of 667 bytes
        // stops here. The "expected" in the text is this maximum.
        if (signature.size() > scheme.max_signature_bytes) {
            return {PqVerdict::structurally_invalid,
                    labelled(scheme, kBadSignature) +
                        bad_length(kSignatureName, signature.size(), scheme.max_signature_bytes)};
        }
        // Counts refused calls too, but not length failures: an event that Falcon refuses adds 2.
        ++verify_calls;
        if (!scheme.accepts(signature, message, public_key)) {
            return {scheme.rejected_verdict, labelled(scheme, kRejected)};
        }
    }
    return {PqVerdict::verified, std::string(kVerifiedExplanation)};
}

}  // namespace

PerEventReport verify_event_signatures(const EventVerificationInput& input, VerdictReuse& reuse) {
    const Digest recomputed = canonical_signing_message(input.event);
    // Also unequal when the lengths differ, so a supplied message that is not 32 bytes long ends
    // here. Mismatches are not stored in `reuse`.
    if (!std::ranges::equal(recomputed, input.signing_message)) {
        return make_per_event_report(input, PqVerdict::signing_message_mismatch,
                                     std::string(kMismatchExplanation) + std::string(event_kind_name(input.event)));
    }
    const SchemeInputs inputs = scheme_inputs(input);
    auto judged = reuse.judged.find(inputs);
    // Looked up first because the arguments of emplace are evaluated even when the key exists,
    // which would run the schemes again.
    if (judged == reuse.judged.end()) {
        judged = reuse.judged.emplace(inputs, judge_schemes(inputs, reuse.verify_calls)).first;
    }
    return make_per_event_report(input, judged->second.verdict, judged->second.explanation);
}

// The record starts empty and is dropped on return, so nothing is reused between calls.
PerEventReport verify_event_signatures(const EventVerificationInput& input) {
    VerdictReuse none;
    return verify_event_signatures(input, none);
}

}  // namespace vyr
