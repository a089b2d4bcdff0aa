#pragma once
// Verdicts of signatures already checked, kept by the exact bytes that decided
// them, so that copies of one signed event cost one verification.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "vyr_auth/pq_verification.hpp"
#include "vyr_auth/signature_schemes.hpp"

namespace vyr {

// Everything the steps after the signing-message comparison read: the message
// (equal by then to the recomputed one), then per scheme in checking order its
// signature and its public key.
struct SchemeInputs {
    std::array<ByteSpan, 7> bytes;
};

// Byte order over the seven views in turn (a shorter view first). Two views
// of the same bytes are equal without being read: events that share a
// signature record share its decoded buffers.
struct SchemeInputsOrder {
    bool operator()(const SchemeInputs& a, const SchemeInputs& b) const;
};

struct SchemeJudgement {
    PqVerdict verdict = PqVerdict::verified;
    std::string explanation;
};

// The keys view bytes that the caller keeps for as long as it keeps this
// record. An ordered map, since crafted inputs could flood a hash table.
struct VerdictReuse {
    std::map<SchemeInputs, SchemeJudgement, SchemeInputsOrder> judged;
    std::uint64_t verify_calls = 0;  // the schemes' verify functions called for the judgements
};

// What verify_event_signatures(input) returns. The schemes are checked only
// for inputs not judged before; the judgement stays in `reuse`.
PerEventReport verify_event_signatures(const EventVerificationInput& input, VerdictReuse& reuse);

}  // namespace vyr
