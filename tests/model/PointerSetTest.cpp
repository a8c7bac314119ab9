#include <gtest/gtest.h>

#include <vector>

#include "model/PointerSet.h"

namespace {

TEST(PointerSet, KeepsExactlyWhatIsInsertedThroughGrowthAndChurn) {
    std::vector<int> objects(5000);
    PointerSet set;
    for (int& o : objects) set.Insert(&o);
    set.Insert(&objects[0]);  // twice is once
    EXPECT_EQ(set.Size(), objects.size());
    for (size_t i = 0; i < objects.size(); i += 2) set.Erase(&objects[i]);
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(set.Contains(&objects[i]), i % 2 == 1) << i;
    // Erased places are reused without losing what lies behind them.
    for (int round = 0; round < 20; ++round) {
        for (size_t i = 0; i < objects.size(); i += 2) set.Insert(&objects[i]);
        for (size_t i = 0; i < objects.size(); i += 2) set.Erase(&objects[i]);
    }
    EXPECT_EQ(set.Size(), objects.size() / 2);
    for (size_t i = 1; i < objects.size(); i += 2) EXPECT_TRUE(set.Contains(&objects[i])) << i;
    EXPECT_FALSE(set.Contains(nullptr));
}

}  // namespace
