#pragma once
// The two shapes of text that records hold beside a plain one: a list of
// texts in the order given, and a text that may be absent.

#include <optional>
#include <string>
#include <vector>

namespace vyr {

using TextList = std::vector<std::string>;
using OptText = std::optional<std::string>;

}  // namespace vyr
