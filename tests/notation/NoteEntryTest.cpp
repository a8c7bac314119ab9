#include <iterator>
#include <vector>

#include "EditHooks.h"
#include "NoteEntry.h"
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
        return EnterIntoMeas(&system, Meas(0, cur), kind, x, y, code, fit, beam, ratio, voice);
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

TEST_F(NoteEntryTest, NoteOnRestOfFullVoiceIsRefusedAndTheRestStays) {
    Build(1, 1);
    EnterRun({3, 3, 3, 103}, 0);
    ASSERT_EQ(Kids(QNMSG_REST).size(), 1u);
    const short x = Kids(QNMSG_REST)[0]->m_nX;
    EXPECT_EQ(Enter(QNMSG_NOTE, x, -32, 3, 1), nullptr);
    EXPECT_EQ(Kids(QNMSG_REST).size(), 1u);
    EXPECT_EQ(Kids(QNMSG_NOTE).size(), 3u);
    // Without fit the note takes the rest's place.
    EXPECT_NE(Enter(QNMSG_NOTE, x, -32, 3, 0), nullptr);
    EXPECT_TRUE(Kids(QNMSG_REST).empty());
    EXPECT_EQ(Kids(QNMSG_NOTE).size(), 4u);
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

TEST_F(NoteEntryTest, RestPlacesOnTwoPositionStaff) {
    Build(1, 1);
    Staff(0)->m_byLineType = 3;
    const short s = doc.m_nLineSpace, h = static_cast<short>(s / 2);
    struct Case {
        WORD code;
        short y, want;
    };
    const Case cases[] = {{3, -8, 0}, {5, -8, h}, {4, -8, static_cast<short>(-h - s / 4)},
                          {3, -40, static_cast<short>(-3 * s - h)}, {1, -20, static_cast<short>(-s)}};
    for (const Case& c : cases) {
        CQNMsg* r = AddSymbol(Meas(0, cur), QNMSG_REST, 40, c.y, c.code);
        r->UpdateRestPosY(0);
        EXPECT_EQ(r->m_nY, c.want) << c.code << " at " << c.y;
    }
}

TEST_F(NoteEntryTest, LoneWholeRestSitsOneSpaceLeftOfTheMiddle) {
    Build(1, 2);
    CQNMeas* m = Meas(0, 1);
    m->m_nContentX = 0;
    m->m_nWidth = 512;
    CQNMsg* r = AddSymbol(m, QNMSG_REST, 40, -40, 1);
    r->UpdateRestPosY(1);
    EXPECT_EQ(m->MeasXToAbsX(r->m_nX), m->MeasXToAbsX(128) - doc.m_nLineSpace);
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

TEST_F(NoteEntryTest, StemsFollowTheNoteFarthestFromTheMiddle) {
    Build(1, 1);
    // A chord whose top note lies farther from the middle line than its bottom note
    // takes its stem down from the top, and the other way round.
    struct Case {
        short low, high;
        bool down;
    };
    const Case cases[] = {{-8, -72, true}, {24, -40, false}};
    short x = 0;
    for (const Case& c : cases) {
        ASSERT_NE(Enter(QNMSG_NOTE, x, c.low, 3), nullptr);
        ASSERT_NE(Enter(QNMSG_NOTE, x, c.high, 3), nullptr);
        CQNMsg* chord = FindMsg(Meas(0, cur), [x](CQNMsg* p) { return p->m_byKind == QNMSG_CHORD && p->m_nX == x; });
        ASSERT_NE(chord, nullptr);
        chord->UpdatePos(0);
        EXPECT_EQ(chord->m_lNoteHeight > 0, c.down) << c.low << "/" << c.high;
        EXPECT_EQ(chord->m_nY, c.down ? c.high : c.low);
        x = static_cast<short>(x + 64);
    }
    // Stems of notes far off the staff reach the middle line.
    CQNMsg* above = AddSymbol(Meas(0, cur), QNMSG_NOTE, 200, -100);
    above->CalcNoteHeight(0);
    EXPECT_EQ(above->m_lNoteHeight, 100 - 32);
    CQNMsg* below = AddSymbol(Meas(0, cur), QNMSG_NOTE, 220, 40);
    below->CalcNoteHeight(0);
    EXPECT_EQ(below->m_lNoteHeight, -(40 + 32));
    // A beam follows its member farthest from the middle line.
    CQNMsg* beam = below->CreateBeam();
    ASSERT_NE(beam, nullptr);
    CQNMeas* meas = Meas(0, cur);
    meas->RemoveAt(ForEachMsgAt(meas, [below](CQNMsg* p, short) { return p == below ? MsgWalk::Stop : MsgWalk::Next; }));
    ASSERT_EQ(Meas(0, cur)->AddMsg(beam, 1), 1);
    CQNMsg* near = NewSymbol(QNMSG_NOTE, 230, -24);
    near->m_wLengthCode = 4;
    ASSERT_GE(beam->AddMsg(near, 1, 0), 0);
    beam->BeamDirection(0, 1, 1, 0);
    EXPECT_EQ(beam->m_lNoteHeight, -21);  // the low note far below pulls the stems up
    EXPECT_LT(near->m_lNoteHeight, 0);
}

TEST_F(NoteEntryTest, AccidentalSymbolAndNeighbours) {
    Build(1, 1);
    CQNMsg* n = Enter(QNMSG_NOTE, 0, -32, 3);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->SetSymbol(1, 2, 5), 1);
    EXPECT_EQ(n->m_byAccidental, 1);
    EXPECT_NE(n->m_wFlags & QNFLAG_FORCED_ACCIDENTAL, 0);
    EXPECT_EQ(n->m_nAcciGap, 5);
    EXPECT_EQ(n->SetSymbol(1, 0, 0), 1);  // the same again removes it
    EXPECT_EQ(n->m_byAccidental, 0);
    EXPECT_EQ(n->m_wFlags & QNFLAG_FORCED_ACCIDENTAL, 0);
    CQNMsg rest;
    rest.m_byKind = QNMSG_REST;
    EXPECT_EQ(rest.SetSymbol(1, 0, 0), 0);

    ASSERT_NE(Enter(QNMSG_REST, 64, -32, 3), nullptr);
    CQNMsg* top = Enter(QNMSG_NOTE, 128, -48, 3);
    ASSERT_NE(Enter(QNMSG_NOTE, 128, -40, 3), nullptr);
    ASSERT_NE(top, nullptr);
    CQNMeas* m = Meas(0, cur);
    EXPECT_EQ(m->GetNearestRightOfX(1, 1, 1, 1), top);  // the rest is passed over; a chord gives its top
    EXPECT_EQ(m->GetNearestRightOfX(1, 1, 0, 1)->m_byKind, QNMSG_REST);
    EXPECT_EQ(m->GetNearestLeftOfX(1, 128, 1, 1), n);
    EXPECT_EQ(m->GetNearestLeftOfX(1, 255, 1, 1), top);
    EXPECT_EQ(m->GetNearestRightOfX(2, 0, 0, 1), nullptr);
}

TEST_F(NoteEntryTest, ImportInsertionContinuesTheOpenBeam) {
    Build(1, 1);
    CQNMeas* m = Meas(0, cur);
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = 4;
    proto.m_nY = -32;
    proto.m_nX = 0;
    CQNMsg* a = m->InsertNoteMsg(proto, 0, 0);
    ASSERT_NE(a, nullptr);
    proto.m_nX = 64;
    ASSERT_NE(m->InsertNoteMsg(proto, 0, 0), nullptr);
    CQNMsg* beam = m->BindGroupByBeam(1, 0, 64, 0);
    ASSERT_NE(beam, nullptr);
    doc.m_pPointedBeam = beam;
    doc.m_pPointedChord = nullptr;
    proto.m_nX = 128;
    ASSERT_NE(m->InsertNoteMsg(proto, 0, 0), nullptr);
    EXPECT_EQ(beam->GetMsgNum(), 3);
    EXPECT_EQ(doc.m_pPointedBeam, beam);  // given back as it was
    // Another pitch on a member's place joins it as a chord, reported to the importer.
    proto.m_nX = 0;
    proto.m_nY = -40;
    ASSERT_NE(m->InsertNoteMsg(proto, 0, 0), nullptr);
    ASSERT_NE(g_pImportJoinedChord, nullptr);
    EXPECT_EQ(g_pImportJoinedChord->GetMsgNum(), 2);
    EXPECT_EQ(doc.m_pPointedChord, nullptr);
}

TEST_F(NoteEntryTest, MakeChordKeepsOneOfSamePitch) {
    Build(1, 1);
    AddSymbol(Meas(0, cur), QNMSG_NOTE, 10, -32);
    AddSymbol(Meas(0, cur), QNMSG_NOTE, 12, -32);
    AddSymbol(Meas(0, cur), QNMSG_NOTE, 12, -48);
    const size_t live = CQNMsg::LiveCount();
    Meas(0, cur)->MakeChord(1, 0, 20);
    auto chords = Kids(QNMSG_CHORD);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0]->GetMsgNum(), 2);
    EXPECT_EQ(CQNMsg::LiveCount(), live);  // one note gone, one chord made
}

// Notes ahead of a multi-measure rest in their measure: once they leave the measure's
// list the rest comes first, yet the chord that stands in for them is listed; the
// notes are not given back piled on the chord's place.
TEST_F(NoteEntryTest, MakeChordBeforeAMultiMeasureRest) {
    Build(1, 1);
    CQNMeas* m = Meas(0, cur);
    AddSymbol(m, QNMSG_NOTE, 10, -32);
    AddSymbol(m, QNMSG_NOTE, 60, -40);
    AddSymbol(m, QNMSG_LONGREST, 100)->m_nValue = 4;
    m->MakeChord(1, 0, 80);
    auto chords = Kids(QNMSG_CHORD);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0]->GetMsgNum(), 2);
    EXPECT_TRUE(Kids(QNMSG_NOTE).empty());
    EXPECT_EQ(Kids(QNMSG_LONGREST).size(), 1u);
}

// Notes and rests in the measure, counted inside chords and beams too.
size_t RhythmicCount(CQNObject* holder) {
    size_t n = 0;
    ForEachMsg(holder, [&n](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_REST) ++n;
        else if (p->m_byKind == QNMSG_CHORD || p->m_byKind == QNMSG_BEAM) n += RhythmicCount(p);
    });
    return n;
}

// The first beam of a measure.
CQNMsg* BeamOf(CQNMeas* m) {
    return FindMsg(m, [](CQNMsg* p) { return p->m_byKind == QNMSG_BEAM; });
}

// A chord or beam taken apart, or a beam giving up its edge rests, in a measure whose
// list is full keeps what the measure cannot list, instead of deleting or dropping those
// notes and rests. A note added on a beamed note while memory runs out leaves the beam
// as it was.
TEST_F(NoteEntryTest, TakingApartInAFullMeasureLosesNoNote) {
    struct Case {
        const char* name;
        size_t left;  // notes and rests the measure holds afterwards
        void (*act)(CQNMeas*);
    };
    const Case cases[] = {
        {"beams of the voice", 4, [](CQNMeas* m) { m->DisAssembleBeam(static_cast<unsigned char>(1)); }},
        {"beams over a range", 4, [](CQNMeas* m) { m->DisAssembleBeam(1, 0, 256, 0); }},
        {"beam split at the right", 4, [](CQNMeas* m) { m->DisAssembleBeam(1, 0, 50, 0); }},
        {"chords of the voice", 4, [](CQNMeas* m) { m->DisAssembleChord(static_cast<unsigned char>(1)); }},
        {"tidying the beam", 4, [](CQNMeas* m) {
             ForEachMsg(m, [](CQNMsg* p) {
                 if (p->m_byKind == QNMSG_BEAM) p->BeamOrder();
             });
         }},
        {"handing back leading rests", 4, [](CQNMeas* m) { m->UpdateChord(); }},
        // A cut that takes nothing still tidies the beams of the voice.
        {"a cut of an empty area", 4, [](CQNMeas* m) {
             CQNMeas target;
             target.Initialize(m->m_pSystem, QNOBJ_MEAS);
             target.m_pParent = m->m_pParent;
             EXPECT_EQ(m->CopyToSelRect(&target, 1, CRect(0, 0, 0, 0), 0, 1), 1);
             target.RemoveAllMsg();
             m->m_pSystem->m_pDoc->ResetBackup();  // the backup names this fixture's measures
         }},
        {"deleting a beamed note", 3, [](CQNMeas* m) {
             CQNMsg* beam = BeamOf(m);
             CQNDoc* doc = m->m_pSystem->m_pDoc;
             doc->m_pPointedBeam = beam;
             EXPECT_EQ(doc->DeleteMsg(beam->GetMsg(1), 0), 1);
         }},
        // Each checked allocation in turn fails; a chord made is taken apart again, so
        // that the next one is tried on the same beam. The measure has room: only the
        // beam's and the chord's lists are at stake.
        {"a note added on a beamed note", 4, [](CQNMeas* m) {
             for (int i = 0; i < 2; ++i) m->RemoveMsgAt(static_cast<short>(m->GetMsgNum() - 1));
             CQNMsg* beam = BeamOf(m);
             CQNMsg* hit = beam->GetMsg(1);
             // Timed, so that the rest before it ends before the note is entered.
             ForEachMsg(beam, [](CQNMsg* p) { p->CalcPlayTime(); });
             CQNDoc* doc = m->m_pSystem->m_pDoc;
             int failures = 0;
             for (long k = 0;; ++k) {
                 ASSERT_LT(k, 100);
                 CQNMsg* note = NewSymbol(QNMSG_NOTE, hit->m_nX, -40);
                 note->m_wLengthCode = 4;
                 alloc_hook::FailOneChecked(k);
                 const short r = beam->AddMsgToBeam(note);
                 alloc_hook::Disarm();
                 const bool tried = alloc_hook::Refused() > 0;
                 if (r >= 0) {
                     EXPECT_EQ(RhythmicCount(m), 5u) << "allocation " << k;
                     doc->m_pPointedBeam = beam;
                     doc->m_pPointedChord = FindMsg(beam, [](CQNMsg* p) { return p->m_byKind == QNMSG_CHORD; });
                     ASSERT_NE(doc->m_pPointedChord, nullptr) << "allocation " << k;
                     EXPECT_EQ(doc->DeleteMsg(note, 0), 1);
                 } else {
                     EXPECT_EQ(r, -1) << "allocation " << k;
                     EXPECT_TRUE(tried) << "allocation " << k;
                     ++failures;
                     delete note;
                 }
                 EXPECT_EQ(RhythmicCount(m), 4u) << "allocation " << k;
                 EXPECT_NE(FindMsg(beam, [hit](CQNMsg* p) { return p == hit; }), nullptr) << "allocation " << k;
                 if (!tried) break;
             }
             EXPECT_GT(failures, 0);
         }},
    };
    Build(1, static_cast<LONG>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        CQNMeas* m = Meas(0, static_cast<LONG>(i));
        const bool bChord = c.name[0] == 'c';
        CQNMsg* box = AddSymbol(m, bChord ? QNMSG_CHORD : QNMSG_BEAM, 20, 0, 4);
        // A beam with rests at both ends, or a chord of four notes.
        for (short i = 0; i < 4; ++i) {
            const bool bRest = !bChord && (i == 0 || i == 3);
            AddSymbol(box, bRest ? QNMSG_REST : QNMSG_NOTE, bChord ? 20 : static_cast<short>(20 + 40 * i),
                      static_cast<short>(-10 - 4 * i), 4);
        }
        box->m_nCx = bChord ? 20 : 140;
        while (m->GetMsgNum() < kMaxMsgEntries) AddSymbol(m, QNMSG_DYNAMIC, 250);
        c.act(m);
        EXPECT_EQ(RhythmicCount(m), c.left);
        EXPECT_LE(m->GetMsgNum(), kMaxMsgEntries);
    }
}

// MakeChord drops a second note of the same pitch, but a note the chord could not list
// (memory ran out, at one allocation or for good) stays in the measure.
TEST_F(NoteEntryTest, MakeChordShortOfMemoryKeepsEveryNote) {
    Build(1, 1);
    CQNMeas* m = Meas(0, cur);
    for (bool bForGood : {false, true}) {
        SCOPED_TRACE(bForGood ? "memory gone for good" : "one allocation refused");
        int failures = 0;
        for (long k = 0;; ++k) {
            ASSERT_LT(k, 100);
            while (m->GetMsgNum() > 0) m->RemoveMsgAt(0);
            for (short y : {-32, -40, -48}) AddSymbol(m, QNMSG_NOTE, 10, y);
            if (bForGood)
                alloc_hook::FailCheckedAfter(k);
            else
                alloc_hook::FailOneChecked(k);
            m->MakeChord(1, 0, 20);
            alloc_hook::Disarm();
            const bool tried = alloc_hook::Refused() > 0;
            failures += tried;
            EXPECT_EQ(RhythmicCount(m), 3u) << "allocation " << k;
            if (!tried) break;
        }
        EXPECT_GT(failures, 0);
    }
}

// Beaming a range short of memory: a note the beam could not take, or a beam the measure
// could not list, stays in the measure; every entered note is kept.
TEST_F(NoteEntryTest, BeamingShortOfMemoryKeepsEveryNote) {
    struct Case {
        const char* name;
        bool bHalves;   // the eighths come as two beams of two, to be joined into one
        bool bForGood;  // every allocation from the refused one on fails too
    };
    const Case cases[] = {{"plain eighths", false, false},
                          {"two beams joined", true, false},
                          {"plain eighths, memory gone for good", false, true},
                          {"two beams joined, memory gone for good", true, true}};
    Build(1, 1);
    CQNMeas* m = Meas(0, cur);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int failures = 0;
        for (long k = 0;; ++k) {
            ASSERT_LT(k, 200);
            while (m->GetMsgNum() > 0) m->RemoveMsgAt(0);
            EnterRun({4, 4, 4, 4}, 0);
            if (c.bHalves) {
                ASSERT_NE(m->BindGroupByBeam(1, 0, 40, 0), nullptr);
                ASSERT_NE(m->BindGroupByBeam(1, 60, 256, 0), nullptr);
            }
            if (c.bForGood)
                alloc_hook::FailCheckedAfter(k);
            else
                alloc_hook::FailOneChecked(k);
            m->BindByBeam(1, static_cast<short>(0), static_cast<short>(480), 0);
            alloc_hook::Disarm();
            const bool tried = alloc_hook::Refused() > 0;
            failures += tried;
            EXPECT_EQ(RhythmicCount(m), 4u) << "allocation " << k;
            if (!tried) break;
        }
        EXPECT_GT(failures, 0);
    }
}

TEST_F(NoteEntryTest, EdgeRestsLeaveARangeBeam) {
    Build(1, 1, 2, 4);
    EnterRun({104, 4, 105, 4, 105}, 0);
    CQNMsg* beam = Meas(0, cur)->BindGroupByBeam(1, 0, 256, 0);
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->GetMsgNum(), 3);
    EXPECT_EQ(beam->GetMsg(1)->m_byKind, QNMSG_REST);  // the sixteenth rest inside
    EXPECT_EQ(Kids(QNMSG_REST).size(), 2u);
}

TEST_F(NoteEntryTest, FreeingTheMiddleOfABeamLeavesTwoBeams) {
    Build(1, 1, 2, 4);
    EnterRun({5, 5, 5, 5, 5, 5, 5, 5}, 0);
    CQNMeas* m = Meas(0, cur);
    ASSERT_NE(m->BindGroupByBeam(1, 0, 256, 0), nullptr);
    ASSERT_EQ(BeamSizes(), (std::vector<int>{8}));
    auto members = Kids(QNMSG_BEAM)[0];
    const short x3 = members->GetMsg(3)->m_nX;
    const short x4 = members->GetMsg(4)->m_nX;
    EXPECT_EQ(m->DisAssembleBeam(1, x3, x4, 1), 1);
    EXPECT_EQ(BeamSizes(), (std::vector<int>{3, 3}));
    EXPECT_EQ(Kids(QNMSG_NOTE).size(), 2u);
    EXPECT_EQ(m->DisAssembleBeam(2, 0, 256, 1), 0);  // nothing in another voice
}

}  // namespace

// Each note entered where the previous one ends, as a caret advances: in 4/4 a 32nd is
// 8/256 of the measure, no more than the entry tolerance of a line spacing, yet the next
// 32nd must follow it rather than join it as a chord (which would push the sixteenths
// across the beat and leave the first one flagged on its own).
TEST_F(NoteEntryTest, ShortNotesEnteredAtTheCaretFollowEachOther) {
    Build(1, 1);
    doc.m_nLineSpace = 8;
    CQNMeas* m = Meas(0, cur);
    int t = 0;
    auto enter = [&](WORD code, int ticks, short step) {
        ASSERT_NE(Enter(QNMSG_NOTE, static_cast<short>(t * 256 / m->WholeCount), static_cast<short>(-4 * step), code, 1, 1), nullptr);
        t += ticks;
    };
    for (int k = 0; k < 8; ++k) enter(6, 30, static_cast<short>(6 + k % 4));
    for (int k = 0; k < 4; ++k) enter(5, 60, static_cast<short>(11 - k));
    EXPECT_TRUE(Kids(QNMSG_CHORD).empty());
    EXPECT_EQ(BeamSizes(), (std::vector<int>{8, 4}));
    const auto beams = Kids(QNMSG_BEAM);
    ASSERT_EQ(beams.size(), 2u);
    EXPECT_EQ(beams[1]->GetMsg(0)->GetStartTime(), 240);
    // A second pitch a little right of a note's head still makes a chord with it.
    const short x = beams[1]->GetMsg(0)->m_nX;
    ASSERT_NE(Enter(QNMSG_NOTE, static_cast<short>(x + 4), -20, 5, 1, 1), nullptr);
    EXPECT_EQ(Kids(QNMSG_CHORD).size(), 0u);  // the chord stands inside the beam
    EXPECT_EQ(beams[1]->GetMsg(0)->m_byKind, QNMSG_CHORD);
}

// A damaged score (a note whose stored play time is negative) must not make the beaming
// call itself over and over, and must lose no note.
TEST_F(NoteEntryTest, ANegativePlayTimeEndsTheBeamingAndKeepsEveryNote) {
    Build(1, 1);
    EnterRun({4, 4, 4, 4}, 0);
    auto notes = Kids(QNMSG_NOTE);
    ASSERT_EQ(notes.size(), 4u);
    // An eighth, then a quarter whose time takes the eighth's back: the rest of the
    // range would start where this one did.
    notes[1]->m_wLengthCode = 3;
    notes[1]->m_nPlayTime = -120;
    CQNMeas* m = Meas(0, cur);
    m->BindByBeam(1, static_cast<short>(0), static_cast<short>(480), 0);
    size_t n = 0;
    ForEachMsg(m, [&](CQNMsg* p) {
        if (p->m_byKind == QNMSG_NOTE) ++n;
        if (p->m_byKind == QNMSG_BEAM) n += static_cast<size_t>(p->GetMsgNum());
    });
    EXPECT_EQ(n, 4u);
}
