/*
 * Turns argv into an Args, or into a RunOutput that ends the run with the help or a usage error.
 * parse_command_line settles help first, then checked_arguments rewrites the line into shapes that
 * CLI11 reads unambiguously, and CLI11 stores the values. Leftover arguments and absent required
 * options are reported last. The kOptions table drives the usage line, the help, the suggestions
 * and the parser alike, so an option's name and text live in one place.
 */
#include "bin/command_line.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "bin/file_reading.hpp"
#include "bin/option_suggestion.hpp"
#include "bin/terminal_colour.hpp"
#include "bin/text_template.hpp"

namespace vyr {
namespace {

// Stands in for the program's name when argv[0] gives none.
constexpr std::string_view kCommandName = "vyr-independent-canonical-replay";
constexpr std::string_view kAbout =
    "Replays a canonical_auth_events package without a database or Vyr backend. Proof #12.";

// One row of kOptions. The name keeps its leading dashes, since find_option compares it whole with
// what was typed.
struct OptionSpec {
    std::string_view name;
    std::string_view value_name;  // empty for a flag
    // True only for options needed on every run. A line with --verify-signatures but no key or
    // signature file still yields an Args here.
    bool required = false;
    std::string_view help;
};

// Indexes into kOptions.
constexpr std::size_t kEventsFile = 0;
constexpr std::size_t kManifestFile = 1;
constexpr std::size_t kPublicKeysFile = 2;
constexpr std::size_t kSignaturesFile = 3;
constexpr std::size_t kVerifySignatures = 4;
constexpr std::size_t kVerbose = 5;

// The row order must match the index constants above, because parse_command_line pairs row i with
// the CLI11 option at position i. It is also the order of the usage line, the help and the list of
// missing options.
constexpr std::array<OptionSpec, 6> kOptions = {{
    {"--events-file", "EVENTS_FILE", true, "Path to events.json — an array of canonical AuthEvent JSON objects"},
    {"--manifest-file", "MANIFEST_FILE", true,
     "Path to manifest.json — tenant_id, tenant_root, target T, expected state_id"},
    {"--public-keys-file", "PUBLIC_KEYS_FILE", false,
     "**L9.1 — Phase E close.** Path to public_keys.json — the per- principal PQ public-key bundles. "
     "Required when --verify-signatures is set. When absent the binary runs structural replay only (the L9 "
     "mode), maintaining backward compatibility"},
    {"--signatures-file", "SIGNATURES_FILE", false,
     "**L9.1 — Phase E close.** Path to signatures.json — the per-event full PQ signature archive. Required "
     "when --verify-signatures is set"},
    {"--verify-signatures", "", false,
     "**L9.1 — Phase E close.** When set, after structural replay the binary verifies every event's 3-PQ "
     "signatures against the public keys in --public-keys-file using the signing messages in "
     "--signatures-file. The verification primitive is the same one used by the DB-backed path — that is the "
     "trustless symmetry"},
    {"--verbose", "", false, "Emit verbose human-readable output alongside the JSON report"},
}};

// The help is not a row of kOptions, so its spellings are kept apart, and help_text,
// known_option_names and checked_arguments each add it themselves.
constexpr std::string_view kHelpShown = "-h, --help";
constexpr std::string_view kHelpLong = "--help";
constexpr std::string_view kHelpShort = "-h";
constexpr std::string_view kHelpText = "Print help";
constexpr std::string_view kHelpName = "the help";
constexpr std::string_view kEndOfOptions = "--";

// Short names that users type by habit for one of the long options; the
// command has no short option of its own, so these are only suggestions.
struct HabitualShortName {
    std::string_view typed;
    std::string_view option;
};
constexpr HabitualShortName kHabitualShortNames[] = {{"-v", "--verbose"}};

constexpr std::string_view kUsageHeading = "Usage:";
constexpr std::string_view kOptionsHeading = "Options:";
constexpr std::string_view kErrorLabel = "error:";
constexpr std::string_view kMoreInformation = "For more information, try '--help'.";
constexpr std::string_view kUnexpectedArgument = "unexpected argument '{}'";
// The first placeholder takes the argument as typed, the second the suggested option.
constexpr std::string_view kUnexpectedWithSuggestion = "unexpected argument '{}' (did you mean '{}'?)";
constexpr std::string_view kFlagWithValue = "the flag '{}' takes no value";
constexpr std::string_view kGivenTwice = "the option '{}' cannot be used more than once";
constexpr std::string_view kValueRequired = "a value is required for '{}' but none was supplied";
constexpr std::string_view kMissingRequired = "the following required options were not provided: {}";

constexpr int kHelpStatus = 0;
// main returns the same status when memory runs out.
constexpr int kUsageStatus = 2;

// Terminal styles; each is wrapped around its text only when colour is on.
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kHeading = "\x1b[1;4m";
constexpr std::string_view kRed = "\x1b[1;31m";
// Clears all attributes at once, not just the last one set.
constexpr std::string_view kReset = "\x1b[0m";

// Styled pieces are joined side by side and not nested: the reset that ends an inner piece would
// end the outer style too.
std::string styled(std::string_view text, std::string_view style, bool colour) {
    if (!colour) return std::string(text);
    return std::string(style) + std::string(text) + std::string(kReset);
}

// Gives "--events-file <EVENTS_FILE>" for a path option and plain "--verbose" for a flag.
std::string option_with_value(const OptionSpec& option) {
    if (option.value_name.empty()) return std::string(option.name);
    return std::string(option.name) + " <" + std::string(option.value_name) + ">";
}

// The name the command was started by: the last component of its path.
std::string program_name(int argc, const char* const* argv) {
    // The caller of a process may pass an empty argv, so argv[0] is tested before it is read.
    if (argc < 1 || argv[0] == nullptr) return std::string(kCommandName);
    std::string_view path = argv[0];
    // "dir/name/" still names "name".
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Reached with an empty argv[0], or with a path of slashes only, which the loop above trims to
    // "/".
    if (last.empty()) return std::string(kCommandName);
    return path_display(std::string(last));
}

// Names only the required options; the others are covered by "[OPTIONS]".
std::string usage_line(const std::string& program, bool colour) {
    std::string line = styled(kUsageHeading, kHeading, colour) + " " + styled(program, kBold, colour) + " [OPTIONS]";
    for (const OptionSpec& option : kOptions) {
        if (option.required) line += " " + option_with_value(option);
    }
    return line;
}

std::string help_text(const std::string& program, bool colour) {
    std::string text = std::string(kAbout) + "\n\n" + usage_line(program, colour) + "\n\n" +
                       styled(kOptionsHeading, kHeading, colour) + "\n";
    for (const OptionSpec& option : kOptions) {
        text += "      " + styled(option_with_value(option), kBold, colour) + "\n";
        text += "          " + std::string(option.help) + "\n";
    }
    text += "  " + styled(kHelpShown, kBold, colour) + "\n";
    text += "          " + std::string(kHelpText) + "\n";
    return text;
}

// Colour is decided for standard error, where diagnostics go, while help asks about standard
// output. One may be a terminal when the other is redirected.
RunOutput usage_error(const std::string& program, const std::string& message) {
    const bool colour = colour_wanted_for(STDERR_FILENO);
    return RunOutput{.status = kUsageStatus,
                     .diagnostics = styled(kErrorLabel, kRed, colour) + " " + message + "\n\n" +
                                    usage_line(program, colour) + "\n\n" + std::string(kMoreInformation) + "\n"};
}

RunOutput help(const std::string& program) {
    return RunOutput{.status = kHelpStatus,
                     .output = help_text(program, colour_wanted_for(STDOUT_FILENO)),
                     .output_name = kHelpName};
}

// "--help" or "-h" as a whole argument anywhere before "--" asks for the help,
// whatever else the line holds.
bool help_asked(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // After "--" the word is an ordinary argument, so "-- --help" ends as an unexpected
        // argument instead of the help.
        if (argument == kEndOfOptions) return false;
        if (argument == kHelpLong || argument == kHelpShort) return true;
    }
    return false;
}

// Includes "--help" so that a slip such as "--hlep", one swap away, can be matched too.
std::vector<std::string_view> known_option_names() {
    std::vector<std::string_view> names;
    for (const OptionSpec& option : kOptions) names.push_back(option.name);
    names.push_back(kHelpLong);
    return names;
}

// Goes from the surest guess to the loosest. A word without a leading dash gets no suggestion. The
// returned view points into the constant tables, not into the local list of names, so it outlives
// this call.
std::optional<std::string_view> suggestion_for(const std::string& argument) {
    if (!argument.starts_with('-')) return std::nullopt;
    // Must come before the prefix test: "v" begins both "verify-signatures" and "verbose", so that
    // test could not decide for "-v".
    for (const HabitualShortName& short_name : kHabitualShortNames) {
        if (argument == short_name.typed) return short_name.option;
    }
    const std::vector<std::string_view> names = known_option_names();
    // Catches names cut short that are too far off by distance: "--manifest" lacks 5 bytes of
    // "--manifest-file", where nearest_option allows 13 / 3 = 4 edits.
    if (const auto begun = option_begun_by(argument, names)) return begun;
    return nearest_option(argument, names);
}

std::string unexpected_argument_message(const std::string& argument) {
    // Only the shown text is made valid UTF-8; the suggestion is sought with the bytes as typed.
    const std::string shown = path_display(argument);
    const std::optional<std::string_view> suggestion = suggestion_for(argument);
    // A known name lands here only after "--", where it is no option at all.
    if (!suggestion || *suggestion == argument) return fill_template(kUnexpectedArgument, {shown});
    return fill_template(kUnexpectedWithSuggestion, {shown, *suggestion});
}

// Matches whole names only, so an abbreviation such as "--verb" gives null. The pointer leads into
// kOptions, and callers use it as the option's identity.
const OptionSpec* find_option(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Decides whether the word after a path option can be its value. "-data.json" can; "--data.json"
// cannot and has to be written "--events-file=--data.json".
bool looks_like_option(std::string_view argument) { return argument.starts_with("--") || argument == kHelpShort; }

// One dash and more: the command has no short options ("-h" asks for the help
// before this is reached), so "-hx", "-help" or "-v" name nothing.
bool is_short_form(std::string_view argument) {
    // A lone "-" is not a short form; it is passed on like other unknown words and reported after
    // parsing.
    return argument.size() > 1 && argument[0] == '-' && argument[1] != '-';
}

// CLI11 reads "--verbose=false" as a value for the flag, takes whatever follows
// a path option as its value, even "--verbose", and reads "--events-file=" as
// asking for the next argument. Those shapes are settled here first; every
// "--name=value" of a path option is handed on as two arguments.
std::variant<std::vector<std::string>, std::string> checked_arguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> checked;
    std::vector<const OptionSpec*> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kEndOfOptions) {
            // The separator and all that follows it are copied unchecked; parse_command_line deals
            // with them once CLI11 has run.
            checked.insert(checked.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        const std::size_t equals = argument.find('=');
        const bool inline_value = equals != std::string::npos;
        // Without an equals sign the length is npos, which makes the name the whole argument.
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const OptionSpec* option = find_option(name);
        const bool is_flag = name == kHelpLong || (option != nullptr && option->value_name.empty());
        if (is_flag && inline_value) return fill_template(kFlagWithValue, {name});
        if (is_short_form(argument)) return unexpected_argument_message(argument);
        // Not an error yet: CLI11 collects it among its extras, and parse_command_line reports it.
        // A fault found later in this loop is therefore reported first.
        if (option == nullptr) {
            checked.push_back(argument);
            continue;
        }
        // Only path options are refused when repeated, since a second path would contradict the
        // first; a repeated flag is passed on.
        if (!is_flag && std::find(seen.begin(), seen.end(), option) != seen.end()) {
            return fill_template(kGivenTwice, {option_with_value(*option)});
        }
        seen.push_back(option);
        checked.emplace_back(name);
        if (is_flag) continue;
        if (inline_value) {
            // Splits at the first equals sign, so "--events-file=a=b" gives the path "a=b".
            checked.push_back(argument.substr(equals + 1));
            continue;
        }
        // The separator "--" counts as an option here as well, so it is never taken for a path.
        if (i + 1 == arguments.size() || looks_like_option(arguments[i + 1])) {
            return fill_template(kValueRequired, {option_with_value(*option)});
        }
        // The increment skips the value in the next round; otherwise a path such as "-x" would be
        // refused there as a short form.
        checked.push_back(arguments[++i]);
    }
    return checked;
}

// CLI11 keeps a reference to the target and writes to it during parse, so the target must stay
// alive and in place until then.
CLI::Option* add_path_option(CLI::App& app, const OptionSpec& spec, std::string& target) {
    return app.add_option(std::string(spec.name), target, std::string(spec.help))
        ->type_name(std::string(spec.value_name));
}

CLI::Option* add_flag_option(CLI::App& app, const OptionSpec& spec, bool& target) {
    return app.add_flag(std::string(spec.name), target, std::string(spec.help));
}

}  // namespace

std::variant<Args, RunOutput> parse_command_line(int argc, const char* const* argv) {
    const std::string program = program_name(argc, argv);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    if (help_asked(arguments)) return help(program);
    auto checked = checked_arguments(arguments);
    if (const auto* message = std::get_if<std::string>(&checked)) return usage_error(program, *message);

    // The help was settled above; the parser must not take "-h" of its own.
    CLI::App app{std::string(kAbout), std::string(kCommandName)};
    // Unknown arguments then land in remaining() instead of raising an error, which lets the
    // messages here carry a suggestion.
    app.allow_extras();
    app.set_help_flag();

    Args args;
    // The optional paths are parsed into plain strings and moved over below only if given, so an
    // absent option leaves its field in Args without a value.
    std::string public_keys_file;
    std::string signatures_file;
    // Listed in the order of kOptions; the check for missing options relies on equal positions.
    std::array<CLI::Option*, kOptions.size()> options = {
        add_path_option(app, kOptions[kEventsFile], args.events_file),
        add_path_option(app, kOptions[kManifestFile], args.manifest_file),
        add_path_option(app, kOptions[kPublicKeysFile], public_keys_file),
        add_path_option(app, kOptions[kSignaturesFile], signatures_file),
        add_flag_option(app, kOptions[kVerifySignatures], args.verify_signatures),
        add_flag_option(app, kOptions[kVerbose], args.verbose),
    };

    // CLI11 takes the arguments last first.
    const auto& forward = std::get<std::vector<std::string>>(checked);
    std::vector<std::string> reversed(forward.rbegin(), forward.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return usage_error(program, error.what());
    }

    // The first "--" is harmless; whatever follows it is not, a second "--" included.
    bool separator_seen = false;
    for (const std::string& extra : app.remaining()) {
        if (extra == kEndOfOptions && !separator_seen) {
            separator_seen = true;
            continue;
        }
        return usage_error(program, unexpected_argument_message(extra));
    }

    // Runs after the extras, so a misspelled "--event-file" is reported as such and not as a
    // missing "--events-file". All absent options are gathered into one message.
    std::string missing;
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (!kOptions[i].required || options[i]->count() > 0) continue;
        if (!missing.empty()) missing += ", ";
        missing += option_with_value(kOptions[i]);
    }
    if (!missing.empty()) return usage_error(program, fill_template(kMissingRequired, {missing}));

    if (options[kPublicKeysFile]->count() > 0) args.public_keys_file = public_keys_file;
    if (options[kSignaturesFile]->count() > 0) args.signatures_file = signatures_file;
    return args;
}

}  // namespace vyr
