// The delete key of note entry, on the editing host's score (line spacing 10: the caret
// reaches 5 units of 1/256 either side).
#include <functional>
#include <vector>

#include "EditFixture.h"
#include "MeasureShape.h"
#include "PitchNotes.h"

namespace {

class CaretDeleteTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        ASSERT_EQ(doc->JumpToMeas(1), 1);
        m = Meas(0, 0);
        ASSERT_EQ(doc->m_pCurMeas, m);
    }
    // Eighths of voice 1 at the given x (rest where the kind says), beamed when asked.
    std::vector<CQNMsg*> Row(std::vector<short> xs, bool bBeam, std::vector<BYTE> kinds = {}) {
        std::vector<CQNMsg*> out;
        for (size_t i = 0; i < xs.size(); ++i) {
            const BYTE kind = i < kinds.size() ? kinds[i] : static_cast<BYTE>(QNMSG_NOTE);
            CQNMsg* p = Put(m, kind, xs[i], -10, 4);
            if (kind == QNMSG_NOTE) GiveKey(p, 67);
            out.push_back(p);
        }
        m->UpdateStartTime(1, 1, 0, 0);
        if (bBeam) {
            EXPECT_NE(m->BindGroupByBeam(1, 0, 255, 0), nullptr);
        }
        return out;
    }
    bool Alive(CQNMsg* p) { return CQNMsg::IsValidMsg(p, Score()) != 0; }
    CQNMeas* m = nullptr;
};

TEST_F(CaretDeleteTest, OneSymbolGoesAndTheBeamIsRepaired) {
    struct Case {
        const char* name;
        std::vector<short> xs;
        std::vector<BYTE> kinds;
        bool beam;
        short caret;
        short voice;
        int result;
        int gone;  // index of the symbol deleted, -1 none
        std::vector<int> shape;
    };
    const Case cases[] = {
        {"middle of a beam of three", {0, 32, 64}, {}, true, 33, 1, 1, 1, {22}},
        {"one of a beam of two", {0, 32}, {}, true, 4, 1, 1, 0, {1}},
        {"a trailing rest leaves the beam", {0, 32, 64, 96}, {1, 1, 1, 3}, true, 0, 1, 1, 0, {22, 3}},
        {"a leading rest leaves the beam", {0, 32, 64, 96}, {3, 1, 1, 1}, true, 95, 1, 1, 3, {3, 22}},
        {"the first of two within reach", {40, 44}, {}, false, 42, 1, 1, 0, {1}},
        {"a note of another voice", {0, 32}, {}, true, 32, 2, 0, -1, {22}},
        {"voice 0 matches nothing", {0, 32}, {}, false, 32, 0, 0, -1, {1, 1}},
        {"nothing at the caret", {0, 32}, {}, true, 16, 1, 0, -1, {22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->RemoveAllMsg();
        const std::vector<CQNMsg*> row = Row(c.xs, c.beam, c.kinds);
        doc->m_nCaretX = c.caret;
        doc->m_bModified = 0;
        doc->m_bInvalid = 0;
        EXPECT_EQ(doc->DeleteMsgOnCaret(c.voice, 0, 0, 0), c.result);
        EXPECT_EQ(MeasureShape(m), c.shape);
        for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(Alive(row[i]), static_cast<int>(i) != c.gone) << i;
        EXPECT_EQ(doc->m_bModified, c.result == 1 ? 1 : 0);
        EXPECT_EQ(doc->m_bInvalid, c.result == 1 ? 1 : 0);
    }
}

TEST_F(CaretDeleteTest, TheVoiceIsReplacedAndTheMeasureRepainted) {
    std::vector<CQNMsg*> row = Row({0, 32, 64}, false);
    CQNMsg* other = Put(m, QNMSG_NOTE, 100, 0, 3, 2);
    // A tie from the deleted note goes from its partner too.
    CQNMsg* tie = NewSymbol(QNMSG_TIE, 0, -10);
    ASSERT_EQ(row[0]->CQNObject::AddMsg(tie, 1, 0), 1);
    tie->m_lValue = static_cast<LONG>(row[0]->m_dwKey);
    tie->m_lNoteHeight = static_cast<LONG>(row[1]->m_dwKey);
    ASSERT_GT(row[1]->TemporaryMsg(tie), 0);
    row[0]->m_wFlags |= QNFLAG_TIE_FIRST;
    row[1]->m_wFlags |= QNFLAG_TIE_LAST;

    doc->m_nCaretX = 0;
    ASSERT_EQ(doc->DeleteMsgOnCaret(1, 0, 0, 0), 1);
    EXPECT_EQ(row[1]->m_nStartTime, 0);
    EXPECT_EQ(row[1]->m_nX, 0);
    EXPECT_EQ(row[2]->m_nX, 32);  // an eighth later
    EXPECT_EQ(other->m_nX, 100);  // another voice stays
    EXPECT_EQ(row[1]->GetMsgNum(), 0);
    EXPECT_EQ(row[1]->m_wFlags & QNFLAG_TIE_LAST, 0);

    RECT expect = m->GetRealMeasRect(0);
    OffsetRect(&expect, Line(0, 0)->m_rcBlock.left + Page(0)->m_rcPage.left,
               Line(0, 0)->m_rcBlock.top + Page(0)->m_rcPage.top);
    InflateRect(&expect, 20, 4);
    EXPECT_EQ(R(doc->m_rcInvalid), R(expect));

    // Short of memory nothing is deleted; without a current measure nothing happens.
    doc->m_nCaretX = 32;
    {
        MemoryShortage shortage;
        EXPECT_EQ(doc->DeleteMsgOnCaret(1, 0, 0, 0), -1);
    }
    EXPECT_TRUE(Alive(row[2]));
    doc->m_pCurMeas = nullptr;
    EXPECT_EQ(doc->DeleteMsgOnCaret(1, 0, 0, 0), 0);
    EXPECT_TRUE(Alive(row[2]));
}

}  // namespace
