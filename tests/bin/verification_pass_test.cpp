/*
 * Checks the pass that pairs events with signature records and key bundles, verifies three
 * signature schemes and sums up the reports. Most tests start from the signed fixture, alter
 * copies of its lists, write those out as sidecar files and run the pass on them. The outcome is
 * either a PqVerification or a RunFailure, whose line may be absent. One test calls report_events
 * directly and holds its reports against a reference that verifies every event separately. That
 * shows that shared work changes the number of scheme calls but not the result.
 */
#include "bin/verification_pass.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "brevane/hex.hpp"
#include "vyr_auth/signed_fixture.hpp"

namespace vyr {
namespace {

// Compared as a whole with the report of an event that has no record, so a change of wording in
// the pass must be made here too.
constexpr const char* kNoRecordExplanation =
    "event present in events.json but no matching row in signatures.json. Pre-L9.1 events lie here honestly "
    "(canonical continuity tenant).";

// The test values hold no character that needs escaping.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Records and bundles in their array form, which the readers accept like objects.
std::string record_text(const EventSignatureRecordDto& r) {
    // An absent id is written as the bare word null, without quotes, so that it reads back as
    // absent.
    const std::string hint = r.canonical_event_id ? std::to_string(*r.canonical_event_id) : "null";
    // The array form has no field names, so position alone tells the fields apart. Reordering them
    // here would put values into the wrong fields.
    return "[" + hint + "," + std::to_string(r.event_at_ms) + "," + quoted(r.event_kind) + "," + quoted(r.tenant_id) +
           "," + quoted(r.keyring_id) + "," + quoted(r.principal_id) + "," + quoted(r.signing_message_hex) + "," +
           quoted(r.dilithium_sig_hex) + "," + quoted(r.falcon_sig_hex) + "," + quoted(r.sphincs_sig_hex) + "]";
}

std::string bundle_text(const PublicKeyBundle& b) {
    // The nine texts are positional too: first the three parts of the signer, then three keys,
    // then three fingerprints.
    return "[" + quoted(b.tenant_id) + "," + quoted(b.keyring_id) + "," + quoted(b.principal_id) + "," +
           quoted(b.dilithium_pk_hex) + "," + quoted(b.falcon_pk_hex) + "," + quoted(b.sphincs_pk_hex) + "," +
           quoted(b.dilithium_pk_fp) + "," + quoted(b.falcon_pk_fp) + "," + quoted(b.sphincs_pk_fp) + "]";
}

// Changes only a to f; digits have no case and stay as they are, so the text stands for the same
// bytes.
void upper_case(std::string& hex) {
    for (char& c : hex) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
}

template <class T>
std::string list_text(const std::vector<T>& items, std::string (*item_text)(const T&)) {
    std::string text = "[";
    for (const T& item : items) {
        // The opening bracket is one character, so a longer text means an item has already been
        // added and a comma is due. No items give "[]".
        if (text.size() > 1) text += ",\n";
        text += item_text(item);
    }
    return text + "]";
}

// What the pass gives without reuse: every event paired by the plain scans,
// its record and bundle decoded for it alone and verified on its own. The
// test's events all pair.
std::vector<PerEventReport> reports_one_by_one(const std::vector<AuthEvent>& events, const std::string& tenant_id,
                                               const std::vector<PublicKeyBundle>& bundles,
                                               const std::vector<EventSignatureRecordDto>& records) {
    std::vector<PerEventReport> reports;
    for (const AuthEvent& event : events) {
        const EventSignatureRecordDto* record =
            find_signature_record(records, tenant_id, event_at_ms(event), event_kind_name(event));
        const PublicKeyBundle* bundle = record ? find_key_bundle(bundles, *record) : nullptr;
        // Covers both a missing record and a missing bundle. The test is marked as failed and the
        // reports so far are returned, because there is nothing to verify the event with.
        if (bundle == nullptr) {
            ADD_FAILURE() << "an event does not pair";
            return reports;
        }
        // Text that is not valid hex becomes an empty byte list, which mirrors what the pass hands
        // to the verifier for signatures and keys.
        const auto bytes = [](const std::string& hex) { return hex_decode(hex).value_or(std::vector<std::uint8_t>{}); };
        const auto message = bytes(record->signing_message_hex);
        const auto dilithium_sig = bytes(record->dilithium_sig_hex);
        const auto dilithium_pk = bytes(bundle->dilithium_pk_hex);
        const auto falcon_sig = bytes(record->falcon_sig_hex);
        const auto falcon_pk = bytes(bundle->falcon_pk_hex);
        const auto sphincs_sig = bytes(record->sphincs_sig_hex);
        const auto sphincs_pk = bytes(bundle->sphincs_pk_hex);
        // The id and the claimed tenant and principal come from the record, while `event` is the
        // one being checked. The verifier can thus compare what was signed with what the event
        // says.
        reports.push_back(verify_event_signatures(EventVerificationInput{
            .canonical_event_id_hint = record->canonical_event_id,
            .event = event,
            .claimed_tenant_id = record->tenant_id,
            .claimed_principal_id = record->principal_id,
            .signing_message = message,
            .dilithium_sig = dilithium_sig,
            .dilithium_pk = dilithium_pk,
            .falcon_sig = falcon_sig,
            .falcon_pk = falcon_pk,
            .sphincs_sig = sphincs_sig,
            .sphincs_pk = sphincs_pk,
        }));
    }
    return reports;
}

class VerificationPass : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object. The sizes are asserted because the tests
    // index events 0 to 2, records 0 to 2 and bundle 0 without further checks.
    void SetUp() override {
        fixture = vyr_test::load_signed_fixture();
        ASSERT_EQ(fixture.events.size(), 3u);
        ASSERT_EQ(fixture.records.size(), 3u);
        ASSERT_EQ(fixture.bundles.size(), 1u);
        // One pair of files per test: the tests may run at the same time.
        const std::string stem = ::testing::TempDir() + "verification_pass_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        keys_path = stem + "_public_keys.json";
        signatures_path = stem + "_signatures.json";
    }
    // Removing a file that was never written just fails without effect, so tests that use no
    // sidecar files need no special case.
    void TearDown() override {
        std::remove(keys_path.c_str());
        std::remove(signatures_path.c_str());
    }

    static void write_file(const std::string& path, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // when the function returns. Truncation drops what an earlier call in the same test left.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    Args sidecar_args() const {
        return Args{.public_keys_file = keys_path, .signatures_file = signatures_path, .verify_signatures = true};
    }

    // Runs the pass over `events` with the given sidecar lists written out.
    std::variant<PqVerification, RunFailure> run(const std::vector<AuthEvent>& events,
                                                 const std::vector<PublicKeyBundle>& bundles,
                                                 const std::vector<EventSignatureRecordDto>& records) const {
        // Both files are rewritten on each call, so a test may run the pass several times with
        // different lists. The tenant comes from the fixture's manifest, whatever the records
        // claim.
        write_file(keys_path, list_text(bundles, &bundle_text));
        write_file(signatures_path, list_text(records, &record_text));
        return run_verification_pass(sidecar_args(), events, fixture.manifest.tenant_id);
    }

    // For tests that expect a sum. An unexpected RunFailure marks the test as failed and yields an
    // empty sum, so callers check the number of reports or use at() before they read one.
    PqVerification summed_run(const std::vector<AuthEvent>& events, const std::vector<PublicKeyBundle>& bundles,
                              const std::vector<EventSignatureRecordDto>& records) const {
        auto result = run(events, bundles, records);
        if (const auto* failure = std::get_if<RunFailure>(&result)) {
            ADD_FAILURE() << "pass failed: " << failure->line.value_or("(silently)");
            return {};
        }
        return std::get<PqVerification>(result);
    }

    // The reverse of summed_run: the pass has to fail here. Its line is returned, where nullopt
    // stands for a failure without a message; the same nullopt comes back if the pass succeeded,
    // but then the test is already marked as failed.
    std::optional<std::string> failure_line(const Args& args) const {
        auto result = run_verification_pass(args, fixture.events, fixture.manifest.tenant_id);
        if (!std::holds_alternative<RunFailure>(result)) {
            ADD_FAILURE() << "the pass did not fail";
            return std::nullopt;
        }
        return std::get<RunFailure>(result).line;
    }

    vyr_test::SignedFixture fixture;
    std::string keys_path;
    std::string signatures_path;
};

TEST_F(VerificationPass, CommittedPackageIsFullyVerified) {
    // Reads the committed sidecar files themselves, not lists written out by this class, so the
    // files' own form is covered as well.
    const Args args{.public_keys_file = vyr_test::signed_fixture_path("public_keys.json"),
                    .signatures_file = vyr_test::signed_fixture_path("signatures.json"),
                    .verify_signatures = true};
    auto result = run_verification_pass(args, fixture.events, "tenant:signed");
    ASSERT_TRUE(std::holds_alternative<PqVerification>(result));
    const PqVerification& sum = std::get<PqVerification>(result);
    EXPECT_EQ(sum.tenant_id, "tenant:signed");
    EXPECT_EQ(sum.total_events, 3u);
    EXPECT_EQ(sum.verified, 3u);
    EXPECT_TRUE(sum.fully_verified);
    ASSERT_EQ(sum.per_event_reports.size(), 3u);
    // The middle event is compared in full: the id hint 2 and the principal come through from its
    // record, and the kind and time identify the event.
    EXPECT_EQ(sum.per_event_reports[1], (PerEventReport{.canonical_event_id_hint = 2,
                                                        .event_kind = "grant",
                                                        .event_at_ms = 2000,
                                                        .claimed_tenant_id = "tenant:signed",
                                                        .claimed_principal_id = "principal:root",
                                                        .verdict = PqVerdict::verified,
                                                        .explanation = vyr_test::kVerifiedExplanation}));
}

TEST_F(VerificationPass, OptionChecksComeBeforeAnyFile) {
    // With both options absent the keys option is the one reported, which fixes the order of the
    // two checks.
    EXPECT_EQ(failure_line(Args{.verify_signatures = true}), "ERROR: --verify-signatures requires --public-keys-file");
    EXPECT_EQ(failure_line(Args{.signatures_file = "/nonexistent/s.json", .verify_signatures = true}),
              "ERROR: --verify-signatures requires --public-keys-file");
    // The named file does not exist. Had the pass tried to read it first, the line would speak of
    // a read error and not of the missing option.
    EXPECT_EQ(failure_line(Args{.public_keys_file = "/nonexistent/k.json", .verify_signatures = true}),
              "ERROR: --verify-signatures requires --signatures-file");
}

TEST_F(VerificationPass, SidecarFileErrorsNameTheFileAndKeepTheirOrder) {
    const std::string keys = list_text(fixture.bundles, &bundle_text);
    struct Case {
        const char* keys_text;  // nullptr: the file does not exist
        const char* signatures_text;
        std::string line;
    };
    // The rows fix the order: keys are read and parsed before signatures are opened. The "{}" row
    // has no signatures file, yet the keys' parse error is reported; in the last row both files
    // are malformed and again the keys come first. In "[]x" the list ends at column 2, so the
    // stray character is at column 3.
    const Case cases[] = {
        {nullptr, nullptr,
         "ERROR: cannot read public_keys.json " + keys_path + ": No such file or directory (os error 2)"},
        {"{}", nullptr,
         "ERROR: public_keys.json failed to parse: invalid type: map, expected a sequence at line 1 column 0"},
        {keys.c_str(), nullptr,
         "ERROR: cannot read signatures.json " + signatures_path + ": No such file or directory (os error 2)"},
        {keys.c_str(), "[]x", "ERROR: signatures.json failed to parse: trailing characters at line 1 column 3"},
        {"[1]", "[]x",
         "ERROR: public_keys.json failed to parse: invalid type: integer `1`, expected struct PublicKeyBundle at "
         "line 1 column 2"},
    };
    for (const Case& c : cases) {
        // Files of the previous row are still there; without their removal a nullptr row would
        // find a file and not give the read error.
        std::remove(keys_path.c_str());
        std::remove(signatures_path.c_str());
        if (c.keys_text) write_file(keys_path, c.keys_text);
        if (c.signatures_text) write_file(signatures_path, c.signatures_text);
        EXPECT_EQ(failure_line(sidecar_args()), c.line);
    }
}

TEST_F(VerificationPass, UnpairedEventsAreReportedByThePass) {
    std::vector<EventSignatureRecordDto> records = fixture.records;
    records[0].tenant_id = "tenant:other";         // another tenant never pairs
    records[1].event_kind = "Grant";               // kind names compare byte for byte
    records[2].principal_id = "principal:nobody";  // pairs, but has no bundle
    records[2].signing_message_hex = "zz";         // never decoded without a bundle
    const PqVerification sum = summed_run(fixture.events, fixture.bundles, records);
    ASSERT_EQ(sum.per_event_reports.size(), 3u);
    // Without a record there is no id hint, and the claimed tenant is the one the pass was run
    // for. The principal is a fixed text in place of a name.
    EXPECT_EQ(sum.per_event_reports[0], (PerEventReport{.event_kind = "policy_register",
                                                        .event_at_ms = 1000,
                                                        .claimed_tenant_id = "tenant:signed",
                                                        .claimed_principal_id = "(no signature record in package)",
                                                        .verdict = PqVerdict::no_signature_record_available,
                                                        .explanation = kNoRecordExplanation}));
    EXPECT_EQ(sum.per_event_reports[1].verdict, PqVerdict::no_signature_record_available);
    // The altered record still has its id, but since it does not pair, none of its data may reach
    // the report.
    EXPECT_EQ(sum.per_event_reports[1].canonical_event_id_hint, std::nullopt);
    // Here the record did pair, so its id and principal appear. The explanation names all three
    // parts of the signer for which no bundle was found.
    EXPECT_EQ(sum.per_event_reports[2],
              (PerEventReport{.canonical_event_id_hint = 3,
                              .event_kind = "agent_retire",
                              .event_at_ms = 3000,
                              .claimed_tenant_id = "tenant:signed",
                              .claimed_principal_id = "principal:nobody",
                              .verdict = PqVerdict::public_key_not_found,
                              .explanation = "signature record present but no matching public-key bundle in "
                                             "public_keys.json for (tenant tenant:signed, keyring "
                                             "keyring:primary, principal principal:nobody)"}));
    // The three counts split the events: 0 verified + 2 without a record + 1 failed = 3. A missing
    // record is not counted as failed, a missing bundle is.
    EXPECT_EQ(sum.total_events, 3u);
    EXPECT_EQ(sum.verified, 0u);
    EXPECT_EQ(sum.no_signature_record, 2u);
    EXPECT_EQ(sum.failed, 1u);
}

TEST_F(VerificationPass, FirstMatchingRecordAndBundleServe) {
    // A record that matches no event leads; then a broken copy of the first
    // event's record stands before the good one.
    EventSignatureRecordDto stray = fixture.records[0];
    // Time 999 matches no event. A signing message that does not decode ends the run once its
    // record is used, so getting a report at all shows that this record was passed over.
    stray.event_at_ms = 999;
    stray.signing_message_hex = "not hex";
    EventSignatureRecordDto broken = fixture.records[0];
    // The changed id marks this copy: 77 in the report proves that it was used and not the good
    // record behind it.
    broken.canonical_event_id = 77;
    // This signature is well-formed hex but belongs to another event's record, so decoding
    // succeeds and the scheme itself rejects it.
    broken.dilithium_sig_hex = fixture.records[1].dilithium_sig_hex;
    const std::vector<EventSignatureRecordDto> records = {stray, broken, fixture.records[0]};

    // Two bundles for the same signer: the first, whose SPHINCS+ key is cut, serves.
    PublicKeyBundle cut = fixture.bundles[0];
    // 62 digits are 31 bytes, one short of the 32 that the key needs, which gives "actual: 31" in
    // the explanation.
    cut.sphincs_pk_hex.resize(62);
    const std::vector<PublicKeyBundle> bundles = {cut, fixture.bundles[0]};

    const std::vector<AuthEvent> events = {fixture.events[0]};
    const PerEventReport by_record = summed_run(events, fixture.bundles, records).per_event_reports.at(0);
    EXPECT_EQ(by_record.canonical_event_id_hint, 77);
    EXPECT_EQ(by_record.verdict, PqVerdict::dilithium_failed);
    // The good bundle comes second. Falling back to it after the first one's failure would verify
    // the event, which must not happen.
    EXPECT_EQ(
        summed_run(events, bundles, fixture.records).per_event_reports.at(0).explanation,
        R"(SLH-DSA-SHA2-128f public key bytes invalid: BadLength { name: "PublicKey", actual: 31, expected: 32 })");
}

TEST_F(VerificationPass, EachSignerKeepsItsOwnKeys) {
    // The first and the last event are signed for another principal, whose
    // bundle has a cut SPHINCS+ key; the middle one keeps the good bundle.
    PublicKeyBundle other = fixture.bundles[0];
    // The signers alternate as other, root, other. Keys kept from the previous event, or from the
    // first bundle, would give at least one event the wrong explanation or verdict.
    other.principal_id = "principal:other";
    other.sphincs_pk_hex.resize(62);
    std::vector<EventSignatureRecordDto> records = fixture.records;
    records[0].principal_id = "principal:other";
    records[2].principal_id = "principal:other";
    const PqVerification sum = summed_run(fixture.events, {other, fixture.bundles[0]}, records);
    ASSERT_EQ(sum.per_event_reports.size(), 3u);
    const char* cut_key =
        R"(SLH-DSA-SHA2-128f public key bytes invalid: BadLength { name: "PublicKey", actual: 31, expected: 32 })";
    EXPECT_EQ(sum.per_event_reports[0].explanation, cut_key);
    EXPECT_EQ(sum.per_event_reports[1].verdict, PqVerdict::verified);
    EXPECT_EQ(sum.per_event_reports[2].explanation, cut_key);
    EXPECT_EQ(sum.per_event_reports[2].claimed_principal_id, "principal:other");
}

TEST_F(VerificationPass, OneRecordPairsWithEveryMatchingEvent) {
    // Same kind, same time, another own signature text: the same signing message.
    AuthEvent twin = fixture.events[0];
    // An event's own signature text is no part of its signing message, so the one record fits both
    // events.
    std::get<PolicyRegister>(twin).signature = "other";
    const PqVerification sum = summed_run({fixture.events[0], twin}, fixture.bundles, {fixture.records[0]});
    // Counts events, not records: one record serves two events and both are verified.
    EXPECT_EQ(sum.verified, 2u);
    EXPECT_TRUE(sum.fully_verified);
}

TEST_F(VerificationPass, UpperCaseHexIsAccepted) {
    std::vector<EventSignatureRecordDto> records = fixture.records;
    std::vector<PublicKeyBundle> bundles = fixture.bundles;
    // One message, one signature and one key are changed, so each kind of hex field is covered.
    // Upper case decodes to the same bytes, and all three events still verify.
    upper_case(records[0].signing_message_hex);
    upper_case(records[0].falcon_sig_hex);
    upper_case(bundles[0].dilithium_pk_hex);
    const PqVerification sum = summed_run(fixture.events, bundles, records);
    EXPECT_EQ(sum.verified, 3u);
}

TEST_F(VerificationPass, UndecodableSignatureOrKeyReachesTheVerifierEmpty) {
    std::vector<EventSignatureRecordDto> records = fixture.records;
    // Hex needs two digits per byte, so dropping one makes the whole text undecodable, not just
    // its last byte.
    records[0].dilithium_sig_hex.pop_back();  // odd length
    records[1].falcon_sig_hex[10] = 'g';      // not a digit
    const PqVerification bad_signatures = summed_run(fixture.events, fixture.bundles, records);
    ASSERT_EQ(bad_signatures.per_event_reports.size(), 3u);
    // The empty signature fails in its own scheme and gives an ordinary report. The run goes on,
    // and the third event, whose record is untouched, still verifies.
    EXPECT_EQ(bad_signatures.per_event_reports[0].verdict, PqVerdict::dilithium_failed);
    EXPECT_EQ(bad_signatures.per_event_reports[0].explanation, "ML-DSA-65 verification rejected the signature");
    EXPECT_EQ(bad_signatures.per_event_reports[1].explanation, "FALCON-512 verification rejected the signature");
    EXPECT_EQ(bad_signatures.per_event_reports[2].verdict, PqVerdict::verified);

    std::vector<PublicKeyBundle> bundles = fixture.bundles;
    // One more digit makes the length odd, so the key decodes to nothing. The explanation
    // therefore says "actual: 0" and not 1952; unlike an empty signature, an empty key is reported
    // by its length.
    bundles[0].dilithium_pk_hex += "0";
    EXPECT_EQ(summed_run(fixture.events, bundles, fixture.records).per_event_reports.at(2).explanation,
              R"(ML-DSA-65 public key bytes invalid: BadLength { name: "PublicKey", actual: 0, expected: 1952 })");
}

TEST_F(VerificationPass, SigningMessageNotOf32BytesEndsTheRunSilently) {
    // A signing message must be 32 bytes, which is 64 digits. The rows cover no bytes, one byte,
    // an odd digit, 31 bytes, 33 bytes and a text of the right length with a letter that is no hex
    // digit.
    const char* bad_messages[] = {
        "",
        "00",
        "3",
        // 62 digits
        "00112233445566778899aabbccddeeff00112233445566778899aabbccddee",
        // 64 characters, one not a digit
        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeefg",
        // 66 digits
        "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff00",
    };
    for (const char* message : bad_messages) {
        std::vector<EventSignatureRecordDto> records = fixture.records;
        // The bad record is the second one, so the report already made for the first event is
        // given up along with the run.
        records[1].signing_message_hex = message;  // the first event still verifies before it
        auto result = run(fixture.events, fixture.bundles, records);
        ASSERT_TRUE(std::holds_alternative<RunFailure>(result)) << message;
        // The failure carries no line at all, in contrast to the file and option errors. A bad
        // signature or key, by comparison, ends up in a report and does not stop the run.
        EXPECT_EQ(std::get<RunFailure>(result).line, std::nullopt) << message;
    }
}

TEST_F(VerificationPass, NoEventsIsNotFullyVerified) {
    const PqVerification sum = summed_run({}, fixture.bundles, fixture.records);
    EXPECT_EQ(sum.total_events, 0u);
    // With no events nothing has failed, but nothing was verified either, so the flag must not
    // become true merely because both counts are 0.
    EXPECT_FALSE(sum.fully_verified);
    EXPECT_EQ(sum.tenant_id, "tenant:signed");
}

TEST_F(VerificationPass, CopiesOfAnEventAreVerifiedOnceWithTheReportsOfSeparateVerification) {
    // The third event's SPHINCS+ signature is broken; the first event comes
    // four times, once tampered and once with another own signature text; the
    // second once; the third twice.
    std::vector<EventSignatureRecordDto> records = fixture.records;
    // Swaps one digit for a different one. The text keeps its length and still decodes, so the
    // failure comes from the SPHINCS+ check and not from decoding.
    records[2].sphincs_sig_hex[100] = records[2].sphincs_sig_hex[100] == '0' ? '1' : '0';
    AuthEvent tampered = fixture.events[0];
    // This field is covered by the signing message, so the event no longer agrees with its record
    // and is turned down before any signature is checked.
    std::get<PolicyRegister>(tampered).registered_by = "principal:mallory";
    AuthEvent own_text = fixture.events[0];
    std::get<PolicyRegister>(own_text).signature = "other";
    const std::vector<AuthEvent>& e = fixture.events;
    // Copies are kept apart on purpose, so reuse has to work across the whole list and not just
    // between neighbours. The tampered copy shares its kind and time with the first event and must
    // still not inherit that event's verdict.
    const std::vector<AuthEvent> events = {e[0], e[2], tampered, e[0], e[1], own_text, e[2]};

    // Called without sidecar files, since its result also holds the number of scheme calls, which
    // is checked below.
    const auto result = report_events(events, fixture.manifest.tenant_id, fixture.bundles, records);
    ASSERT_TRUE(std::holds_alternative<EventReports>(result));
    const EventReports* reported = &std::get<EventReports>(result);
    // Full equality includes order, id hints and explanations, so a reused verdict must still give
    // a complete report in the place of each copy.
    EXPECT_EQ(reported->reports, reports_one_by_one(events, fixture.manifest.tenant_id, fixture.bundles, records));
    // Stated outright as well, because the reference uses the same verifier and a mistake in that
    // verifier would show up on both sides. Six of the seven events get as far as the schemes;
    // verifying each alone would take 6 * 3 = 18 calls, while their three distinct inputs need 3 *
    // 3 = 9.
    const PqVerdict expected[] = {
        PqVerdict::verified,      PqVerdict::sphincs_failed, PqVerdict::signing_message_mismatch,
        PqVerdict::verified,      PqVerdict::verified,       PqVerdict::verified,
        PqVerdict::sphincs_failed};
    ASSERT_EQ(reported->reports.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(reported->reports[i].verdict, expected[i]) << i;
    }
    // Three distinct inputs reach the schemes, each through all three; the
    // tampered copy stops at the signing message.
    EXPECT_EQ(reported->verify_calls, 9u);

    // A shared record whose signing message does not decode still ends the run.
    records[0].signing_message_hex.pop_back();
    // The record now has 63 digits and is shared by four of the seven events: both plain copies,
    // the tampered one and the one with another signature text. The whole call must fail, without
    // a line.
    const auto failed = report_events(events, fixture.manifest.tenant_id, fixture.bundles, records);
    ASSERT_TRUE(std::holds_alternative<RunFailure>(failed));
    EXPECT_EQ(std::get<RunFailure>(failed).line, std::nullopt);
}

}  // namespace
}  // namespace vyr
