/*
 * Feeds JSON text to the four package readers and pins the exact message and position of their
 * failures, besides the values that a good text yields. A helper reduces a result of whichever
 * type to one string, so that tables of inputs and expected errors can run in a loop. Lines count
 * from 1, and columns are bytes counted on the current line, with column 0 right after a newline.
 * The tests settle where an error is placed, which of two errors wins and how deep a value may
 * nest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "bin/package_files.hpp"

namespace vyr {
namespace {

// A success becomes "(read)", which equals no expected error, so an input that is wrongly accepted
// fails with a readable mismatch. The position check is an EXPECT because the ASSERT macros return
// without a value and cannot stand in a function that returns a string.
template <class T>
std::string error_of(const Result<T>& result) {
    if (result.ok()) return "(read)";
    EXPECT_TRUE(result.error().position.has_value());
    return error_text(result.error());
}

struct Case {
    std::string input;
    const char* error;
};

// The text is 89 bytes long, and the expected columns of the framing test build on that: a list
// bracket plus this event ends at column 90.
constexpr const char* kDeprecate =
    R"({"kind":"policy_deprecate","at_ms":1,"policy_id":"p","deprecated_by":"d","signature":"s"})";

TEST(ReadEvents, ReadsTheEventsInFileOrder) {
    // The second event uses the array form: the tag comes first and the fields follow by position
    // without names, so 2 lands in at_ms and the last string in signature.
    const std::string text =
        std::string(" [\n") + kDeprecate + ",\n" + R"(["policy_deprecate", 2, "q", "e", "t"])" + "\n] \n";
    auto events = read_events(text);
    ASSERT_TRUE(events.ok()) << error_text(events.error());
    ASSERT_EQ(events.value().size(), 2u);
    const auto* first = std::get_if<PolicyDeprecate>(&events.value()[0]);
    const auto* second = std::get_if<PolicyDeprecate>(&events.value()[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->policy_id, "p");
    EXPECT_EQ(second->at_ms, 2u);
    EXPECT_EQ(second->signature, "t");
    EXPECT_TRUE(read_events("[]").value().empty());
    EXPECT_TRUE(read_events("\t[ ]\r\n").value().empty());
}

TEST(ReadEvents, Framing) {
    // A scalar of the wrong type is read before it is refused, so 5 gives column 1, but a map is
    // refused before its opening brace and gives column 0. A byte that breaks the syntax is
    // counted itself: 1 bracket, 89 event bytes, a blank and the x make column 92. At the end of
    // input nothing is added, so "nul" gives 3 where "nulL" gives 4.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {" \n\t", "EOF while parsing a value at line 2 column 1"},
        {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
        {"  {\"a\": 1}", "invalid type: map, expected a sequence at line 1 column 2"},
        {"5", "invalid type: integer `5`, expected a sequence at line 1 column 1"},
        {"null", "invalid type: null, expected a sequence at line 1 column 4"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulL", "expected ident at line 1 column 4"},
        {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
        {"[]x", "trailing characters at line 1 column 3"},
        {"[] []", "trailing characters at line 1 column 4"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {std::string("[") + kDeprecate, "EOF while parsing a list at line 1 column 90"},
        {std::string("[") + kDeprecate + ",", "EOF while parsing a value at line 1 column 91"},
        {std::string("[") + kDeprecate + ",]", "trailing comma at line 1 column 92"},
        {std::string("[") + kDeprecate + " x", "expected `,` or `]` at line 1 column 92"},
        {"[5]", "invalid type: integer `5`, expected internally tagged enum AuthEvent at line 1 column 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(read_events(c.input)), c.error) << c.input;
}

// A \u escape's digits are read one at a time, in both halves of a pair.
TEST(ReadEvents, HexEscapeFaultsLieJustAfterTheOffendingByte) {
    const Case cases[] = {
        {R"(["\uzzzz"])", "invalid escape at line 1 column 5"},
        {R"(["\u1"])", "invalid escape at line 1 column 6"},
        {R"(["\u12)", "EOF while parsing a string at line 1 column 6"},
        {R"(["\uD800\u00zz"])", "invalid escape at line 1 column 13"},
        {R"(["\uD800\u12)", "EOF while parsing a string at line 1 column 12"},
        {"[\"\\u1\n23\"]", "invalid escape at line 2 column 0"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(read_events(c.input)), c.error) << c.input;
}

TEST(ReadEvents, FieldErrorsArePlacedBeforeTheNextElementOrAfterTheArray) {
    EXPECT_EQ(error_of(read_events(R"([{"kind":"grant"}])")), "missing field `at_ms` at line 1 column 18");
    EXPECT_EQ(error_of(read_events("[{\"kind\":\"grant\"},\n{\"kind\":\"grant\"}]")),
              "missing field `at_ms` at line 2 column 0");
    // The missing field is reported and not the stray x, although neither a comma nor a bracket
    // follows. The place is after the two blanks, 17 + 2 = 19.
    EXPECT_EQ(error_of(read_events("[{\"kind\":\"grant\"}  x")), "missing field `at_ms` at line 1 column 19");
    // A syntax error keeps the place where it was found.
    EXPECT_EQ(error_of(read_events(R"([{"kind":"grant", "x": [1,]}])")), "trailing comma at line 1 column 27");
}

TEST(ReadEvents, TheTopLevelArrayTakesOneLevel) {
    // Array, event object, then the unknown key's 125 arrays: 127 levels.
    const std::string deepest = std::string("[{\"x\":") + std::string(125, '[') + std::string(125, ']') + "}]";
    // Six opening bytes, 250 brackets and the brace make 257, so a missing tag is placed at the
    // event's own brace, unlike a missing field, which is placed after the list's bracket.
    EXPECT_EQ(error_of(read_events(deepest)), "missing field `kind` at line 1 column 257");
    const std::string too_deep = std::string("[{\"x\":") + std::string(126, '[');
    // The 126th inner bracket would be level 128 and fails as it is read, at 6 + 126 = 132, so the
    // input needs no closing brackets.
    EXPECT_EQ(error_of(read_events(too_deep)), "recursion limit exceeded at line 1 column 132");
}

TEST(PackageFiles, NestingBudgetCoversEveryPath) {
    // `depth` nested empty arrays between `before` and `after`.
    const auto nested = [](std::string before, std::size_t depth, std::string_view after) {
        before.append(depth, '[').append(depth, ']').append(after);
        return before;
    };
    using Reader = std::string (*)(const std::string&);
    // The readers return different result types. Lambdas without captures that return the error
    // text give them one function pointer type, which a table can hold.
    const Reader manifest = [](const std::string& t) { return error_of(read_manifest(t)); };
    const Reader signatures = [](const std::string& t) { return error_of(read_signature_records(t)); };
    const Reader bundles = [](const std::string& t) { return error_of(read_public_key_bundles(t)); };
    const Reader events = [](const std::string& t) { return error_of(read_events(t)); };
    struct ReaderCase {
        Reader reader;
        std::string input;
        const char* error;
    };
    // For the manifest, 5 + 252 + 1 = 258 bytes are read up to the brace before a field is found
    // missing. One level more stops the reading at 5 + 127 = 132. In the last three inputs the
    // depth has no effect, because the type error comes before the value's first bracket is taken.
    const ReaderCase cases[] = {
        // The manifest's object is the first level: an unknown key's value may
        // nest 126 more, and the 127th bracket fails just after itself.
        {manifest, nested("{\"x\":", 126, "}"), "missing field `tenant_id` at line 1 column 258"},
        {manifest, nested("{\"x\":", 127, "}"), "recursion limit exceeded at line 1 column 132"},
        // List and record take two levels.
        {signatures, nested("[{\"x\":", 125, "}]"), "missing field `event_at_ms` at line 1 column 257"},
        {signatures, nested("[{\"x\":", 126, "}]"), "recursion limit exceeded at line 1 column 132"},
        {events, nested("[[\"grant\",", 126, "]]"), "recursion limit exceeded at line 1 column 136"},
        // A tag or field value that is an array fails before its bracket, unread.
        {bundles, nested("[[", 126, "]]"), "invalid type: sequence, expected a string at line 1 column 2"},
        {events, nested("[{\"kind\":", 200, "}]"),
         "invalid type: sequence, expected variant identifier at line 1 column 9"},
        {events, nested("[", 200, "]"), "invalid type: sequence, expected variant identifier at line 1 column 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.reader(c.input), c.error) << c.input;
}

constexpr const char* kManifestObject = R"({"tenant_id":"t","tenant_root_principal":"r","target_t_ms":5,)"
                                        R"("expected_state_id":"s","expected_verdict":"Valid","proof_label":"l"})";

const Manifest kManifest{"t", "r", 5, "s", "Valid", "l"};

TEST(ReadManifest, ObjectAndArrayFormsAreEqual) {
    auto object = read_manifest(kManifestObject);
    ASSERT_TRUE(object.ok()) << error_text(object.error());
    EXPECT_EQ(object.value(), kManifest);
    auto array = read_manifest(" [\"t\", \"r\", 5, \"s\", \"Valid\", \"l\"]\n");
    ASSERT_TRUE(array.ok()) << error_text(array.error());
    EXPECT_EQ(array.value(), kManifest);
    // Unknown keys are skipped whatever their value; a key with escapes is
    // compared after they are resolved.
    auto extended = read_manifest(R"({"note": {"a": [1, 2.5, null, {"b": "\u00e9"}]}, "tenant\u005fid": "t",)"
                                  R"( "tenant_root_principal": "r", "target_t_ms": 5, "expected_state_id": "s",)"
                                  R"( "expected_verdict": "Valid", "proof_label": "l", "note": true})");
    // An unknown key may repeat: note appears twice here, while a second tenant_id is an error.
    ASSERT_TRUE(extended.ok()) << error_text(extended.error());
    EXPECT_EQ(extended.value(), kManifest);
}

TEST(ReadManifest, Errors) {
    // When several fields are absent, the first in the record's own order is named: a text lacking
    // both tenant_id and proof_label reports tenant_id. Key names are case-sensitive, so Tenant_id
    // counts as unknown. A repeated field is reported on its key, before the colon at column 30,
    // so the broken value behind it plays no part. In the array form a seventh element and a comma
    // before the bracket give different errors at the same column, 24.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"5", "invalid type: integer `5`, expected struct Manifest at line 1 column 1"},
        {R"("m")", R"(invalid type: string "m", expected struct Manifest at line 1 column 3)"},
        {"[]", "invalid length 0, expected struct Manifest with 6 elements at line 1 column 2"},
        {R"(["t"])", "invalid length 1, expected struct Manifest with 6 elements at line 1 column 5"},
        {R"(["t","r",1,"s","v","l","x"])", "trailing characters at line 1 column 24"},
        {R"(["t","r",1,"s","v","l",])", "trailing comma at line 1 column 24"},
        {R"(["t","r","1","s","v","l"])", R"(invalid type: string "1", expected u64 at line 1 column 12)"},
        {R"({"tenant_id":"t"})", "missing field `tenant_root_principal` at line 1 column 17"},
        {R"({"tenant_root_principal":"r","target_t_ms":5,"expected_state_id":"s",)"
         R"("expected_verdict":"v"})",
         "missing field `tenant_id` at line 1 column 92"},
        {R"({"Tenant_id":"t"})", "missing field `tenant_id` at line 1 column 17"},
        {R"({"tenant_id":"a","tenant_id" :tru)", "duplicate field `tenant_id` at line 1 column 29"},
        {R"({"target_t_ms": "x"})", R"(invalid type: string "x", expected u64 at line 1 column 19)"},
        {R"({"target_t_ms": -1})", "invalid value: integer `-1`, expected u64 at line 1 column 18"},
        {R"({"target_t_ms": 1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 19"},
        {R"({"tenant_id": [1]})", "invalid type: sequence, expected a string at line 1 column 14"},
        {R"({"tenant_id": null})", "invalid type: null, expected a string at line 1 column 18"},
        {std::string(kManifestObject) + " x", "trailing characters at line 1 column 132"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(read_manifest(c.input)), c.error) << c.input;
}

constexpr const char* kBundle = R"({"tenant_id":"t","keyring_id":"k","principal_id":"p","dilithium_pk_hex":"d",)"
                                R"("falcon_pk_hex":"f","sphincs_pk_hex":"s","dilithium_pk_fp":"1","falcon_pk_fp":"2",)"
                                R"("sphincs_pk_fp":"3"})";

TEST(ReadPublicKeyBundles, BothFormsAndEveryField) {
    const std::string text = std::string("[") + kBundle + R"(, ["t","k","p","d","f","s","1","2","3"]])";
    auto bundles = read_public_key_bundles(text);
    ASSERT_TRUE(bundles.ok()) << error_text(bundles.error());
    const PublicKeyBundle expected{"t", "k", "p", "d", "f", "s", "1", "2", "3"};
    ASSERT_EQ(bundles.value().size(), 2u);
    EXPECT_EQ(bundles.value()[0], expected);
    EXPECT_EQ(bundles.value()[1], expected);
    EXPECT_TRUE(read_public_key_bundles("[]").value().empty());
}

TEST(ReadPublicKeyBundles, Errors) {
    // An array that is too short is refused once its closing bracket shows the count: 2 brackets,
    // 24 bytes of strings, 7 commas and the closing bracket make 34.
    const Case cases[] = {
        {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
        {"[5]", "invalid type: integer `5`, expected struct PublicKeyBundle at line 1 column 2"},
        {R"([{"tenant_id":"t","keyring_id":"k","principal_id":"p","dilithium_pk_hex":"d",)"
         R"("falcon_pk_hex":"f","sphincs_pk_hex":"s","dilithium_pk_fp":"1","sphincs_pk_fp":"3"}])",
         "missing field `falcon_pk_fp` at line 1 column 160"},
        {R"([["t","k","p","d","f","s","1","2"]])",
         "invalid length 8, expected struct PublicKeyBundle with 9 elements at line 1 column 34"},
        // The record's own error lies at its closing brace, not at the array's.
        {std::string("[") + kBundle + ",\n {} ]", "missing field `tenant_id` at line 2 column 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(read_public_key_bundles(c.input)), c.error) << c.input;
}

// Nine of the ten fields, without braces, so that a test can put canonical_event_id in front or
// leave it out.
constexpr const char* kRecordFields = R"("event_at_ms":7,"event_kind":"grant","tenant_id":"t","keyring_id":"k",)"
                                      R"("principal_id":"p","signing_message_hex":"m","dilithium_sig_hex":"d",)"
                                      R"("falcon_sig_hex":"f","sphincs_sig_hex":"s")";

TEST(ReadSignatureRecords, CanonicalEventIdIsOptionalOnlyInTheObjectForm) {
    // The first record leaves the id out and the second gives null, and both yield an empty
    // optional. The value -1 is an ordinary id, not a mark for a missing one.
    const std::string text = std::string("[{") + kRecordFields + "},{\"canonical_event_id\":null," + kRecordFields +
                             "},{\"canonical_event_id\":-1," + kRecordFields +
                             R"(},[null,7,"grant","t","k","p","m","d","f","s"]])";
    auto records = read_signature_records(text);
    ASSERT_TRUE(records.ok()) << error_text(records.error());
    const EventSignatureRecordDto expected{std::nullopt, 7, "grant", "t", "k", "p", "m", "d", "f", "s"};
    ASSERT_EQ(records.value().size(), 4u);
    EXPECT_EQ(records.value()[0], expected);
    EXPECT_EQ(records.value()[1], expected);
    EXPECT_EQ(records.value()[2].canonical_event_id, -1);
    EXPECT_EQ(records.value()[3], expected);
}

TEST(ReadSignatureRecords, Errors) {
    // In the shifted array 7 is taken as the id, and "grant" falls on the place of the time,
    // ending at byte 11. 9223372036854775808 is one above the largest signed 64-bit value. An
    // absent id is passed over, so the first field reported missing is event_at_ms.
    const Case cases[] = {
        // Without its leading null the array shifts every field by one.
        {R"([[7,"grant","t","k","p","m","d","f","s"]])",
         R"(invalid type: string "grant", expected u64 at line 1 column 11)"},
        {R"([[null,7,"grant","t","k","p","m","d","f"]])",
         "invalid length 9, expected struct EventSignatureRecordDto with 10 elements at line 1 column 41"},
        {R"([{"canonical_event_id":9223372036854775808}])",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 42"},
        {R"([{"canonical_event_id":1.0}])", "invalid type: floating point `1.0`, expected i64 at line 1 column 26"},
        {R"([{"canonical_event_id":1}])", "missing field `event_at_ms` at line 1 column 25"},
        {R"([{"event_kind":"grant"}])", "missing field `event_at_ms` at line 1 column 23"},
        {R"(["x"])", R"(invalid type: string "x", expected struct EventSignatureRecordDto at line 1 column 4)"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(read_signature_records(c.input)), c.error) << c.input;
}

using FileReader = std::string (*)(const std::string&);
const FileReader kEvents = [](const std::string& t) { return error_of(read_events(t)); };
const FileReader kManifestFile = [](const std::string& t) { return error_of(read_manifest(t)); };
const FileReader kBundles = [](const std::string& t) { return error_of(read_public_key_bundles(t)); };
const FileReader kSignatures = [](const std::string& t) { return error_of(read_signature_records(t)); };

// The value of a key that names no field is skipped, but held to the JSON
// syntax, with the errors and positions of any value: in an event (tag
// first, tag after it, inside a nested record), a manifest, a key bundle and
// a signature record.
TEST(PackageFiles, AnUnknownKeysValueIsCheckedWhereverItStands) {
    // The surrounding records are all incomplete. The syntax error in the value has to win over
    // their missing fields, because it is met first while reading.
    const struct {
        FileReader reader;
        std::string before;  // the text before the value
        std::string after;   // the text after it, beginning with "}" or ","
    } places[] = {
        {kEvents, R"([{"kind":"agent_retire","u":)", "}]"},
        {kEvents, R"([{"u":)", R"(,"kind":"agent_retire"}])"},
        {kEvents, R"([{"kind":"decision","responsibility_chain":{"u":)", "}}]"},
        {kManifestFile, R"({"u":)", "}"},
        {kBundles, R"([{"u":)", "}]"},
        {kSignatures, R"([{"u":)", "}]"},
    };
    // Some faults show only in the byte behind the value: "tru" has 3 bytes and fails at 4, and
    // "-" fails at 2, both on the brace or comma that the following text begins with. 1e999 is
    // well formed but too large for a double, and is refused after its 5 bytes.
    const struct {
        std::string value;
        const char* message;
        std::size_t column;  // of the error's point, counted from the value's start
    } values[] = {
        {"[1,]", "trailing comma", 4},
        {"[1 2]", "expected `,` or `]`", 4},
        {"[1,,2]", "expected value", 4},
        {R"({"a" 1})", "expected `:`", 6},
        {R"({"a":1 "b":2})", "expected `,` or `}`", 8},
        {"{1:2}", "key must be a string", 2},
        {"tru", "expected ident", 4},
        {"01", "invalid number", 2},
        {"-", "invalid number", 2},
        {"1e999", "number out of range", 5},
        {R"("\x")", "invalid escape", 3},
        {R"("\u12x4")", "invalid escape", 6},
        {R"("\uD800")", "unexpected end of hex escape", 8},
        {R"("\uDC00")", "lone leading surrogate in hex escape", 7},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string", 3},
        {"\"\xFF\"", "invalid unicode code point", 3},
    };
    for (const auto& place : places) {
        for (const auto& value : values) {
            const std::string text = place.before + value.value + place.after;
            // No text here contains a newline, so the columns simply add up: behind the 6 bytes
            // that open a key bundle, the fault at 4 in [1,] lies at column 10.
            EXPECT_EQ(place.reader(text), std::string(value.message) + " at line 1 column " +
                                              std::to_string(place.before.size() + value.column))
                << text;
        }
    }
}

// Skipping a value takes the nesting budget as reading it does, on every path
// that skips: an unknown key before the tag, one inside a nested record, a
// field's value of the wrong type, a key bundle's unknown key.
TEST(PackageFiles, SkippedValuesTakeTheNestingBudget) {
    const auto nested = [](std::string before, std::size_t depth, std::string_view after) {
        before.append(depth, '[').append(depth, ']').append(after);
        return before;
    };
    // An array in an event's number field is walked to its end before its type is refused: 32
    // bytes, 250 brackets and the closing two make 284. One level more, and the nesting error at
    // 32 + 126 = 158 takes the place of the type error. The manifest reader instead refuses an
    // array for tenant_id before its bracket. Inside the chain three levels are already used, so
    // the 125th bracket fails, at 48 + 125 = 173.
    const struct {
        FileReader reader;
        std::string input;
        const char* error;
    } cases[] = {
        // List and event object: two levels; 125 more, and the 126th fails.
        {kEvents, nested(R"([{"u":)", 125, R"(,"kind":"agent_retire"}])"),
         "missing field `at_ms` at line 1 column 280"},
        {kEvents, nested(R"([{"u":)", 126, R"(,"kind":"agent_retire"}])"),
         "recursion limit exceeded at line 1 column 132"},
        {kEvents, nested(R"([{"kind":"agent_retire","at_ms":)", 125, "}]"),
         "invalid type: sequence, expected u64 at line 1 column 284"},
        {kEvents, nested(R"([{"kind":"agent_retire","at_ms":)", 126, "}]"),
         "recursion limit exceeded at line 1 column 158"},
        // The chain's object takes a third level.
        {kEvents, nested(R"([{"kind":"decision","responsibility_chain":{"u":)", 124, "}}]"),
         "missing field `responsibility_timestamp_ms` at line 1 column 299"},
        {kEvents, nested(R"([{"kind":"decision","responsibility_chain":{"u":)", 125, "}}]"),
         "recursion limit exceeded at line 1 column 173"},
        {kBundles, nested(R"([{"u":)", 125, "}]"), "missing field `tenant_id` at line 1 column 257"},
        {kBundles, nested(R"([{"u":)", 126, "}]"), "recursion limit exceeded at line 1 column 132"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.reader(c.input), c.error) << c.input;
}

// Binary mode keeps line endings and malformed bytes as they are on disk. A file that cannot be
// opened gives an empty string.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the JSON conformance corpus, malformed and implementation-
// defined ones included, through each reader: the read ends, and a failure
// always carries its position.
TEST(PackageFiles, ConformanceCorpusThroughEveryReader) {
    // Counted so that an empty directory does not let the test pass without reading anything.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VYR_JSONTESTSUITE_DIR)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = file_bytes(entry.path());
        // The lambda is generic because the four readers return different result types. It demands
        // neither success nor failure, since valid JSON need not be a valid record.
        const auto check = [&](const auto& result) {
            if (!result.ok()) {
                EXPECT_TRUE(result.error().position.has_value()) << name;
            }
        };
        check(read_events(bytes));
        check(read_manifest(bytes));
        check(read_public_key_bundles(bytes));
        check(read_signature_records(bytes));
        // The corpus marks with n_ the texts that a JSON parser must reject. Here the event reader
        // alone is held to that.
        if (name.starts_with("n_")) {
            EXPECT_FALSE(read_events(bytes).ok()) << name;
        }
        ++files;
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace vyr
