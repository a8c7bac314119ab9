// A system with staves and measures, and symbols put into its measures.
#pragma once

#include "SymbolFixture.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"

class ScoreTest : public SymbolTest {
protected:
    void Build(short staves, LONG measures, short num = 4, short den = 4) {
        ASSERT_EQ(system.Create(staves, measures, 1, num, den), 1);
    }
    CQNStaff* Staff(short s) { return system.GetStaff(s); }
    CQNMeas* Meas(short s, short m) { return system.GetMeas(s, m); }

    // A symbol of a kind added to a measure as an owned child.
    static CQNMsg* Add(CQNMeas* meas, BYTE kind, short x, short y = 0, WORD code = 3, BYTE voice = 1) {
        CQNMsg* m = Make(kind, x, y);
        m->m_wLengthCode = code;
        m->m_byVoice = voice;
        EXPECT_EQ(meas->AddMsg(m, 1), 1);
        return m;
    }
};
