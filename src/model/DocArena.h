// The arena a document holds: made on the document's first load, ended (see
// BlockArena::Release) when the document goes. A whole-document undo reads the score it
// restores into an arena of its own and exchanges it for the document's, which goes
// with the replaced score. It holds only the arena's pointer, so that the document's
// header does not carry the pools (BlockArena.h) with it.
#pragma once

#include <cstddef>

class BlockArena;

class DocArena {
public:
    DocArena() = default;
    ~DocArena();
    DocArena(const DocArena&) = delete;
    DocArena& operator=(const DocArena&) = delete;
    BlockArena* Get() const { return m_pArena; }
    // Ends the arena now (see BlockArena::Release).
    void Reset();
    // The arena (symbols of nSymbolSize bytes), made when there is none; null when
    // memory runs out.
    BlockArena* Make(size_t nSymbolSize);
    // The two documents' arenas change places.
    void Swap(DocArena& other);

private:
    BlockArena* m_pArena = nullptr;
};
