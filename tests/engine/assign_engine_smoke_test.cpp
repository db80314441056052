/*
 * Checks what a run returns and leaves behind for a missing input.
 */
#include <gtest/gtest.h>

#include "engine/assign_engine.h"

TEST(AssignEngine, MissingFileGivesZeroAndTwoEmptyStrings)
{
    kelvorn::engine::AssignEngine engine;
    EXPECT_EQ(engine.run("/nonexistent/file.pdb"), 0);
    // Fatal on mismatch, so the indexing below stays in range.
    ASSERT_EQ(engine.results.size(), 2u);
    EXPECT_TRUE(engine.results[0].empty());
    EXPECT_TRUE(engine.results[1].empty());
}
