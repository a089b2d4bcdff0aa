/*
 * Builds a text by one pass over a pattern, so a "{}" inside a value is copied as it is and not
 * filled.
 */
#include "bin/text_template.hpp"

namespace vyr {

std::string fill_template(std::string_view pattern, std::initializer_list<std::string_view> values) {
    constexpr std::string_view kPlaceholder = "{}";
    std::string text;
    auto value = values.begin();
    std::size_t from = 0;
    for (std::size_t at = pattern.find(kPlaceholder); at != std::string_view::npos && value != values.end();
         at = pattern.find(kPlaceholder, from)) {
        text.append(pattern.substr(from, at - from));
        text.append(*value++);
        from = at + kPlaceholder.size();
    }
    // Also keeps placeholders left once the values run out.
    text.append(pattern.substr(from));
    return text;
}

}  // namespace vyr
