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
};
