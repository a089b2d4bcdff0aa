/*
 * Writes an OrderedValue as indented JSON text. write_value picks the writer for the alternative
 * held, and the array and object writers call it back one level deeper, all appending to one
 * string. Members come out in stored order, neither sorted nor checked for repeated keys.
 */
#include "bin/ordered_json.hpp"

#include <cstddef>

#include "brevane/canonical_json.hpp"

namespace vyr {
namespace {

// Declared ahead because it and the container writers call each other.
void write_value(const OrderedValue& value, std::size_t level, std::string& out);

void write_line_start(std::size_t level, std::string& out) {
    out += '\n';
    out.append(2 * level, ' ');
}

void write_array(const OrderedArray& elements, std::size_t level, std::string& out) {
    out += '[';
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) out += ',';
        write_line_start(level + 1, out);
        write_value(elements[i], level + 1, out);
    }
    // The closing bracket gets its own line at the container's level, while an empty array stays
    // "[]".
    if (!elements.empty()) write_line_start(level, out);
    out += ']';
}

void write_object(const OrderedMembers& members, std::size_t level, std::string& out) {
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        write_line_start(level + 1, out);
        out += canonical_string_literal(members[i].key);
        out += ": ";
        write_value(members[i].value, level + 1, out);
    }
    if (!members.empty()) write_line_start(level, out);
    out += '}';
}

// The report is a few levels deep by construction, so recursion stays shallow.
void write_value(const OrderedValue& value, std::size_t level, std::string& out) {
    // Carries the level and the output through std::visit, with one overload for each alternative.
    struct Writer {
        std::size_t level;
        std::string& out;
        void operator()(std::nullptr_t) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        // Kept apart from the signed case so that values above the signed 64-bit maximum print
        // unchanged.
        void operator()(std::uint64_t u) const { out += std::to_string(u); }
        void operator()(std::int64_t i) const { out += std::to_string(i); }
        void operator()(const std::string& s) const { out += canonical_string_literal(s); }
        void operator()(const OrderedArray& a) const { write_array(a, level, out); }
        void operator()(const OrderedMembers& m) const { write_object(m, level, out); }
    };
    std::visit(Writer{level, out}, value.data);
}

}  // namespace

std::string pretty_text(const OrderedValue& value) {
    std::string out;
    write_value(value, 0, out);
    return out;
}

}  // namespace vyr
