#pragma once
// Fixed texts with "{}" placeholders, kept whole so that each reads as printed.

#include <initializer_list>
#include <string>
#include <string_view>

namespace vyr {

// The pattern with its placeholders filled by `values` in order.
std::string fill_template(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace vyr
