#include <cstring>
#include <vector>

#include "ScoreFixture.h"
#include "model/Switches.h"
#include "notation/TimeModel.h"

namespace {

using TimeModelTest = ScoreTest;

// Play time of a note of a length code, dots and tuplet ratio (high byte n, low
// byte m): the stored ticks, or the exact value.
void Prepare(CQNMsg& note, WORD code, BYTE dots, BYTE n, BYTE m) {
    note.m_byKind = QNMSG_NOTE;
    note.m_wLengthCode = code;
    note.m_byDots = dots;
    note.m_nValue = static_cast<short>((n << 8) | m);
}
short Ticks(WORD code, BYTE dots = 0, BYTE n = 0, BYTE m = 0) {
    CQNMsg note;
    Prepare(note, code, dots, n, m);
    note.CalcPlayTime();
    return note.GetPlayTime();
}
double Exact(WORD code, BYTE dots = 0, BYTE n = 0, BYTE m = 0) {
    CQNMsg note;
    Prepare(note, code, dots, n, m);
    return note.GetPlayTimeDouble();
}

TEST_F(TimeModelTest, LengthCodesWithDots) {
    const short ticks[9][3] = {{1920, 2880, 3360}, {960, 1440, 1680}, {480, 720, 840}, {240, 360, 420}, {120, 180, 210},
                               {60, 90, 105},      {30, 45, 52},      {15, 22, 25},    {7, 10, 11}};
    for (WORD code = 0; code <= 8; ++code)
        for (BYTE dots = 0; dots <= 2; ++dots)
            EXPECT_EQ(Ticks(code, dots), ticks[code][dots]) << code << "/" << int(dots);
    EXPECT_EQ(Ticks(3, 3), 240);  // any other dot count leaves the nominal value
    EXPECT_DOUBLE_EQ(Exact(8), 7.5);
    EXPECT_DOUBLE_EQ(Exact(7, 1), 22.0);
}

TEST_F(TimeModelTest, CodesPastA128thLastNoTicksAndNeverShiftTooFar) {
    for (WORD code : {WORD{9}, WORD{31}, WORD{32}, WORD{200}, WORD{0xFFFF}}) {
        EXPECT_EQ(Ticks(code), 0) << code;
        EXPECT_EQ(Ticks(code, 2), 0) << code;
        EXPECT_DOUBLE_EQ(Exact(code), 0.0) << code;
    }
}

TEST_F(TimeModelTest, TupletRatios) {
    struct Case {
        WORD code;
        BYTE n;
        BYTE m;
        short ticks;
    };
    for (const Case c : {Case{3, 1, 2, 180}, Case{3, 0, 3, 240}, Case{3, 3, 0, 240}, Case{4, 2, 3, 80},
                         Case{5, 4, 7, 34}, Case{4, 3, 2, 180}}) {
        EXPECT_EQ(Ticks(c.code, 0, c.n, c.m), c.ticks) << c.code << " " << int(c.n) << ":" << int(c.m);
    }
    EXPECT_NEAR(Exact(4, 0, 4, 7), 480.0 / 7.0, 1e-9);
}

TEST_F(TimeModelTest, GraceNotesTakeNoTimeAndBeamsSumTheirMembers) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* beam = AddSymbol(m, QNMSG_BEAM, 0);
    auto member = [&](short x, WORD code, bool grace) {
        CQNMsg* n = NewSymbol(QNMSG_NOTE, x);
        n->m_wLengthCode = code;
        if (grace) n->m_wFlags |= QNFLAG_GRACE;
        EXPECT_EQ(beam->CQNObject::AddMsg(n, 1, 0), 1);
        return n;
    };
    CQNMsg* a = member(0, 4, false);
    CQNMsg* g = member(10, 5, true);
    CQNMsg* b = member(20, 4, false);
    beam->CalcPlayTime();
    EXPECT_EQ(beam->m_nPlayTime, 240);
    EXPECT_EQ(g->m_nPlayTime, 60);  // kept, but reported as 0
    EXPECT_EQ(g->GetPlayTime(), 0);
    EXPECT_DOUBLE_EQ(g->GetPlayTimeDouble(), 0.0);

    beam->UpdateStartTime(0, 0, 0);
    EXPECT_EQ(a->m_nStartTime, 0);
    EXPECT_EQ(g->m_nStartTime, 120);  // with the next regular member
    EXPECT_EQ(b->m_nStartTime, 120);
    EXPECT_EQ(beam->GetStartTime(), 0);
    EXPECT_EQ(beam->GetPlayTime(), 240);

    CQNMsg text;
    text.m_byKind = QNMSG_RICHTEXT;
    EXPECT_EQ(text.GetStartTime(), 32767);
    CQNMsg copy(beam);
    EXPECT_EQ(copy.m_nPlayTime, 240);
}

TEST_F(TimeModelTest, MeasureLengthsAndBeatGroups) {
    struct Case {
        short num;
        short den;
        BYTE kind;
        const char* text;
        short whole;
        std::vector<WORD> groups;
    };
    const Case cases[] = {
        {4, 4, 0, "", 960, {480, 480}},
        {3, 4, 0, "", 720, {240, 240, 240}},
        {2, 4, 0, "", 480, {240, 240}},
        {6, 8, 0, "", 720, {360, 360}},
        {12, 8, 0, "", 1440, {360, 360, 360, 360}},
        {5, 8, 0, "", 600, {360}},
        {2, 2, 0, "", 960, {480, 480}},
        {3, 128, 0, "", 22, {22}},
        {7, 8, 3, "2+2+3", 840, {240, 240, 360}},
        {-1, 8, 3, "3+2+2", 840, {360, 240, 240}},
        {-1, 4, 3, " +3+ 2", 1200, {720, 480}},
    };
    for (const Case& c : cases) {
        CQNMeas m;
        m.m_nNumerator = c.num;
        m.m_nDenominator = c.den;
        m.m_byTimeSigKind = c.kind;
        std::strcpy(m.TimeSigText, c.text);
        m.Initialize(&system, QNOBJ_MEAS);
        EXPECT_EQ(m.WholeCount, c.whole) << c.num << "/" << c.den << " " << c.text;
        std::vector<WORD> groups;
        for (int i = 0; i < m.BeamGroupUnits.GetSize(); ++i) groups.push_back(m.BeamGroupUnits.GetAt(i));
        EXPECT_EQ(groups, c.groups) << c.num << "/" << c.den << " " << c.text;
    }
}

TEST_F(TimeModelTest, SignaturesThatCannotBeTimedAreRefused) {
    struct Case {
        short num;
        short den;
        bool valid;
    };
    for (const Case c : {Case{4, 4, true}, Case{34, 1, true}, Case{35, 1, false}, Case{99, 2, false},
                         Case{0, 4, false}, Case{4, 0, false}, Case{-3, 4, false}, Case{4, -4, false},
                         Case{32767, 32767, true}}) {
        EXPECT_EQ(IsValidTimeSignature(c.num, c.den), c.valid) << c.num << "/" << c.den;
        CQNMeas m;
        m.m_nNumerator = c.num;
        m.m_nDenominator = c.den;
        m.Initialize(&system, QNOBJ_MEAS);
        if (!c.valid) {
            EXPECT_EQ(m.WholeCount, 1920);  // left as it was
            EXPECT_EQ(m.BeamGroupUnits.GetSize(), 0);
            EXPECT_EQ(m.GetPakTime(c.den, c.num), 0);
        }
    }
    EXPECT_EQ(system.Create(1, 2, 1, 99, 2), 0);
    EXPECT_EQ(system.GetStaffNum(), 0);

    CQNMeas text;  // a text form summing to a numerator that cannot be timed
    text.m_byTimeSigKind = 3;
    text.m_nNumerator = -1;
    text.m_nDenominator = 1;
    std::strcpy(text.TimeSigText, "30000+30000");
    text.Initialize(&system, QNOBJ_MEAS);
    EXPECT_EQ(text.WholeCount, 1920);
    EXPECT_EQ(text.GetPakTime(8, 6), 720);
}

TEST_F(TimeModelTest, TimeSignatureTextTerms) {
    CString text(" +3+2 +x+99999");
    EXPECT_EQ(CQNMeas::StringToI(&text), 3);
    EXPECT_STREQ(text, "+2 +x+99999");
    EXPECT_EQ(CQNMeas::StringToI(&text), 2);
    EXPECT_EQ(CQNMeas::StringToI(&text), 0);      // no digits
    EXPECT_EQ(CQNMeas::StringToI(&text), 32767);  // capped, never overflowing
    EXPECT_TRUE(text.IsEmpty());
    CString sum("2+2+3");
    EXPECT_EQ(CQNMeas::GetStringValue(&sum), 7);
    CString blanks(" + +");
    EXPECT_EQ(CQNMeas::GetStringValue(&blanks), 0);
    EXPECT_TRUE(blanks.IsEmpty());
}

TEST_F(TimeModelTest, StartTimesAreExactSumsRoundedUp) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    std::vector<CQNMsg*> notes;
    for (short i = 0; i < 7; ++i) {
        CQNMsg* n = AddSymbol(m, QNMSG_NOTE, static_cast<short>(10 * i), 0, 5);
        n->m_nValue = (4 << 8) | 7;
        notes.push_back(n);
    }
    CQNMsg* other = AddSymbol(m, QNMSG_NOTE, 5, 0, 4, 2);
    m->UpdateStartTime(1, 0, 0, 0);
    const short expected[] = {0, 35, 69, 103, 138, 172, 206};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(notes[i]->m_nStartTime, expected[i]) << i;
        EXPECT_EQ(notes[i]->m_nSecondTime, expected[i]) << i;
    }
    other->m_nStartTime = 99;  // voice 2 was not asked for
    m->UpdateStartTime(0, 0, 0, 0);
    EXPECT_EQ(other->m_nStartTime, 0);  // voice 0 re-times all voices
}

TEST_F(TimeModelTest, GraceNotesAndMidiEventsTakeTheirStartFromX) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* first = AddSymbol(m, QNMSG_NOTE, 0, 0, 3);
    CQNMsg* grace = AddSymbol(m, QNMSG_NOTE, 64, 0, 5);
    grace->m_wFlags |= QNFLAG_GRACE;
    CQNMsg* second = AddSymbol(m, QNMSG_NOTE, 128, 0, 3);
    CQNMsg* event = AddSymbol(m, QNMSG_MIDIEVENT, 192, 0, 0, 4);
    m->UpdateStartTime(1, 0, 0, 0);
    EXPECT_EQ(first->m_nStartTime, 0);
    EXPECT_EQ(grace->m_nStartTime, 240);
    EXPECT_EQ(second->m_nStartTime, 240);
    EXPECT_EQ(event->m_nStartTime, 720);

    CQNMsg* far = AddSymbol(m, QNMSG_NOTE, 256, 0, 3);
    far->SetStartTimeByXPos();
    EXPECT_EQ(far->m_nStartTime, 960);
    far->m_nX = -10;
    far->SetStartTimeByXPos();
    EXPECT_EQ(far->m_nStartTime, 0);
}

TEST_F(TimeModelTest, MidiFileModeKeepsThePerformedStart) {
    Build(1, 1);
    CQNMsg* note = AddSymbol(Meas(0, 0), QNMSG_NOTE, 0, 0, 3);
    BYTE data[MidiNoteData::kSize];
    MidiNoteData{}.ToBytes(data);
    EXPECT_GT(note->SetHead(MidiNoteData::kSize, data), 0);
    note->m_nSecondTime = 50;
    ASSERT_EQ(SetMidiFileRead(1), 1);
    note->UpdateStartTime(40, GetMidiFileRead(), 1);
    EXPECT_EQ(MidiNoteData::FromBytes(note->m_pHead).lOffset, 10);
    EXPECT_EQ(note->m_nSecondTime, 40);
    note->m_nSecondTime = 77;
    note->UpdateStartTime(30, 1, 0);  // without keep-offset the second time stays
    EXPECT_EQ(note->m_nSecondTime, 77);
    EXPECT_EQ(note->m_nStartTime, 30);
    EXPECT_EQ(SetMidiFileRead(0), 0);
}

TEST_F(TimeModelTest, PlayTimeUpdateKeepsTheMidiDurationInProportion) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* note = AddSymbol(m, QNMSG_NOTE, 0, 0, 3);
    note->CalcPlayTime();
    MidiNoteData d;
    d.dwDuration = 192;  // 80 % of a quarter
    BYTE data[MidiNoteData::kSize];
    d.ToBytes(data);
    EXPECT_GT(note->SetHead(MidiNoteData::kSize, data), 0);
    note->m_wLengthCode = 2;
    m->UpdateMsgTime(0);
    EXPECT_EQ(note->m_nPlayTime, 480);
    EXPECT_EQ(MidiNoteData::FromBytes(note->m_pHead).dwDuration, 384u);

    note->m_nPlayTime = 0;  // no old play time: no proportion, the duration stays
    note->SetPlayTime();
    EXPECT_EQ(note->m_nPlayTime, 480);
    EXPECT_EQ(MidiNoteData::FromBytes(note->m_pHead).dwDuration, 384u);

    CQNMsg* rest = AddSymbol(m, QNMSG_REST, 100, 0, 3);
    rest->m_nPlayTime = 5;
    m->UpdateMsgTime(0);  // not a note, chord or beam
    EXPECT_EQ(rest->m_nPlayTime, 5);
    m->UpdatePlayTime(0);
    EXPECT_EQ(rest->m_nPlayTime, 240);
}

TEST_F(TimeModelTest, IndexQueries) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    EXPECT_EQ(m->GetSortedIndex(nullptr), 0);
    AddSymbol(m, QNMSG_NOTE, 10);
    AddSymbol(m, QNMSG_NOTE, 50, -8);
    AddSymbol(m, QNMSG_REST, 90);
    CQNMsg probe;
    probe.m_byKind = QNMSG_NOTE;
    probe.m_byVoice = 1;
    probe.m_nX = 50;
    EXPECT_EQ(m->GetSortedIndex(&probe), 1);
    probe.m_nX = 200;
    EXPECT_EQ(m->GetSortedIndex(&probe), 3);

    probe.m_nX = 40;
    EXPECT_EQ(m->GetLeftNoteIndex(2, &probe), 1);   // the note at 50 lies right of it
    EXPECT_EQ(m->GetLeftNoteIndex(3, &probe), -1);  // a rest ends the scan
    EXPECT_EQ(m->GetLeftNoteIndex(0, &probe), -1);
    probe.m_nX = 60;
    EXPECT_EQ(m->GetLeftNoteIndex(2, &probe), -1);
    probe.m_byVoice = 2;
    EXPECT_EQ(m->GetLeftNoteIndex(3, &probe), -1);
}

}  // namespace
