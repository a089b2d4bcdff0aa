#pragma once
// Reading a record straight from the text, in its object form or as an array
// of its fields. A record only declares its fields; the rules for ignored,
// repeated, missing, short and surplus fields, and where each error is
// placed, live here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "auth_events/json_reader.hpp"

namespace vyr {

// Where a field's value goes. An optional integer may be absent (no value) in
// the object form; every other field is required.
using TextFieldSlot = std::variant<std::string*, std::uint64_t*, std::optional<std::int64_t>*>;

struct TextField {
    std::string_view name;
    TextFieldSlot slot;
};

// Reads one record into the slots of `fields`, given in field order (also the
// order of the array form). `record_name` names the record in its errors
// ("struct Manifest", "struct Manifest with 6 elements"). Every error is placed.
Status read_text_record(JsonReader& reader, std::span<const TextField> fields,
                        std::string_view record_name);

}  // namespace vyr
