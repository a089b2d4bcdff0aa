#pragma once
// Two writers of a record's members, handed over one at a time with their
// keys: RecordValue builds the record's JSON object value, the snapshot's
// defining form; RecordText writes the object's canonical text straight away.
// The record writers (snapshot_records.hpp) make the same calls to either.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth_events/json_value.hpp"
#include "auth_events/json_writing.hpp"
#include "auth_events/version_ref.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/text_buffer.hpp"

namespace vyr {

// The members that ObjectBuilder takes, and those of the record writers'
// other kinds.
class RecordValue : public ObjectBuilder {
public:
    // Omitted when absent.
    void optional_text(std::string_view key, const std::optional<std::string>& value);
    void text_or_null(std::string_view key, const std::optional<std::string>& value);
    void number(std::string_view key, std::uint64_t value);
    // Null when not finite.
    void real(std::string_view key, double value);
    void version_ref(std::string_view key, const VersionRef& ref);
    // A member whose value is the object of the members that `fill` hands over.
    template <class Fill>
    void nested(std::string_view key, Fill&& fill) {
        RecordValue inner;
        fill(inner);
        value(key, std::move(inner.built));
    }
};

// Writes the canonical text of an object whose members come in ascending key
// order, each as it comes: nothing is sorted or held. Keys are the records'
// field names, which need no escape; a key given as a literal is copied at a
// size known when compiling, since the text is written a few bytes at a time.
class RecordText {
public:
    // Opens the object at the end of `out`.
    explicit RecordText(TextBuffer& out) : out_(out) { out_.push_back('{'); }
    RecordText(const RecordText&) = delete;
    RecordText& operator=(const RecordText&) = delete;

    template <std::size_t N>
    void text(const char (&key)[N], std::string_view value) {
        fill_string_literal(out_, begin_member(key, value.size() + 2), value);
    }
    void text(std::string_view key, std::string_view value);
    template <std::size_t N>
    void optional_text(const char (&key)[N], const std::optional<std::string>& value) {
        if (value) text(key, *value);
    }
    template <std::size_t N>
    void text_or_null(const char (&key)[N], const std::optional<std::string>& value) {
        if (value) {
            text(key, *value);
        } else {
            begin_member(key);
            out_.append("null");
        }
    }
    template <std::size_t N>
    void texts(const char (&key)[N], const std::vector<std::string>& list) {
        begin_member(key);
        append_texts(list);
    }
    template <std::size_t N>
    void number(const char (&key)[N], std::uint64_t value) {
        fill_unsigned(out_, begin_member(key, kMostDigits), value);
    }
    template <std::size_t N>
    void real(const char (&key)[N], double value) {
        begin_member(key);
        out_.append(canonical_float_text(value));
    }
    template <std::size_t N>
    void version_ref(const char (&key)[N], const VersionRef& ref) {
        char* const at = begin_member(key, 1 + ref.id.size() + 2);
        at[0] = '[';
        fill_string_literal(out_, at + 1, ref.id);
        out_.push_back(',');
        append_unsigned(out_, ref.version);
        out_.push_back(']');
    }
    void value(std::string_view key, const JsonValue& value);
    template <std::size_t N, class Fill>
    void nested(const char (&key)[N], Fill&& fill) {
        begin_member(key);
        RecordText inner(out_);
        fill(inner);
        inner.close();
    }

    // Closes the object; nothing may be handed over after it.
    void close() { out_.push_back('}'); }

private:
    // `"key":`, after a comma unless it is the first member, and room for
    // `value_size` bytes of its value after it, where it returns.
    template <std::size_t N>
    char* begin_member(const char (&key)[N], std::size_t value_size = 0) {
        constexpr std::size_t size = N - 1;
        const std::size_t comma = first_ ? 0 : 1;
        first_ = false;
        char* const at = out_.extend(comma + size + 3 + value_size);
        at[0] = ',';
        at[comma] = '"';
        std::memcpy(at + comma + 1, key, size);
        at[comma + size + 1] = '"';
        at[comma + size + 2] = ':';
        return at + comma + size + 3;
    }
    void begin_member(std::string_view key);
    void append_texts(const std::vector<std::string>& list);

    TextBuffer& out_;
    bool first_ = true;
};

// Appends the canonical text of the record that `write(text)` hands over.
template <class Write>
void append_record_text(TextBuffer& out, Write&& write) {
    RecordText text(out);
    write(text);
    text.close();
}

}  // namespace vyr
