#include <cstring>

#include "File.h"
#include "ScoreFixture.h"
#include "model/ByteOrder.h"
#include "model/QNCtrlPoint.h"

namespace {

using MeasureTest = ScoreTest;

TEST_F(MeasureTest, XConversionRoundsThroughMulDiv) {
    CQNMeas m;
    m.m_nContentX = 30;
    m.m_nWidth = 200;
    // 1 -> 0.78 rounds to 1 (+30); 31 -> 1.28 rounds to 1.
    EXPECT_EQ(m.MeasXToAbsX(128), 130);
    EXPECT_EQ(m.MeasXToAbsX(1), 31);
    EXPECT_EQ(m.MeasXToAbsX(-10), 22);  // -7.8 rounds away from zero to -8
    EXPECT_EQ(m.AbsXToMeasX(130), 128);
    EXPECT_EQ(m.AbsXToMeasX(31), 1);

    m.m_nWidth = 0;
    EXPECT_EQ(m.AbsXToMeasX(130), -1);
    EXPECT_EQ(m.MeasXToAbsX(128), 30);
}

TEST_F(MeasureTest, LengthIsAPlaceholderUntilInitialised) {
    CQNMeas m;
    EXPECT_EQ(m.WholeCount, 1920);
    EXPECT_EQ(m.m_byViewAttr, 0x0F);
    EXPECT_EQ(m.m_nTempo, -1);
    for (short y : m.m_nLyricY) EXPECT_EQ(y, kLyricYUnset);
    m.Initialize(&system, QNOBJ_MEAS);
    EXPECT_EQ(m.WholeCount, 960);
    EXPECT_EQ(m.m_byObjectType, QNOBJ_MEAS);
}

TEST_F(MeasureTest, PositionCorrectionKeepsHeadAreaSymbolsInPlace) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_nContentX = 30;
    m->m_nWidth = 200;
    CQNMsg* text = AddSymbol(m, QNMSG_RICHTEXT, -10);
    CQNMsg* textAtStart = AddSymbol(m, QNMSG_RICHTEXT, 0);
    CQNMsg* note = AddSymbol(m, QNMSG_NOTE, -10);
    const short before = m->MeasXToAbsX(text->m_nX);

    m->MsgPosCorrect(30, 200);  // same geometry: nothing
    EXPECT_EQ(text->m_nX, -10);

    m->MsgPosCorrect(40, 100);
    m->m_nContentX = 40;
    m->m_nWidth = 100;
    EXPECT_EQ(m->MeasXToAbsX(text->m_nX), before);
    EXPECT_EQ(textAtStart->m_nX, 0);
    EXPECT_EQ(note->m_nX, -10);  // rhythmic symbols move with the content

    m->m_nWidth = 0;  // a measure without width corrects nothing
    m->MsgPosCorrect(10, 300);
    EXPECT_EQ(m->MeasXToAbsX(text->m_nX), 40);
}

TEST_F(MeasureTest, FreeSlurKeepsItsEndAndAZeroWidthSlurKeepsItsPeak) {
    Build(1, 1);
    CQNMeas* m = Meas(0, 0);
    m->m_nContentX = 0;
    m->m_nWidth = 256;
    CQNMsg* slur = AddSymbol(m, QNMSG_FREESLUR, 64);
    slur->m_nCx = 100;
    slur->m_nValue = 50;
    CQNMsg* flat = AddSymbol(m, QNMSG_FREESLUR, 10);
    flat->m_nValue = 7;
    m->MsgPosCorrect(0, 512);
    EXPECT_EQ(slur->m_nX, 64);
    EXPECT_EQ(slur->m_nCx, 200);  // the end stays at 1/256 of the content
    EXPECT_EQ(slur->m_nValue, 100);
    EXPECT_EQ(flat->m_nValue, 7);

    // A measure squeezed to a pixel: its end, carried over, would be 216 times as far and
    // wrap round 16 bits. It stays as it is.
    m->m_nContentX = 92;
    m->m_nWidth = 1;
    slur->m_nCx = 516;
    m->MsgPosCorrect(92, 216);
    EXPECT_EQ(slur->m_nCx, 516);

    // Out of such a measure and back into it every symbol keeps its place, one before the
    // content too: an undo past the squeeze gives them back as they were.
    CQNMsg* tempo = AddSymbol(m, QNMSG_METRONOME, -188);
    slur->m_nX = -222;
    m->m_nWidth = 46;
    m->m_nContentX = 14;
    m->MsgPosCorrect(14, 1);
    m->m_nWidth = 1;
    m->MsgPosCorrect(14, 46);
    EXPECT_EQ(slur->m_nX, -222);
    EXPECT_EQ(slur->m_nCx, 516);
    EXPECT_EQ(tempo->m_nX, -188);
}

TEST_F(MeasureTest, AddingChildren) {
    Build(1, 2);
    CQNMeas* m = Meas(0, 0);
    CQNMsg* repeat = NewSymbol(QNMSG_MEASREPEAT);
    repeat->m_wLengthCode = 3;
    repeat->m_byVoice = 0;
    ASSERT_EQ(m->AddMsg(repeat, 1), 1);
    EXPECT_EQ(m->m_bNoAutoRest, 1);
    EXPECT_EQ(repeat->m_byVoice, 1);
    EXPECT_EQ(repeat->m_pParent, m);

    CQNMeas* rested = Meas(0, 1);
    CQNMsg* longRest = AddSymbol(rested, QNMSG_LONGREST, 0);
    longRest->m_nValue = 4;
    CQNMsg* note = NewSymbol(QNMSG_NOTE);
    EXPECT_EQ(rested->AddMsg(note, 1), 0);  // refused under a multi-measure rest
    delete note;
}

TEST_F(MeasureTest, RestCompMeasNeedsTheRestBeforeAnyNote) {
    Build(1, 2);
    CQNMsg* rest = AddSymbol(Meas(0, 0), QNMSG_LONGREST, 10);
    rest->m_nValue = 3;
    CQNMsg out;
    EXPECT_EQ(Meas(0, 0)->IsRestCompMeas(nullptr), 3);
    EXPECT_EQ(Meas(0, 0)->IsRestCompMeas(&out), 3);
    EXPECT_EQ(out.m_byKind, QNMSG_LONGREST);
    EXPECT_EQ(out.m_dwKey, 0u);

    AddSymbol(Meas(0, 1), QNMSG_NOTE, 5);
    EXPECT_EQ(Meas(0, 1)->CQNObject::AddMsg(NewSymbol(QNMSG_LONGREST, 10), 1, 1), 1);
    EXPECT_EQ(Meas(0, 1)->IsRestCompMeas(&out), 0);
}

TEST_F(MeasureTest, AssignmentLeavesEndingViewContentAndKeyLists) {
    CQNMeas a;
    CQNMeas b;
    b.m_nNumerator = 3;
    b.WholeCount = 720;
    b.m_nContentX = 44;
    b.m_byEndingPos = 1;
    b.m_byViewAttr = 0x22;
    b.m_byEndBar = 4;
    a.m_nContentX = 7;
    a.m_byEndingPos = 2;
    a.UpMsgArray.Add(9);
    a = b;
    EXPECT_EQ(a.m_nNumerator, 3);
    EXPECT_EQ(a.WholeCount, 720);
    EXPECT_EQ(a.m_byEndBar, 4);
    EXPECT_EQ(a.m_nContentX, 7);
    EXPECT_EQ(a.m_byEndingPos, 2);
    EXPECT_EQ(a.m_byViewAttr, 0x0F);
    EXPECT_EQ(a.UpMsgArray.GetSize(), 1);
}

TEST_F(MeasureTest, ClefQueries) {
    Build(1, 3);
    CQNMeas* m0 = Meas(0, 0);
    CQNMeas* m2 = Meas(0, 2);
    m2->m_byClef = 5;
    EXPECT_EQ(m0->GetClefType(), 1);  // the first measure's own clef
    EXPECT_EQ(m2->GetClefType(), 5);  // no earlier change: its own clef
    EXPECT_EQ(m2->GetLastClefType(), 5);

    AddSymbol(m0, QNMSG_CLEF, 100, 0, 2);
    AddSymbol(m0, QNMSG_CLEF, 200, 0, 3);
    AddSymbol(m0, QNMSG_CLEF, 200, 5, 4);
    AddSymbol(m0, QNMSG_CLEF, -4, 0, 7);   // in the head: not counted
    // At x 200 the list holds y 5 (clef 4) before y 0 (clef 3).
    EXPECT_EQ(m2->GetClefType(), 4);
    EXPECT_EQ(m0->GetLastClefType(), 3);
    AddSymbol(Meas(0, 1), QNMSG_CLEF, 10, 0, 6);
    EXPECT_EQ(m2->GetClefType(), 6);  // the nearest earlier measure with a change wins
}

TEST_F(MeasureTest, EndingsAreReadOverTheColumn) {
    Build(3, 2);
    Meas(0, 1)->m_byEndingType = 1;
    Meas(2, 1)->m_byEndingType = 2;
    Meas(1, 1)->m_byEndingPos = 4;
    Meas(2, 1)->m_byEndingPos = 1;
    EXPECT_EQ(Meas(0, 1)->GetEndingType(), 3u);
    EXPECT_EQ(Meas(0, 1)->GetEndingPos(), 4);
    EXPECT_EQ(Meas(0, 0)->GetEndingPos(), 0);
    CQNMeas loose;
    loose.m_byEndingType = 1;
    EXPECT_EQ(loose.GetEndingType(), 0u);
    loose.m_pParent = Staff(0);  // names a staff that does not list it
    loose.m_byParentType = QNOBJ_STAFF;
    EXPECT_EQ(loose.GetEndingType(), 0u);
    EXPECT_EQ(Meas(2, 0)->GetStaffIndex(), 2);
    EXPECT_EQ(loose.GetStaffIndex(), -1);
}

TEST_F(MeasureTest, DeleteEndingKeepsThePickUpBit) {
    CQNMeas m;
    m.m_byEndingType = 3;
    m.m_byEndingPos = 1;
    m.m_nValue = QNMEAS_PICKUP | QNMEAS_ENDING_LAID;
    std::strcpy(m.m_szEndingText, "1.");
    m.m_arrCtrlPoint.Add(new CQNCtrlPoint);
    m.DeleteEnding();
    EXPECT_EQ(m.m_byEndingType, 0);
    EXPECT_EQ(m.m_byEndingPos, 0);
    EXPECT_EQ(m.m_nValue, QNMEAS_PICKUP);
    EXPECT_STREQ(m.m_szEndingText, "");
    EXPECT_EQ(m.m_arrCtrlPoint.GetSize(), 0);
}

TEST_F(MeasureTest, OldRecordRoundTripsAndRefusesBadBytes) {
    CQNMeas a;
    a.m_byTimeSigKind = 3;
    a.m_nNumerator = 7;
    a.m_nDenominator = 8;
    std::strcpy(a.TimeSigText, "2+2+3");
    a.m_nTempo = 96;
    a.m_byStartBar = 4;
    a.m_byEndBar = 3;
    a.m_byClef = 2;
    a.m_byKeyKind = 2;
    a.m_byKeyCount = 3;
    a.m_byViewAttr = 0x2D;
    a.m_bySpare = 9;
    CMemFile file;
    ASSERT_EQ(a.Save(&file), 12 + kOldMeasRecordSize);
    EXPECT_EQ(file.GetLength(), DWORD{12 + kOldMeasRecordSize});

    file.SeekToBegin();
    CQNMeas b;
    ASSERT_EQ(b.Load(&file), 12 + kOldMeasRecordSize);
    EXPECT_EQ(b.m_byTimeSigKind, 3);
    EXPECT_EQ(b.m_nNumerator, 7);
    EXPECT_EQ(b.m_nDenominator, 8);
    EXPECT_STREQ(b.TimeSigText, "2+2+3");
    EXPECT_EQ(b.m_nTempo, 96);
    EXPECT_EQ(b.m_byStartBar, 4);
    EXPECT_EQ(b.m_byEndBar, 3);
    EXPECT_EQ(b.m_byClef, 2);
    EXPECT_EQ(b.m_byKeyKind, 2);
    EXPECT_EQ(b.m_byKeyCount, 3);
    EXPECT_EQ(b.m_byViewAttr, 0x2D);
    EXPECT_EQ(b.m_bySpare, 9);

    BYTE buff[256] = {};
    EXPECT_EQ(a.CopyToBuff(buff), 12 + kOldMeasRecordSize);
    EXPECT_EQ(buff[12 + 0], 0);  // the buffer form leaves the display kind out
    EXPECT_EQ(buff[12 + 67], 0x40);
    EXPECT_EQ(GetLE16(buff + 12 + 86), 7);

    // Cut short, or a signature that cannot be timed: the measure part is untouched.
    BYTE bytes[12 + kOldMeasRecordSize];
    file.SeekToBegin();
    ASSERT_EQ(file.Read(bytes, sizeof bytes), sizeof bytes);
    CMemFile cut;
    cut.Write(bytes, sizeof bytes - 1);
    cut.SeekToBegin();
    CQNMeas c;
    EXPECT_EQ(c.Load(&cut), -1);
    EXPECT_EQ(c.m_nNumerator, 4);
    PutLE16(bytes + 12 + 86, 99);
    PutLE16(bytes + 12 + 88, 2);
    bytes[12] = 0;
    CMemFile bad;
    bad.Write(bytes, sizeof bytes);
    bad.SeekToBegin();
    EXPECT_EQ(c.Load(&bad), -1);
    EXPECT_EQ(c.m_nNumerator, 4);
}

TEST_F(MeasureTest, CopyToBuffFreesTheShadow) {
    CQNMeas m;
    m.m_pShadow = new CQNMeas;
    BYTE buff[256];
    m.CopyToBuff(buff);
    EXPECT_EQ(m.m_pShadow, nullptr);  // ASan reports a leak otherwise
}

}  // namespace
