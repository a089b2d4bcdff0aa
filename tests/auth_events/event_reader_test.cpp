#include "auth_events/event_reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vyr {
namespace {

constexpr const char* kExpectedKinds =
    "one of `grant`, `revoke`, `delegate`, `policy_register`, `policy_deprecate`, "
    "`agent_create`, `agent_retire`, `challenge`, `challenge_resolved`, `policy_amend`, "
    "`model_register`, `authority_suspend`, `authority_reinstate`, `authority_expire`, "
    "`loss_event`, `consequence`, `enterprise_acquisition`, `model_influence_record`, "
    "`enterprise_dissolution`, `claim_event`, `decision`";

std::string unknown_variant(const std::string& tag, const std::string& at) {
    return "unknown variant `" + tag + "`, expected " + kExpectedKinds + " at " + at;
}

std::string not_an_event(const std::string& description, const std::string& at) {
    return "invalid type: " + description + ", expected internally tagged enum AuthEvent at " + at;
}

std::string not_a_tag(const std::string& description, const std::string& at) {
    return "invalid type: " + description + ", expected variant identifier at " + at;
}

std::string read_error(std::string_view text, int depth_budget = 128) {
    JsonReader reader{.input = text, .depth_budget = depth_budget};
    Result<AuthEvent> event = read_auth_event(reader);
    return event.ok() ? "(no error)" : error_text(event.error());
}

AuthEvent read_ok(std::string_view text) {
    JsonReader reader{.input = text};
    Result<AuthEvent> event = read_auth_event(reader);
    EXPECT_TRUE(event.ok()) << text << ": " << (event.ok() ? "" : error_text(event.error()));
    return event.ok() ? event.value() : AuthEvent{};
}

const PolicyDeprecate kDeprecate{
    .at_ms = 6, .policy_id = "p1", .deprecated_by = "root", .signature = "sig"};

TEST(ReadAuthEvent, TagMayStandAnywhereInTheObject) {
    const char* texts[] = {
        R"({"kind":"policy_deprecate","at_ms":6,"policy_id":"p1","deprecated_by":"root",
            "signature":"sig"})",
        R"({"at_ms":6,"policy_id":"p1","kind":"policy_deprecate","deprecated_by":"root",
            "signature":"sig"})",
        R"({"at_ms":6,"policy_id":"p1","deprecated_by":"root","signature":"sig",
            "kind":"policy_deprecate"})",
        (" \t\r\n{ \"kind\" : \"policy_\\u0064eprecate\" , \"at_ms\" : 6 , \"policy_id\" : \"p1\" ,"
         " \"deprecated_by\" : \"root\" , \"signature\" : \"sig\" }"),
        R"({"\u006bind":"policy_deprecate","at_ms":6,"policy_id":"p1","deprecated_by":"root",
            "signature":"sig"})",
        R"(["policy_deprecate",6,"p1","root","sig"])",
        " [ \"policy_deprecate\" ,\n 6 , \"p1\" , \"root\" , \"sig\" ] ",
    };
    for (const char* text : texts) EXPECT_EQ(read_ok(text), AuthEvent(kDeprecate)) << text;
}

TEST(ReadAuthEvent, StopsJustAfterTheClosingBracketAndGivesItsLevelsBack) {
    const std::string_view object =
        R"(  {"kind":"agent_retire","at_ms":1,"agent_id":"a","retired_by":"r","signature":"s",
              "x":[[{}]]}  ,)";
    JsonReader reader{.input = object, .depth_budget = 5};
    ASSERT_TRUE(read_auth_event(reader).ok());
    EXPECT_EQ(reader.pos, object.size() - 3);
    EXPECT_EQ(reader.depth_budget, 5);

    const std::string_view array = R"(["agent_retire",1,"a","r","s"])";
    reader = JsonReader{.input = array, .depth_budget = 2};
    ASSERT_TRUE(read_auth_event(reader).ok());
    EXPECT_EQ(reader.pos, array.size());
    EXPECT_EQ(reader.depth_budget, 2);
}

struct Case {
    const char* text;
    std::string error;
};

TEST(ReadAuthEvent, ValueThatIsNoEventFailsWhereItEnds) {
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n", "EOF while parsing a value at line 2 column 0"},
        {"5", not_an_event("integer `5`", "line 1 column 1")},
        {R"( "grant")", not_an_event(R"(string "grant")", "line 1 column 8")},
        {"null", not_an_event("null", "line 1 column 4")},
        {"-0", not_an_event("floating point `-0.0`", "line 1 column 2")},
        {"x", "expected value at line 1 column 1"},
        {"\n  }", "expected value at line 2 column 3"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"nulx", "expected ident at line 1 column 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.error) << c.text;
}

TEST(ReadAuthEvent, TagErrorsArePlacedAtTheTag) {
    const Case cases[] = {
        {"{}", "missing field `kind` at line 1 column 2"},
        {"[]", "missing field `kind` at line 1 column 2"},
        {"[ \n ]", "missing field `kind` at line 2 column 2"},
        {R"({"Kind":"grant"})", "missing field `kind` at line 1 column 16"},
        {R"({"at_ms":"x"})", "missing field `kind` at line 1 column 13"},
        {R"({"kind":"grant","kind":"grant"})", "duplicate field `kind` at line 1 column 22"},
        {"{\"kind\":\"grant\",\"kind\" \n :1}", "duplicate field `kind` at line 2 column 1"},
        // A closing brace right after the repeated key is taken, like any
        // record's own error.
        {R"({"kind":"grant","kind" })", "duplicate field `kind` at line 1 column 24"},
        {R"({"kind":"grant","kind" ])", "duplicate field `kind` at line 1 column 23"},
        {R"({"kind":"Grant"})", unknown_variant("Grant", "line 1 column 15")},
        {R"({"kind":" grant"})", unknown_variant(" grant", "line 1 column 16")},
        {R"({"kind":"a\"b"})", unknown_variant("a\"b", "line 1 column 14")},
        {R"(["nope",tru])", unknown_variant("nope", "line 1 column 7")},
        {R"({"kind":null})", not_a_tag("null", "line 1 column 12")},
        {R"({"kind":5})", not_a_tag("integer `5`", "line 1 column 9")},
        {R"({"kind": [1]})", not_a_tag("sequence", "line 1 column 9")},
        {R"([true])", not_a_tag("boolean `true`", "line 1 column 5")},
        {R"([{"kind":"grant"}])", not_a_tag("map", "line 1 column 1")},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.error) << c.text;
}

TEST(ReadAuthEvent, SyntaxErrorsWinOverFieldErrors) {
    const Case cases[] = {
        {R"({"at_ms":"x","kind":"grant" "z":1})", "expected `,` or `}` at line 1 column 29"},
        {R"({"kind":"grant","note":[1 2]})", "expected `,` or `]` at line 1 column 27"},
        {R"({"kind":"grant",})", "trailing comma at line 1 column 17"},
        {R"({"kind" "grant"})", "expected `:` at line 1 column 9"},
        {R"({5:1})", "key must be a string at line 1 column 2"},
        {R"({"kind")", "EOF while parsing an object at line 1 column 7"},
        {R"({"kind":)", "EOF while parsing a value at line 1 column 8"},
        {R"({"kind":"grant")", "EOF while parsing an object at line 1 column 15"},
        {R"({"kind":"grant",)", "EOF while parsing a value at line 1 column 16"},
        {R"(["grant",1)", "EOF while parsing a list at line 1 column 10"},
        {R"(["grant",)", "EOF while parsing a value at line 1 column 9"},
        {R"(["grant",1,])", "trailing comma at line 1 column 12"},
        {R"(["grant" 1])", "expected `,` or `]` at line 1 column 10"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.error) << c.text;
}

TEST(ReadAuthEvent, EveryBracketTakesALevelOfTheBudget) {
    EXPECT_EQ(read_error("{}", 1), "recursion limit exceeded at line 1 column 1");
    EXPECT_EQ(read_error(R"(["agent_retire",1,"a","r","s"])", 1),
              "recursion limit exceeded at line 1 column 1");
    EXPECT_EQ(read_error(R"({"kind":"agent_retire","x":[]})", 2),
              "recursion limit exceeded at line 1 column 28");
    EXPECT_EQ(read_error(R"(["agent_retire",1,"a","r","s",[]])", 2),
              "recursion limit exceeded at line 1 column 31");
}

TEST(ReadAuthEvent, FieldErrorsAreLeftForTheArrayReaderToPlace) {
    const char* texts[] = {R"({"kind":"grant"})", R"(["grant"])",
                           R"({"kind":"agent_retire","at_ms":1.0})"};
    for (const char* text : texts) {
        JsonReader reader{.input = text};
        Result<AuthEvent> event = read_auth_event(reader);
        ASSERT_FALSE(event.ok()) << text;
        EXPECT_FALSE(event.error().position.has_value()) << text;
    }
    EXPECT_EQ(read_error(R"({"kind":"grant"})"), "missing field `at_ms`");
    EXPECT_EQ(read_error(R"(["grant"])"),
              "invalid length 0, expected struct variant AuthEvent::Grant with 8 elements");

    // In an events file the error lands just before the next event.
    const std::string_view file = "[{\"kind\":\"grant\"},\n{\"kind\":\"grant\"}]";
    JsonReader reader{.input = file, .pos = 1};
    Result<AuthEvent> event = read_auth_event(reader);
    ASSERT_FALSE(event.ok());
    EXPECT_EQ(error_text(place_in_array(reader, event.error())),
              "missing field `at_ms` at line 2 column 0");
}

TEST(ReadEventKindTag, GivesTheKindIndexOfEachTag) {
    for (std::size_t kind = 0; kind < kEventKindCount; ++kind) {
        const std::string text = " \"" + std::string(kEventKindTags[kind]) + "\"";
        JsonReader reader{.input = text};
        Result<std::size_t> tag = read_event_kind_tag(reader);
        ASSERT_TRUE(tag.ok()) << text;
        EXPECT_EQ(tag.value(), kind);
        EXPECT_EQ(reader.pos, text.size());
    }
}

TEST(UnknownEventKindError, NamesTheTagAndAllTwentyOneKinds) {
    const ReadError error = unknown_event_kind_error("Grant");
    EXPECT_EQ(error.message, std::string("unknown variant `Grant`, expected ") + kExpectedKinds);
    EXPECT_FALSE(error.position.has_value());
}

// The message ends on a terminal: a control character in the tag must not
// split the error line or drive the terminal, so it is shown escaped.
TEST(UnknownEventKindError, ShowsControlCharactersEscaped) {
    const struct {
        std::string tag;
        const char* shown;
    } cases[] = {
        {"grant\n\x1b[2J", "grant\\n\\u{1b}[2J"},
        {"\t\r", "\\t\\r"},
        {std::string("a\0b", 3), "a\\0b"},
        {"\x7f\u0085", "\\u{7f}\\u{85}"},
        {"q\"uote\\back", "q\"uote\\back"},
        {"\u2192 \u00e9", "\u2192 \u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unknown_event_kind_error(c.tag).message,
                  std::string("unknown variant `") + c.shown + "`, expected " + kExpectedKinds)
            << c.shown;
    }
}

}  // namespace
}  // namespace vyr
