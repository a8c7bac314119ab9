// Symbols built for tests: a new symbol of a kind, or one added to a measure, chord or
// beam as an owned child.
#pragma once

#include <gtest/gtest.h>

#include "model/QNMeas.h"
#include "model/QNMsg.h"

// A new symbol of a kind at (x, y) in voice 1; the caller hands it to an owner.
inline CQNMsg* NewSymbol(BYTE kind, short x = 0, short y = 0) {
    auto* m = new CQNMsg;
    m->m_byKind = kind;
    m->m_nX = x;
    m->m_nY = y;
    m->m_byVoice = 1;
    return m;
}

// A new symbol with a length code and voice, owned by the holder: a measure takes it
// in its list, a chord or beam sorts it among its members.
inline CQNMsg* AddSymbol(CQNObject* holder, BYTE kind, short x, short y = 0, WORD code = 3, BYTE voice = 1) {
    CQNMsg* m = NewSymbol(kind, x, y);
    m->m_wLengthCode = code;
    m->m_byVoice = voice;
    if (auto* meas = dynamic_cast<CQNMeas*>(holder))
        EXPECT_EQ(meas->AddMsg(m, 1), 1);
    else
        EXPECT_GE(static_cast<CQNMsg*>(holder)->AddMsg(m, 1, 0), 0);
    return m;
}

// The same with its handles made, as the editing commands find a symbol a user placed.
inline CQNMsg* AddShownSymbol(CQNObject* holder, BYTE kind, short x, short y = 0, WORD code = 3, BYTE voice = 1) {
    CQNMsg* m = AddSymbol(holder, kind, x, y, code, voice);
    m->MakeMsgCtrlPoint();
    return m;
}
