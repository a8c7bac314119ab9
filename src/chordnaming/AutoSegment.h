// A run of undecided chord slots between two decided ones, filled later from the
// progression rules.
#pragma once

#include "../platform/Collections.h"
#include "../platform/wintypes.h"

class CAutoStaff;

// One chord slot: a measure and its area (0 whole, 1 half A, 2 half B).
struct tagElement {
    LONG lMeas;
    BYTE byArea;
};

class CAutoSegment {
public:
    CAutoSegment() = default;
    explicit CAutoSegment(CAutoStaff* pOwner) : m_pOwner(pOwner) {}
    CAutoSegment(const CAutoSegment&) = delete;
    CAutoSegment& operator=(const CAutoSegment&) = delete;
    // Frees its elements.
    virtual ~CAutoSegment();

    CAutoStaff* m_pOwner = nullptr;
    tagElement m_Left = {};
    tagElement m_Right = {};
    BYTE m_byNumber = 0;
    CTypedPtrArray<CPtrArray, tagElement*> m_arrElement;  // both ends included; owned
};
