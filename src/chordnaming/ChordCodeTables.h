// Entries of the chord namer's candidate tables: which chord codes contain an ordered
// pair or triple of scale steps, for major and for minor.
#pragma once

#include "../platform/wintypes.h"

class CAuto2Code {
public:
    CAuto2Code() = default;
    CAuto2Code(unsigned char byFirst, unsigned char bySecond) : m_byFirst(byFirst), m_bySecond(bySecond) {}
    virtual ~CAuto2Code() = default;

    BYTE m_byFirst = 0;
    BYTE m_bySecond = 0;
    BYTE m_byCodeCount = 0;
    BYTE m_byCode[3] = {};
};

class CAuto3Code {
public:
    CAuto3Code() = default;
    CAuto3Code(unsigned char byFirst, unsigned char bySecond, unsigned char byThird)
        : m_byFirst(byFirst), m_bySecond(bySecond), m_byThird(byThird) {}
    virtual ~CAuto3Code() = default;

    BYTE m_byFirst = 0;
    BYTE m_bySecond = 0;
    BYTE m_byThird = 0;
    BYTE m_byCodeCount = 0;
    BYTE m_byCode[2] = {};
};
