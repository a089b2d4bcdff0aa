/*
 * RecordValue's calls turn each argument into a JSON value kept under its key, while RecordText's
 * append to the buffer at once, so there the order of calls is the order of the text.
 */
#include "brevane/record_writers.hpp"

#include "auth_events/json_writing.hpp"
#include "brevane/canonical_json.hpp"

namespace vyr {

void RecordValue::optional_text(std::string_view key, const std::optional<std::string>& value) {
    set_if_present(built, key, value);
}

// The parameter hides the member function `value`, hence `this->`; `vyr::` reaches past this
// method to the free function of its name.
void RecordValue::text_or_null(std::string_view key, const std::optional<std::string>& value) {
    this->value(key, vyr::text_or_null(value));
}

void RecordValue::number(std::string_view key, std::uint64_t value) { this->value(key, unsigned_value(value)); }

void RecordValue::real(std::string_view key, double value) { this->value(key, float_value(value)); }

void RecordValue::version_ref(std::string_view key, const VersionRef& ref) { value(key, version_ref_value(ref)); }

// Shares `first_` with the overload for literal keys, so both kinds can mix in one object.
void RecordText::begin_member(std::string_view key) {
    if (!first_) out_.push_back(',');
    first_ = false;
    append_string_literal(out_, key);
    out_.push_back(':');
}

void RecordText::text(std::string_view key, std::string_view value) {
    begin_member(key);
    append_string_literal(out_, value);
}

void RecordText::value(std::string_view key, const JsonValue& value) {
    begin_member(key);
    std::string text;
    append_canonical_json(text, value);
    out_.append(text);
}

// An empty list gives `[]`, and the texts a and b give `["a","b"]`.
void RecordText::append_texts(const std::vector<std::string>& list) {
    out_.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i != 0) out_.push_back(',');
        append_string_literal(out_, list[i]);
    }
    out_.push_back(']');
}

}  // namespace vyr
