/*
 * Runs verify_event_signatures on real signed events and on copies with one part or a few parts
 * changed, and checks the verdict and often the exact explanation. The tests fix the order of the
 * steps: the signing message recomputed from the event is compared first, then ML-DSA, Falcon and
 * SPHINCS+ follow, and the first failure ends the run. The last three tests pass one VerdictReuse
 * through several calls and read its counters, to show when an earlier judgement stands in for new
 * signature checks. They take the overload without reuse as the reference for what a report must
 * contain.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vyr_auth/pq_verification.hpp"
#include "vyr_auth/signed_fixture.hpp"
#include "vyr_auth/verdict_reuse.hpp"

namespace vyr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first event of the signed fixture with its record and key bundle,
// decoded; each test changes what it needs.
struct Material {
    // Material owns its bytes. Once an input made from it has been judged through a VerdictReuse,
    // the judgements view these buffers, so the Material must outlive the reuse object's last use.
    Bytes signing_message;
    // An ML-DSA-65 key must be 1952 bytes long and a signature at most 3309; a shorter signature
    // gets as far as verification and is rejected there.
    Bytes dilithium_sig, dilithium_pk;
    // A Falcon-512 key must be 897 bytes long. Signatures vary in length, up to 666 bytes.
    Bytes falcon_sig, falcon_pk;
    // An SLH-DSA-SHA2-128f key must be 32 bytes long and a signature at most 17088.
    Bytes sphincs_sig, sphincs_pk;
};

// GoogleTest builds a new object of this class for each test, so changes to the fixture or to
// copies of its material never reach another test.
class VerifyEventSignatures : public ::testing::Test {
protected:
    void SetUp() override {
        fixture = vyr_test::load_signed_fixture();
        // A file that cannot be read or parsed gives an empty value and a non-fatal failure, so
        // loading carries on. These assertions stop before material_of indexes an empty vector,
        // and a fatal failure in SetUp also keeps the test body from running.
        ASSERT_EQ(fixture.events.size(), 3u);
        ASSERT_EQ(fixture.records.size(), 3u);
        ASSERT_EQ(fixture.bundles.size(), 1u);
        good = material_of(0);
    }

    // Records lie in event order, so index picks the record that belongs to events[index]. The
    // keys come from the single bundle whatever the index, as one principal signed all three
    // events.
    Material material_of(std::size_t index) const {
        const EventSignatureRecordDto& record = fixture.records[index];
        const PublicKeyBundle& bundle = fixture.bundles[0];
        return Material{
            .signing_message = vyr_test::decoded(record.signing_message_hex),
            .dilithium_sig = vyr_test::decoded(record.dilithium_sig_hex),
            .dilithium_pk = vyr_test::decoded(bundle.dilithium_pk_hex),
            .falcon_sig = vyr_test::decoded(record.falcon_sig_hex),
            .falcon_pk = vyr_test::decoded(bundle.falcon_pk_hex),
            .sphincs_sig = vyr_test::decoded(record.sphincs_sig_hex),
            .sphincs_pk = vyr_test::decoded(bundle.sphincs_pk_hex),
        };
    }

    // The event and the material are separate arguments so that a test can pair a changed event
    // with untouched signatures, or the reverse. The id and the claims are values the fixture does
    // not use, which shows in a report that they were taken from the input. Keep both arguments
    // alive while the input is in use.
    static EventVerificationInput input_of(const AuthEvent& event, const Material& m) {
        return EventVerificationInput{
            .canonical_event_id_hint = 41,
            .event = event,
            .claimed_tenant_id = "claimed-tenant",
            .claimed_principal_id = "claimed-principal",
            .signing_message = m.signing_message,
            .dilithium_sig = m.dilithium_sig,
            .dilithium_pk = m.dilithium_pk,
            .falcon_sig = m.falcon_sig,
            .falcon_pk = m.falcon_pk,
            .sphincs_sig = m.sphincs_sig,
            .sphincs_pk = m.sphincs_pk,
        };
    }

    // Uses the overload without a VerdictReuse, so each call does its own signature checks and
    // leaves a test's reuse counters alone.
    static PerEventReport verify(const AuthEvent& event, const Material& m) {
        return verify_event_signatures(input_of(event, m));
    }

    PerEventReport verify(const Material& m) const { return verify(fixture.events[0], m); }

    vyr_test::SignedFixture fixture;
    // Tests copy this before changing anything, so it stays valid as the starting point for the
    // next case.
    Material good;
};

TEST_F(VerifyEventSignatures, EveryFixtureEventVerifies) {
    for (std::size_t i = 0; i < fixture.events.size(); ++i) {
        // Each event needs its own record here: with another event's record the recomputed signing
        // message would not match.
        const PerEventReport report = verify(fixture.events[i], material_of(i));
        EXPECT_EQ(report.verdict, PqVerdict::verified) << report.explanation;
        EXPECT_EQ(report.explanation, vyr_test::kVerifiedExplanation);
    }
}

TEST_F(VerifyEventSignatures, ReportTakesKindAndTimeFromEventAndClaimsFromInput) {
    const PerEventReport report = verify(good);
    EXPECT_EQ(report, (PerEventReport{.canonical_event_id_hint = 41,
                                      .event_kind = "policy_register",
                                      .event_at_ms = 1000,
                                      .claimed_tenant_id = "claimed-tenant",
                                      .claimed_principal_id = "claimed-principal",
                                      .verdict = PqVerdict::verified,
                                      .explanation = vyr_test::kVerifiedExplanation}));
}

TEST_F(VerifyEventSignatures, OwnSignatureTextTakesNoPart) {
    AuthEvent event = fixture.events[0];
    // The message recomputed from the event still matches after this change, so the event's own
    // signature text is not part of what gets hashed.
    std::get<PolicyRegister>(event).signature = "";
    EXPECT_EQ(verify(event, good).verdict, PqVerdict::verified);
}

TEST_F(VerifyEventSignatures, TamperedEventIsMismatchEvenWithEmptyKeysAndSignatures) {
    AuthEvent event = fixture.events[0];
    std::get<PolicyRegister>(event).registered_by = "principal:mallory";
    // The six members not named stay empty. An empty ML-DSA key alone would give
    // structurally_invalid, so the mismatch verdict proves that the message is compared before any
    // key is parsed.
    Material empty{.signing_message = good.signing_message};
    const PerEventReport report = verify(event, empty);
    EXPECT_EQ(report.verdict, PqVerdict::signing_message_mismatch);
    EXPECT_EQ(report.explanation,
              "canonical signing_message recomputed from event does not match supplied signing_message; event "
              "tampered or sidecar mismatched. event_kind=policy_register");
}

TEST_F(VerifyEventSignatures, SuppliedMessageDifferingInOneByteIsMismatch) {
    Material m = good;
    // XOR with a non-zero mask always changes the byte, so the supplied message is sure to differ
    // while its length stays the same.
    m.signing_message[31] ^= 0x01;
    EXPECT_EQ(verify(m).verdict, PqVerdict::signing_message_mismatch);
}

TEST_F(VerifyEventSignatures, WrongLengthsAreStructurallyInvalid) {
    struct Case {
        const char* what;
        // A pointer to member lets each row name the vector to resize, so one loop serves all
        // three schemes.
        Bytes Material::*field;
        std::size_t length;
        const char* explanation;
    };
    // Keys are refused when too short or too long, signatures at this stage when too long. A
    // 3310-byte ML-DSA signature is structurally invalid, while the 3308-byte one in the next test
    // is a failed verification.
    const Case cases[] = {
        {"empty ML-DSA key", &Material::dilithium_pk, 0,
         R"(ML-DSA-65 public key bytes invalid: BadLength { name: "PublicKey", actual: 0, expected: 1952 })"},
        {"long ML-DSA key", &Material::dilithium_pk, 1953,
         R"(ML-DSA-65 public key bytes invalid: BadLength { name: "PublicKey", actual: 1953, expected: 1952 })"},
        {"long ML-DSA sig", &Material::dilithium_sig, 3310,
         R"(ML-DSA-65 signature bytes invalid: BadLength { name: "DetachedSignature", actual: 3310, expected: 3309 })"},
        {"short Falcon key", &Material::falcon_pk, 896,
         R"(FALCON-512 public key bytes invalid: BadLength { name: "PublicKey", actual: 896, expected: 897 })"},
        {"long Falcon sig", &Material::falcon_sig, 667,
         R"(FALCON-512 signature bytes invalid: BadLength { name: "DetachedSignature", actual: 667, expected: 666 })"},
        {"short SPHINCS+ key", &Material::sphincs_pk, 31,
         R"(SLH-DSA-SHA2-128f public key bytes invalid: BadLength { name: "PublicKey", actual: 31, expected: 32 })"},
        {"long SPHINCS+ sig", &Material::sphincs_sig, 17089,
         R"(SLH-DSA-SHA2-128f signature bytes invalid: BadLength { name: "DetachedSignature", actual: 17089, expected: 17088 })"},
    };
    for (const Case& c : cases) {
        // Starting from good each time leaves one wrong length per case, and the schemes before it
        // still pass. The resize below cuts or pads with 0x5A: a Falcon key goes from 897 to 896
        // bytes, an ML-DSA key from 1952 to 1953.
        Material m = good;
        (m.*c.field).resize(c.length, 0x5A);
        const PerEventReport report = verify(m);
        EXPECT_EQ(report.verdict, PqVerdict::structurally_invalid) << c.what;
        EXPECT_EQ(report.explanation, c.explanation) << c.what;
    }
}

TEST_F(VerifyEventSignatures, RejectedSignaturesNameTheirScheme) {
    const Material other = material_of(1);  // the second event's signatures, valid over another message
    struct Case {
        const char* what;
        Material material;
        PqVerdict verdict;
        const char* explanation;
    };
    Material garbage_dilithium = good;
    // Exactly the full signature length, so the length check passes and the rejection comes from
    // the verification itself.
    garbage_dilithium.dilithium_sig.assign(3309, 0xA5);
    Material empty_dilithium = good;
    empty_dilithium.dilithium_sig.clear();
    Material short_dilithium = good;
    // One byte short, 3308 instead of 3309, is treated like a wrong signature and not like a
    // malformed one.
    short_dilithium.dilithium_sig.pop_back();
    Material foreign_falcon = good;
    // Well formed and made with the same key, but over the second event's message. It shows that
    // the signature is tied to the message and not just to the key.
    foreign_falcon.falcon_sig = other.falcon_sig;
    Material empty_falcon = good;
    empty_falcon.falcon_sig.clear();
    Material flipped_sphincs = good;
    // The length is unchanged and the ML-DSA and Falcon parts are still good, so the run reaches
    // the last scheme before it fails.
    flipped_sphincs.sphincs_sig[100] ^= 0x80;
    Material empty_sphincs = good;
    empty_sphincs.sphincs_sig.clear();
    const Case cases[] = {
        {"3309 garbage bytes", garbage_dilithium, PqVerdict::dilithium_failed,
         "ML-DSA-65 verification rejected the signature"},
        {"empty ML-DSA sig", empty_dilithium, PqVerdict::dilithium_failed,
         "ML-DSA-65 verification rejected the signature"},
        {"3308-byte ML-DSA sig", short_dilithium, PqVerdict::dilithium_failed,
         "ML-DSA-65 verification rejected the signature"},
        {"Falcon sig over another message", foreign_falcon, PqVerdict::falcon_failed,
         "FALCON-512 verification rejected the signature"},
        {"empty Falcon sig", empty_falcon, PqVerdict::falcon_failed, "FALCON-512 verification rejected the signature"},
        {"SPHINCS+ sig with a flipped bit", flipped_sphincs, PqVerdict::sphincs_failed,
         "SLH-DSA-SHA2-128f verification rejected the signature"},
        {"empty SPHINCS+ sig", empty_sphincs, PqVerdict::sphincs_failed,
         "SLH-DSA-SHA2-128f verification rejected the signature"},
    };
    for (const Case& c : cases) {
        const PerEventReport report = verify(c.material);
        EXPECT_EQ(report.verdict, c.verdict) << c.what;
        EXPECT_EQ(report.explanation, c.explanation) << c.what;
    }
}

TEST_F(VerifyEventSignatures, FirstFailingStepDecides) {
    // A good ML-DSA-65 signature reaches the Falcon-512 key check ...
    Material bad_falcon_key = good;
    // One byte below the required 897. The error can appear only because the ML-DSA signature
    // before it was accepted.
    bad_falcon_key.falcon_pk.resize(896);
    EXPECT_EQ(verify(bad_falcon_key).explanation,
              R"(FALCON-512 public key bytes invalid: BadLength { name: "PublicKey", actual: 896, expected: 897 })");

    // ... a rejected one stops before it, and later malformed material never shows.
    Material both = bad_falcon_key;
    // The copy now has three defects: this signature, the 896-byte Falcon key and the empty
    // SPHINCS+ key. Reporting just the first shows that key lengths are checked scheme by scheme
    // and not all up front.
    both.dilithium_sig[0] ^= 0x01;
    both.sphincs_pk.clear();
    const PerEventReport report = verify(both);
    EXPECT_EQ(report.verdict, PqVerdict::dilithium_failed);
    EXPECT_EQ(report.explanation, "ML-DSA-65 verification rejected the signature");
}

TEST_F(VerifyEventSignatures, FalconSignaturePaddedToTheLimitVerifies) {
    // The library reads zero bytes after the compressed form as padding when the
    // whole signature is exactly 666 bytes long.
    Material m = good;
    // The signature must be shorter than the limit, or the resize below would add no padding and
    // the test would prove nothing.
    ASSERT_LT(m.falcon_sig.size(), 666u);
    // 666 is also the longest length accepted: one byte more is structurally invalid, as the
    // 667-byte case above shows.
    m.falcon_sig.resize(666, 0x00);
    EXPECT_EQ(verify(m).verdict, PqVerdict::verified);
}

TEST_F(VerifyEventSignatures, CopiesOfOneInputAreJudgedOnce) {
    // Byte-identical material in buffers of its own, for events that differ
    // only in their own signature text, with claims of their own.
    const std::vector<Material> copies = {good, good, good};
    std::vector<AuthEvent> events(copies.size(), fixture.events[0]);
    VerdictReuse reuse;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // The three events now differ, yet their signing messages stay equal, because this text is
        // not hashed. That is what lets them share a judgement.
        std::get<PolicyRegister>(events[i]).signature = "own-" + std::to_string(i);
        // A named string keeps the text alive through both calls below, however the input holds
        // it.
        const std::string principal = "principal-" + std::to_string(i);
        EventVerificationInput input = input_of(events[i], copies[i]);
        input.canonical_event_id_hint = static_cast<std::int64_t>(i);
        input.claimed_principal_id = principal;
        const PerEventReport report = verify_event_signatures(input, reuse);
        // Whole reports are compared, so reuse must not change any field, the explanation
        // included.
        EXPECT_EQ(report, verify_event_signatures(input)) << i;
        EXPECT_EQ(report.verdict, PqVerdict::verified) << i;
        EXPECT_EQ(report.canonical_event_id_hint, static_cast<std::int64_t>(i));
        // The principal must come from the current input: a report copied from the first judgement
        // would still say principal-0.
        EXPECT_EQ(report.claimed_principal_id, principal);
    }
    EXPECT_EQ(reuse.judged.size(), 1u);
    // Without reuse, three inputs with three schemes each would have made 9 calls.
    EXPECT_EQ(reuse.verify_calls, 3u);  // each scheme once
}

TEST_F(VerifyEventSignatures, EveryByteOfTheMaterialDecidesReuse) {
    struct Case {
        const char* what;
        Bytes Material::*field;
        bool cut;  // drop the last byte instead of flipping one in the middle
        PqVerdict verdict;
        std::uint64_t verify_calls;  // made for this input alone
    };
    // The call count follows from where the run stops: 1 when ML-DSA fails, 2 for Falcon, 3 for
    // SPHINCS+. The cut Falcon key costs 1, as ML-DSA has already run and the bad length is found
    // before a Falcon call. A message mismatch costs 0.
    const Case cases[] = {
        {"ML-DSA sig", &Material::dilithium_sig, false, PqVerdict::dilithium_failed, 1},
        {"ML-DSA key", &Material::dilithium_pk, false, PqVerdict::dilithium_failed, 1},
        {"Falcon sig", &Material::falcon_sig, false, PqVerdict::falcon_failed, 2},
        {"Falcon key", &Material::falcon_pk, false, PqVerdict::falcon_failed, 2},
        {"cut Falcon key", &Material::falcon_pk, true, PqVerdict::structurally_invalid, 1},
        {"SPHINCS+ sig", &Material::sphincs_sig, false, PqVerdict::sphincs_failed, 3},
        {"SPHINCS+ key", &Material::sphincs_pk, false, PqVerdict::sphincs_failed, 3},
        {"signing message", &Material::signing_message, false, PqVerdict::signing_message_mismatch, 0},
    };
    // The judgements view the material: it stays until the end.
    std::vector<Material> materials(std::size(cases), good);
    VerdictReuse reuse;
    const AuthEvent& event = fixture.events[0];
    EXPECT_EQ(verify_event_signatures(input_of(event, good), reuse).verdict, PqVerdict::verified);
    // The good material above took one call per scheme. The cases add 1 + 1 + 2 + 2 + 1 + 3 + 3 +
    // 0 = 13, so the total ends at 16.
    std::uint64_t expected_calls = 3;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A reference and not a copy: the judgements keep viewing these bytes after the iteration
        // ends. The vector has its full size from the start, so its elements do not move.
        Material& m = materials[i];
        Bytes& bytes = m.*c.field;
        if (c.cut) {
            bytes.pop_back();
        } else {
            // Flipping one bit keeps the length, so the changed material passes the length checks
            // and fails later. In a 1952-byte key this is byte 976.
            bytes[bytes.size() / 2] ^= 0x10;
        }
        expected_calls += c.verify_calls;
        for (int round = 0; round < 2; ++round) {  // the second round is judged already
            const PerEventReport report = verify_event_signatures(input_of(event, m), reuse);
            EXPECT_EQ(report, verify(m)) << c.what;
            EXPECT_EQ(report.verdict, c.verdict) << c.what;
            // The total grows once per case, in round 0. The same value in round 1 means the
            // stored judgement was used, also for rejected and malformed material.
            EXPECT_EQ(reuse.verify_calls, expected_calls) << c.what << " round " << round;
        }
    }
    // The mismatch is found before any judgement is looked up or kept.
    EXPECT_EQ(reuse.judged.size(), 1u + std::size(cases) - 1u);
    // The first judgement is still found after seven others were stored, so the good material
    // costs no further calls.
    EXPECT_EQ(verify_event_signatures(input_of(event, good), reuse).verdict, PqVerdict::verified);
    EXPECT_EQ(reuse.verify_calls, expected_calls);
}

TEST_F(VerifyEventSignatures, JudgedMaterialStillMeetsTheSigningMessageComparison) {
    VerdictReuse reuse;
    EXPECT_EQ(verify_event_signatures(input_of(fixture.events[0], good), reuse).verdict, PqVerdict::verified);
    AuthEvent tampered = fixture.events[0];
    std::get<PolicyRegister>(tampered).registered_by = "principal:mallory";
    // The material is byte for byte what was just judged as verified, but the event has changed.
    // Reuse must not skip the comparison with the recomputed message, or the tampered event would
    // be reported as verified.
    const PerEventReport report = verify_event_signatures(input_of(tampered, good), reuse);
    EXPECT_EQ(report, verify(tampered, good));
    EXPECT_EQ(report.verdict, PqVerdict::signing_message_mismatch);
    // Still the 3 calls of the first run: the mismatch is found without checking a signature.
    EXPECT_EQ(reuse.verify_calls, 3u);
}

}  // namespace
}  // namespace vyr
