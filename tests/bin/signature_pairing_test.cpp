/*
 * Checks that signature records are paired with events, and key bundles with records, by exact
 * keys and with the first match winning. The first two tests pin the plain scans on small
 * hand-made lists. The last one then takes those scans as the reference for the indexes and
 * compares both over generated lists. Results are compared as addresses, so an equal row at
 * another position counts as a wrong answer.
 */
#include "bin/signature_pairing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vyr {
namespace {

// The defaults let the record tests name just the tenant, time and kind, while the bundle test
// also sets the keyring and principal.
EventSignatureRecordDto record(std::string tenant, std::uint64_t at_ms, std::string kind, std::string keyring = "k",
                               std::string principal = "p") {
    return EventSignatureRecordDto{.event_at_ms = at_ms,
                                   .event_kind = std::move(kind),
                                   .tenant_id = std::move(tenant),
                                   .keyring_id = std::move(keyring),
                                   .principal_id = std::move(principal)};
}

PublicKeyBundle bundle(std::string tenant, std::string keyring, std::string principal) {
    return PublicKeyBundle{
        .tenant_id = std::move(tenant), .keyring_id = std::move(keyring), .principal_id = std::move(principal)};
}

TEST(FindSignatureRecord, TakesTheFirstRecordOfTheTenantTimeAndKind) {
    const std::vector<EventSignatureRecordDto> records = {
        record("u", 5, "grant"),  // another tenant
        record("t", 5, "Grant"),  // the kind differs in case
        record("t", 6, "grant"),  // another time
        record("t", 5, "grant", "first"), record("t", 5, "grant", "second"),
    };
    // Rows 3 and 4 agree in tenant, time and kind and differ only in keyring, which is no part of
    // this lookup; the earlier one must be returned.
    EXPECT_EQ(find_signature_record(records, "t", 5, "grant"), &records[3]);
    EXPECT_EQ(find_signature_record(records, "t", 5, "revoke"), nullptr);
    EXPECT_EQ(find_signature_record(records, "T", 5, "grant"), nullptr);
    EXPECT_EQ(find_signature_record({}, "t", 5, "grant"), nullptr);
}

TEST(FindKeyBundle, TakesTheFirstBundleOfTheRecordsSigner) {
    // The first three rows each miss the wanted signer by one field, two of them by case alone.
    // The last two are equal, so the address shows which was taken.
    const std::vector<PublicKeyBundle> bundles = {
        bundle("t", "k", "P"), bundle("t", "K", "p"), bundle("u", "k", "p"),
        bundle("t", "k", "p"), bundle("t", "k", "p"),
    };
    EXPECT_EQ(find_key_bundle(bundles, record("t", 1, "grant", "k", "p")), &bundles[3]);
    EXPECT_EQ(find_key_bundle(bundles, record("t", 1, "grant", "k", "q")), nullptr);
}

// A small deterministic generator, so that every run checks the same lists.
struct Draw {
    std::uint64_t state;
    std::size_t below(std::size_t n) {
        // Unsigned arithmetic wraps modulo 2^64, which gives the same sequence on every platform.
        // The shift drops the 33 low bits, whose periods are short in this kind of generator. `n`
        // must not be 0.
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % n);
    }
};

// Few distinct values per field, so that keys collide often and the first of
// many equal rows must win (the lookups compare addresses); "" and a prefix of
// another value sit among them.
const std::array<std::string, 3> kTenants = {"t", "u", "t2"};
// The largest 64-bit value would expose a time that is narrowed or treated as signed on the way
// into a key.
const std::array<std::uint64_t, 4> kTimes = {0, 1, 2, 18446744073709551615u};
const std::array<std::string, 5> kKinds = {"grant", "Grant", "revoke", "", "grant "};
const std::array<std::string, 3> kKeyrings = {"k", "k2", ""};
const std::array<std::string, 3> kPrincipals = {"p", "q", "p\xC3\xA9"};

TEST(SignaturePairingIndexes, AnswerAsThePlainScansDo) {
    Draw draw{7};
    for (int round = 0; round < 50; ++round) {
        std::vector<EventSignatureRecordDto> records;
        // Gives 0 to 39 records, so an empty list is possible as well as one with many repeated
        // keys.
        const std::size_t record_count = draw.below(40);
        for (std::size_t i = 0; i < record_count; ++i) {
            records.push_back(record(kTenants[draw.below(kTenants.size())], kTimes[draw.below(kTimes.size())],
                                     kKinds[draw.below(kKinds.size())], kKeyrings[draw.below(kKeyrings.size())],
                                     kPrincipals[draw.below(kPrincipals.size())]));
        }
        std::vector<PublicKeyBundle> bundles;
        const std::size_t bundle_count = draw.below(12);
        for (std::size_t i = 0; i < bundle_count; ++i) {
            bundles.push_back(bundle(kTenants[draw.below(kTenants.size())], kKeyrings[draw.below(kKeyrings.size())],
                                     kPrincipals[draw.below(kPrincipals.size())]));
        }

        // The lists must not change from here on: lookups are compared by the addresses of their
        // elements, and growing a vector may move them.
        const KeyBundleIndex bundle_index = index_key_bundles(bundles);
        for (const std::string& tenant : kTenants) {
            // A record index covers one tenant, so it is built again for each; time and kind are
            // then the whole key.
            const SignatureRecordIndex record_index = index_signature_records(records, tenant);
            for (const std::uint64_t at_ms : kTimes) {
                for (const std::string& kind : kKinds) {
                    // Each round asks for all 3 * 4 * 5 = 60 keys, including those that no record
                    // has, where both lookups must give nullptr.
                    const EventSignatureRecordDto* plain = find_signature_record(records, tenant, at_ms, kind);
                    EXPECT_EQ(find_indexed_record(record_index, at_ms, kind), plain)
                        << "round " << round << ", " << tenant << " " << at_ms << " '" << kind << "'";
                }
            }
        }
        // The generated records serve as queries. Their signers come from the same values as the
        // bundles, so some find a bundle and others may not.
        for (const EventSignatureRecordDto& r : records) {
            EXPECT_EQ(find_indexed_bundle(bundle_index, r), find_key_bundle(bundles, r))
                << "round " << round << ", " << r.tenant_id << " " << r.keyring_id << " " << r.principal_id;
        }
    }
}

}  // namespace
}  // namespace vyr
