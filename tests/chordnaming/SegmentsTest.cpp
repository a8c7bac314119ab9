#include <gtest/gtest.h>

#include <vector>

#include "ModelFixture.h"

namespace {

// A slot with weak evidence: one step that covers nothing, so that no strong-slot rule
// fixes it during a whole decision phase.
void Open(CAutoMeas& m, std::initializer_list<int> codes) {
    tagCandCode& r = m.m_CandCode[0];
    r = tagCandCode{};
    for (int c : codes) r.byCode[r.byCodeCount++] = static_cast<BYTE>(c);
    r.byMatch = 1;
}

struct Slot {
    int meas;
    int area;
    bool operator==(const Slot&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Slot& s) { return os << "(" << s.meas << "," << s.area << ")"; }

std::vector<Slot> Elements(const CAutoSegment& seg) {
    std::vector<Slot> out;
    for (int i = 0; i < seg.m_arrElement.GetSize(); ++i)
        out.push_back({seg.m_arrElement.GetAt(i)->lMeas, seg.m_arrElement.GetAt(i)->byArea});
    return out;
}

TEST_F(ModelTest, SegmentsRunBetweenFixedSlotsOnly) {
    Codes(Add(), 0, {4});        // before the first fixed slot
    Strong(Add(), 0, {1}, 1);
    Codes(Add(), 0, {6, 4});
    Codes(Add(), 0, {});         // no chord: passed over
    CAutoMeas& split = Add();
    split.m_bySplit = 1;
    Codes(split, 0, {2});        // the whole of a split measure is no slot
    Codes(split, 1, {2, 12});
    Function(split, 2, {5}, 5);
    Strong(Add(), 0, {1}, 1);    // two fixed slots in a row make no segment
    Codes(Add(), 0, {4});        // after the last fixed slot
    staff.SetSegment();
    ASSERT_EQ(staff.m_arrSegment.GetSize(), 1);
    const CAutoSegment& seg = *staff.m_arrSegment.GetAt(0);
    EXPECT_EQ(Elements(seg), (std::vector<Slot>{{1, 0}, {2, 0}, {4, 1}, {4, 2}}));
    EXPECT_EQ(seg.m_byNumber, 4);
    EXPECT_EQ((Slot{seg.m_Left.lMeas, seg.m_Left.byArea}), (Slot{1, 0}));
    EXPECT_EQ((Slot{seg.m_Right.lMeas, seg.m_Right.byArea}), (Slot{4, 2}));

    // Rebuilding replaces the list; the open stretch at the end is never listed.
    staff.SetDupCodeSegment(0);
    EXPECT_EQ(staff.m_arrSegment.GetSize(), 1);
}

TEST_F(ModelTest, TheFirstFittingRuleOfTheWholeSegmentLinksIt) {
    Function(Add(), 0, {1}, 1);
    Codes(Add(), 0, {4, 2});
    Codes(Add(), 0, {5, 12});
    Function(Add(), 0, {1}, 1);
    staff.SetSegment();
    ASSERT_EQ(staff.m_arrSegment.GetSize(), 1);
    CAutoSegment& seg = *staff.m_arrSegment.GetAt(0);
    EXPECT_EQ(seg.LinkCode(0), 1);
    // Rule 1 4 5 1: the middle slots are linked, the ends keep their function.
    const BYTE chosen[] = {1, 4, 5, 1};
    const BYTE flags[] = {AUTOCODE_FIXED | AUTOCODE_FUNCTION, AUTOCODE_FIXED | AUTOCODE_RULE,
                          AUTOCODE_FIXED | AUTOCODE_RULE, AUTOCODE_FIXED | AUTOCODE_FUNCTION};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(staff.GetMeas(i)->GetCode(0), chosen[i]);
        EXPECT_EQ(staff.GetMeas(i)->m_CandCode[0].byFlags, flags[i]);
        EXPECT_EQ(seg.GetTemp(i), 0);
    }
    // Nothing is left to link.
    staff.SetSegment();
    EXPECT_EQ(staff.m_arrSegment.GetSize(), 0);
}

TEST_F(ModelTest, AFunctionMustBeNamedByTheRuleWhileAStrongSlotMayChange) {
    // The opening slot holds A minor (6) and offers C (1). Decided by its notes only, it
    // takes C from rule 1 4 5 1 and becomes a function.
    Strong(Add(), 0, {6, 1}, 6);
    Codes(Add(), 0, {4});
    Codes(Add(), 0, {5});
    Function(Add(), 0, {1}, 1);
    staff.SetSegment();
    ASSERT_EQ(staff.m_arrSegment.GetAt(0)->LinkCode(0), 1);
    EXPECT_EQ(staff.GetMeas(0)->GetCode(0), 1);
    EXPECT_EQ(staff.GetMeas(0)->m_CandCode[0].byFlags, AUTOCODE_FIXED | AUTOCODE_FUNCTION);

    // Decided as a function it keeps A minor: no rule of four fits, nor one of three
    // from the start; 4 5 1 fits the last three slots.
    staff.DeleteContents();
    staff.MakeChordCodeTable();
    Function(Add(), 0, {6, 1}, 6);
    Codes(Add(), 0, {4});
    Codes(Add(), 0, {5});
    Function(Add(), 0, {1}, 1);
    staff.SetSegment();
    CAutoSegment& seg = *staff.m_arrSegment.GetAt(0);
    EXPECT_EQ(seg.FindDurKBRules(), 0);
    ASSERT_EQ(seg.LinkCode(0), 1);
    EXPECT_EQ(staff.GetMeas(0)->GetCode(0), 6);
    EXPECT_EQ(staff.GetMeas(1)->GetCode(0), 4);
    EXPECT_EQ(staff.GetMeas(2)->GetCode(0), 5);
}

TEST_F(ModelTest, ASegmentThatNoRuleFitsStaysOpen) {
    Function(Add(), 0, {1}, 1);
    Open(Add(), {9});
    Function(Add(), 0, {1}, 1);
    staff.LinkCandCode(0);
    EXPECT_EQ(staff.GetMeas(1)->m_CandCode[0].byFlags & AUTOCODE_FIXED, 0);
    // The minor rules know 1 ? 1 only with 5 or 4 between.
    staff.m_byMode = AUTOMODE_MINOR;
    Open(*staff.GetMeas(1), {9, 4});
    staff.SetSegment();
    EXPECT_EQ(staff.m_arrSegment.GetAt(0)->FindMollKBRules(0, 3), 1);
    EXPECT_EQ(staff.m_arrSegment.GetAt(0)->FindDurKBRules(0, 3), 0);
}

// A pass that links 256 segments still leads to the next pass.
TEST_F(ModelTest, LinkingGoesOnAfterAPassThatLinkedAMultipleOf256Segments) {
    staff.m_byMode = AUTOMODE_MINOR;
    for (int i = 0; i < 255; ++i) {  // 4 5 1, linked in the first pass
        Strong(Add(), 0, {4}, 4);
        Open(Add(), {5});
        Strong(Add(), 0, {1}, 1);
    }
    // 1 2 5 1 in the first pass, then 1 5 1 in the second.
    Strong(Add(), 0, {1}, 1);
    Open(Add(), {2});
    Open(Add(), {5});
    Open(Add(), {1});
    Open(Add(), {5});
    Strong(Add(), 0, {1}, 1);
    Add();  // an end without chords: no cadence is forced on the slots before
    staff.SetSegment();
    ASSERT_EQ(staff.m_arrSegment.GetSize(), 256);
    staff.LinkCandCode(0);
    const int last = staff.m_arrMeas.GetSize() - 3;
    EXPECT_EQ(staff.GetMeas(last)->m_CandCode[0].byFlags & (AUTOCODE_FIXED | AUTOCODE_RULE),
              AUTOCODE_FIXED | AUTOCODE_RULE);
    EXPECT_EQ(staff.GetMeas(last)->GetCode(0), 5);
}

// A segment longer than its 8-bit count is linked over all its slots.
TEST_F(ModelTest, ASegmentOfMoreThan255SlotsIsLinkedToItsEnd) {
    Function(Add(), 0, {1}, 1);
    for (int i = 0; i < 298; ++i) Codes(Add(), 0, {4, 5});
    Function(Add(), 0, {1}, 1);
    staff.SetSegment();
    ASSERT_EQ(staff.m_arrSegment.GetSize(), 1);
    CAutoSegment& seg = *staff.m_arrSegment.GetAt(0);
    EXPECT_EQ(seg.GetCount(), 300);
    EXPECT_EQ(seg.m_byNumber, 300 % 256);
    ASSERT_EQ(seg.LinkCode(0), 1);
    // 4 5 1 closes the segment.
    EXPECT_EQ(staff.GetMeas(297)->GetCode(0), 4);
    EXPECT_EQ(staff.GetMeas(298)->GetCode(0), 5);
    EXPECT_EQ(staff.GetMeas(298)->m_CandCode[0].byFlags, AUTOCODE_FIXED | AUTOCODE_RULE);
}

TEST_F(ModelTest, TheCadenceRepairLeadsIntoAndOutOfTheFixedEnds) {
    // Into a tonic: the dominant before it; out of a dominant: the tonic after it.
    Function(Add(), 0, {5}, 5);
    Codes(Add(), 0, {6, 1});
    Codes(Add(), 0, {2, 12});
    Function(Add(), 0, {1}, 1);
    staff.SetSegment();
    CAutoSegment& seg = *staff.m_arrSegment.GetAt(0);
    EXPECT_EQ(seg.LinkDurCode(0), 1);
    EXPECT_EQ(staff.GetMeas(1)->GetCode(0), 1);
    EXPECT_EQ(staff.GetMeas(2)->GetCode(0), 12);
    EXPECT_EQ(seg.IsSkelt(2), AUTOCODE_FIXED);
    EXPECT_EQ(seg.IsSystemMask(2), 0);
    seg.SetSystemMask(2);
    EXPECT_EQ(seg.IsSystemMask(2), AUTOCODE_FUNCTION);
    seg.ClearSystemMask(2);
    EXPECT_EQ(staff.GetMeas(2)->m_CandCode[0].byFlags, 0);
    // Indexes outside the segment name no slot.
    EXPECT_EQ(seg.FindCode(4, 1), -1);
    EXPECT_EQ(seg.GetFunctionCode(-1), 0);
    EXPECT_EQ(seg.SetCode(9, 0), 0);
}

TEST_F(ModelTest, TheWholeSegmentFormsFillOnlyTheOpenSlots) {
    Strong(Add(), 0, {6, 1}, 6);
    Codes(Add(), 0, {4});
    Codes(Add(), 0, {5});
    Function(Add(), 0, {1}, 1);
    staff.SetSegment();
    CAutoSegment& seg = *staff.m_arrSegment.GetAt(0);
    ASSERT_EQ(seg.FindDurKBRules(), 1);
    seg.LinkBybTemp();
    EXPECT_EQ(staff.GetMeas(0)->GetCode(0), 6);
    EXPECT_EQ(staff.GetMeas(0)->m_CandCode[0].byFlags, AUTOCODE_FIXED);
    EXPECT_EQ(staff.GetMeas(1)->GetCode(0), 4);
    EXPECT_EQ(staff.GetMeas(2)->GetCode(0), 5);
}

}  // namespace
