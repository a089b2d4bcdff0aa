// The built command on small packages: exit status, standard error and the
// exact report text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bin/run_binary.hpp"

namespace {

using vyr_test::run_binary;
using vyr_test::RunResult;

// The trailing slash is part of the value, so package and file names are appended to it directly.
const std::string kPackages = std::string(VYR_FIXTURES_DIR) + "/packages/";
const std::string kReports = std::string(VYR_FIXTURES_DIR) + "/reports/";

// Builds the path without checking that it exists, which lets a test name a file of one package
// alongside the events of another.
std::string package_file(const std::string& package, const std::string& file) {
    return kPackages + package + "/" + file;
}

// Reads in binary mode so that no byte is translated before an exact comparison. A file that
// cannot be opened gives an empty text rather than an error.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A golden report with the two paths of the run filled in (none of them needs escaping).
std::string golden(const std::string& name, const std::string& events_file, const std::string& manifest_file) {
    std::string text = read_text(kReports + name);
    // Replaces the first occurrence only, so a golden file names each path once. A placeholder
    // that is not in the text makes `find` return npos, and `replace` then throws
    // std::out_of_range, which fails the test instead of comparing a half-filled report.
    const auto fill = [&text](const std::string& placeholder, const std::string& value) {
        text.replace(text.find(placeholder), placeholder.size(), value);
    };
    fill("@EVENTS_FILE@", events_file);
    fill("@MANIFEST_FILE@", manifest_file);
    return text;
}

// Puts the two required options first and appends `more` after them, so a test lists only what
// differs from a plain run.
RunResult replay(const std::string& events_file, const std::string& manifest_file, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--events-file", events_file, "--manifest-file", manifest_file};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return run_binary(arguments);
}

// The text of one report member, e.g. member(out, "overall_pass") == "true".
std::string member(const std::string& report, const std::string& key) {
    // A plain text search for the first occurrence, not a JSON parse, which relies on the report
    // putting a member on a line of its own. The quotes in the marker keep "matches" from being
    // found inside "verdict_matches", and "expected" inside "expected_verdict". The value comes
    // back as written: strings keep their quotes and escapes, and an object spread over several
    // lines yields just its opening bracket.
    const std::string marker = "\"" + key + "\": ";
    const std::size_t at = report.find(marker);
    // A string value would carry its quotes, so this unquoted text cannot be mistaken for one.
    if (at == std::string::npos) return "(absent)";
    const std::size_t start = at + marker.size();
    std::size_t end = report.find('\n', start);
    // Drops the separator between members: from `"overall_pass": true,` the value is `true`. The
    // last member of an object has no comma and is kept whole.
    if (report[end - 1] == ',') --end;
    return report.substr(start, end - start);
}

// The exit status follows the report: 0 when `overall_pass` is true, 1 when a report is printed
// but the run does not pass, and 2 when there is no report.
TEST(EndToEnd, APassingPackagePrintsTheWholeReport) {
    const std::string events = package_file("one_grant", "events.json");
    const std::string manifest = package_file("one_grant", "manifest.json");
    const RunResult run = replay(events, manifest);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, golden("one_grant.json", events, manifest));
}

TEST(EndToEnd, UnsignedEventsUnderVerificationPrintTheirReports) {
    const std::string events = package_file("one_grant", "events.json");
    const std::string manifest = package_file("one_grant", "manifest.json");
    // The sidecar files come from the `empty` package, so the single event of `one_grant` finds no
    // signature record. That counts as unsigned, an ordinary result with a full report and status
    // 1, not an input error.
    const RunResult run =
        replay(events, manifest,
               {"--verify-signatures", "--public-keys-file", package_file("empty", "public_keys.json"),
                "--signatures-file", package_file("empty", "signatures.json")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, golden("one_grant_unsigned_sidecar.json", events, manifest));
}

// Runs one package twice to pin down the two meanings of zero events: "every event has a
// signature" holds for an empty list, while "fully verified" does not.
TEST(EndToEnd, AnEmptyEventsArrayPassesWithoutVerificationAndFailsWithIt) {
    const std::string events = package_file("empty", "events.json");
    const std::string manifest = package_file("empty", "manifest.json");
    const RunResult plain = replay(events, manifest);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(member(plain.out, "event_count"), "0");
    EXPECT_EQ(member(plain.out, "every_event_has_signature"), "true");
    EXPECT_EQ(member(plain.out, "computed_state_id"),
              "\"036a305ff0fe64f45c998b08623e0b4f6b4f0afc932e9fed4fc662e6bafb5f27\"");
    // Without the flag the verification section is left out altogether rather than printed as
    // empty.
    EXPECT_EQ(member(plain.out, "pq_verification"), "(absent)");

    const RunResult verified =
        replay(events, manifest,
               {"--verify-signatures", "--public-keys-file", package_file("empty", "public_keys.json"),
                "--signatures-file", package_file("empty", "signatures.json")});
    EXPECT_EQ(verified.status, 1);
    EXPECT_EQ(member(verified.out, "total_events"), "0");
    // 0 of 0 verified is deliberately not a success, and this member alone is enough to turn the
    // passing run above into a failing one.
    EXPECT_EQ(member(verified.out, "fully_verified"), "false");
    EXPECT_EQ(member(verified.out, "per_event_reports"), "[]");
    EXPECT_EQ(member(verified.out, "determination"),
              "\"FAIL (or honest-mixed) — L9.1 verification: 0/0 verified, 0 pre-L9.1 unsigned, 0 failed. "
              "Verified ≠ True remains the honest limit.\"");
    EXPECT_EQ(member(verified.out, "overall_pass"), "false");
}

// The verification flag is not given, so the length of the signature is checked by the structural
// checks of a plain run.
TEST(EndToEnd, ASignatureOneByteShortFailsTheRun) {
    const RunResult run =
        replay(package_file("short_signature", "events.json"), package_file("short_signature", "manifest.json"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(member(run.out, "every_event_has_signature"), "false");
    // State id and verdict both match, which leaves the structural check as the cause of status 1.
    EXPECT_EQ(member(run.out, "matches"), "true");
    EXPECT_EQ(member(run.out, "verdict_matches"), "true");
    EXPECT_EQ(member(run.out, "determination"), "\"FAIL — see structural_checks and state_id_comparison.\"");
}

TEST(EndToEnd, ComparesTheVerdictWithoutCaseAndTheStateIdByteForByte) {
    const std::string events = package_file("one_grant", "events.json");
    // "VALID" matches, but the state id in upper case does not.
    const RunResult upper = replay(events, package_file("one_grant", "manifest_upper_state_id.json"));
    EXPECT_EQ(upper.status, 1);
    EXPECT_EQ(member(upper.out, "expected_verdict"), "\"VALID\"");
    EXPECT_EQ(member(upper.out, "verdict_matches"), "true");
    EXPECT_EQ(member(upper.out, "expected"), "\"9790493F0B3A82BE8444F53D87361E495F7A40FF6EE7482E7120A5328300E49C\"");
    // The two ids differ in nothing but the case of their hex letters, and the manifest's spelling
    // is reported unchanged, not folded to lower case.
    EXPECT_EQ(member(upper.out, "matches"), "false");
    EXPECT_EQ(member(upper.out, "overall_pass"), "false");

    // Ignoring case does not extend to trimming: the blank after "Valid" makes the verdict differ.
    // The state id matches in this manifest, so the verdict by itself fails the run.
    const RunResult blank = replay(events, package_file("one_grant", "manifest_verdict_blank.json"));
    EXPECT_EQ(blank.status, 1);
    EXPECT_EQ(member(blank.out, "expected_verdict"), "\"Valid \"");
    EXPECT_EQ(member(blank.out, "verdict_matches"), "false");
    EXPECT_EQ(member(blank.out, "matches"), "true");
}

// The cases also fix the order of the steps: read events, parse events, read the manifest, parse
// it, then check the sidecar options. Where a case has two faults, the expected line names the one
// met first.
TEST(EndToEnd, InputFailuresWriteOneLineAndNoReport) {
    const std::string missing = kPackages + "no_such_package/events.json";
    const std::string good_events = package_file("one_grant", "events.json");
    const std::string good_manifest = package_file("one_grant", "manifest.json");
    struct Case {
        std::string events;
        std::string manifest;
        std::vector<std::string> more;
        // Held without the final newline, which the comparison adds; the text also labels a
        // failing case.
        std::string line;
    };
    // The grant without fields is paired with a missing manifest, so its parse error shows that
    // events are parsed before the manifest is opened. In the last case the keys file does not
    // exist, yet the complaint is about the absent signatures option: both options must be present
    // before either file is read.
    const Case cases[] = {
        {missing,
         good_manifest,
         {},
         "ERROR: cannot read events file " + missing + ": No such file or directory (os error 2)"},
        // Both missing: the events file is read first, and the run ends there.
        {missing,
         missing,
         {},
         "ERROR: cannot read events file " + missing + ": No such file or directory (os error 2)"},
        // A byte that is no UTF-8 is shown as U+FFFD.
        {kPackages + "no_such_\xff.json",
         good_manifest,
         {},
         "ERROR: cannot read events file " + kPackages +
             "no_such_\xEF\xBF\xBD.json: No such file or directory (os "
             "error 2)"},
        {kPackages + "one_grant",
         good_manifest,
         {},
         "ERROR: cannot read events file " + kPackages + "one_grant: Is a directory (os error 21)"},
        {good_events,
         missing,
         {},
         "ERROR: cannot read manifest " + missing + ": No such file or directory (os error 2)"},
        {package_file("broken", "events_empty.json"),
         good_manifest,
         {},
         "ERROR: events.json failed to parse: EOF while parsing a value at line 1 column 0"},
        {package_file("broken", "events_grant_without_fields.json"),
         missing,
         {},
         "ERROR: events.json failed to parse: missing field `at_ms` at line 1 column 18"},
        {good_events,
         package_file("one_grant", "manifest_broken.json"),
         {},
         "ERROR: manifest.json failed to parse: missing field `tenant_root_principal` at line 1 column 25"},
        // A broken manifest ends the run before the sidecar options are looked at.
        {good_events,
         package_file("one_grant", "manifest_broken.json"),
         {"--verify-signatures"},
         "ERROR: manifest.json failed to parse: missing field `tenant_root_principal` at line 1 column 25"},
        {good_events, good_manifest, {"--verify-signatures"}, "ERROR: --verify-signatures requires --public-keys-file"},
        {good_events,
         good_manifest,
         {"--verify-signatures", "--signatures-file", missing},
         "ERROR: --verify-signatures requires --public-keys-file"},
        {good_events,
         good_manifest,
         {"--verify-signatures", "--public-keys-file", missing},
         "ERROR: --verify-signatures requires --signatures-file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> more = c.more;
        more.push_back("--verbose");  // a failed run writes no verbose line either
        const RunResult run = replay(c.events, c.manifest, more);
        EXPECT_EQ(run.status, 2) << c.line;
        // Standard output must stay empty, so that a caller never takes a partial report for a
        // result.
        EXPECT_EQ(run.out, "") << c.line;
        EXPECT_EQ(run.err, c.line + "\n");
    }
}

TEST(EndToEnd, SidecarPathsAreIgnoredWithoutTheFlag) {
    const std::string events = package_file("one_grant", "events.json");
    const std::string manifest = package_file("one_grant", "manifest.json");
    // Neither path exists, so any attempt to open one would fail the run. Comparing with the same
    // golden file as the plain run shows that the unused options leave no trace in the report
    // either.
    const RunResult run =
        replay(events, manifest, {"--public-keys-file", "/no/such/keys.json", "--signatures-file", "/no/such/sigs"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, golden("one_grant.json", events, manifest));
}

TEST(EndToEnd, VerboseLinesPrecedeTheReportOnStandardError) {
    const RunResult plain =
        replay(package_file("empty", "events.json"), package_file("empty", "manifest.json"), {"--verbose"});
    EXPECT_EQ(plain.status, 0);
    // The whole of standard error is compared, so an added, missing or reordered line fails the
    // test.
    EXPECT_EQ(plain.err,
              "[independent] events parsed: 0\n"
              "[independent] target T: 1000\n"
              "[independent] expected state_id: 036a305ff0fe64f45c998b08623e0b4f6b4f0afc932e9fed4fc662e6bafb5f27\n"
              "[independent] computed state_id: 036a305ff0fe64f45c998b08623e0b4f6b4f0afc932e9fed4fc662e6bafb5f27\n"
              "[independent] match: true\n"
              "[independent] verdict: Valid (expected Valid)\n"
              "[independent] overall: PASS\n");

    // This manifest spells both the state id and the verdict in upper case, which makes the
    // expected and computed spellings distinguishable in the lines below.
    const RunResult verified =
        replay(package_file("one_grant", "events.json"), package_file("one_grant", "manifest_upper_state_id.json"),
               {"--verbose", "--verify-signatures", "--public-keys-file", package_file("empty", "public_keys.json"),
                "--signatures-file", package_file("empty", "signatures.json")});
    EXPECT_EQ(verified.status, 1);
    // The verification line appears only when the flag is given, and sits between the verdict and
    // the overall result. The expected values are echoed as the manifest spells them.
    EXPECT_EQ(verified.err,
              "[independent] events parsed: 1\n"
              "[independent] target T: 1000\n"
              "[independent] expected state_id: 9790493F0B3A82BE8444F53D87361E495F7A40FF6EE7482E7120A5328300E49C\n"
              "[independent] computed state_id: 9790493f0b3a82be8444f53d87361e495f7a40ff6ee7482e7120a5328300e49c\n"
              "[independent] match: false\n"
              "[independent] verdict: Valid (expected VALID)\n"
              "[independent] L9.1 verification: 0/1 verified · 1 unsigned (pre-L9.1) · 0 failed · "
              "fully_verified=false\n"
              "[independent] overall: FAIL\n");
}

TEST(EndToEnd, PathsAreEscapedInTheReport) {
    // Quotes and a backslash are ordinary characters in a Linux file name but need escaping in a
    // JSON string.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "odd \"name\" \\ dir";
    std::filesystem::create_directories(dir);
    const std::filesystem::path events = dir / "events.json";
    const std::filesystem::path manifest = dir / "manifest.json";
    // Overwriting lets the test run again when an earlier run was stopped before its cleanup.
    std::filesystem::copy_file(package_file("empty", "events.json"), events,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(package_file("empty", "manifest.json"), manifest,
                               std::filesystem::copy_options::overwrite_existing);
    const RunResult run = replay(events.string(), manifest.string());
    const std::string escaped_dir = ::testing::TempDir() + "odd \\\"name\\\" \\\\ dir";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(member(run.out, "events_file"), "\"" + escaped_dir + "/events.json\"");
    EXPECT_EQ(member(run.out, "manifest_file"), "\"" + escaped_dir + "/manifest.json\"");
    // EXPECT failures do not leave the function, so the directory is removed even when a check
    // above fails.
    std::filesystem::remove_all(dir);
}

TEST(EndToEnd, AnUnreadableFileIsReportedWithItsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::filesystem::path events = std::filesystem::path(::testing::TempDir()) / "unreadable_events.json";
    std::filesystem::copy_file(package_file("empty", "events.json"), events,
                               std::filesystem::copy_options::overwrite_existing);
    // Done after the copy, which needs a writable target. The file then exists but cannot be
    // opened, which separates error 13 from the missing-file error 2.
    std::filesystem::permissions(events, std::filesystem::perms::none);
    const RunResult run = replay(events.string(), package_file("empty", "manifest.json"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "ERROR: cannot read events file " + events.string() + ": Permission denied (os error 13)\n");
    // Deleting needs write permission on the directory, not on the file, so the permissions need
    // not be restored first.
    std::filesystem::remove(events);
}

// The committed signed package with its two sidecar files, plus `more`.
RunResult replay_signed(const std::string& signatures_file, std::vector<std::string> more = {}) {
    const std::string signed_dir = std::string(VYR_FIXTURES_DIR) + "/signed/";
    std::vector<std::string> arguments = {"--verify-signatures", "--public-keys-file", signed_dir + "public_keys.json",
                                          "--signatures-file", signatures_file};
    arguments.insert(arguments.end(), more.begin(), more.end());
    // `replay` puts the events and manifest options in front, so the final order is those two, the
    // verification options, then `more`.
    return replay(signed_dir + "events.json", signed_dir + "manifest.json", arguments);
}

// The counterpart of the unsigned runs: with a matching record for each of the three events,
// verification reaches 3/3 and the status is 0.
TEST(EndToEnd, ASignedPackageVerifiesEveryEvent) {
    const RunResult run = replay_signed(std::string(VYR_FIXTURES_DIR) + "/signed/signatures.json", {"--verbose"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "[independent] events parsed: 3\n"
              "[independent] target T: 5000\n"
              "[independent] expected state_id: dbcb2243984765e6ae308cfa38e602faacbd1ca1885edcff6f1af33026da1aa1\n"
              "[independent] computed state_id: dbcb2243984765e6ae308cfa38e602faacbd1ca1885edcff6f1af33026da1aa1\n"
              "[independent] match: true\n"
              "[independent] verdict: Valid (expected Valid)\n"
              "[independent] L9.1 verification: 3/3 verified · 0 unsigned (pre-L9.1) · 0 failed · "
              "fully_verified=true\n"
              "[independent] overall: PASS\n");
    EXPECT_EQ(member(run.out, "total_events"), "3");
    EXPECT_EQ(member(run.out, "fully_verified"), "true");
    EXPECT_EQ(member(run.out, "canonical_event_id_hint"), "1");
    EXPECT_EQ(member(run.out, "money_quote"), "\"Verified ≠ True. Verification proves integrity, not correctness.\"");
    // A passing run with verification has its own wording, which names the signatures as well.
    EXPECT_EQ(member(run.out, "determination"),
              "\"PASS — Vyr was removed from the process AND every signature verified independently (L9.1).\"");
    EXPECT_EQ(member(run.out, "overall_pass"), "true");
}

TEST(EndToEnd, APairedRecordWithAShortSigningMessageEndsTheRunSilently) {
    // The second record's message loses its last byte; the first event verifies before it.
    std::string signatures = read_text(std::string(VYR_FIXTURES_DIR) + "/signed/signatures.json");
    const std::string second = "61c5c2e845b4c866ff2a1bfba1f9838db4fb14dd91bd9f4f735f1144dd3534c2";
    // Stops with a clear failure if the fixture has been regenerated with another message; the
    // replacement below would otherwise throw.
    ASSERT_NE(signatures.find(second), std::string::npos);
    // Two hex digits make one byte, so keeping 62 of the 64 digits leaves 31 bytes instead of 32.
    // The text is still well-formed hex of even length, so the length is all that is wrong with
    // it.
    signatures.replace(signatures.find(second), second.size(), second.substr(0, 62));
    const std::string path = ::testing::TempDir() + "end_to_end_short_message_signatures.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << signatures;
    // Asking for verbose lines makes the silence meaningful: unlike the input failures above, this
    // ending writes not even an error line, and only status 2 reports it.
    const RunResult run = replay_signed(path, {"--verbose"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    std::filesystem::remove(path);
}

TEST(EndToEnd, TheExamplePackagePasses) {
    const std::string examples = VYR_EXAMPLES_DIR;
    // The examples directory is given without a trailing slash, unlike the fixture paths above, so
    // each name adds its own.
    const RunResult run = replay(examples + "/events.json", examples + "/manifest.json");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(member(run.out, "overall_pass"), "true");
    EXPECT_EQ(member(run.out, "actual_verdict"), "\"Valid\"");
    EXPECT_EQ(member(run.out, "every_event_has_signature"), "true");

    // The second run uses the example's own keys and signatures, so all four files must be kept in
    // step when one of them changes.
    const RunResult verified = replay(examples + "/events.json", examples + "/manifest.json",
                                      {"--verify-signatures", "--public-keys-file", examples + "/public_keys.json",
                                       "--signatures-file", examples + "/signatures.json"});
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_EQ(member(verified.out, "fully_verified"), "true");
    EXPECT_EQ(member(verified.out, "overall_pass"), "true");
}

}  // namespace
