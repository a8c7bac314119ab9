#include <iterator>
#include <vector>

#include "ScoreFixture.h"
#include "model/Switches.h"

namespace {

class NoteEntryTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        doc.m_nFontSize = 56;
    }
    // Enters a note or rest into measure 0 of staff 0 at x (1/256), y.
    CQNMsg* Enter(BYTE kind, short x, short y, WORD code, int fit = 0, int beam = 0, WORD ratio = 0, BYTE voice = 1) {
        CQNMsg proto;
        proto.m_byKind = kind;
        proto.m_nX = x;
        proto.m_nY = y;
        proto.m_wLengthCode = code;
        proto.m_byVoice = voice;
        proto.m_nValue = static_cast<short>(ratio);
        proto.m_pSystem = &system;
        proto.m_pParent = Meas(0, cur);
        return Meas(0, cur)->InsertNewNoteMsg(proto, 0, fit, beam, 0, 0, 0);
    }
    // Enters a sequence of values one after the other, each at the x its start gives.
    void EnterRun(const std::vector<WORD>& codes, int beam = 1, WORD ratio = 0) {
        CQNMeas* m = Meas(0, cur);
        int t = 0;
        for (WORD c : codes) {
            const BYTE kind = c >= 100 ? QNMSG_REST : QNMSG_NOTE;
            const WORD code = c % 100;
            ASSERT_NE(Enter(kind, static_cast<short>(t * 256 / m->WholeCount), -32, code, 1, beam, ratio), nullptr);
            CQNMsg probe;
            probe.m_byKind = kind;
            probe.m_wLengthCode = code;
            probe.m_nValue = static_cast<short>(ratio);
            probe.CalcPlayTime();
            t += probe.GetPlayTime();
        }
    }
    std::vector<CQNMsg*> Kids(BYTE kind) {
        std::vector<CQNMsg*> v;
        ForEachMsg(Meas(0, cur), [&](CQNMsg* p) {
            if (p->m_byKind == kind) v.push_back(p);
        });
        return v;
    }
    LONG cur = 0;
    std::vector<int> BeamSizes() {
        std::vector<int> v;
        for (CQNMsg* b : Kids(QNMSG_BEAM)) v.push_back(b->GetMsgNum());
        return v;
    }
};

TEST_F(NoteEntryTest, NoteOnAnotherPitchMakesChordSamePitchRefused) {
    Build(1, 1);
    ASSERT_NE(Enter(QNMSG_NOTE, 0, -32, 3), nullptr);
    ASSERT_NE(Enter(QNMSG_NOTE, 0, -40, 3), nullptr);
    auto chords = Kids(QNMSG_CHORD);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0]->GetMsgNum(), 2);
    EXPECT_TRUE(Kids(QNMSG_NOTE).empty());
    const size_t live = CQNMsg::LiveCount();
    EXPECT_EQ(Enter(QNMSG_NOTE, 0, -40, 3), nullptr);
    EXPECT_EQ(Enter(QNMSG_NOTE, 0, -32, 3), nullptr);
    EXPECT_EQ(chords[0]->GetMsgNum(), 2);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
}

TEST_F(NoteEntryTest, LoneWholeRestIsReplaced) {
    Build(1, 1);
    AddSymbol(Meas(0, cur), QNMSG_REST, 128, 0, 1);
    ASSERT_NE(Enter(QNMSG_NOTE, 0, -32, 3), nullptr);
    EXPECT_TRUE(Kids(QNMSG_REST).empty());
    EXPECT_EQ(Kids(QNMSG_NOTE).size(), 1u);
}

TEST_F(NoteEntryTest, FitRefusesOverfillUnlessChord) {
    Build(1, 1);
    EnterRun({2, 3, 4}, 0);  // 480 + 240 + 120 = 840 of 960
    const int before = Meas(0, cur)->GetMsgNum();
    EXPECT_EQ(Enter(QNMSG_REST, 224, -32, 3, 1), nullptr);
    EXPECT_EQ(Enter(QNMSG_NOTE, 224, -32, 3, 1), nullptr);
    EXPECT_EQ(Meas(0, cur)->GetMsgNum(), before);
    // On the half note's place another pitch joins it as a chord.
    EXPECT_NE(Enter(QNMSG_NOTE, 0, -40, 3, 1), nullptr);
    EXPECT_EQ(Kids(QNMSG_CHORD).size(), 1u);
}

TEST_F(NoteEntryTest, NoteOnRestOfFullVoiceRemovesRestAndIsRefused) {
    Build(1, 1);
    EnterRun({3, 3, 3, 103}, 0);
    ASSERT_EQ(Kids(QNMSG_REST).size(), 1u);
    const short x = Kids(QNMSG_REST)[0]->m_nX;
    EXPECT_EQ(Enter(QNMSG_NOTE, x, -32, 3, 1), nullptr);
    EXPECT_TRUE(Kids(QNMSG_REST).empty());
    EXPECT_EQ(Kids(QNMSG_NOTE).size(), 3u);
}

TEST_F(NoteEntryTest, LineTypesPlaceTheNote) {
    Build(1, 1);
    Staff(0)->m_byLineType = 3;
    CQNMsg* n = Enter(QNMSG_NOTE, 0, -56, 3);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_nY, -40);  // half a space above the middle line (-32)
    Staff(0)->m_byLineType = 5;
    n = Enter(QNMSG_NOTE, 128, -40, 3);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->m_nY, -32);
    EXPECT_EQ(n->m_nHeadType, 100);
    EXPECT_EQ(n->m_lNoteHeight, 0);
}

TEST_F(NoteEntryTest, AutoBeamingByTimeSignature) {
    struct Case {
        short num, den;
        std::vector<WORD> codes;
        int midi;
        std::vector<int> beams;
    };
    const Case cases[] = {
        {4, 4, {4, 4, 4, 4, 4, 4, 4, 4}, 0, {4, 4}},
        {4, 4, {4, 4, 4, 4, 4, 4, 4, 4}, 1, {2, 2, 2, 2}},
        {6, 8, {4, 4, 4, 4, 4, 4}, 0, {3, 3}},
        {2, 4, {4, 3, 4}, 0, {}},
        {2, 4, {104, 4, 4, 4}, 0, {3}},       // a leading rest starts no beam
        {2, 4, {4, 104, 4, 4}, 0, {4}},       // a rest between eighths is a member
        {2, 4, {5, 5, 5, 5, 5, 5, 5, 5}, 0, {4, 4}},  // sixteenths: quarter-long groups
    };
    Build(1, static_cast<LONG>(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den << " midi " << c.midi << " n " << c.codes.size());
        CQNMeas* m = Meas(0, cur);
        m->m_nNumerator = c.num;
        m->m_nDenominator = c.den;
        m->CalcWholeCount();
        SetMidiFileRead(c.midi);
        EnterRun(c.codes);
        SetMidiFileRead(0);
        EXPECT_EQ(BeamSizes(), c.beams);
        ++cur;
    }
}

TEST_F(NoteEntryTest, TripletThenPlainEighthsMakeTwoBeams) {
    Build(1, 1, 2, 4);
    CQNMeas* m = Meas(0, cur);
    const WORD triplet = (2 << 8) | 3;
    for (int i = 0; i < 3; ++i) ASSERT_NE(Enter(QNMSG_NOTE, static_cast<short>(i * 80 * 256 / m->WholeCount), -32, 4, 1, 0, triplet), nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_NE(Enter(QNMSG_NOTE, static_cast<short>((240 + i * 120) * 256 / m->WholeCount), -32, 4, 1, 0), nullptr);
    m->UpdateStartTime(1, 1, 0, 0);
    m->AutoBindByBeam(1, 1);
    EXPECT_EQ(BeamSizes(), (std::vector<int>{3, 2}));
}

TEST_F(NoteEntryTest, SplitAndDissolveBeams) {
    Build(1, 1, 4, 4);
    EnterRun({4, 4, 4, 4}, 0);
    CQNMeas* m = Meas(0, cur);
    ASSERT_NE(m->BindGroupByBeam(1, 0, 256, 0), nullptr);
    ASSERT_EQ(BeamSizes(), (std::vector<int>{4}));
    // Dissolving puts the members back in x order.
    m->DisAssembleBeam(static_cast<unsigned char>(1));
    auto notes = Kids(QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 4u);
    for (size_t i = 1; i < notes.size(); ++i) EXPECT_LT(notes[i - 1]->m_nX, notes[i]->m_nX);
    // A five-member beam split right after the fourth gives the fifth back alone.
    ASSERT_NE(Enter(QNMSG_NOTE, 128, -32, 4, 1), nullptr);
    CQNMsg* beam = m->BindGroupByBeam(1, 0, 256, 0);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->GetMsgNum(), 5);
    const short x4 = beam->GetMsg(3)->m_nX;
    const short i = ForEachMsgAt(m, [beam](CQNMsg* p, short) { return p == beam ? MsgWalk::Stop : MsgWalk::Next; });
    CQNMsg* rest = m->DisAssembleBeamRight(i, x4);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->m_byKind, QNMSG_NOTE);
    EXPECT_EQ(Kids(QNMSG_NOTE).size(), 4u);
    EXPECT_TRUE(Kids(QNMSG_BEAM).empty());
    ASSERT_EQ(m->AddMsg(rest, 1), 1);
}

TEST_F(NoteEntryTest, RestPlaces) {
    Build(1, 1);
    const short s = doc.m_nLineSpace;
    struct Case {
        BYTE dir;
        WORD code;
        short y;
        short want;
    };
    const Case cases[] = {
        {1, 3, -16, static_cast<short>(-5 * s)}, {2, 3, -16, static_cast<short>(2 * s)},
        {0, 5, -40, static_cast<short>(-s)},     {0, 7, -40, 0},
    };
    for (const Case& c : cases) {
        doc.m_CtrlTool.m_byNoteDirection[0] = c.dir;
        CQNMsg* r = AddSymbol(Meas(0, cur), QNMSG_REST, 40, c.y, c.code);
        r->UpdateRestPosY(1);
        EXPECT_EQ(r->m_nY, c.want) << int(c.dir) << " " << c.code;
    }
}

TEST_F(NoteEntryTest, BeamOnBeamedNoteMakesChordInsideBeam) {
    Build(1, 1);
    EnterRun({4, 4, 3, 2});
    ASSERT_EQ(BeamSizes(), (std::vector<int>{2}));
    ASSERT_NE(Enter(QNMSG_NOTE, 0, -48, 4, 1, 1), nullptr);
    CQNMsg* beam = Kids(QNMSG_BEAM)[0];
    EXPECT_EQ(beam->GetMsg(0)->m_byKind, QNMSG_CHORD);
    EXPECT_EQ(beam->GetMsg(0)->GetMsgNum(), 2);
    EXPECT_EQ(Enter(QNMSG_NOTE, 0, -48, 4, 1, 1), nullptr);
}

}  // namespace
