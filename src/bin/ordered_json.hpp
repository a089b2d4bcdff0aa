#pragma once
// A JSON value whose objects keep their members in the order they were added,
// and its pretty text.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vyr {

struct OrderedValue;
struct OrderedMember;
using OrderedArray = std::vector<OrderedValue>;
// A plain record rather than std::pair, whose constrained constructors would
// need OrderedValue complete before it is.
using OrderedMembers = std::vector<OrderedMember>;

struct OrderedValue {
    std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, std::string, OrderedArray, OrderedMembers> data;
};

struct OrderedMember {
    std::string key;
    OrderedValue value;
};

// Two blanks of indent per level, one member or element per line, strings with
// the canonical escapes; no line feed at the end.
std::string pretty_text(const OrderedValue& value);

}  // namespace vyr
