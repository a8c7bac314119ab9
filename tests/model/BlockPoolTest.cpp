// The block pools behind symbols, entries, handles and short heads. The pools are made
// with slabs here whatever the build, so that their bookkeeping runs under the
// sanitizers too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "model/BlockPool.h"

namespace {

TEST(BlockPoolTest, BlocksAreDistinctAlignedAndKnownWhileInUse) {
    BlockPool pool(12, true);
    EXPECT_EQ(pool.BlockSize(), 16u);
    // Enough blocks for several slabs.
    std::vector<void*> blocks;
    for (int i = 0; i < 10000; ++i) {
        void* p = pool.Allocate();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
        blocks.push_back(p);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    EXPECT_EQ(pool.InUse(), blocks.size());
    for (void* p : blocks) {
        ASSERT_TRUE(pool.IsInUse(p));
        ASSERT_EQ(BlockPool::Of(p), &pool);
    }

    // Not blocks: inside a block, on the stack, of another pool.
    int local = 0;
    BlockPool other(16, true);
    void* foreign = other.Allocate();
    EXPECT_FALSE(pool.IsInUse(static_cast<char*>(blocks[0]) + 8));
    EXPECT_FALSE(pool.IsInUse(&local));
    EXPECT_EQ(BlockPool::Of(&local), nullptr);
    EXPECT_FALSE(pool.IsInUse(foreign));
    EXPECT_TRUE(other.IsInUse(foreign));
    other.Free(foreign);

    // Every other block back: those are no longer in use, the rest are.
    for (size_t i = 0; i < blocks.size(); i += 2) pool.Free(blocks[i]);
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_EQ(pool.IsInUse(blocks[i]), i % 2 == 1);
    EXPECT_EQ(pool.InUse(), blocks.size() / 2);

    // Freed blocks are handed out again before new slab room.
    std::vector<void*> again;
    for (size_t i = 0; i < blocks.size() / 2; ++i) again.push_back(pool.Allocate());
    std::vector<void*> freed;
    for (size_t i = 0; i < blocks.size(); i += 2) freed.push_back(blocks[i]);
    std::sort(again.begin(), again.end());
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(again, freed);

    for (void* p : blocks) pool.Free(p);
    EXPECT_EQ(pool.InUse(), 0u);
    pool.Free(nullptr);
}

TEST(BlockPoolTest, EmptySlabsGoBackButOneStays) {
    BlockPool pool(64, true);
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i) blocks.push_back(pool.Allocate());
    void* first = blocks.front();
    void* last = blocks.back();
    for (void* p : blocks) pool.Free(p);
    // The slabs emptied first went back to the heap; the last one is kept.
    EXPECT_EQ(BlockPool::Of(first), nullptr);
    EXPECT_EQ(BlockPool::Of(last), &pool);
    EXPECT_FALSE(pool.IsInUse(last));
    void* p = pool.Allocate();
    EXPECT_EQ(BlockPool::Of(p), &pool);
    pool.Free(p);
}

TEST(BlockPoolTest, HeapBlocksWhenAskedForNoSlabs) {
    BlockPool pool(24, false);
    void* p = pool.Allocate();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(pool.IsInUse(p));  // a heap block's liveness is its owner's to track
    EXPECT_EQ(BlockPool::Of(p), nullptr);
    EXPECT_EQ(pool.InUse(), 0u);
    pool.Free(p);
}

// An arena's pool: a mark stays on its block (found from any address inside it) until
// the block is freed; ReleaseAll gives back every slab, blocks in use or not.
TEST(BlockPoolTest, AnArenasPoolMarksBlocksAndGivesEverySlabBack) {
    int arena = 0;
    BlockPool pool(40, &arena, true);
    EXPECT_EQ(pool.Arena(), &arena);
    std::vector<char*> blocks;
    for (int i = 0; i < 3000; ++i) blocks.push_back(static_cast<char*>(pool.Allocate()));
    pool.Mark(blocks[5] + 17);
    pool.Mark(blocks[2999]);
    pool.Mark(&arena);  // not a block of the pool: nothing
    EXPECT_TRUE(pool.IsMarked(blocks[5]));
    EXPECT_FALSE(pool.IsInUseUnmarked(blocks[5]));
    EXPECT_TRUE(pool.IsInUseUnmarked(blocks[6]));
    std::vector<void*> marked = pool.Marked();
    std::sort(marked.begin(), marked.end());
    std::vector<void*> want{blocks[5], blocks[2999]};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(marked, want);
    pool.Free(blocks[5]);
    void* again = pool.Allocate();  // the freed block, handed out unmarked
    EXPECT_EQ(again, blocks[5]);
    EXPECT_FALSE(pool.IsMarked(again));
    EXPECT_EQ(pool.Marked(), std::vector<void*>{blocks[2999]});
    pool.ReleaseAll();
    EXPECT_EQ(pool.InUse(), 0u);
    for (char* p : blocks) EXPECT_EQ(BlockPool::Of(p), nullptr);
}

#if !KESTRUNE_BLOCK_POOLS
// Under AddressSanitizer a freed block is poisoned until it is handed out again.
TEST(BlockPoolDeathTest, AFreedBlockCannotBeRead) {
    BlockPool pool(32, true);
    auto* p = static_cast<volatile int*>(pool.Allocate());
    p[2] = 7;
    pool.Free(const_cast<int*>(p));
    EXPECT_DEATH((void)p[2], "use-after-poison");
}
#endif

}  // namespace
