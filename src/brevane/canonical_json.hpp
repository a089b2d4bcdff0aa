#pragma once
// The canonical JSON text: the only text the system ever hashes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/json_value.hpp"

namespace vyr {

// Compact text, object keys in ascending byte order at every depth.
std::string canonical_json(const JsonValue& value);
// The same text, appended to `out`.
void append_canonical_json(std::string& out, const JsonValue& value);

// The canonical text of a 64-bit float (shortest round-trip digits):
// 1.0, 0.5, 1e+16, 1.5e-6, -0.0; a value that is not finite gives "null".
std::string canonical_float_text(double value);

// A JSON string literal with the canonical escapes, quotes included.
std::string canonical_string_literal(std::string_view text);

// The canonical text of an object whose members are handed over one at a
// time, in any order, without building its JSON value: each member's text is
// written as it comes, and the members are put in key order when the object is
// finished. The calls are those of ObjectBuilder, so one record writer serves
// both. Each key is handed over once.
class CanonicalObjectText {
public:
    void text(std::string_view key, std::string_view value);
    void texts(std::string_view key, const std::vector<std::string>& list);
    void value(std::string_view key, const JsonValue& value);
    // A member whose value is the object of the members that `fill` hands over.
    template <class Fill>
    void nested(std::string_view key, Fill&& fill) {
        const std::size_t first = members_.size();
        fill(*this);
        end_nested(key, first);
    }

    // Appends the object's text to `out`; the next member starts a new object.
    void finish(std::string& out);

private:
    // Spans of bytes_: the raw key, then the member's text `"key":value`.
    struct Member {
        std::size_t key_at = 0;
        std::size_t key_size = 0;
        std::size_t text_at = 0;
        std::size_t text_end = 0;
    };
    // Writes the raw key and `"key":`; the value's text follows.
    Member begin_member(std::string_view key);
    void end_member(Member member);
    void end_nested(std::string_view key, std::size_t first);
    // Writes the members from `first` on, in key order, as one object, then forgets them.
    void append_object(std::string& out, std::size_t first);

    std::string bytes_;
    std::vector<Member> members_;
};

}  // namespace vyr
