#pragma once
// The whole-file readers of the four package files.

#include <string_view>
#include <vector>

#include "auth_events/event.hpp"
#include "auth_events/read_result.hpp"
#include "bin/package_records.hpp"

namespace vyr {

// Each takes the whole bytes of one file; every error has a position.
Result<std::vector<AuthEvent>> read_events(std::string_view bytes);
Result<Manifest> read_manifest(std::string_view bytes);
Result<std::vector<PublicKeyBundle>> read_public_key_bundles(std::string_view bytes);
Result<std::vector<EventSignatureRecordDto>> read_signature_records(std::string_view bytes);

}  // namespace vyr
