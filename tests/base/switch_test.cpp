/*
 * Checks how a Switch reads its environment variable, how a SwitchOverride replaces that value for
 * the length of a scope, and when the environment is looked at again. Overrides nest, and the end
 * of one brings back the value beneath it. The variables named VO_TEST_ must not be set outside,
 * since the tests begin by expecting them absent.
 */
#include "base/switch.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/environment.h"

TEST(Switch, TellsPresenceFromValueAndFollowsOverrides) {
    static const base::Switch knob{"VO_TEST_KNOB"};
    EXPECT_FALSE(knob.present());
    EXPECT_EQ(knob.number(7), 7);
    {
        const base::SwitchOverride zero{"VO_TEST_KNOB", "0"};
        EXPECT_TRUE(knob.present());
        EXPECT_FALSE(knob.nonzero());
        EXPECT_TRUE(knob.has_number());
        {
            const base::SwitchOverride inner{"VO_TEST_KNOB", "-2.5x"};
            // Parsing stops at the first character that does not fit: the integer ends before
            // ".5x", the real number before "x".
            EXPECT_EQ(knob.number(7), -2);
            EXPECT_EQ(knob.real(), -2.5);
            EXPECT_TRUE(knob.has_number());
        }
        {
            const base::SwitchOverride word{"VO_TEST_KNOB", "on"};
            // The default of 7 is for an absent switch only. A word is present, so it counts as 0.
            EXPECT_EQ(knob.number(7), 0);
            EXPECT_FALSE(knob.has_number());
        }
        EXPECT_EQ(knob.text(), "0");
    }
    EXPECT_FALSE(knob.present());
    EXPECT_TRUE(base::Switch{"PATH"}.present());
}

TEST(Switch, CanBeReadWhileAnotherThreadOverridesIt) {
    static const base::Switch knob{"VO_TEST_SHARED"};
    std::jthread reader([] {
        // The values run from "0" to "99", so a longer text would be a torn read.
        for (int i = 0; i < 10'000; ++i) ASSERT_LE(knob.text().size(), 2u);
    });
    for (int i = 0; i < 100; ++i) {
        const base::SwitchOverride value{"VO_TEST_SHARED", std::to_string(i)};
        ASSERT_EQ(knob.number(), i);
    }
}

TEST(Switch, ReadEachTimeFollowsTheEnvironmentWhileReadOnceKeepsItsFirstAnswer) {
    static const base::Switch once{"VO_TEST_ONCE"};
    static const base::Switch each{"VO_TEST_ONCE", base::Switch::each_time};
    EXPECT_FALSE(once.present());
    EXPECT_FALSE(each.present());
    {
        const test::InEnvironment set{"VO_TEST_ONCE", "3"};
        // The absence was already read above, so the value set since then goes unseen.
        EXPECT_FALSE(once.present());
        EXPECT_EQ(each.number(), 3);
        const test::InEnvironment changed{"VO_TEST_ONCE", "4"};
        EXPECT_EQ(each.number(), 4);
    }
    EXPECT_FALSE(each.present());
    const base::SwitchOverride over{"VO_TEST_ONCE", "5"};
    EXPECT_EQ(each.number(), 5);
}
