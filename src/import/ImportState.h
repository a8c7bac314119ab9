// What the model reads of the foreign-score importers: the reader's document of an
// imported score (here only its byte-order flag) and the process-wide switches the
// import turns on while it builds a score.
#pragma once

#include "wintypes.h"

class CQNMsg;

// The reader's document of an imported score file.
class CEncDoc {
public:
    CEncDoc() = default;
    virtual ~CEncDoc() = default;
    CEncDoc(const CEncDoc&) = delete;
    CEncDoc& operator=(const CEncDoc&) = delete;

    // 1 when the file was of the big-endian kind, else 0.
    LONG m_bBigEndian = 0;
};

// 1 while an imported score is converted: hit tests compare x exactly and note
// insertion skips its accidental and tuplet follow-ups.
extern int g_bImportPlacement;
// The type word given to tuplet brackets made while g_bImportPlacement is set.
extern WORD g_wImportTupletType;
// The chord the note inserted last joined, null when none.
extern CQNMsg* g_pImportJoinedChord;
// 1 normally; while 0, deleting tuplet brackets stops at the first one met and sets
// g_bTupletFound instead.
extern int g_bTupletDelete;
extern int g_bTupletFound;
