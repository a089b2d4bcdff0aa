/*
 * Feeds one templated list of member calls to two writers and compares what comes out. RecordValue
 * builds a JSON value that canonical_json then prints, while RecordText appends to a TextBuffer as
 * the calls arrive. The text is also pinned as a literal, so a change that moves both writers
 * alike still fails.
 */
#include "brevane/record_writers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "brevane/canonical_json.hpp"

namespace vyr {
namespace {

// The same members handed to both writers in ascending key order, with texts
// that escape, integers and floats at their edges, and an object nested in
// another.
template <class Out>
void write_sample_members(Out& out) {
    out.text("Z", "z\n");
    out.nested("a", [](auto& inner) {
        inner.number("at_ms", 18446744073709551615ull);
        inner.nested("empty", [](auto&) {});
        inner.real("r", std::numeric_limits<double>::infinity());
        // The inner object names y before x and must come out as x, y, because a whole value is
        // put in key order.
        inner.value("v", JsonArray{std::uint64_t{2}, JsonObject{{"y", 1.5}, {"x", true}}});
    });
    out.texts("ab", {"x\"", ""});
    out.optional_text("absent", std::nullopt);
    out.text_or_null("b", std::nullopt);
    out.text_or_null("c", "");
    out.real("d", 0.5);
    out.optional_text("e", "present");
    out.version_ref("ref", {"m\\", 4294967295u});
    out.texts("zeta", {});
    // The key starts with byte 0xC3, above the ASCII letters, so it has to come last.
    out.text(std::string("\xc3\xa9"), "not a literal key");
}

TEST(RecordText, WritesTheCanonicalTextOfTheValueThatTheSameCallsBuild) {
    RecordValue value;
    write_sample_members(value);
    const std::string expected = canonical_json(value.built);
    EXPECT_EQ(expected,
              R"({"Z":"z\n","a":{"at_ms":18446744073709551615,"empty":{},"r":null,"v":[2,{"x":true,"y":1.5}]},)"
              R"("ab":["x\"",""],"b":null,"c":"","d":0.5,"e":"present","ref":["m\\",4294967295],"zeta":[],)"
              "\"\xc3\xa9\":\"not a literal key\"}");

    // The bracket written first must survive, as records are appended to what the buffer holds.
    TextBuffer out;
    out.append("[");
    append_record_text(out, [](RecordText& text) { write_sample_members(text); });
    out.push_back(',');
    append_record_text(out, [](RecordText&) {});
    EXPECT_EQ(out.view(), "[" + expected + ",{}");
}

}  // namespace
}  // namespace vyr
