/*
 * Tests the command line at two levels. The ParseCommandLine tests call parse_command_line in
 * process and look at the variant it returns: either Args to run with, or a RunOutput that already
 * holds the text and status to finish with. The CommandLineBinary tests start the built program
 * through run_binary and check its exit status, standard output and standard error, which also
 * covers the writing of the output, the name the program was started by and the colour settings.
 */
#include "bin/command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "bin/run_binary.hpp"

namespace vyr {
namespace {

using vyr_test::run_binary;

// Puts a program name in front, as main would receive it, so the parser finds the first real
// argument at index 1. The array has no null pointer at its end; the count passed along is its
// only bound.
std::variant<Args, RunOutput> parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "vyr-independent-canonical-replay");
    return parse_command_line(static_cast<int>(arguments.size()), arguments.data());
}

// For command lines that must be accepted. If the parser returns a RunOutput instead, the
// expectation records the failure and empty Args are returned, since std::get on the wrong
// alternative would throw.
Args parsed(std::vector<const char*> arguments) {
    auto result = parse(std::move(arguments));
    EXPECT_TRUE(std::holds_alternative<Args>(result));
    return std::holds_alternative<Args>(result) ? std::get<Args>(result) : Args{};
}

// The name here has to match both the one parse puts in front and the name of the built program,
// as the tests of the binary compare against it too.
constexpr const char* kUsage =
    "Usage: vyr-independent-canonical-replay [OPTIONS] --events-file <EVENTS_FILE> --manifest-file <MANIFEST_FILE>";

// What a usage error writes: the problem, the usage line and where to look next.
std::string usage_error(const std::string& problem, const char* usage = kUsage) {
    // The problem, the usage line and the closing hint are separated by one blank line each. The
    // usage can be replaced for runs under another program name.
    return "error: " + problem + "\n\n" + usage + "\n\nFor more information, try '--help'.\n";
}

TEST(ParseCommandLine, ReadsTheTwoRequiredPaths) {
    const Args args = parsed({"--events-file", "e.json", "--manifest-file", "m.json"});
    EXPECT_EQ(args.events_file, "e.json");
    EXPECT_EQ(args.manifest_file, "m.json");
    EXPECT_FALSE(args.public_keys_file.has_value());
    EXPECT_FALSE(args.signatures_file.has_value());
    EXPECT_FALSE(args.verify_signatures);
    EXPECT_FALSE(args.verbose);
}

TEST(ParseCommandLine, ReadsEveryOptionInEitherForm) {
    // The options are deliberately out of their listed order and mix the "--name value" and
    // "--name=value" forms, so neither order nor form may matter.
    const Args args = parsed({"--verbose", "--manifest-file=m.json", "--public-keys-file", "pk.json",
                              "--signatures-file=s=1.json", "--verify-signatures", "--events-file", "e.json"});
    EXPECT_EQ(args.events_file, "e.json");
    EXPECT_EQ(args.manifest_file, "m.json");
    EXPECT_EQ(args.public_keys_file, "pk.json");
    EXPECT_EQ(args.signatures_file, "s=1.json");  // only the first "=" separates the value
    EXPECT_TRUE(args.verify_signatures);
    EXPECT_TRUE(args.verbose);
}

TEST(ParseCommandLine, KeepsPathsAsGiven) {
    // A separate value may start with a single dash, and the byte FF, which is not valid UTF-8,
    // must come through unchanged. A value that starts with two dashes is given with "=", because
    // as a separate argument an option such as --verbose is not taken as the value.
    const Args args = parsed({"--events-file", "-dash \xff.json", "--manifest-file=--looks-like-an-option"});
    EXPECT_EQ(args.events_file, "-dash \xff.json");
    EXPECT_EQ(args.manifest_file, "--looks-like-an-option");
    const Args empty = parsed({"--events-file=", "--manifest-file", ""});
    EXPECT_EQ(empty.events_file, "");
    EXPECT_EQ(empty.manifest_file, "");
}

// Parsing neither opens files nor checks that the flag and its two files come together: paths that
// do not exist are accepted, and so is --verify-signatures alone.
TEST(ParseCommandLine, AcceptsTheSidecarOptionsAndTheFlagApart) {
    const Args flag_alone = parsed({"--events-file", "e", "--manifest-file", "m", "--verify-signatures"});
    EXPECT_TRUE(flag_alone.verify_signatures);
    EXPECT_FALSE(flag_alone.public_keys_file.has_value());
    const Args paths_alone = parsed({"--events-file", "e", "--manifest-file", "m", "--public-keys-file",
                                     "/no/such/file", "--signatures-file", "/no/such/either"});
    EXPECT_FALSE(paths_alone.verify_signatures);
    EXPECT_EQ(paths_alone.public_keys_file, "/no/such/file");
    EXPECT_EQ(paths_alone.signatures_file, "/no/such/either");
}

// With nothing after it, "--" changes nothing. Arguments behind it are no longer read as options,
// so "-- --verbose" is a usage error further down.
TEST(ParseCommandLine, ATrailingDoubleDashIsHarmless) {
    EXPECT_EQ(parsed({"--events-file", "e", "--manifest-file", "m", "--"}).events_file, "e");
}

TEST(CommandLineBinary, HelpGoesToStandardOutputWithStatusZero) {
    for (const char* help : {"--help", "-h"}) {
        // The help is a normal result, so it goes to standard output and leaves standard error
        // empty.
        const auto run = run_binary({help});
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.err, "") << help;
        const std::string expected =
            "Replays a canonical_auth_events package without a database or Vyr backend. Proof #12.\n"
            "\n" +
            std::string(kUsage) +
            "\n"
            "\n"
            "Options:\n"
            "      --events-file <EVENTS_FILE>\n"
            "          Path to events.json — an array of canonical AuthEvent JSON objects\n"
            "      --manifest-file <MANIFEST_FILE>\n"
            "          Path to manifest.json — tenant_id, tenant_root, target T, expected state_id\n"
            "      --public-keys-file <PUBLIC_KEYS_FILE>\n"
            "          **L9.1 — Phase E close.** Path to public_keys.json — the per- principal PQ public-key "
            "bundles. Required when --verify-signatures is set. When absent the binary runs structural replay "
            "only (the L9 mode), maintaining backward compatibility\n"
            "      --signatures-file <SIGNATURES_FILE>\n"
            "          **L9.1 — Phase E close.** Path to signatures.json — the per-event full PQ signature "
            "archive. Required when --verify-signatures is set\n"
            "      --verify-signatures\n"
            "          **L9.1 — Phase E close.** When set, after structural replay the binary verifies every "
            "event's 3-PQ signatures against the public keys in --public-keys-file using the signing messages "
            "in --signatures-file. The verification primitive is the same one used by the DB-backed path — "
            "that is the trustless symmetry\n"
            "      --verbose\n"
            "          Emit verbose human-readable output alongside the JSON report\n"
            "  -h, --help\n"
            "          Print help\n";
        // The text is compared as a whole, so a changed option description or indent has to be
        // changed here as well.
        EXPECT_EQ(run.out, expected) << help;
    }
}

// The help, standing whole anywhere before "--", wins over everything else on the line.
TEST(ParseCommandLine, HelpWinsWhereverItStandsBeforeTheEndOfOptions) {
    // Each list also holds something that would otherwise be an error. In the fifth, -h stands
    // where the value of --events-file belongs and still counts as a request for help.
    const std::vector<std::vector<const char*>> asks = {
        {"--help"},
        {"-h"},
        {"--bogus", "--help"},
        {"--help", "--events-file"},
        {"--events-file", "-h"},
        {"--verbose=1", "-h", "--"},
        {"stray", "--manifest-file", "m", "--help", "--", "--help"},
    };
    for (const auto& arguments : asks) {
        const auto result = parse(arguments);
        // ASSERT ends the test here, since the std::get below would throw if Args came back.
        ASSERT_TRUE(std::holds_alternative<RunOutput>(result)) << arguments.back();
        const RunOutput& help = std::get<RunOutput>(result);
        EXPECT_EQ(help.status, 0) << arguments.back();
        EXPECT_EQ(help.diagnostics, "") << arguments.back();
        EXPECT_TRUE(help.output.starts_with("Replays a canonical_auth_events package")) << arguments.back();
        // This name is what a failed write reports, as in "cannot write the help to standard
        // output".
        EXPECT_EQ(help.output_name, "the help");
    }
}

TEST(CommandLineBinary, HelpWinsOverMissingOptionsAndStrayArguments) {
    const auto run = run_binary({"--bogus", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("Replays a canonical_auth_events package")) << run.out;
}

TEST(CommandLineBinary, HelpOrReportThatCannotBeWrittenEndsWithStatusTwo) {
    // The report case needs a package that replays without trouble, so that the failed write is
    // the only reason for a nonzero status.
    const std::string package = std::string(VYR_FIXTURES_DIR) + "/packages/empty/";
    const struct {
        std::vector<std::string> arguments;
        const char* what;
    } cases[] = {
        {{"--help"}, "the help"},
        {{"--events-file", package + "events.json", "--manifest-file", package + "manifest.json"}, "the report"},
    };
    for (const auto& c : cases) {
        // Linux fails each write to /dev/full with "no space left on device", error 28. The
        // program's own path is passed as its start name only to reach the fourth parameter, the
        // target of the output.
        const auto run = run_binary(c.arguments, {}, VYR_BINARY_PATH, "/dev/full");
        EXPECT_EQ(run.status, 2) << c.what;
        EXPECT_EQ(run.err, std::string("ERROR: cannot write ") + c.what +
                               " to standard output: No space left on device (os error 28)\n");
    }
}

TEST(CommandLineBinary, UsageErrorsGoToStandardErrorWithStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // Several of these lines also lack a required option, yet report the bad argument:
    // '--evnets-file=e' leaves --events-file unset, but the missing option is not mentioned. In
    // the "=" form the suggestion is found from the name before the sign, while the message quotes
    // the argument whole.
    const Case cases[] = {
        {{},
         "the following required options were not provided: --events-file <EVENTS_FILE>, "
         "--manifest-file <MANIFEST_FILE>"},
        {{"--events-file", "e"}, "the following required options were not provided: --manifest-file <MANIFEST_FILE>"},
        {{"--events-file", "e", "--manifest-file", "m", "--verbos"},
         "unexpected argument '--verbos' (did you mean '--verbose'?)"},
        {{"--evnets-file=e", "--manifest-file", "m"},
         "unexpected argument '--evnets-file=e' (did you mean "
         "'--events-file'?)"},
        {{"--events-file", "e", "--manifest-file", "m", "--colour"}, "unexpected argument '--colour'"},
        // The start of exactly one option's name draws that option.
        {{"--events", "e", "--manifest-file", "m"}, "unexpected argument '--events' (did you mean '--events-file'?)"},
        {{"--events-file", "e", "--manifest=m"},
         "unexpected argument '--manifest=m' (did you mean '--manifest-file'?)"},
        {{"--events-file", "e", "--manifest-file", "m", "--verify"},
         "unexpected argument '--verify' (did you mean '--verify-signatures'?)"},
        {{"--events-file", "e", "--manifest-file", "m", "--signatures", "s"},
         "unexpected argument '--signatures' (did you mean '--signatures-file'?)"},
        // The start of two names draws none of them; a short form is no option.
        {{"--events-file", "e", "--manifest-file", "m", "--ver"}, "unexpected argument '--ver'"},
        {{"--events-file", "e", "--manifest-file", "m", "-v"}, "unexpected argument '-v' (did you mean '--verbose'?)"},
        {{"--events-file", "e", "--manifest-file", "m", "-hx"}, "unexpected argument '-hx'"},
        {{"--events-file", "e", "--manifest-file", "m", "-help"},
         "unexpected argument '-help' (did you mean '--help'?)"},
        {{"--events-file", "e", "--manifest-file", "m", "-h=1"}, "unexpected argument '-h=1' (did you mean '--help'?)"},
        {{"--events-file", "e", "--manifest-file", "m", "--help=1"}, "the flag '--help' takes no value"},
        {{"--events-file", "e", "--manifest-file", "m", "stray"}, "unexpected argument 'stray'"},
        {{"--events-file", "e", "--manifest-file", "m", "--", "--verbose"}, "unexpected argument '--verbose'"},
        {{"--events-file", "e", "--manifest-file", "m", "--", "--"}, "unexpected argument '--'"},
        {{"--events-file"}, "a value is required for '--events-file <EVENTS_FILE>' but none was supplied"},
        {{"--events-file", "--verbose", "--manifest-file", "m"},
         "a value is required for '--events-file <EVENTS_FILE>' but none was supplied"},
        {{"--events-file", "e", "--manifest-file", "m", "--verbose=false"}, "the flag '--verbose' takes no value"},
        {{"--events-file", "a", "--events-file", "b", "--manifest-file", "m"},
         "the option '--events-file <EVENTS_FILE>' cannot be used more than once"},
    };
    for (const Case& c : cases) {
        const auto run = run_binary(c.arguments);
        // The first case has no arguments, and back() on an empty vector is undefined.
        const std::string what = c.arguments.empty() ? "(no arguments)" : c.arguments.back();
        EXPECT_EQ(run.status, 2) << what;
        // Standard output stays empty, so a caller that reads the report from it never receives an
        // error text in its place.
        EXPECT_EQ(run.out, "") << what;
        EXPECT_EQ(run.err, usage_error(c.problem)) << what;
    }
}

TEST(CommandLineBinary, UsageLineNamesTheCommandAsItWasStarted) {
    // Only the last part of the path is shown, and slashes at its end are ignored:
    // "/some/where/replay-check//" still gives "replay-check".
    for (const char* started_as : {"/some/where/replay-check", "replay-check", "/some/where/replay-check//"}) {
        // Running without arguments is the shortest way to an error that prints the usage line.
        const auto run = run_binary({}, {}, started_as);
        EXPECT_EQ(run.status, 2) << started_as;
        EXPECT_EQ(run.err, usage_error("the following required options were not provided: --events-file <EVENTS_FILE>, "
                                       "--manifest-file <MANIFEST_FILE>",
                                       "Usage: replay-check [OPTIONS] --events-file <EVENTS_FILE> --manifest-file "
                                       "<MANIFEST_FILE>"))
            << started_as;
    }
}

TEST(CommandLineBinary, ColoursOnlyWhenTheEnvironmentAsks) {
    const std::vector<std::string> misspelled = {"--verbos"};
    // The output is captured in files, so colour has to be forced. The codes 1;31 mean bold red,
    // and 0 switches back to normal before the message itself.
    const auto forced = run_binary(misspelled, {"CLICOLOR_FORCE=1"});
    EXPECT_EQ(forced.status, 2);
    EXPECT_TRUE(forced.err.starts_with("\x1b[1;31merror:\x1b[0m unexpected argument")) << forced.err;
    // With both variables set, NO_COLOR wins and no escape character may be left anywhere in the
    // text.
    const auto refused = run_binary(misspelled, {"CLICOLOR_FORCE=1", "NO_COLOR=1"});
    EXPECT_EQ(refused.err.find('\x1b'), std::string::npos);
    // Files are no terminals, so TERM alone changes nothing.
    const auto plain = run_binary(misspelled, {"TERM=xterm-256color", "CI=1"});
    EXPECT_EQ(plain.err.find('\x1b'), std::string::npos);
    const auto help = run_binary({"--help"}, {"CLICOLOR_FORCE=1"});
    // The forced colour applies to standard output as well; 1;4 is bold and underlined.
    EXPECT_NE(help.out.find("\x1b[1;4mOptions:\x1b[0m"), std::string::npos);
}

}  // namespace
}  // namespace vyr
