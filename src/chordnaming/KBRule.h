// A rule of the chord namer's knowledge of progressions: a short run of chord codes
// that may fill the undecided slots between two decided ones.
#pragma once

#include "../platform/wintypes.h"

class CAutoKBRule {
public:
    CAutoKBRule() = default;
    CAutoKBRule(const CAutoKBRule&) = default;
    CAutoKBRule& operator=(const CAutoKBRule&) = default;
    virtual ~CAutoKBRule() = default;

    // First and last code from the codes; 1.
    unsigned char UpdateParm();

    BYTE m_byFirst = 0;
    BYTE m_byLast = 0;
    BYTE m_byLength = 0;
    BYTE m_byCode[10] = {};
};
