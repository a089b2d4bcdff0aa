#pragma once
// Reading one package file whole and parsing it, as every step of the run that
// takes a file does.

#include <string>
#include <string_view>
#include <variant>

#include "auth_events/json_reader.hpp"
#include "bin/file_reading.hpp"
#include "bin/os_error.hpp"
#include "bin/run_failure.hpp"
#include "bin/text_template.hpp"

namespace vyr {

// The parsed value, or the failure whose "ERROR: " line ends the run.
// `cannot_read` has two {} (the path and the system's description),
// `unparsable` one (the reader's error). The file's bytes are dropped once parsed.
template <class T>
std::variant<T, RunFailure> load_package_file(const std::string& path, std::string_view cannot_read,
                                              std::string_view unparsable, Result<T> (*parse)(std::string_view)) {
    auto bytes = read_whole_file(path);
    if (const int* error = std::get_if<int>(&bytes)) {
        return RunFailure{fill_template(cannot_read, {path_display(path), describe_os_error(*error)})};
    }
    Result<T> parsed = parse(std::get<std::string>(bytes));
    if (!parsed.ok()) return RunFailure{fill_template(unparsable, {error_text(parsed.error())})};
    return std::move(parsed.value());
}

}  // namespace vyr
