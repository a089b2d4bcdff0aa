// The value rules: how a buffered JSON value becomes a field of each type.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>

#include "auth_events/json_reader.hpp"

namespace vyr {
namespace {

constexpr std::string_view kExpectedU32 = "u32";
constexpr std::string_view kExpectedF64 = "f64";
constexpr std::string_view kExpectedBoolean = "a boolean";
constexpr std::string_view kExpectedPair = "a tuple of size 2";
constexpr std::size_t kPairSize = 2;

}  // namespace

Result<std::string> to_text(const BufferedValue& value) {
    if (const auto* text = std::get_if<std::string>(&value.data)) return *text;
    return invalid_type(value, kExpectedString);
}

Result<std::optional<std::string>> to_optional_text(const BufferedValue& value) {
    if (std::holds_alternative<std::nullptr_t>(value.data)) return std::optional<std::string>{};
    auto text = to_text(value);
    if (!text.ok()) return std::move(text.error());
    return std::optional<std::string>{std::move(text.value())};
}

Result<std::uint64_t> to_u64(const BufferedValue& value) {
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) return *unsigned_value;
    if (std::holds_alternative<std::int64_t>(value.data)) return invalid_value(value, kExpectedU64);
    return invalid_type(value, kExpectedU64);
}

Result<std::uint32_t> to_u32(const BufferedValue& value) {
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) {
        if (*unsigned_value <= std::numeric_limits<std::uint32_t>::max()) {
            return static_cast<std::uint32_t>(*unsigned_value);
        }
        return invalid_value(value, kExpectedU32);
    }
    if (std::holds_alternative<std::int64_t>(value.data)) return invalid_value(value, kExpectedU32);
    return invalid_type(value, kExpectedU32);
}

Result<double> to_f64(const BufferedValue& value) {
    if (const auto* number = std::get_if<double>(&value.data)) return *number;
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) {
        return static_cast<double>(*unsigned_value);
    }
    if (const auto* signed_value = std::get_if<std::int64_t>(&value.data)) {
        return static_cast<double>(*signed_value);
    }
    return invalid_type(value, kExpectedF64);
}

Result<bool> to_bool(const BufferedValue& value) {
    if (const auto* flag = std::get_if<bool>(&value.data)) return *flag;
    return invalid_type(value, kExpectedBoolean);
}

Result<std::vector<std::string>> to_text_list(const BufferedValue& value) {
    const auto* elements = std::get_if<BufferedArray>(&value.data);
    if (elements == nullptr) return invalid_type(value, kExpectedSequence);
    std::vector<std::string> texts;
    texts.reserve(elements->size());
    for (const BufferedValue& element : *elements) {
        auto text = to_text(element);
        if (!text.ok()) return std::move(text.error());
        texts.push_back(std::move(text.value()));
    }
    return texts;
}

// The elements are converted first, in order; a surplus is found after both.
Result<VersionRef> to_version_ref(const BufferedValue& value) {
    const auto* elements = std::get_if<BufferedArray>(&value.data);
    if (elements == nullptr) return invalid_type(value, kExpectedPair);
    if (elements->empty()) return invalid_length(0, kExpectedPair);
    auto id = to_text((*elements)[0]);
    if (!id.ok()) return std::move(id.error());
    if (elements->size() < kPairSize) return invalid_length(1, kExpectedPair);
    auto version = to_u32((*elements)[1]);
    if (!version.ok()) return std::move(version.error());
    if (elements->size() > kPairSize) {
        return invalid_length(elements->size(), elements_in_sequence(kPairSize));
    }
    return VersionRef{std::move(id.value()), version.value()};
}

Result<std::optional<std::int64_t>> to_optional_i64(const BufferedValue& value) {
    if (std::holds_alternative<std::nullptr_t>(value.data)) return std::optional<std::int64_t>{};
    if (const auto* signed_value = std::get_if<std::int64_t>(&value.data)) {
        return std::optional<std::int64_t>{*signed_value};
    }
    if (const auto* unsigned_value = std::get_if<std::uint64_t>(&value.data)) {
        if (*unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::optional<std::int64_t>{static_cast<std::int64_t>(*unsigned_value)};
        }
        return invalid_value(value, kExpectedI64);
    }
    return invalid_type(value, kExpectedI64);
}

}  // namespace vyr
