// Reads and parses a JSON file into simdjson's DOM and nothing more: the
// reference that reading and parsing the events file is measured against.
// A benchmark tool only; the verifier does not use simdjson.
//
//   simdjson_parse FILE

#include <simdjson.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: simdjson_parse FILE\n");
        return 2;
    }
    simdjson::padded_string text;
    if (simdjson::padded_string::load(argv[1]).get(text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (const auto error = parser.parse(text).get(document)) {
        std::fprintf(stderr, "%s\n", simdjson::error_message(error));
        return 2;
    }
    simdjson::dom::array elements;
    if (document.get_array().get(elements)) {
        std::fprintf(stderr, "not an array\n");
        return 2;
    }
    std::printf("%zu elements\n", elements.size());
    return 0;
}
