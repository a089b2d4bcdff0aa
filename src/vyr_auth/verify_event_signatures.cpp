#include <algorithm>
#include <array>
#include <string>

#include "vyr_auth/canonical_event_signing.hpp"
#include "vyr_auth/pq_verification.hpp"
#include "vyr_auth/signature_schemes.hpp"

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

std::string bad_length(std::string_view name, std::size_t actual, std::size_t expected) {
    return "BadLength { name: \"" + std::string(name) + "\", actual: " + std::to_string(actual) +
           ", expected: " + std::to_string(expected) + " }";
}

// The scheme's label followed by `text`; built only for an explanation.
std::string labelled(const SignatureScheme& scheme, std::string_view text) {
    return std::string(scheme.label) + std::string(text);
}

struct SchemeMaterial {
    ByteSpan signature;
    ByteSpan public_key;
};

}  // namespace

PerEventReport verify_event_signatures(const EventVerificationInput& input) {
    const Digest recomputed = canonical_signing_message(input.event);
    if (!std::ranges::equal(recomputed, input.signing_message)) {
        return make_per_event_report(input, PqVerdict::signing_message_mismatch,
                                     std::string(kMismatchExplanation) + std::string(event_kind_name(input.event)));
    }

    // In the order of kSignatureSchemes; the first failing step decides.
    const std::array<SchemeMaterial, 3> materials = {{
        {input.dilithium_sig, input.dilithium_pk},
        {input.falcon_sig, input.falcon_pk},
        {input.sphincs_sig, input.sphincs_pk},
    }};
    for (std::size_t i = 0; i < kSignatureSchemes.size(); ++i) {
        const SignatureScheme& scheme = kSignatureSchemes[i];
        const SchemeMaterial& material = materials[i];
        if (material.public_key.size() != scheme.public_key_bytes) {
            return make_per_event_report(
                input, PqVerdict::structurally_invalid,
                labelled(scheme, kBadPublicKey) +
                    bad_length(kPublicKeyName, material.public_key.size(), scheme.public_key_bytes));
        }
        if (material.signature.size() > scheme.max_signature_bytes) {
            return make_per_event_report(
                input, PqVerdict::structurally_invalid,
                labelled(scheme, kBadSignature) +
                    bad_length(kSignatureName, material.signature.size(), scheme.max_signature_bytes));
        }
        if (!scheme.accepts(material.signature, input.signing_message, material.public_key)) {
            return make_per_event_report(input, scheme.rejected_verdict, labelled(scheme, kRejected));
        }
    }
    return make_per_event_report(input, PqVerdict::verified, std::string(kVerifiedExplanation));
}

}  // namespace vyr
