// Symbols built for tests: a new symbol of a kind, or one added to a measure, chord or
// beam as an owned child.
#pragma once

#include <gtest/gtest.h>

#include <vector>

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

// A prototype for CQNDoc::AddMsg of a kind at (x, y): 40 x 20 in extent, value 10, 32-bit
// value 8, length code 1, voice 1; a custom symbol (kind 80) carries the picture block.
inline void FillProto(CQNMsg& proto, BYTE kind, short x, short y, const std::vector<BYTE>& picture) {
    proto = CQNMsg();
    proto.m_byKind = kind;
    proto.m_nX = x;
    proto.m_nY = y;
    proto.m_nCx = 40;
    proto.m_nCy = 20;
    proto.m_nValue = 10;
    proto.m_lValue = 8;
    proto.m_wLengthCode = 1;
    proto.m_byVoice = 1;
    if (kind == QNMSG_CUSTOM) {
        EXPECT_EQ(proto.SetHead(static_cast<short>(picture.size()), picture.data()), static_cast<short>(picture.size()));
    }
}
