#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "Host.h"
#include "RecordingDC.h"
#include "model/CtrlTool.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"

// Reaches the view's private measure handles.
class CScoreViewProbe {
public:
    static void DrawCtrlRectOfMeas(CScoreView& view, CQNMeas* pMeas) { view.DrawCtrlRectOfMeas(pMeas); }
};

namespace {

using platform::RecordedOp;

constexpr COLORREF kBlue = RGB(0, 0, 0xFF);

// Handle i of a test symbol sits at x = 10 i, 6 x 6 from the top-left corner: an
// outline's first corner tells which handle it is.
void AddHandles(CQNObject& obj, int n) {
    for (int i = 0; i < n; ++i) obj.m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{10 * i, 0, 10 * i + 6, 6}));
    obj.m_byCtrlPointNum = static_cast<BYTE>(n);
}

// The view of a document in a drawing pass on a recording DC (zoom 100 %, origin 0).
class ViewHandlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetPlatformState();
        savedVisible = CQNCtrlTool::m_fControlVisible;
        CQNCtrlTool::m_fControlVisible = 1;
        hdc = platform::CreateRecordingDC(96);
        ASSERT_NE(hdc, nullptr);
        ASSERT_TRUE(dc.Attach(hdc));
        rec = platform::RecordingOf(hdc);
        Open(0);
    }
    void TearDown() override {
        view.QNClose();
        dc.Detach();
        ::DeleteDC(hdc);
        CQNCtrlTool::m_fControlVisible = savedVisible;
        platform::ResetPlatformState();
    }

    // A screen pass, or a print pass, on the recording; what opening drew is cleared.
    void Open(int bPrint) {
        view.QNClose();
        ASSERT_EQ(view.QNOpen(&dc, &doc, bPrint), 1);
        rec->Clear();
    }

    // The handles outlined, told by the first corner of each outline (four lines each)
    // with the x offset the symbol was drawn at taken off.
    std::vector<int> Outlined(int dx) const {
        std::vector<int> out;
        const auto lines = rec->Of(RecordedOp::Line);
        for (size_t i = 0; i + 3 < lines.size(); i += 4) out.push_back((lines[i]->points[0].x - dx) / 10);
        EXPECT_EQ(lines.size() % 4, 0u) << "outlines are four lines each";
        return out;
    }

    CQNMsg* Beam(std::initializer_list<short> xs);

    CQNDoc doc;
    CScoreView& view = doc.m_View;
    CDC dc;
    HDC hdc = nullptr;
    platform::Recording* rec = nullptr;
    LONG savedVisible = 0;
};

TEST_F(ViewHandlesTest, EachKindShowsTheHandlesItsStateCallsFor) {
    struct Case {
        const char* name;
        BYTE kind;
        int handles;         // in the list (the handle count says the same unless given)
        int count;           // the symbol's handle count, -1: as many as listed
        short headType;      // ties and slurs: the piece of the curve the line shows
        BYTE up, down, acci;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"plain note", QNMSG_NOTE, 6, -1, 0, 0, 0, 0, {0, 4, 5}},
        {"note with up mark", QNMSG_NOTE, 6, -1, 0, 3, 0, 0, {0, 1, 4, 5}},
        {"note with down mark", QNMSG_NOTE, 6, -1, 0, 0, 5, 0, {0, 2, 4, 5}},
        {"note with a sharp", QNMSG_NOTE, 6, -1, 0, 0, 0, 1, {0, 3, 4, 5}},
        {"accidental byte without accidental bits", QNMSG_NOTE, 6, -1, 0, 0, 0, 0xF8, {0, 4, 5}},
        {"tie within the line", QNMSG_TIE, 4, -1, 1, 0, 0, 0, {0, 1, 2}},
        {"tie into the next line", QNMSG_TIE, 4, -1, 2, 0, 0, 0, {0, 1}},
        {"tie from the previous line", QNMSG_TIE, 4, -1, 3, 0, 0, 0, {2, 3}},
        {"tie outside drawing", QNMSG_TIE, 4, -1, 0, 0, 0, 0, {0, 1, 2, 3}},
        {"slur from the previous line", QNMSG_SLUR, 4, -1, 3, 0, 0, 0, {2, 3}},
        {"octave line", QNMSG_OCTAVE, 3, -1, 0, 0, 0, 0, {1, 2}},
        {"pedal line", QNMSG_PEDAL, 3, -1, 0, 0, 0, 0, {1, 2}},
        {"text block", QNMSG_RICHTEXT, 2, -1, 0, 0, 0, 0, {0, 1}},
        {"line with a shorter count", QNMSG_LINE, 5, 2, 0, 0, 0, 0, {0, 1}},
        {"count past the list", QNMSG_LINE, 2, 9, 0, 0, 0, 0, {0, 1}},
        {"tie piece with two handles", QNMSG_TIE, 2, -1, 3, 0, 0, 0, {}},
        {"rest", QNMSG_REST, 3, -1, 0, 0, 0, 0, {}},
        {"mark", QNMSG_MARK, 1, -1, 0, 0, 0, 0, {}},
        {"clef", QNMSG_CLEF, 1, -1, 0, 0, 0, 0, {}},
        {"free slur", QNMSG_FREESLUR, 4, -1, 0, 0, 0, 0, {}},
        {"glyph symbol 62", 62, 1, -1, 0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        CQNMsg msg;
        msg.m_byKind = c.kind;
        msg.m_byVoice = 1;
        msg.m_nHeadType = c.headType;
        msg.m_byMark1 = c.up;
        msg.m_byMark2 = c.down;
        msg.m_byAccidental = c.acci;
        AddHandles(msg, c.handles);
        if (c.count >= 0) msg.m_byCtrlPointNum = static_cast<BYTE>(c.count);
        rec->Clear();
        view.DrawCtrlRectOfMsg(&msg, 100, 50);
        EXPECT_EQ(Outlined(100), c.shown) << c.name;
    }
}

TEST_F(ViewHandlesTest, AHandleIsItsRectangleOutlinedInTheBluePenAtTheOffset) {
    CQNMsg note;
    note.m_byKind = QNMSG_NOTE;
    note.m_byVoice = 1;
    note.m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{-3, -4, 5, 6}));
    note.m_byCtrlPointNum = 1;
    HPEN before = static_cast<HPEN>(::GetCurrentObject(hdc, OBJ_PEN));
    view.DrawCtrlRectOfMsg(&note, 100, 50);
    const auto lines = rec->Of(RecordedOp::Line);
    ASSERT_EQ(lines.size(), 4u);
    const POINT corners[] = {{97, 46}, {105, 46}, {105, 56}, {97, 56}, {97, 46}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]->points[0].x, corners[i].x) << i;
        EXPECT_EQ(lines[i]->points[0].y, corners[i].y) << i;
        EXPECT_EQ(lines[i]->points[1].x, corners[i + 1].x) << i;
        EXPECT_EQ(lines[i]->points[1].y, corners[i + 1].y) << i;
        EXPECT_EQ(lines[i]->state.penColour, kBlue);
        EXPECT_EQ(lines[i]->state.penStyle, static_cast<UINT>(PS_SOLID));
        EXPECT_EQ(lines[i]->state.penWidth, 1);
    }
    EXPECT_EQ(::GetCurrentObject(hdc, OBJ_PEN), before);  // the pen found is back
}

TEST_F(ViewHandlesTest, NothingWhenPrintingHiddenUnboundOrOfAnotherVoice) {
    CQNMsg note;
    note.m_byKind = QNMSG_NOTE;
    note.m_byVoice = 1;
    AddHandles(note, 1);
    const struct {
        const char* name;
        int print, visible, filter;
        bool drawn;
    } cases[] = {
        {"screen", 0, 1, 0, true},
        {"own voice under the filter", 0, 1, 1, true},
        {"printing", 1, 1, 0, false},
        {"handles hidden", 0, 0, 0, false},
        {"voice filter 2", 0, 1, 2, false},
    };
    for (const auto& c : cases) {
        Open(c.print);
        CQNCtrlTool::m_fControlVisible = c.visible;
        doc.m_CtrlTool.m_wCurVoice = static_cast<SHORT>(c.filter);
        rec->Clear();
        view.DrawCtrlRectOfMsg(&note, 0, 0);
        EXPECT_EQ(rec->calls.empty(), !c.drawn) << c.name;
    }
    // Outside a drawing pass there is nothing to draw on.
    CQNCtrlTool::m_fControlVisible = 1;
    doc.m_CtrlTool.m_wCurVoice = 0;
    Open(0);
    view.DrawCtrlRectOfMsg(nullptr, 0, 0);
    view.DrawCtrlRect(nullptr, 0, 0, 0);
    view.QNClose();
    rec->Clear();
    view.DrawCtrlRectOfMsg(&note, 0, 0);
    view.DrawCtrlPoint(note.m_arrCtrlPoint[0], 0, 0);
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(ViewHandlesTest, ABezierCurveShowsItsControlArmsBetweenHandleCentres) {
    CQNMsg curve;
    curve.m_byKind = QNMSG_BEZIER;
    curve.m_byVoice = 1;
    const RECT rects[] = {{-5, -5, 2, 2}, {20, 10, 26, 17}, {40, 0, 46, 6}, {60, -7, 66, 0}, {0, 0, 0, 0}};
    for (const RECT& r : rects) curve.m_arrCtrlPoint.Add(new CQNCtrlPoint(r));
    curve.m_byCtrlPointNum = 5;
    view.DrawCtrlRectOfMsg(&curve, 1000, 2000);
    const auto lines = rec->Of(RecordedOp::Line);
    ASSERT_EQ(lines.size(), 5u * 4 + 2);
    // Halves truncate toward zero: the centre of -5..2 is -1 and of -7..0 is -3.
    const POINT arms[2][2] = {{{999, 1999}, {1023, 2013}}, {{1043, 2003}, {1063, 1997}}};
    for (int a = 0; a < 2; ++a) {
        const auto* line = lines[20 + a];
        EXPECT_EQ(line->points[0].x, arms[a][0].x) << a;
        EXPECT_EQ(line->points[0].y, arms[a][0].y) << a;
        EXPECT_EQ(line->points[1].x, arms[a][1].x) << a;
        EXPECT_EQ(line->points[1].y, arms[a][1].y) << a;
        EXPECT_EQ(line->state.penColour, kBlue);
    }
}

TEST_F(ViewHandlesTest, MeasureHandlesFollowTheHandleModeAboveTheOrigin) {
    CQNMeas meas;
    AddHandles(meas, 3);
    const struct {
        const char* name;
        WORD mode;
        int print;
        std::vector<int> shown;
    } cases[] = {
        {"all", 0, 0, {0, 1, 2}},
        {"first only", 1, 0, {0}},
        {"none", 2, 0, {}},
        {"printing", 0, 1, {}},
    };
    for (const auto& c : cases) {
        doc.m_CtrlTool.m_wCtrlRectMode = c.mode;
        Open(c.print);
        view.QNSetOrgXY(300, 200);
        doc.m_nLineSpace = 8;
        CScoreViewProbe::DrawCtrlRectOfMeas(view, &meas);
        EXPECT_EQ(Outlined(300), c.shown) << c.name;
        for (const auto* line : rec->Of(RecordedOp::Line)) {
            EXPECT_GE(line->points[0].y, 200 - 32);  // raised four line spacings
            EXPECT_LE(line->points[0].y, 200 - 32 + 6);
        }
    }
    Open(0);
    doc.m_CtrlTool.m_wCtrlRectMode = 0;
    CQNCtrlTool::m_fControlVisible = 0;
    rec->Clear();
    CScoreViewProbe::DrawCtrlRectOfMeas(view, &meas);
    EXPECT_TRUE(rec->calls.empty());
}

// A beam of notes at these x (1/256 of a 256 wide measure) in a document of line spacing 8.
CQNMsg* ViewHandlesTest::Beam(std::initializer_list<short> xs) {
    doc.SetScoreFontSize(8);  // 22 pt at 96 dpi: staff 32, spacing 8
    EXPECT_EQ(doc.m_nLineSpace, 8);
    EXPECT_EQ(doc.CreateDocument(1, 1, 1, 4, 4), 1);
    CQNMeas* meas = doc.m_arrSystem.GetAt(0)->GetMeas(0, 0);
    meas->m_nWidth = 256;
    auto* beam = new CQNMsg;
    beam->m_byKind = QNMSG_BEAM;
    beam->m_byVoice = 1;
    beam->m_nY = -20;
    beam->m_nCy = -20;  // level
    EXPECT_EQ(meas->AddMsg(beam, 1), 1);
    for (short x : xs) {
        auto* note = new CQNMsg;
        note->m_byKind = QNMSG_NOTE;
        note->m_byVoice = 1;
        note->m_nX = x;
        beam->AddMsg(note, 1, 0);
    }
    return beam;
}

TEST_F(ViewHandlesTest, BeamHandlesAtSpacingEightAreEightPixelSquares) {
    CQNMsg* beam = Beam({32, 96});
    int x = 0, y = 0;
    view.MakeControlPointOfBeam(beam, &x, &y, 40, 104);
    view.DrawCtrlRectOfMsg(beam, 0, 0);
    const auto lines = rec->Of(RecordedOp::Line);
    ASSERT_EQ(lines.size(), 12u);
    for (size_t i = 0; i < lines.size(); i += 4) {
        EXPECT_EQ(lines[i]->points[1].x - lines[i]->points[0].x, 8) << i / 4;          // top edge
        EXPECT_EQ(lines[i + 1]->points[1].y - lines[i + 1]->points[0].y, 8) << i / 4;  // right edge
    }
}

TEST_F(ViewHandlesTest, AOneNoteBeamHasItsThreeHandlesOnTheNote) {
    CQNMsg* beam = Beam({64});
    view.QNSetOrgXY(10, 0);
    int x = 0, y = 0;
    view.MakeControlPointOfBeam(beam, &x, &y, 74, 74);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, -20);
    ASSERT_EQ(beam->m_arrCtrlPoint.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        const RECT& r = beam->m_arrCtrlPoint[i]->m_rect;
        EXPECT_EQ(r.left, -4) << i;  // start x 74 less the anchor 64 + origin 10, less half a spacing
        EXPECT_EQ(r.top, -4) << i;
        EXPECT_EQ(r.right, 4) << i;
        EXPECT_EQ(r.bottom, 4) << i;
        EXPECT_EQ(beam->m_arrCtrlPoint[i]->m_nKind, 11) << i;
    }
}

// A beam that came with fewer than three handles still takes its span from its members,
// and the handles it has are placed.
TEST_F(ViewHandlesTest, ABeamWithTwoHandlesKeepsItsListAndGetsItsSpan) {
    CQNMsg* beam = Beam({16, 200});
    AddHandles(*beam, 2);
    int x = 0, y = 0;
    view.MakeControlPointOfBeam(beam, &x, &y, 16, 200);
    EXPECT_EQ(beam->m_nX, 16);
    EXPECT_EQ(beam->m_nCx, 200);
    EXPECT_EQ(x, 16);
    ASSERT_EQ(beam->m_arrCtrlPoint.GetSize(), 2);
    EXPECT_EQ(beam->m_arrCtrlPoint[1]->m_rect.left, -4);             // start
    EXPECT_EQ(beam->m_arrCtrlPoint[0]->m_rect.left, (184 >> 1) - 4);  // middle
}

// On a real surface: a pure blue one-pixel outline, nothing inside or around it.
TEST(ViewHandlesPixels, AHandleIsAOnePixelBlueOutline) {
    platform::ResetPlatformState();
    const LONG savedVisible = CQNCtrlTool::m_fControlVisible;
    CQNCtrlTool::m_fControlVisible = 1;
    {
        CQNDoc doc;
        HDC hdc = platform::CreateRasterDC(40, 40, 96);
        CDC dc;
        ASSERT_TRUE(dc.Attach(hdc));
        ASSERT_EQ(doc.m_View.QNOpen(&dc, &doc, 0), 1);
        CQNMsg note;
        note.m_byKind = QNMSG_NOTE;
        note.m_byVoice = 1;
        note.m_arrCtrlPoint.Add(new CQNCtrlPoint(RECT{-3, -3, 3, 3}));
        note.m_byCtrlPointNum = 1;
        doc.m_View.DrawCtrlRectOfMsg(&note, 20, 20);
        for (int y = 15; y < 26; ++y) {
            for (int x = 15; x < 26; ++x) {
                const bool edge = (x == 17 || x == 23 || y == 17 || y == 23) && x >= 17 && x <= 23 && y >= 17 && y <= 23;
                EXPECT_EQ(platform::ReadPixel(hdc, x, y), edge ? kBlue : RGB(255, 255, 255)) << x << "," << y;
            }
        }
        doc.m_View.QNClose();
        dc.Detach();
        ::DeleteDC(hdc);
    }
    CQNCtrlTool::m_fControlVisible = savedVisible;
    platform::ResetPlatformState();
}

}  // namespace
