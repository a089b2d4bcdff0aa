#pragma once
// A snapshot with no records, as a replay at T = 1000 for tenant t1 with no events assembles it.

#include "brevane/astate.hpp"

namespace vyr {

inline AuthorityStateSnapshot empty_snapshot() {
    AuthorityStateSnapshot snapshot;
    snapshot.timestamp_t_ms = 1000;
    snapshot.computed_at_ms = 1000;
    snapshot.tenant_id = "t1";
    return snapshot;
}

}  // namespace vyr
