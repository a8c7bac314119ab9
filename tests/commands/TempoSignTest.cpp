// Metronome marks filled from note-value types and beats per minute.
#include <gtest/gtest.h>

#include "model/QNDoc.h"
#include "model/QNMsg.h"

namespace {

TEST(SetTempoSignTest, FillsANewerMarkFromNoteTypesAndBeatsPerMinute) {
    CQNDoc doc;
    struct Case {
        int t1, bpm, t2;
        unsigned long flags;
        short head;
        BYTE dot;
        WORD second;
        LONG tempo, number;
        BYTE paren;
    };
    const Case cases[] = {
        {2, 120, 3, 2, 3, 0, 4, 500000, 0, 0},
        {7, 120, 5, 2 | 4, 4, 1, 2, 666666, 0, 1},
        {2, 60, 96, 2 | 8, 3, 0, 0xFFFF, 1000000, 96, 0},
        {2, 60, 3, 0, 10, 0, 10, 1000000, 0, 0},  // glyphs hidden without flag 2
        {12, 60, 3, 2, 0, 0, 4, 1000000, 0, 0},   // unknown type: no glyph, a quarter's tempo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t1 * 1000 + c.bpm);
        CQNMsg m;
        m.m_nX = 77;
        m.m_nValue = 1;
        const BYTE bytes[] = {1, 2, 3};
        doc.m_bModified = 0;
        EXPECT_EQ(doc.SetTempoSign(&m, c.t1, c.bpm, c.t2, const_cast<BYTE*>(bytes), 3, c.flags), 1);
        EXPECT_EQ(m.m_wFlags, 1);
        EXPECT_EQ(m.m_nValue, 0);
        EXPECT_EQ(m.m_nSecondTime, 77);
        EXPECT_EQ(m.m_nHeadType, c.head);
        EXPECT_EQ(m.m_byAccidental, c.dot);
        EXPECT_EQ(m.m_wLengthCode, c.second);
        EXPECT_EQ(m.m_lNoteHeight, c.tempo);
        EXPECT_EQ(m.m_lValue, c.number);
        EXPECT_EQ(m.m_byParen, c.paren);
        EXPECT_EQ(m.m_byVoice, 2);
        EXPECT_EQ(m.m_wHeadLen, 3);
        EXPECT_EQ(doc.m_bModified, 1);
    }
    // No beats per minute, no bytes for a length: refused, the mark untouched.
    CQNMsg m;
    EXPECT_EQ(doc.SetTempoSign(&m, 2, 0, 3, nullptr, 0, 2), 0);
    EXPECT_EQ(doc.SetTempoSign(&m, 2, 60, 3, nullptr, 4, 2), 0);
    EXPECT_EQ(m.m_wFlags, 0);
}

}  // namespace
