// Tempo: the tempo of measures over a range, and metronome marks filled from
// note-value types and beats per minute.
#include "UndoFixture.h"

namespace {

class SetTempoTest : public UndoTest {
protected:
    void SetUp() override {
        UndoTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 9, 1, 4, 4), 1);
        doc->ResetBackup();
    }
    std::vector<int> Tempi(int staff) {
        std::vector<int> tempi;
        for (int i = 0; i < 9; ++i) tempi.push_back(Meas(staff, i)->m_nTempo);
        return tempi;
    }
};

TEST_F(SetTempoTest, SetRampScaleAndAddOverARange) {
    struct Case {
        const char* name;
        short start;  // every measure's tempo before
        int first, last, v, w, mode;
        std::vector<int> tempi;
    };
    const Case cases[] = {
        {"set", -1, 2, 3, 90, 0, 0, {-1, -1, 90, 90, -1, -1, -1, -1, -1}},
        {"ramp", 100, 0, 6, 60, 120, 1, {60, 70, 80, 90, 100, 110, 120, 100, 100}},
        {"ramp given backwards", 100, 6, 0, 60, 120, 1, {60, 70, 80, 90, 100, 110, 120, 100, 100}},
        {"ramp of one measure", 100, 4, 4, 72, 200, 1, {100, 100, 100, 100, 72, 100, 100, 100, 100}},
        {"half of an unset tempo", -1, 7, 8, 50, 0, 2, {-1, -1, -1, -1, -1, -1, -1, 60, 60}},
        {"add down past 0", 100, 0, 0, -500, 0, 3, {0, 100, 100, 100, 100, 100, 100, 100, 100}},
        {"add up past 400", 100, 0, 0, 500, 0, 3, {400, 100, 100, 100, 100, 100, 100, 100, 100}},
        {"add past 16 bits", 100, 0, 0, 65536, 0, 3, {400, 100, 100, 100, 100, 100, 100, 100, 100}},
        {"set above 400", 100, 0, 0, 1000, 0, 0, {400, 100, 100, 100, 100, 100, 100, 100, 100}},
        {"set below 0", 100, 0, 0, -7, 0, 0, {120, 100, 100, 100, 100, 100, 100, 100, 100}},
        {"unknown mode", -1, 0, 0, 80, 0, 9, {120, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"past the end", 100, 8, 40000, 80, 0, 0, {100, 100, 100, 100, 100, 100, 100, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < 9; ++i) Meas(s, i)->m_nTempo = c.start;
        doc->ResetBackup();
        doc->m_bModified = 0;
        doc->SetTempo(c.first, c.last, c.v, c.w, c.mode);
        EXPECT_EQ(Tempi(0), c.tempi);
        EXPECT_EQ(Tempi(1), c.tempi);
        EXPECT_EQ(doc->m_bModified, 1);
    }
    // Every measure changed is backed up; short of memory nothing happens.
    doc->ResetBackup();
    doc->SetTempo(3, 4, 66, 0, 0);
    EXPECT_EQ(Types(), (std::vector<short>{2, 2, 2, 2}));
    platform::DefaultHost().availableMemory = 999'999;
    doc->SetTempo(3, 4, 99, 0, 0);
    platform::DefaultHost().availableMemory.reset();
    EXPECT_EQ(Meas(1, 4)->m_nTempo, 66);
}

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
