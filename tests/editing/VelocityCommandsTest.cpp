// Velocities of the selected notes, and compressed multi-measure rests expanded.
#include <cstring>
#include <vector>

#include "EditFixture.h"
#include "NoteEntry.h"
#include "model/SelRect.h"

namespace {

class VelocityTest : public EditTest {
protected:
    void TearDown() override {
        doc->ResetBackup();
        EditTest::TearDown();
    }
    // n quarters of a voice entered into measure 2 of a staff.
    std::vector<CQNMsg*> Quarters(int staff, int n, BYTE voice = 1) {
        std::vector<CQNMsg*> notes;
        for (int i = 0; i < n; ++i) {
            CQNMsg* p = EnterIntoMeas(Score(), Meas(staff, 2), QNMSG_NOTE, static_cast<short>(20 + 60 * i), -10, 3, 0, 0,
                                      0, voice);
            EXPECT_NE(p, nullptr);
            if (p) p->MakeMsgCtrlPoint();
            notes.push_back(p);
        }
        return notes;
    }
    static std::vector<int> Velocities(const std::vector<CQNMsg*>& notes) {
        std::vector<int> v;
        for (CQNMsg* p : notes) v.push_back(p->GetVelocity());
        return v;
    }
};

TEST_F(VelocityTest, ARampRunsPerStaff) {
    const auto top = Quarters(0, 4);
    const auto bottom = Quarters(2, 2);
    SelectMeasure(0, 2);
    SelectMeasure(2, 2);
    doc->SetVelocitySelNote(0, 40, 80, 2);
    EXPECT_EQ(Velocities(top), (std::vector<int>{40, 50, 60, 70}));
    EXPECT_EQ(Velocities(bottom), (std::vector<int>{40, 60}));
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(VelocityTest, EachVelocityCommandIsOneUndoStep) {
    for (CQNMsg* p : Quarters(0, 3)) p->SetVelocity(30);
    SelectMeasure(0, 2);
    auto now = [this] {
        std::vector<int> v;
        ForEachMsg(Meas(0, 2), [&v](CQNMsg* p) { v.push_back(p->GetVelocity()); });
        return v;
    };
    for (int command = 0; command < 2; ++command) {
        SCOPED_TRACE(command);
        doc->ResetBackup();
        if (command == 0)
            doc->SetVelocitySelNote(0, 90, 0, 1);
        else
            doc->ResetVelocity(0);
        EXPECT_NE(now(), (std::vector<int>{30, 30, 30}));
        doc->Feedback();
        EXPECT_EQ(now(), (std::vector<int>{30, 30, 30}));
    }
}

TEST_F(VelocityTest, SetPercentAndAddStayWithinTheMidiRange) {
    struct Case {
        int before;
        short value;
        short mode;
        int after;
    };
    const Case cases[] = {{101, 50, 3, 50}, {100, 300, 3, 127}, {20, -30, 4, 0},  {20, 30, 4, 50},
                          {64, 200, 1, 127}, {64, -5, 1, 0},    {64, 90, 7, 64}};
    const auto notes = Quarters(0, 1);
    SelectMeasure(0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " mode " << c.mode << " by " << c.value);
        notes[0]->SetVelocity(static_cast<BYTE>(c.before));
        doc->SetVelocitySelNote(0, c.value, 0, c.mode);
        EXPECT_EQ(notes[0]->GetVelocity(), c.after);
    }
}

TEST_F(VelocityTest, ResetByVoiceAndTheNotesThatHaveNoMidiBlock) {
    const auto first = Quarters(0, 2, 1);
    const auto second = Quarters(0, 2, 2);
    SelectMeasure(0, 2);
    for (CQNMsg* p : first) p->SetVelocity(30);
    for (CQNMsg* p : second) p->SetVelocity(30);
    doc->ResetVelocity(2);
    EXPECT_EQ(Velocities(first), (std::vector<int>{30, 30}));
    EXPECT_EQ(Velocities(second), (std::vector<int>{100, 100}));
    doc->ResetVelocity(0);  // every voice
    EXPECT_EQ(Velocities(first), (std::vector<int>{100, 100}));

    // No MIDI block: passed over, and still counted in the ramp.
    first[0]->ClearHead();
    doc->SetVelocitySelNote(1, 10, 50, 2);
    EXPECT_EQ(first[0]->m_pHead, nullptr);
    EXPECT_EQ(first[1]->GetVelocity(), 30);

    doc->m_bModified = 0;
    {
        const MemoryShortage shortMemory;
        doc->SetVelocitySelNote(0, 1, 0, 1);
        doc->ResetVelocity(1);
    }
    EXPECT_EQ(doc->m_bModified, 0);
    EXPECT_EQ(Velocities(second), (std::vector<int>{100, 100}));
}

// ---- multi-measure rests -----------------------------------------------------------------------------

class RestExpansionTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        ASSERT_EQ(doc->CreateDocument(2, 10, 1, 4, 4), 1);
        doc->m_bModified = 0;
    }
    // A measure of every staff compressed into a rest standing for n measures, in 3/4.
    void Compress(int meas, short n, bool bText = false) {
        for (int s = 0; s < 2; ++s) {
            CQNMeas* m = Meas(s, meas);
            AddSymbol(m, QNMSG_LONGREST, 128)->m_nValue = n;
            m->m_nNumerator = 3;
            m->m_nDenominator = 4;
            m->m_byTimeSigKind = bText ? 3 : 0;
            std::strcpy(m->TimeSigText, "2+1");
            m->m_byViewAttr = static_cast<BYTE>(m->m_byViewAttr | 0x04);
        }
    }
    int Measures() { return Score()->GetStaff(0)->GetMeasNum(); }
};

TEST_F(RestExpansionTest, ACompressedRestBecomesItsMeasures) {
    EXPECT_EQ(doc->IsRestComp(1, 0), 0);
    Compress(3, 4, true);
    Compress(8, 2);
    EXPECT_EQ(doc->IsRestComp(1, 0), 1);
    EXPECT_EQ(doc->IsRestComp(0, 0), 0);  // nothing selected
    doc->UnCompressRestMeas(0);
    ASSERT_EQ(Measures(), 14);
    EXPECT_EQ(Score()->GetStaff(1)->GetMeasNum(), 14);
    for (int s = 0; s < 2; ++s) {
        for (int i = 3; i <= 6; ++i) {
            SCOPED_TRACE(testing::Message() << "staff " << s << " measure " << i);
            const CQNMeas* m = Meas(s, i);
            EXPECT_EQ(m->GetMsgNum(), 0);
            EXPECT_EQ(m->m_byEndBar, 16);
            if (i > 3) {
                EXPECT_EQ(m->m_byStartBar, 16);
            }
            EXPECT_EQ(m->m_byTimeSigKind, 3);
            EXPECT_STREQ(m->TimeSigText, "2+1");
            EXPECT_EQ(std::vector<int>({m->m_nNumerator, m->m_nDenominator}), std::vector<int>({3, 4}));
            EXPECT_TRUE(m->m_byViewAttr & 0x04);
        }
        // The second rest, expanded first, in the numeric form.
        EXPECT_EQ(Meas(s, 11)->m_byTimeSigKind, 0);
        EXPECT_EQ(Meas(s, 11)->m_nNumerator, 3);
        EXPECT_EQ(Meas(s, 2)->m_nNumerator, 4);
        EXPECT_EQ(Meas(s, 7)->m_nNumerator, 4);
    }
    EXPECT_EQ(doc->m_bModified, 1);
    EXPECT_EQ(doc->IsRestComp(1, 0), 0);
}

TEST_F(RestExpansionTest, OnlyTheSelectedRangeIsExpanded) {
    doc->Open();  // the measures laid out in lines, where a selection finds them
    Compress(2, 3);
    Compress(7, 2);
    auto select = [this](int meas) {
        RECT all{0, 0, 2000, 2000};
        CQNMeas* m = Meas(0, meas);
        doc->AddSelRect(SELRECT_MEAS, &all, m, nullptr, doc->GetBlockByMeas(m));
    };
    select(6);
    EXPECT_EQ(doc->IsRestComp(0, 0), 0);  // measure 6 holds no compressed rest
    doc->RemoveAllSelRect(1, 0);
    select(7);
    EXPECT_EQ(doc->IsRestComp(0, 0), 1);
    doc->UnCompressRestMeas(1);
    ASSERT_EQ(Measures(), 11);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(Meas(s, 2)->IsRestCompMeas(nullptr), 3);  // outside the range
        EXPECT_EQ(Meas(s, 7)->IsRestCompMeas(nullptr), 0);
        EXPECT_EQ(Meas(s, 8)->m_nNumerator, 3);
        EXPECT_EQ(Meas(s, 10)->m_byEndBar, 3);
        EXPECT_EQ(Meas(s, 8)->m_byEndBar, 16);  // not the score's end
    }
}

TEST_F(RestExpansionTest, AtTheEndTheLastMeasureGetsTheFinalBar) {
    Compress(9, 3);
    doc->UnCompressRestMeas(0);
    ASSERT_EQ(Measures(), 12);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(Meas(s, 11)->m_byEndBar, 3);
        EXPECT_EQ(Meas(s, 10)->m_byEndBar, 16);
    }
}

TEST_F(RestExpansionTest, ARestTooLongForTheScoreStaysAsItIs) {
    Compress(3, 31995);
    doc->UnCompressRestMeas(0);
    EXPECT_EQ(Measures(), 10);
    EXPECT_EQ(Meas(0, 3)->IsRestCompMeas(nullptr), 31995);
}

TEST_F(RestExpansionTest, MeasuresThatCannotAllBeMadeLeaveTheCompressedRest) {
    // Memory runs out after k of the eight new measures (four on each staff): either
    // every staff takes all four, or nothing changes and the compressed rest stays.
    for (long k = 0; k <= 8; ++k) {
        SCOPED_TRACE(k);
        doc.reset();
        SetUp();
        Compress(3, 4);
        alloc_hook::FailCheckedAfter(k);
        doc->UnCompressRestMeas(0);
        alloc_hook::Disarm();
        const bool done = k == 8;
        for (short s = 0; s < 2; ++s) {
            EXPECT_EQ(Score()->GetStaff(s)->GetMeasNum(), done ? 13 : 10);
            EXPECT_EQ(Meas(s, 3)->IsRestCompMeas(nullptr), done ? 0 : 4);
            EXPECT_EQ(Meas(s, done ? 12 : 9)->m_byEndBar, 3);
        }
    }
}

}  // namespace
