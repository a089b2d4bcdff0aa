/*
 * Renders a read error as one line of text, adding the line and column just when the error carries
 * a position.
 */
#include "auth_events/read_result.hpp"

#include <string_view>

namespace vyr {
namespace {

constexpr std::string_view kAtLine = " at line ";
constexpr std::string_view kColumn = " column ";

}  // namespace

std::string error_text(const ReadError& error) {
    if (!error.position) return error.message;
    std::string text = error.message;
    text.append(kAtLine);
    text += std::to_string(error.position->line);
    text.append(kColumn);
    text += std::to_string(error.position->column);
    return text;
}

}  // namespace vyr
