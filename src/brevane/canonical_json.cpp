#include "brevane/canonical_json.hpp"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "brevane/hex.hpp"

namespace vyr {

namespace {

bool needs_escape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\'; }

void append_string_literal(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t plain_from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!needs_escape(byte)) continue;
        // Bytes that need no escape are copied in runs.
        out.append(text, plain_from, i - plain_from);
        plain_from = i + 1;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += hex_lower(std::span(&byte, 1));
        }
    }
    out.append(text, plain_from);
    out.push_back('"');
}

void append_canonical(std::string& out, const JsonValue& value) {
    std::visit(
        [&out](const auto& item) {
            using T = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += item ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::uint64_t> ||
                                 std::is_same_v<T, std::int64_t>) {
                out += std::to_string(item);
            } else if constexpr (std::is_same_v<T, double>) {
                out += canonical_float_text(item);
            } else if constexpr (std::is_same_v<T, std::string>) {
                append_string_literal(out, item);
            } else if constexpr (std::is_same_v<T, JsonArray>) {
                out.push_back('[');
                for (std::size_t i = 0; i < item.size(); ++i) {
                    if (i != 0) {
                        out.push_back(',');
                    }
                    append_canonical(out, item[i]);
                }
                out.push_back(']');
            } else {
                // std::map already iterates its keys in ascending byte order.
                out.push_back('{');
                bool first = true;
                for (const auto& [key, member] : item) {
                    if (!first) {
                        out.push_back(',');
                    }
                    first = false;
                    append_string_literal(out, key);
                    out.push_back(':');
                    append_canonical(out, member);
                }
                out.push_back('}');
            }
        },
        value.data);
}

}  // namespace

std::string canonical_json(const JsonValue& value) {
    std::string out;
    append_canonical(out, value);
    return out;
}

void append_canonical_json(std::string& out, const JsonValue& value) { append_canonical(out, value); }

std::string canonical_string_literal(std::string_view text) {
    std::string out;
    append_string_literal(out, text);
    return out;
}

}  // namespace vyr
