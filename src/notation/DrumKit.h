// Drum kits: the host installs a table of kits; a percussion staff names its kit in a
// head block, by index and name.
#pragma once

#include <cstddef>

#include "../platform/platform.h"

class CQNObject;

// One kit of the host's table, as the library reads it; the bytes between the fields
// belong to the host.
struct DrumKitEntry {
    BYTE byHost0[140];
    // Kit name, NUL-terminated within its 64 bytes.
    char szKitName[64];
    BYTE byHost1[8396 - 204];
    // Per MIDI key: bits 0-5 position value (13 = the bottom line, smaller = higher),
    // bits 8-11 head type - 1, bit 15 a placement hint.
    WORD wKeyInfo[128];
    // MIDI key by (head type - 1) and (step + 13), step -13..4; 255 = none.
    BYTE byKeyByHeadStep[18][18];
    // Head byte by (step + 13).
    BYTE byHeadByStep[18];
};
static_assert(offsetof(DrumKitEntry, szKitName) == 140);
static_assert(offsetof(DrumKitEntry, wKeyInfo) == 8396);
static_assert(offsetof(DrumKitEntry, byKeyByHeadStep) == 8652);
static_assert(offsetof(DrumKitEntry, byHeadByStep) == 8976);

// The head block of a percussion staff: the kit's index in the table, then its name.
struct DrumKitHead {
    short nIndex = 0;
    char szName[64] = {};

    static constexpr int kSize = 66;
    void ToBytes(BYTE out[kSize]) const;
    // False when the block is too short to hold a head.
    static bool FromBytes(const BYTE* pIn, int nLen, DrumKitHead& head);
};

// Installs the host's table (owned by the host) and returns it.
CPtrArray* SetDrumTable(CPtrArray* pTable);
// Entry i of the table; null without a table or for an index outside it.
DrumKitEntry* DrumKitAt(int nIndex);
// Sets the current kit index and returns it.
short SetDrumIndex(short nIndex);
// The current kit (pObject null), or the kit a staff's head names. A head that names
// no kit of the table, or is damaged, is reset to kit 0. Null without a table.
DrumKitEntry* GetDrumTable(CQNObject* pObject);
// The current kit index.
short GetDrumIndex();
// A head for the current kit (its index and name; an empty name without a kit).
DrumKitHead CurrentDrumKitHead();
// Gives a percussion staff the head naming the current kit; false after the error
// message when memory runs out.
bool SetDrumHead(CQNObject* pStaff);
