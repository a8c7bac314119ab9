#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "model/DwordMap.h"

namespace {

// Removal moves the entries behind a hole back; a wrong move loses an entry to a search
// that stops at the hole. Random churn over a narrow key range, checked against a
// reference map, goes through every kind of run: runs that wrap past the table's end,
// entries away from home and clusters that grow and shrink with the table.
TEST(DwordMap, AgreesWithAReferenceMapThroughChurnAndGrowth) {
    for (const DWORD range : {40u, 700u, 20000u}) {
        std::mt19937 rng(static_cast<unsigned>(range));
        DwordMap<DWORD> map;
        std::unordered_map<DWORD, DWORD> ref;
        for (int step = 0; step < 60000; ++step) {
            const DWORD key = rng() % range;
            switch (rng() % 3) {
                case 0: map[key] = ref[key] = static_cast<DWORD>(step); break;
                case 1: EXPECT_EQ(map.Erase(key), ref.erase(key) == 1) << key; break;
                default: {
                    const DWORD* pFound = map.Find(key);
                    const auto it = ref.find(key);
                    ASSERT_EQ(pFound != nullptr, it != ref.end()) << range << " " << key;
                    if (pFound) {
                        EXPECT_EQ(*pFound, it->second);
                    }
                }
            }
            ASSERT_EQ(map.Size(), ref.size());
        }
        for (DWORD key = 0; key < range; ++key) {
            const DWORD* pFound = map.Find(key);
            ASSERT_EQ(pFound != nullptr, ref.count(key) == 1) << range << " " << key;
            if (pFound) {
                EXPECT_EQ(*pFound, ref[key]);
            }
        }
    }
}

TEST(DwordMap, ClearEmptiesSmallAndGrownTablesAlike) {
    for (const DWORD n : {5u, 5000u}) {
        DwordMap<int> map;
        for (DWORD key = 0; key < n; ++key) map[key * 7919u] = 1;
        map.Clear();
        EXPECT_TRUE(map.Empty());
        for (DWORD key = 0; key < n; ++key) ASSERT_EQ(map.Find(key * 7919u), nullptr) << key;
        EXPECT_EQ(map[0xFFFFFFFFu], 0);  // the largest key, and a new key holds V{}
        ++map[0xFFFFFFFFu];
        EXPECT_EQ(*map.Find(0xFFFFFFFFu), 1);
        EXPECT_EQ(map.Size(), 1u);
    }
}

}  // namespace
