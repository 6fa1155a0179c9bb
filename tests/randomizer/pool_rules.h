// The kinds that every generator's creature pool is offered, and which of them each earlier rule lets in.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "base/switch.h"
#include "randomizer/level/kinds.h"

namespace test {

/// A walker, Grumok, the bosses and kind 0x63, each standing at y 64.
inline stagegen::Entries offered_to_pools() {
    stagegen::Entries offered;
    for (const int kind : {int{stagegen::kind::kWalker}, int{stagegen::kind::kGrumok}, 0x25, 0x28, 0x49, 0x4A, 0x63})
        offered.push_back(stagegen::make_entry(kind, 64, 8, 0));
    return offered;
}

/// Whether a pool keeps out every kind that may not be copied, or the bosses alone.
enum class KeptOut { Uncopied, Bosses };

/// Checks the kinds that `pool` takes of the offered ones with no switch, with VO_BOSS_POOL_OLD and with VO_LURN63_OLD.
template <class Pool>
void expect_pool_rules(const char* what, KeptOut kept_out, Pool pool) {
    using stagegen::kind::kGrumok;
    using stagegen::kind::kWalker;
    const std::set<int> all{kWalker, kGrumok, 0x25, 0x28, 0x49, 0x4A, 0x63};
    const bool uncopied = kept_out == KeptOut::Uncopied;
    const std::set<int> present = uncopied ? std::set<int>{kWalker} : std::set<int>{kWalker, kGrumok, 0x63};
    const std::set<int> bosses = uncopied ? std::set<int>{kWalker, 0x25, 0x28, 0x49, 0x4A} : all;
    const std::set<int> lurn = uncopied ? std::set<int>{kWalker, 0x63} : present;

    const stagegen::Entries offered = offered_to_pools();
    EXPECT_EQ(pool(offered), present) << what;
    {
        const base::SwitchOverride boss_pool_old{"VO_BOSS_POOL_OLD"};
        EXPECT_EQ(pool(offered), bosses) << what << ", VO_BOSS_POOL_OLD";
    }
    const base::SwitchOverride lurn_old{"VO_LURN63_OLD"};
    EXPECT_EQ(pool(offered), lurn) << what << ", VO_LURN63_OLD";
}

}  // namespace test
