#pragma once
// Reading a package file for a benchmark tool, the way the command reads it.

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "bin/package_loading.hpp"

// The parsed file, or none after a line on standard error saying why not.
template <class T>
std::optional<T> read_package_file(const char* path, vyr::Result<T> (*parse)(std::string_view)) {
    auto loaded = vyr::load_package_file(path, "cannot read {}: {}", "failed to parse: {}", parse);
    if (const auto* failure = std::get_if<vyr::RunFailure>(&loaded)) {
        std::fprintf(stderr, "%s\n", failure->line.value_or("").c_str());
        return std::nullopt;
    }
    return std::move(std::get<T>(loaded));
}
