#include <cstring>

#include "File.h"
#include "SymbolFixture.h"
#include "model/QNCtrlPoint.h"
#include "model/QNMeas.h"

namespace {

using MsgTest = SymbolTest;

TEST_F(MsgTest, NoteHeightKeepsTheStemSide) {
    struct Case { LONG before; short h; LONG after; };
    const Case cases[] = {{0, 10, -10}, {25, 10, 10}, {-25, 10, -10}};
    for (const Case& c : cases) {
        CQNMsg note;
        note.m_byKind = QNMSG_NOTE;
        note.m_lNoteHeight = c.before;
        note.SetNoteHeight(c.h);
        EXPECT_EQ(note.m_lNoteHeight, c.after) << c.before;
    }
}

TEST_F(MsgTest, AccessorsOfAnotherKindAnswerMinusOneAndChangeNothing) {
    CQNMsg slur;
    slur.m_byKind = QNMSG_SLUR;
    slur.m_lNoteHeight = 44;
    slur.SetNoteHeight(3);
    slur.SetNoteHeadType(2);
    slur.SetRestType(4);
    slur.SetToilThick(9);
    EXPECT_EQ(slur.m_lNoteHeight, 44);
    EXPECT_EQ(slur.GetNoteHeight(), -1);
    EXPECT_EQ(slur.GetNoteHeadType(), -1);
    EXPECT_EQ(slur.GetRestType(), -1);
    EXPECT_EQ(slur.GetToilThick(), -1);
    EXPECT_EQ(slur.GetTemporarySymbolGap(), -1);
    EXPECT_EQ(slur.m_nValue, 0);
}

TEST_F(MsgTest, HeadTypeAndTailPassThroughContainers) {
    CQNMsg* beam = NewSymbol(QNMSG_BEAM);
    EXPECT_EQ(system.AddMsg(beam, 1, 1), 1);
    CQNMsg* a = NewSymbol(QNMSG_NOTE, 1);
    CQNMsg* b = NewSymbol(QNMSG_NOTE, 2);
    beam->AddMsg(a, 1, 0);
    beam->AddMsg(b, 1, 0);
    beam->SetNoteHeadType(7);
    EXPECT_EQ(a->m_nHeadType, 26);
    EXPECT_EQ(b->m_nHeadType, 26);
    beam->SetTail(1);
    EXPECT_EQ(beam->m_wFlags & QNFLAG_TAIL, 0);
    EXPECT_NE(a->m_wFlags & QNFLAG_TAIL, 0);
    beam->SetTail(0);
    EXPECT_EQ(b->m_wFlags & QNFLAG_TAIL, 0);
}

TEST_F(MsgTest, ConstructorsGiveTheirDefaults) {
    CQNMsg plain;
    EXPECT_EQ(plain.m_nAcciGap, 3);
    EXPECT_EQ(plain.m_nDotGap, 4);
    EXPECT_EQ(plain.m_wSize, 16);
    EXPECT_EQ(plain.m_byCurCtrlPoint, 255);
    EXPECT_EQ(plain.m_byObjectType, QNOBJ_MSG);

    CQNMeas meas;
    meas.m_pSystem = &system;
    // An eighth (code 4) with a dot, ratio (2, 3), note height -30.
    CQNMsg note(&meas, POINT{12, -8}, QNMSG_NOTE, 1, 0x0104, 2, RGB(1, 2, 3), -30, 0x0203, 0x10000);
    EXPECT_EQ(note.m_nMarkGap, 3);
    EXPECT_EQ(note.m_nDotGap, 4);
    EXPECT_EQ(note.m_nAcciGap, 0);
    EXPECT_EQ(note.m_pParent, &meas);
    EXPECT_EQ(note.m_byParentType, QNOBJ_MEAS);
    EXPECT_EQ(note.m_pSystem, &system);
    EXPECT_EQ(note.m_wLengthCode, 4);
    EXPECT_EQ(note.m_byDots, 1);
    EXPECT_EQ(note.m_nPlayTime, 180 * 2 / 3);
    EXPECT_EQ(note.m_lValue, 0x10000);

    struct Case { WORD code; LONG height; LONG want; };
    const Case grow[] = {{5, -30, -30}, {6, -30, -26}, {7, 30, 38}, {8, -30, -18}};
    for (const Case& c : grow) {
        CQNMsg n(nullptr, POINT{0, 0}, QNMSG_NOTE, 1, c.code, 1, 0, c.height, 0, 0);
        EXPECT_EQ(n.m_lNoteHeight, c.want) << c.code;
    }
    CQNMsg rest(nullptr, POINT{0, 0}, QNMSG_REST, 0, 3, 1, 0, -30, 0, 0);
    EXPECT_EQ(rest.m_lNoteHeight, 0);
    EXPECT_EQ(rest.m_nPlayTime, 240);

    note.m_dwKey = 12;
    note.m_byParen = 1;
    note.m_dwHostData = 99;
    CQNMsg copy(&note);
    EXPECT_EQ(copy.m_dwKey, 0u);
    EXPECT_EQ(copy.m_byParen, 0);
    EXPECT_EQ(copy.m_nStartTime, 0);
    EXPECT_EQ(copy.m_dwHostData, 99u);
    EXPECT_EQ(copy.m_nPlayTime, note.m_nPlayTime);
}

TEST_F(MsgTest, PlayTimesFollowTheLengthDotsAndRatio) {
    struct Case { WORD code; BYTE dots; short ratio; WORD flags; short want; };
    const Case cases[] = {
        {0, 0, 0, 0, 1920}, {1, 1, 0, 0, 1440}, {2, 2, 0, 0, 840}, {6, 1, 0, 0, 45}, {7, 2, 0, 0, 25},
        {8, 1, 0, 0, 10},   {4, 0, 0x0203, 0, 80}, {5, 0, 0x0407, 0, 34}, {4, 0, 0x0102, 0, 90},
        {4, 0, 0x0300, 0, 120}, {3, 0, 0, QNFLAG_GRACE, 0},
    };
    for (const Case& c : cases) {
        CQNMsg n;
        n.m_byKind = QNMSG_NOTE;
        n.m_wLengthCode = c.code;
        n.m_byDots = c.dots;
        n.m_nValue = c.ratio;
        n.m_wFlags = c.flags;
        n.CalcPlayTime();
        EXPECT_EQ(n.GetPlayTime(), c.want) << c.code << "/" << int(c.dots) << "/" << c.ratio;
    }
    CQNMsg eighth;
    eighth.m_byKind = QNMSG_NOTE;
    eighth.m_wLengthCode = 4;
    eighth.m_nValue = 0x0407;
    EXPECT_NEAR(eighth.GetPlayTimeDouble(), 480.0 / 7.0, 1e-9);
}

TEST_F(MsgTest, AssignmentCopiesTheKeyButNotHostDataOrChildren) {
    CQNMsg* a = NewSymbol(QNMSG_CHORD, 5);
    CQNMsg* b = NewSymbol(QNMSG_CHORD, 9);
    EXPECT_EQ(system.AddMsg(a, 1, 1), 1);
    EXPECT_EQ(system.AddMsg(b, 1, 1), 1);
    a->AddMsg(NewSymbol(QNMSG_NOTE, 5), 1, 0);
    a->m_dwHostData = 1;
    b->m_dwHostData = 2;
    b->m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{0, 0, 6, 6}));
    *a = *b;
    EXPECT_EQ(a->m_dwKey, b->m_dwKey);
    EXPECT_EQ(a->m_nX, 9);
    EXPECT_EQ(a->m_dwHostData, 1u);
    EXPECT_EQ(a->GetMsgNum(), 1);
    EXPECT_EQ(a->m_arrCtrlPoint.GetSize(), 1);
    a->m_dwKey = 1;  // give it back its own key before the system tidies up
}

TEST_F(MsgTest, MemorySizeCountsTheSymbolHeadAndChildren) {
    CQNMsg* note = NewSymbol(QNMSG_NOTE);
    EXPECT_EQ(system.AddMsg(note, 1, 1), 1);
    BYTE midi[MidiNoteData::kSize];
    MidiNoteData{}.ToBytes(midi);
    EXPECT_GT(note->SetHead(MidiNoteData::kSize, midi), 0);
    DWORD n = 0;
    note->GetMemorySize(n);
    EXPECT_EQ(n, 156u);
    note->AddMsg(NewSymbol(QNMSG_MARK), 1, 1);
    n = 0;
    note->GetMemorySize(n);
    EXPECT_EQ(n, 156u + 12u + 144u);
}

TEST_F(MsgTest, OldSymbolRecordKeepsFourBitsOfVoiceAndParen) {
    CQNMsg src;
    src.m_byKind = QNMSG_NOTE;
    src.m_byVoice = 0x13;
    src.m_byParen = 0x21;
    src.m_wSize = 0x0108;
    src.m_nHeadType = -2;
    src.m_wLengthCode = 4;
    src.m_wFlags = 0x8004;
    src.m_nSecondTime = 480;
    src.m_nX = -12;
    src.m_nY = 34;
    src.m_nCx = 5;
    src.m_nCy = -6;
    src.m_lNoteHeight = -40;
    src.m_dwKey = 0x01020304;
    src.m_dwColor = RGB(255, 0, 0);
    src.m_byDots = 2;
    CMemFile file;
    EXPECT_EQ(src.Save(&file), 12 + kOldMsgRecordSize);
    const DWORD len = file.GetLength();
    ASSERT_EQ(len, 56u);
    BYTE* bytes = file.Detach();
    std::vector<BYTE> buff(56);
    EXPECT_EQ(src.CopyToBuff(buff.data()), 56);
    EXPECT_EQ(std::memcmp(bytes, buff.data(), 56), 0);
    EXPECT_EQ(bytes[12], QNMSG_NOTE);
    EXPECT_EQ(bytes[13], 0x13);  // paren 1 << 4 | voice 3
    EXPECT_EQ(bytes[14], 0x08);

    CMemFile in(bytes, 56);
    CQNMsg dst;
    EXPECT_EQ(dst.Load(&in), 56);
    EXPECT_EQ(dst.m_byVoice, 3);
    EXPECT_EQ(dst.m_byParen, 1);
    EXPECT_EQ(dst.m_wSize, 8);
    EXPECT_EQ(dst.m_nHeadType, -2);
    EXPECT_EQ(dst.m_nX, -12);
    EXPECT_EQ(dst.m_nCy, -6);
    EXPECT_EQ(dst.m_lNoteHeight, -40);
    EXPECT_EQ(dst.m_dwKey, 0x01020304u);
    EXPECT_EQ(dst.m_dwColor, RGB(255, 0, 0));
    EXPECT_EQ(dst.m_byDots, 0);  // not in the old record

    CQNMsg measure;
    measure.m_byObjectType = QNOBJ_MEAS;
    EXPECT_EQ(measure.Save(&file), -1);
    free(bytes);
}

TEST_F(MsgTest, RegisteringBuildsHandlesByKind) {
    struct Case { BYTE kind; int count; short firstKind; };
    const Case cases[] = {{QNMSG_TIE, 4, 6}, {QNMSG_LYRIC, 1, 10}, {QNMSG_ELLIPSE, 5, 11}, {QNMSG_CUSTOM, 5, 6},
                          {QNMSG_LINE, 3, 6},  {2, 1, 6}};
    for (const Case& c : cases) {
        CQNMsg* m = NewSymbol(c.kind);
        m->m_nCx = 40;
        m->m_nCy = 20;
        EXPECT_EQ(system.AddMsg(m, 1, 1), 1);
        ASSERT_EQ(m->m_arrCtrlPoint.GetSize(), c.count) << int(c.kind);
        EXPECT_EQ(m->m_byCtrlPointNum, c.count);
        EXPECT_EQ(m->m_arrCtrlPoint.GetAt(0)->m_nKind, c.firstKind) << int(c.kind);
    }
    CQNMsg* rest = NewSymbol(QNMSG_LONGREST);
    EXPECT_EQ(system.AddMsg(rest, 1, 1), 1);
    rest->MakeMsgCtrlPoint();
    EXPECT_EQ(rest->m_arrCtrlPoint.GetSize(), 1);  // built once

    CQNMsg* note = NewSymbol(QNMSG_NOTE);
    note->m_byAccidental = 1;
    note->m_byDots = 2;
    note->m_nDotGap = 4;
    EXPECT_EQ(system.AddMsg(note, 1, 1), 1);
    ASSERT_EQ(note->m_arrCtrlPoint.GetSize(), 3);
    const RECT dots = note->m_arrCtrlPoint.GetAt(2)->m_rect;  // hh = 8
    EXPECT_EQ(dots.left, 4 - 8 + 16);
    EXPECT_EQ(dots.right, 4 + 16 + 16);  // three half-spaces wide for two dots
    EXPECT_EQ(dots.top, -8 - 4);
}

}  // namespace
