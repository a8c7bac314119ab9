// The storage of one document's loaded score, given back in one go when the document
// closes.
//
// While a document loads, its symbols, child entries, handles, head blocks and the
// storage of their lists come from the document's arena: pools of slabs (BlockPool.h)
// that belong to it. Later, a list or head block of a loaded symbol comes from the arena
// the symbol lives in, so that a loaded symbol keeps everything it holds in the arena.
// When the document closes, a loaded symbol is not deleted one by one: its slot in the
// map is emptied and its memory goes with the arena's slabs. What needs more than memory
// is deleted as before:
// - symbols made after the load (they are not the arena's), found through their
//   owners or, when a loaded symbol owns them, in the map after the teardown;
// - a loaded symbol that took a child entry or handle from outside the arena after the
//   load: it is marked (BlockPool::Mark) and deleted whole when the arena closes.
// A loaded symbol that moves into another document's (or no document's) map, or a score
// whose staves and measures move into another document, makes the arena shared: it is
// never given back in one go, its blocks are freed one by one as they go, and the arena
// itself stays until the process ends.
#pragma once

#include <cstddef>
#include <vector>

#include "BlockPool.h"
#include "DocArena.h"

class BlockArena {
public:
    // nSymbolSize: the size of the blocks that hold symbols.
    explicit BlockArena(size_t nSymbolSize);
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // A symbol's block (marks kept), or null when memory runs out.
    void* AllocateSymbol() { return m_symbols.Allocate(); }
    // A block of at least n bytes, null when n is larger than the arena's largest
    // blocks (kMaxBlock) or memory runs out. Blocks are freed through BlockPool::Of.
    void* Allocate(size_t n);
    static constexpr size_t kMaxBlock = 4096;

    // Whether p is a symbol's block of this arena in use now.
    bool HoldsSymbol(const void* p) const {
        return BlockPool::Of(p) == &m_symbols && m_symbols.IsInUse(p);
    }
    bool IsSymbolPool(const BlockPool* pPool) const { return pPool == &m_symbols; }
    size_t SymbolsInUse() const { return m_symbols.InUse(); }

    // The arena whose slab holds p, null for any other pointer.
    static BlockArena* Of(const void* p) {
        const BlockPool* pool = BlockPool::Of(p);
        return pool ? static_cast<BlockArena*>(pool->Arena()) : nullptr;
    }
    // The arena the blocks of an object at p come from: its own arena, else the one
    // being loaded into; null for the engine's pools.
    static BlockArena* For(const void* p) {
        BlockArena* a = Of(p);
        return a ? a : s_pCurrent;
    }
    // The arena blocks come from now, null outside a load.
    static BlockArena* Current() { return s_pCurrent; }
    // Whether a document is being loaded: every block comes from its arena.
    static bool IsLoadingAny() { return s_pCurrent && s_bLoading; }
    // Whether the arena being loaded into is this one: every block then comes from it.
    static bool IsLoading(const BlockArena* pArena) { return pArena && pArena == s_pCurrent && s_bLoading; }

    // Blocks come from an arena while a scope lives (nested scopes restore the outer one).
    class Scope {
    public:
        // A load into the arena: every block comes from it.
        Scope(BlockArena* pArena, bool bLoading);
        // Blocks for an object of that arena (null: the engine's pools); a load into the
        // same arena goes on.
        explicit Scope(BlockArena* pArena) : Scope(pArena, pArena && pArena == s_pCurrent && s_bLoading) {}
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BlockArena* m_pOuter;
        bool m_bOuterLoading;
    };

    // Marks the symbol whose block holds p (any address inside it) as holding something
    // from outside the arena; nothing for any other pointer.
    static void MarkHolder(const void* p);

    // The document closes: from now on a symbol of the arena that is not marked is left
    // to the arena. The marked symbols in use are returned: the caller deletes them now,
    // while their systems are alive. A shared arena does not close (nothing returned).
    std::vector<void*> Close();
    bool IsClosing() const { return m_bClosing; }
    // Whether a symbol's block is left to its arena at close: an unmarked symbol of a
    // closing arena. Reads the slab's bits, never the symbol.
    static bool IsLeftToArena(const void* p);

    // Blocks of the arena are held elsewhere: it is never given back in one go.
    void Share() { m_bShared = true; }
    bool IsShared() const { return m_bShared; }
    // Symbols in use in every arena of the process.
    static size_t AllSymbolsInUse();

    // Ends the arena of a document that goes: a shared arena stays (its pools give
    // their slabs back as they empty), any other is deleted with its slabs.
    static void Release(BlockArena* pArena);

private:
    BlockPool& PoolFor(size_t n);

    static BlockArena* s_pCurrent;
    static bool s_bLoading;
    BlockPool m_symbols;
    static constexpr int kClasses = 10;  // 8 .. 4096 bytes
    BlockPool* m_pSized[kClasses] = {};
    bool m_bClosing = false;
    bool m_bShared = false;
};
