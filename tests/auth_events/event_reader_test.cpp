/*
 * Feeds JSON text held in memory to read_auth_event and compares the event, or the exact error
 * text, with what is expected. read_ok and read_error each set up a JsonReader over the text, read
 * one event and turn the result into a plain value; tests that look at the stopping point, the
 * depth left or an absent position keep the reader themselves. Syntax and tag errors come back
 * with line and column, while errors in an event's fields have none until place_in_array adds it.
 * The last tests check the tag reader and the unknown-tag message on their own.
 */
#include "auth_events/event_reader.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "auth_events/json_syntax.hpp"

namespace vyr {
namespace {

// Both the names and their order are part of the compared message, so a change to the kinds in
// that message needs the same change here.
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

// A read that succeeds gives "(no error)", which matches no expected text, so the comparison in
// the caller fails and shows it.
std::string read_error(std::string_view text, int depth_budget = 128) {
    JsonReader reader{.input = text, .depth_budget = depth_budget};
    Result<AuthEvent> event = read_auth_event(reader);
    return event.ok() ? "(no error)" : error_text(event.error());
}

// Uses EXPECT_TRUE because ASSERT_TRUE returns without a value and so cannot stand in a function
// that has a result. After a failure the default event lets the caller's loop go on to its next
// text.
AuthEvent read_ok(std::string_view text) {
    JsonReader reader{.input = text};
    Result<AuthEvent> event = read_auth_event(reader);
    EXPECT_TRUE(event.ok()) << text << ": " << (event.ok() ? "" : error_text(event.error()));
    return event.ok() ? event.value() : AuthEvent{};
}

const PolicyDeprecate kDeprecate{.at_ms = 6, .policy_id = "p1", .deprecated_by = "root", .signature = "sig"};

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
    // Four brackets are open at the deepest point: the event's own and the three in x. A budget of
    // n admits n - 1 levels, so 5 is the least that reads this text, and a level that was not
    // given back would show in the check below.
    JsonReader reader{.input = object, .depth_budget = 5};
    ASSERT_TRUE(read_auth_event(reader).ok());
    // The three characters left unread are two spaces and the comma: the reader stops at the
    // bracket and leaves what follows to its caller.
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
    // A well-formed value is read to its end before it is refused: the string after one space ends
    // at byte 8, hence column 8. Text that is no value at all fails as a syntax error at the byte
    // looked at. -0 counts as floating point, since an integer could not hold its sign.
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
    // The column depends on when the fault is known. A missing tag is known at the closing
    // bracket, so {"at_ms":"x"} fails at column 13 with its faulty field unmentioned. An unknown
    // tag is refused just after its string, so ["nope",tru] fails at column 7 and the bad literal
    // is not reached. A repeated key fails without its value being read, and a tag that is an
    // array or object is refused before its bracket.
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
    // In the first text at_ms holds a string, yet the error is at column 29, the quote where a
    // comma or brace was needed. A faulty field must therefore not stop the scan of the remaining
    // text. At the end of the input the message tells what was due: a value after a colon or
    // comma, otherwise the rest of the object or list.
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
        // A field error found earlier in the event waits; the later fault in
        // the text is reported.
        {R"({"kind":"agent_retire","at_ms":"x","agent_id":[1 2]})", "expected `,` or `]` at line 1 column 50"},
        {R"({"kind":"decision","responsibility_chain":{"actor":1,"x":tru}})", "expected ident at line 1 column 61"},
        {R"({"kind":"agent_retire","at_ms":1,"at_ms":2,"x":})", "expected value at line 1 column 48"},
        {R"(["agent_retire","x",[1,]])", "trailing comma at line 1 column 24"},
        {R"(["agent_retire",1,"a","r","s",5,"\x"])", "invalid escape at line 1 column 35"},
        {R"({"kind":"agent_retire","at_ms":-1,"x":1e999})", "number out of range at line 1 column 43"},
        {R"({"kind":"agent_retire","at_ms":"x","kind":"grant"})", "duplicate field `kind` at line 1 column 41"},
        // The same with the tag after the faulty field.
        {R"({"at_ms":"x","y":nul,"kind":"agent_retire"})", "expected ident at line 1 column 21"},
        {R"({"at_ms":"x","kind":"agent_retire","z":[}})", "expected value at line 1 column 41"},
        {R"({"at_ms":"x","kind":"nope"})", unknown_variant("nope", "line 1 column 26")},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error(c.text), c.error) << c.text;
}

// A budget of 1 admits no bracket at all, and 2 admits the event's own but none inside it. The
// error points just after the bracket that went too deep, also when that bracket belongs to an
// unknown key or stands behind the last field of an array.
TEST(ReadAuthEvent, EveryBracketTakesALevelOfTheBudget) {
    EXPECT_EQ(read_error("{}", 1), "recursion limit exceeded at line 1 column 1");
    EXPECT_EQ(read_error(R"(["agent_retire",1,"a","r","s"])", 1), "recursion limit exceeded at line 1 column 1");
    EXPECT_EQ(read_error(R"({"kind":"agent_retire","x":[]})", 2), "recursion limit exceeded at line 1 column 28");
    EXPECT_EQ(read_error(R"(["agent_retire",1,"a","r","s",[]])", 2), "recursion limit exceeded at line 1 column 31");
}

TEST(ReadAuthEvent, FieldErrorsAreLeftForTheArrayReaderToPlace) {
    // Each text is sound JSON with a known tag, so the fault is in the fields: one is missing, the
    // array is too short, or 1.0 is not an integer.
    const char* texts[] = {R"({"kind":"grant"})", R"(["grant"])", R"({"kind":"agent_retire","at_ms":1.0})"};
    for (const char* text : texts) {
        JsonReader reader{.input = text};
        Result<AuthEvent> event = read_auth_event(reader);
        ASSERT_FALSE(event.ok()) << text;
        EXPECT_FALSE(event.error().position.has_value()) << text;
    }
    EXPECT_EQ(read_error(R"({"kind":"grant"})"), "missing field `at_ms`");
    // The tag is not counted among the elements: one string in the array is a length of 0.
    EXPECT_EQ(read_error(R"(["grant"])"), "invalid length 0, expected struct variant AuthEvent::Grant with 8 elements");

    // In an events file the error lands just before the next event.
    const std::string_view file = "[{\"kind\":\"grant\"},\n{\"kind\":\"grant\"}]";
    JsonReader reader{.input = file, .pos = 1};
    Result<AuthEvent> event = read_auth_event(reader);
    ASSERT_FALSE(event.ok());
    EXPECT_EQ(error_text(place_in_array(reader, event.error())), "missing field `at_ms` at line 2 column 0");
}

// The object of `entries` with the tag entry inserted before entries[at].
std::string with_tag_at(const std::string& tag, std::vector<std::string> entries, std::size_t at) {
    // at may equal entries.size(), which puts the tag last.
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), "\"kind\":\"" + tag + "\"");
    std::string text = "{";
    for (std::size_t index = 0; index < entries.size(); ++index) {
        text += (index > 0 ? "," : "") + entries[index];
    }
    return text + "}";
}

// An empty error means that event is expected; otherwise event is left at its default and not
// looked at.
struct PlacementCase {
    std::string tag;
    std::vector<std::string> entries;  // every entry but the tag, in order
    AuthEvent event;                   // when it reads
    std::string error;                 // else: the error, which has no position
};

// The tag first, the entries read as they come, and the tag later, the
// entries before it read again from the start: the same event or error.
TEST(ReadAuthEvent, TagAnywhereGivesTheSameEventOrError) {
    // A nested record may be written as an array in field order or as an object in another key
    // order, and a whole number such as 1 or -1 is taken for a floating-point field. A repeated
    // key is refused before its value is judged, so a second agent_id of 1 gives the duplicate
    // error and not a type error. An unknown key may repeat: x stands twice and the error is the
    // missing agent_id.
    const PlacementCase cases[] = {
        {"policy_deprecate",
         {R"("at_ms":6)", R"("policy_id":"p1")", R"("deprecated_by":"root")", R"("signature":"sig")"},
         kDeprecate,
         ""},
        // Keys named "kind" inside values are no tags.
        {"decision",
         {R"("at_ms":1)", R"("decision_id":"d")", R"("x":{"kind":[{"kind":null}]})", R"("actor_principal":"a")",
          R"("capability":"c")", R"("subject":"s")", R"("model_version_ref":["m",2])",
          R"("policy_version_ref":["p",3])", R"("outcome":"o")",
          R"("responsibility_chain":{"kind":1,"actor":"a","responsibility_timestamp_ms":5})", R"("signature":"g")"},
         Decision{.at_ms = 1,
                  .decision_id = "d",
                  .actor_principal = "a",
                  .capability = "c",
                  .subject = "s",
                  .model_version_ref = {"m", 2},
                  .policy_version_ref = {"p", 3},
                  .outcome = "o",
                  .responsibility_chain = ResponsibilityChain{.actor = "a", .responsibility_timestamp_ms = 5},
                  .signature = "g"},
         ""},
        {"model_influence_record",
         {R"("at_ms":2)", R"("influence_id":"i")", R"("decision_id":"d")", R"("model_id":"m")", R"("model_version":1)",
          R"("attribution_frame":"f")",
          R"("feature_attribution":[["age","42",0.5],{"weight":1,"value":"","feature_name":"z"}])",
          R"("prediction_score":0.25)", R"("decision_threshold":-1)",
          R"("counterfactual_probes":[["age","30",2,true]])", R"("recognized_by":"r")", R"("signature":"s")"},
         ModelInfluenceRecord{.at_ms = 2,
                              .influence_id = "i",
                              .decision_id = "d",
                              .model_id = "m",
                              .model_version = 1,
                              .attribution_frame = "f",
                              .feature_attribution = {{"age", "42", 0.5}, {"z", "", 1.0}},
                              .prediction_score = 0.25,
                              .decision_threshold = -1.0,
                              .counterfactual_probes = {{"age", "30", 2.0, true}},
                              .recognized_by = "r",
                              .signature = "s"},
         ""},
        // Repeated keys among the entries read again.
        {"agent_retire", {R"("at_ms":1)", R"("at_ms":1)"}, {}, "duplicate field `at_ms`"},
        {"decision",
         {R"("responsibility_chain":null)", R"("responsibility_chain":null)"},
         {},
         "duplicate field `responsibility_chain`"},
        {"decision", {R"("responsibility_chain":{"actor":"a","actor":"b"})"}, {}, "duplicate field `actor`"},
        // The first offending entry decides, then missing fields.
        {"agent_retire",
         {R"("agent_id":"a")", R"("at_ms":"1")", R"("agent_id":"b")"},
         {},
         R"(invalid type: string "1", expected u64)"},
        {"agent_retire", {R"("agent_id":"a")", R"("agent_id":1)", R"("at_ms":"1")"}, {}, "duplicate field `agent_id`"},
        {"agent_retire", {R"("at_ms":1)", R"("agent_id":null)"}, {}, "invalid type: null, expected a string"},
        {"agent_retire", {R"("x":[1])", R"("at_ms":1)", R"("x":{})"}, {}, "missing field `agent_id`"},
        {"model_influence_record",
         {R"("feature_attribution":[["a","b",1],{"feature_name":"f","value":"v"}])"},
         {},
         "missing field `weight`"},
    };
    for (const PlacementCase& c : cases) {
        // Runs one step past the last entry to try the tag at the end: four entries give five
        // texts.
        for (std::size_t at = 0; at <= c.entries.size(); ++at) {
            const std::string text = with_tag_at(c.tag, c.entries, at);
            if (c.error.empty()) {
                EXPECT_EQ(read_ok(text), c.event) << text;
            } else {
                // error_text would add a position if there were one, so this equality also checks
                // that none is attached.
                EXPECT_EQ(read_error(text), c.error) << text;
            }
        }
    }
}

TEST(ReadEventKindTag, GivesTheKindIndexOfEachTag) {
    for (std::size_t kind = 0; kind < kEventKindCount; ++kind) {
        // The leading space checks that whitespace before the tag is skipped, and the final pos
        // that the closing quote is consumed.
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
        {"grant\n\x1b[2J", "grant\\n\\u{1b}[2J"}, {"\t\r", "\\t\\r"},
        {std::string("a\0b", 3), "a\\0b"},        {"\x7f\u0085", "\\u{7f}\\u{85}"},
        {"q\"uote\\back", "q\"uote\\back"},       {"\u2192 \u00e9", "\u2192 \u00e9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unknown_event_kind_error(c.tag).message,
                  std::string("unknown variant `") + c.shown + "`, expected " + kExpectedKinds)
            << c.shown;
    }
}

}  // namespace
}  // namespace vyr
