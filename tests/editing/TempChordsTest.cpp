// Placing chord symbols on notes and chord lines, moving them (whole, or only their fret
// board or rhythm), and the fret-board and rhythm previews.
#include <algorithm>
#include <functional>
#include <string>

#include "GestureHost.h"
#include "HostEntry.h"
#include "RecordingDC.h"
#include "StreamFixture.h"
#include "UndoFixture.h"
#include "editing/TempChords.h"
#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"

namespace {

std::vector<LONG> XY(POINT p) { return {p.x, p.y}; }
std::vector<LONG> Flat(const std::vector<POINT>& pts) {
    std::vector<LONG> v;
    for (const POINT& p : pts) v.insert(v.end(), {p.x, p.y});
    return v;
}

class ChordTempTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_bUndoEnabled = 1;
        doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(RGB(0, 0, 200));  // colour of new symbols
        doc->m_CtrlTool.m_wCurVoice = 0;
        CQNCtrlTool::m_bShowRhythm = 0;
        doc->m_CtrlTool.m_bShowRhythmDoc = 0;
    }
    void TearDown() override {
        CQNCtrlTool::m_bShowRhythm = 0;
        EditTest::TearDown();
    }
    POINT View(POINT page) { return POINT{page.x + Origin().x, page.y + Origin().y}; }
    // A point on the head of a note put at (x, y) of a measure.
    POINT OnHead(int staff, int col, short x, short y) { return Plus(At(Line(0, 0), staff, col, x, y), 3, 0); }
    static POINT Plus(POINT p, LONG dx, LONG dy) { return POINT{p.x + dx, p.y + dy}; }

    static std::vector<CChordSymbol*> ChordsOf(CQNObject* holder) {
        std::vector<CChordSymbol*> found;
        ForEachMsg(holder, [&found](CQNMsg* p) {
            if (p->m_byKind == QNMSG_CHORDSYMBOL) found.push_back(dynamic_cast<CChordSymbol*>(p));
        });
        return found;
    }
    // A chord symbol of root r added under a note or measure as a host's earlier drop
    // left it: fret board shown at (7, -3), with a rhythm pattern at (0, 12), drawn with
    // its origin at (300, 200).
    CChordSymbol* AddChord(CQNObject* holder, short root, short x, short y) {
        CChordSymbol proto;
        proto.m_nRoot = root;
        proto.m_nX = x;
        proto.m_nY = y;
        proto.m_byVoice = holder->m_byObjectType == QNOBJ_MSG ? static_cast<CQNMsg*>(holder)->m_byVoice : 1;
        proto.m_bShowFret = 1;
        proto.m_FretBoard.m_nX = 7;
        proto.m_FretBoard.m_nY = -3;
        proto.m_pRhythm = new CRhythm;
        proto.m_pRhythm->m_RtmInfo.strName = "Bossa";
        proto.m_pRhythm->m_nY = 12;
        CQNMsg* added = doc->AddMsg(holder, &proto, 1, 0);
        auto* chord = dynamic_cast<CChordSymbol*>(added);
        EXPECT_NE(chord, nullptr);
        if (chord) {
            chord->m_nAcciGap = 300;
            chord->m_nStemDraw = 200;
        }
        doc->m_bModified = 0;
        return chord;
    }
    // Grabs a stored chord by a part and drags it by d (view points from (400, 300)).
    short Move(CChordSymbol* chord, int part, POINT d, bool alt = false) {
        CTempChordSymbol t;
        t.CChordSymbol::operator=(*chord);
        return PlayGesture(t, *doc, nullptr, {{400, 300}, {400 + d.x / 2, 300}, {400 + d.x, 300 + d.y}}, chord,
                           part, alt);
    }
};

TEST_F(ChordTempTest, ChordLineOfAStaffInALine) {
    CTempChordSymbol t;
    ASSERT_EQ(t.BeginDrag(POINT{0, 0}, doc.get(), 100, nullptr, 0), 1);
    // Four line spacings and the staff's gap (one line spacing) above its bottom line.
    EXPECT_EQ(t.GetChordPos(Line(0, 0), Meas(0, 1)), -50);
    EXPECT_EQ(t.GetChordPos(nullptr, Meas(0, 1)), CTempChordSymbol::kNoChordLine);
    Line(0, 0)->m_arrChordPos.GetAt(0)->nChordPos = 25;
    EXPECT_EQ(t.GetChordPos(Line(0, 0), Meas(0, 1)), -65);
    // A line that keeps no gap for the staff has no chord line for it.
    Line(0, 0)->m_arrChordPos.GetAt(0)->pStaff = nullptr;
    EXPECT_EQ(t.GetChordPos(Line(0, 0), Meas(0, 1)), CTempChordSymbol::kNoChordLine);
}

// A new chord on a note replaces the one it carries, in place; on a bare note it sits on
// the chord line; away from notes it belongs to the measure.
TEST_F(ChordTempTest, NewChordGoesOnTheNoteOrTheChordLine) {
    CQNMsg* carrier = Put(Meas(0, 0), QNMSG_NOTE, 64, -10, 3, 2);
    AddChord(carrier, 1, 5, -30);
    CQNMsg* bare = Put(Meas(0, 2), QNMSG_NOTE, 64, -20, 3, 4);
    CTempChordSymbol t;
    t.m_nRoot = 4;
    t.m_bShowFret = 1;
    t.m_FretBoard.m_nX = 40;  // a new chord's fret board starts at its name
    auto drop = [&](POINT page) {
        EXPECT_EQ(t.BeginDrag(View(page), doc.get(), 100, nullptr, 0), 1);
        return t.EndDrag(View(page));
    };

    EXPECT_EQ(drop(OnHead(0, 0, 64, -10)), 1);
    auto chords = ChordsOf(carrier);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(chords[0]->m_nRoot, 4);
    EXPECT_EQ(std::vector<int>({chords[0]->m_nX, chords[0]->m_nY, chords[0]->m_FretBoard.m_nX,
                                chords[0]->m_FretBoard.m_nY, chords[0]->m_byVoice}),
              std::vector<int>({5, -30, 7, -3, 2}));
    EXPECT_EQ(chords[0]->m_dwColor, RGB(0, 0, 200));

    EXPECT_EQ(drop(OnHead(0, 2, 64, -20)), 1);
    chords = ChordsOf(bare);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_EQ(std::vector<int>({chords[0]->m_nX, chords[0]->m_nY, chords[0]->m_FretBoard.m_nX, chords[0]->m_byVoice}),
              std::vector<int>({0, -50 + 20, 0, 4}));

    // (Above the second column the ossia line would take the point.)
    const POINT away = At(Line(0, 0), 0, 2, 160, -60);
    EXPECT_EQ(drop(away), 1);
    chords = ChordsOf(Meas(0, 2));
    ASSERT_EQ(chords.size(), 1u);
    const short x = Meas(0, 2)->AbsXToMeasX(static_cast<short>(away.x - Line(0, 0)->m_rcBlock.left - Line(0, 0)->MeasX(2)));
    EXPECT_EQ(std::vector<int>({chords[0]->m_nX, chords[0]->m_nY}), std::vector<int>({x, -50}));
    EXPECT_EQ(doc->m_bModified, 1);
}

TEST_F(ChordTempTest, NewChordWithoutAPlaceIsRefused) {
    CTempChordSymbol t;
    const size_t live = CQNMsg::LiveCount();
    // The staff keeps no chord line in the line under the point.
    Line(0, 0)->m_arrChordPos.GetAt(0)->pStaff = nullptr;
    ASSERT_EQ(t.BeginDrag(View(At(Line(0, 0), 0, 2, 128, -60)), doc.get(), 100, nullptr, 0), 1);
    EXPECT_EQ(t.EndDrag(View(At(Line(0, 0), 0, 2, 128, -60))), -1);
    // A page without lines has no measure under any point.
    AddEmptyPage();
    doc->m_nCurPage = 1;
    ASSERT_EQ(t.BeginDrag(View(POINT{100, 100}), doc.get(), 100, nullptr, 0), 1);
    EXPECT_EQ(t.EndDrag(View(POINT{100, 100})), -1);
    EXPECT_EQ(CQNMsg::LiveCount(), live);
    EXPECT_EQ(doc->m_bModified, 0);
}

// Dragging a part of a stored chord: the fret board and the rhythm move only their own
// offsets; the chord on a note moves its offsets in place, vertically at full size.
TEST_F(ChordTempTest, DraggedPartsChangeTheirOffsets) {
    struct Row {
        const char* name;
        int staff, part;
        bool rhythmShown;
        std::vector<int> after;  // x, y, fret x, fret y, rhythm x, rhythm y, modified
    };
    const Row rows[] = {
        {"fret board", 0, 1, false, {0, -40, 12, 4, 0, 12, 1}},
        {"rhythm not shown", 0, 2, false, {0, -40, 7, -3, 0, 12, 0}},
        {"rhythm shown", 0, 2, true, {0, -40, 7, -3, 5, 19, 1}},
        {"chord", 0, 0, false, {5, -33, 7, -3, 0, 12, 1}},
        {"chord on a half-size staff", 1, 0, false, {5, -26, 7, -3, 0, 12, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CQNMsg* note = Put(Meas(r.staff, 1), QNMSG_NOTE, 64, -10);
        CChordSymbol* chord = AddChord(note, 2, 0, -40);
        doc->m_CtrlTool.m_bShowRhythmDoc = r.rhythmShown ? 1 : 0;
        EXPECT_EQ(Move(chord, r.part, POINT{5, 7}), 1);
        EXPECT_EQ(std::vector<int>({chord->m_nX, chord->m_nY, chord->m_FretBoard.m_nX, chord->m_FretBoard.m_nY,
                                    chord->m_pRhythm->m_nX, chord->m_pRhythm->m_nY, doc->m_bModified}),
                  r.after);
        ASSERT_EQ(ChordsOf(note).size(), 1u);
        doc->DeleteMsg(note, 0);
    }
    // A rhythm that is not shown cannot be grabbed: the grab stays as it was.
    CChordSymbol* chord = AddChord(Put(Meas(0, 2), QNMSG_NOTE, 64, -10), 2, 0, -40);
    CTempChordSymbol t;
    t.CChordSymbol::operator=(*chord);
    const CPoint grab = t.m_ptR;
    ASSERT_EQ(t.BeginDrag(POINT{400, 300}, doc.get(), 100, chord, 2), 1);
    EXPECT_EQ(XY(t.m_ptR), XY(grab));
}

// Alt on a note's chord builds a second one where the anchor ends; the first stays.
TEST_F(ChordTempTest, AltCopiesANotesChord) {
    CQNMsg* note = Put(Meas(0, 0), QNMSG_NOTE, 64, -10);
    CChordSymbol* chord = AddChord(note, 3, 0, -40);
    // Drawn where the view puts the note: its anchor lies on the chord line above it.
    const POINT head = View(At(Line(0, 0), 0, 0, 64, -10));
    chord->m_nAcciGap = static_cast<short>(head.x);
    chord->m_nStemDraw = static_cast<short>(head.y);
    CTempChordSymbol t;
    t.CChordSymbol::operator=(*chord);
    EXPECT_EQ(PlayGesture(t, *doc, nullptr, {head, {head.x + 400, head.y}}, chord, 0, true), 1);
    ASSERT_EQ(ChordsOf(note).size(), 1u);
    EXPECT_EQ(ChordsOf(note)[0], chord);
    const auto copies = ChordsOf(Meas(0, 2));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->m_nRoot, 3);
    EXPECT_EQ(copies[0]->m_nY, -50);
    EXPECT_EQ(std::vector<int>({copies[0]->m_FretBoard.m_nX, copies[0]->m_FretBoard.m_nY}), std::vector<int>({7, -3}));
}

// A measure's chord moved to another line keeps its height on the page; where the
// target has no chord line it beeps once and stays.
TEST_F(ChordTempTest, MeasureChordMovesAcrossLines) {
    CChordSymbol* chord = AddChord(Meas(0, 0), 5, 128, -50);
    chord->m_dwColor = RGB(10, 20, 30);
    const LONG down = Line(0, 1)->m_rcBlock.top - Line(0, 0)->m_rcBlock.top;
    // The anchor as the view puts it: the measure's origin is its line's staff 0.
    const POINT org = View(POINT{Line(0, 0)->m_rcBlock.left + Line(0, 0)->MeasX(0),
                                 Line(0, 0)->m_rcBlock.top + Line(0, 0)->StaffY(0)});
    chord->m_nAcciGap = static_cast<short>(org.x);
    chord->m_nStemDraw = static_cast<short>(org.y);

    Line(0, 1)->m_arrChordPos.GetAt(0)->pStaff = nullptr;
    platform::ClearEventLog();
    EXPECT_EQ(Move(chord, 0, POINT{0, down}), -1);
    ASSERT_EQ(platform::EventLog().size(), 1u);
    EXPECT_EQ(platform::EventLog()[0].kind, platform::HostEvent::Beep);
    EXPECT_EQ(platform::EventLog()[0].type, 0xFFFFFFFFu);
    ASSERT_EQ(ChordsOf(Meas(0, 0)).size(), 1u);

    Line(0, 1)->m_arrChordPos.GetAt(0)->pStaff = Score()->GetStaff(0);
    const LONG first1 = Line(0, 1)->m_nFirstMeas;
    // Eight lower than the chord line of the target: the drop point decides the
    // measure, the drag the height.
    EXPECT_EQ(Move(chord, 0, POINT{0, down + 8}), 1);
    EXPECT_TRUE(ChordsOf(Meas(0, 0)).empty());
    const auto moved = ChordsOf(Meas(0, first1));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->m_nY, -42);
    EXPECT_EQ(moved[0]->m_dwColor, RGB(10, 20, 30));
    EXPECT_EQ(moved[0]->m_nRoot, 5);
    // One undo step puts the chord back where it was.
    ASSERT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(ChordsOf(Meas(0, 0)).size(), 1u);
    EXPECT_TRUE(ChordsOf(Meas(0, first1)).empty());
}

// The sprite of a dragged part shows that part alone: the name is a text in the
// settings' chord font, the fret board is drawn in the music face, the rhythm is its
// name; a rhythm that is not shown is left out.
TEST_F(ChordTempTest, PreviewShowsTheDraggedPart) {
    CChordSymbol* chord = AddChord(Put(Meas(0, 1), QNMSG_NOTE, 64, -10), 2, 0, -40);
    HDC hdc = platform::CreateRecordingDC(96);
    CDC dc;
    dc.Attach(hdc);
    platform::Recording* rec = platform::RecordingOf(hdc);
    const std::string name = doc->m_CtrlTool.m_lfFont2.lfFaceName;
    // Which of name, fret board and rhythm the preview of a part draws.
    auto shows = [&](int part) {
        CTempChordSymbol t;
        t.CChordSymbol::operator=(*chord);
        EXPECT_EQ(t.BeginDrag(POINT{400, 300}, doc.get(), 100, chord, part), 1);
        rec->Clear();
        t.DrawDraging(&dc);
        bool bName = false, bFret = false, bRhythm = false;
        for (const auto* c : rec->Of(platform::RecordedOp::Text)) {
            bName |= c->state.fontFace == name;
            bFret |= c->state.fontFace == kFretFace;
            bRhythm |= c->text == "Bossa";
        }
        return std::vector<bool>({bName, bFret, bRhythm});
    };
    EXPECT_EQ(shows(1), std::vector<bool>({false, true, false}));
    EXPECT_EQ(shows(0), std::vector<bool>({true, true, false}));
    doc->m_CtrlTool.m_bShowRhythmDoc = 1;
    EXPECT_EQ(shows(2), std::vector<bool>({false, false, true}));
    EXPECT_EQ(shows(0), std::vector<bool>({true, true, true}));
    EXPECT_EQ(chord->m_bShowName, 1);  // the edited chord is not touched
    dc.Detach();
    ::DeleteDC(hdc);
}

// The previews stand at the drag point: what they draw is what the fret board and the
// rhythm draw there themselves.
TEST_F(ChordTempTest, FretAndRhythmPreviewsStandAtThePoint) {
    HDC a = platform::CreateRecordingDC(96), b = platform::CreateRecordingDC(96);
    CDC da, db;
    da.Attach(a);
    db.Attach(b);
    CTempFretBoard fret;
    fret.m_FretInfo.m_byFret[0] = 2;
    fret.m_FretInfo.m_byFret[3] = 1;
    fret.m_nX = 40;  // the offset a chord would give it does not move the preview
    fret.m_nZoom = 150;
    fret.m_ptP = CPoint(210, 120);
    fret.DrawDraging(&da);
    CFretBoard plain;
    plain = fret;
    plain.m_nX = 0;
    const CRect r = plain.DrawFrame(&db, 100, 210, 120);
    EXPECT_EQ(platform::RecordingOf(a)->calls.size(), platform::RecordingOf(b)->calls.size());
    for (size_t i = 0; i < platform::RecordingOf(a)->calls.size() && i < platform::RecordingOf(b)->calls.size(); ++i)
        EXPECT_EQ(Flat(platform::RecordingOf(a)->calls[i].points), Flat(platform::RecordingOf(b)->calls[i].points)) << i;
    EXPECT_EQ(std::vector<LONG>({fret.m_rcBound.left, fret.m_rcBound.bottom}), std::vector<LONG>({r.left, r.bottom}));
    EXPECT_EQ(fret.m_nX, 40);

    CTempRhythm rhythm;
    rhythm.m_RtmInfo.strName = "Swing";
    rhythm.m_nY = 30;
    rhythm.m_ptP = CPoint(90, 60);
    platform::RecordingOf(a)->Clear();
    rhythm.DrawDraging(&da);
    const auto texts = platform::RecordingOf(a)->Of(platform::RecordedOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(XY(texts[0]->points[0]), XY(CPoint(90, 60)));
    EXPECT_EQ(rhythm.m_nY, 30);
    da.Detach();
    db.Detach();
    ::DeleteDC(a);
    ::DeleteDC(b);
}

// Whatever measure the hit test left current, a move of a note's chord or of one of its
// parts is one undo step that brings the old offsets back.
TEST_F(ChordTempTest, UndoRestoresANotesChord) {
    doc->m_CtrlTool.m_bShowRhythmDoc = 1;
    for (int part : {0, 1, 2}) {
        SCOPED_TRACE(part);
        CQNMsg* note = Put(Meas(0, 1), QNMSG_NOTE, 64, -10);
        CChordSymbol* chord = AddChord(note, 2, 0, -40);
        doc->m_pCurMeas = Meas(0, 0);
        ASSERT_EQ(Move(chord, part, POINT{5, 7}), 1);
        ASSERT_EQ(doc->Feedback(), 1);
        CQNMsg* restored = FindMsg(Meas(0, 1), [](CQNMsg* p) { return p->m_byKind == QNMSG_NOTE; });
        ASSERT_NE(restored, nullptr);
        const auto chords = ChordsOf(restored);
        ASSERT_EQ(chords.size(), 1u);
        EXPECT_EQ(std::vector<int>({chords[0]->m_nX, chords[0]->m_nY, chords[0]->m_FretBoard.m_nX,
                                    chords[0]->m_FretBoard.m_nY, chords[0]->m_pRhythm->m_nX, chords[0]->m_pRhythm->m_nY}),
                  std::vector<int>({0, -40, 7, -3, 0, 12}));
        doc->DeleteMsg(restored, 0);
    }
}

// The undo step of a chord gesture holds what the gesture changes: the measure of the
// note the chord goes onto, also where that note's head reaches across the bar line
// into the measure under the point, and the staff of a chord that belongs to a staff.
// Undo gives back the score before, redo the score after.
TEST_F(ChordTempTest, UndoTakesBackWhatTheGestureChanged) {
    // The last note of the first measure stands at the bar line: its head reaches into
    // the second measure, where the point lies.
    CQNMsg* note = Put(Meas(0, 0), QNMSG_NOTE, 266, -10);
    const POINT onHead = Plus(At(Line(0, 0), 0, 0, 266, -10), 7, 0);
    ASSERT_EQ(doc->GetPointedMeas(onHead, nullptr, 0, nullptr), Meas(0, 1));
    ASSERT_EQ(doc->GetPointedNoteMsg(onHead, 0), note);
    CChordSymbol* inMeasure = AddChord(Meas(0, 2), 6, 128, -50);
    CChordSymbol* onStaff = AddChord(Score()->GetStaff(0), 7, 40, -60);
    // The measure chord's anchor as the view puts it: its line's staff 0 is the origin.
    const POINT org = View(POINT{Line(0, 0)->m_rcBlock.left + Line(0, 0)->MeasX(2),
                                 Line(0, 0)->m_rcBlock.top + Line(0, 0)->StaffY(0)});
    inMeasure->m_nAcciGap = static_cast<short>(org.x - Line(0, 0)->MeasX(2));
    inMeasure->m_nStemDraw = static_cast<short>(org.y);
    doc->m_pCurMeas = Meas(0, 2);  // the handle hit test made the chord's measure current

    struct Row {
        const char* name;
        std::function<short()> gesture;
        short rootOnNote;  // the chord the note carries after it; 0: the note is not its target
    };
    const Row rows[] = {
        {"a new chord dropped on the note",
         [&] {
             CTempChordSymbol t;
             t.m_nRoot = 4;
             return PlayGesture(t, *doc, nullptr, {View(onHead)});
         },
         4},
        {"a measure's chord moved onto the note",
         [&] {
             CTempChordSymbol t;
             t.CChordSymbol::operator=(*inMeasure);
             const POINT anchor{inMeasure->m_nAcciGap + Meas(0, 2)->GetRealPosX(inMeasure),
                                inMeasure->m_nStemDraw + inMeasure->m_nY};
             const POINT to = View(onHead);
             return PlayGesture(t, *doc, nullptr, {{400, 300}, {400 + to.x - anchor.x, 300 + to.y - anchor.y}},
                                inMeasure, 0);
         },
         6},
        {"a staff's chord moved", [&] { return Move(onStaff, 0, POINT{5, 7}); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto before = CanonicalBytes(*doc);
        ASSERT_EQ(row.gesture(), 1);
        if (row.rootOnNote) {
            const auto chords = ChordsOf(note);
            ASSERT_EQ(chords.size(), 1u);
            EXPECT_EQ(chords[0]->m_nRoot, row.rootOnNote);
        }
        ExpectUndoAndRedo(*doc, before);
    }
}

// A chord with a rhythm dropped on a note by a gesture: the screen passes after the first
// ask the host for no string. The rhythm's name asked the host for its face at every
// draw, and a host without the string logged it missing each time, pass after pass.
TEST_F(ChordTempTest, ScreenPassesAfterAGestureAskForNoStringsAgain) {
    doc->m_CtrlTool.m_bShowRhythmDoc = 1;
    Put(Meas(0, 0), QNMSG_NOTE, 64, -10);
    Put(Meas(0, 2), QNMSG_NOTE, 64, -20);
    for (const POINT onHead : {OnHead(0, 0, 64, -10), OnHead(0, 2, 64, -20)}) {
        CTempChordSymbol t;
        t.m_nRoot = 4;
        t.m_pRhythm = new CRhythm;
        t.m_pRhythm->m_RtmInfo.strName = "Bossa";
        ASSERT_EQ(PlayGesture(t, *doc, nullptr, {View(onHead)}), 1);
    }
    auto missing = [] {
        size_t n = 0;
        for (const platform::HostEvent& e : platform::EventLog()) n += e.kind == platform::HostEvent::StringMissing;
        return n;
    };
    platform::ClearEventLog();
    host::DrawOnce(*doc);
    EXPECT_LE(missing(), 1u) << "the first pass asks for the rhythm's face once at most";
    for (int pass = 0; pass < 3; ++pass) {
        platform::ClearEventLog();
        host::DrawOnce(*doc);
        EXPECT_EQ(missing(), 0u) << "pass " << pass;
    }
}

}  // namespace
