// One entry of a document's selection list: an area of a page, a measure of a line, a
// staff within a line, or a whole staff. The list that holds an entry owns it and
// frees it with plain delete.
#pragma once

#include "../platform/platform.h"

class CQNPage;
class CQNBlock;
class CQNStaff;
class CQNMeas;
struct tagSHOWNMEAS;

enum SelRectKind : short {
    SELRECT_AREA = 1,        // an area of a page
    SELRECT_MEAS = 2,        // one measure of a line
    SELRECT_BLOCK_STAFF = 3, // one staff within a line
    SELRECT_STAFF = 4,       // a whole staff
};

struct tagSelRect {
    short m_nKind = 0;
    CQNPage* m_pPage = nullptr;    // kinds 1 to 3 (kind 1: the page current when the entry was made)
    CQNBlock* m_pBlock = nullptr;  // kinds 2 and 3
    CQNStaff* m_pStaff = nullptr;  // kinds 3 and 4
    CQNMeas* m_pMeas = nullptr;    // kind 2
    RECT m_rect{0, 0, 0, 0};       // kinds 1 to 3, page coordinates; empty for kind 4
};

// Whether a selection entry covers a measure a page shows: an area that its grown
// measure rectangle (in the line's frame, moved by the line's origin) meets, its
// measure, its staff in its line, or its whole staff (model/ObjectBackup.cpp).
bool SelectionCovers(const tagSelRect& sel, const tagSHOWNMEAS& s);

// A selection entry as the undo step keeps it: objects by 1-based position, 0 for none,
// so that restoring a step that replaced pages, lines, staves or measures never leaves
// a pointer to an object that is gone.
struct tagSelRectSaved {
    short m_nKind = 0;
    DWORD m_dwPage = 0;   // 1 + index in the document's pages
    DWORD m_dwBlock = 0;  // (1 + page index) << 16 | (1 + index in that page's lines)
    DWORD m_dwStaff = 0;  // 1 + index in the score's staves
    DWORD m_dwMeas = 0;   // 1 + index in its staff's measures
    RECT m_rect{0, 0, 0, 0};
};
