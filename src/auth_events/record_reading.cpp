// How a record's errors name it.
#include "auth_events/record_reading.hpp"

#include <string>

namespace vyr {
namespace {

constexpr std::string_view kStruct = "struct ";
constexpr std::string_view kStructVariant = "struct variant ";
constexpr std::string_view kTupleOfSize = "a tuple of size ";
constexpr std::string_view kWith = " with ";
constexpr std::string_view kElements = " elements";

}  // namespace

std::string record_expectation(RecordNaming naming, std::string_view name, std::size_t field_count) {
    // Returns before the name is used, so a tuple's layout may leave its name empty.
    if (naming == RecordNaming::tuple) {
        return std::string(kTupleOfSize) + std::to_string(field_count);
    }
    // Whatever is neither a tuple nor a struct variant gets the plain prefix, so a new naming
    // needs its own branch here.
    std::string expectation(naming == RecordNaming::struct_variant ? kStructVariant : kStruct);
    expectation.append(name);
    return expectation;
}

std::string short_array_expectation(RecordNaming naming, std::string_view name, std::size_t field_count) {
    std::string expectation = record_expectation(naming, name, field_count);
    // A tuple's text already tells its size; going on would give "a tuple of size 2 with 2
    // elements".
    if (naming == RecordNaming::tuple) return expectation;
    expectation.append(kWith);
    expectation += std::to_string(field_count);
    expectation.append(kElements);
    return expectation;
}

}  // namespace vyr
