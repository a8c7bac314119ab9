// The gesture table of the editing test host: every graphic temporary, for a new symbol
// and by each handle of a stored one, played as the host plays it; each row checks the
// symbol stored and that the preview drawn once more takes the outline off the view.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "CustomBlock.h"
#include "GestureHost.h"
#include "HostEntry.h"
#include "StreamFixture.h"
#include "UndoFixture.h"
#include "chords/CustomSymbol.h"
#include "editing/TempChords.h"
#include "editing/TempCursors.h"
#include "editing/TempCustomSymbol.h"
#include "editing/TempLines.h"
#include "editing/TempMarks.h"
#include "editing/TempMovers.h"
#include "editing/TempShapes.h"
#include "editing/TempTexts.h"

namespace {

using Make = std::function<std::unique_ptr<CTempMsg>()>;

template <class T>
Make Of(LONG lVariant = 0, WORD wLength = 0) {
    return [lVariant, wLength]() {
        auto t = std::make_unique<T>();
        t->m_lValue = lVariant;  // the host's variant of octave lines and trills
        t->m_wLengthCode = wLength;  // the heavy flag of an arpeggio
        return std::unique_ptr<CTempMsg>(std::move(t));
    };
}

// What a stored symbol holds: kind, x, y, offset x, offset y, second-point x, the
// kind-specific 32-bit value, length code, head style.
std::vector<int> Stored(const CQNMsg& m) {
    return {m.m_byKind, m.m_nX,           m.m_nY,        m.m_nCx, m.m_nCy, m.m_nValue, static_cast<int>(m.m_lValue),
            m.m_wLengthCode, m.m_nHeadType};
}

struct NewRow {
    const char* name;
    Make make;
    std::vector<POINT> pts;  // page points: press, steps, release
    bool shift;
    std::vector<int> stored;  // empty: nothing is added
};

struct MoveRow {
    const char* name;
    Make make;
    std::vector<int> source;  // kind, x, y, cx, cy, second-point x, 32-bit value, length code
    int part;
    POINT from, to;
    std::vector<int> stored;
};

class GestureTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        empty = AddEmptyPage();
        doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(RGB(200, 0, 0));  // colour of new symbols
        doc->m_CtrlTool.m_wSetting1 = 2;                                  // their thickness, points
        doc->m_CtrlTool.m_wCurVoice = 0x0103;                             // voice 3
    }
    POINT View(CQNPage* page, POINT p) { return POINT{page->m_rcPage.left + p.x, page->m_rcPage.top + p.y}; }

    // Plays a gesture on a raster whose view shows the page from (-20, -20), checks that
    // drawing the last preview again leaves the view as it was before the symbol showed
    // (exactly one outline was on it: no stray mark at the press point, the moved
    // symbol's old place cleared) and ends the drag: EndDrag's result.
    short PlayOnRaster(CTempMsg& temp, CQNPage* page, const std::vector<POINT>& pts, CQNMsg* edited, int part,
                       bool shift) {
        Raster r(360, 300);
        r.dc.SetWindowOrg(page->m_rcPage.left - 20, page->m_rcPage.top - 20);
        const auto background = r.Pixels();
        KeysHeld keys(false, shift);
        EXPECT_EQ(temp.BeginDrag(View(page, pts.front()), doc.get(), 100, edited, part), 1);
        // The view shows a stored symbol as its preview would draw it.
        if (edited) temp.DrawDraging(&r.dc);
        for (size_t i = 1; i < pts.size(); ++i) temp.Drag(&r.dc, View(page, pts[i]));
        const auto shown = r.Pixels();
        temp.DrawDraging(&r.dc);
        EXPECT_EQ(r.Pixels(), background) << "a stray outline stays on the view";
        temp.DrawDraging(&r.dc);
        EXPECT_EQ(r.Pixels(), shown) << "the outline drawn twice does not restore the view";
        return temp.EndDrag(View(page, pts.back()));
    }

    CQNPage* empty = nullptr;
};

}  // namespace

// New symbols on a page without lines: page pixels, the settings' colour, voice and
// thickness.
TEST_F(GestureTest, NewSymbolsOnAPageWithoutLines) {
    const NewRow rows[] = {
        {"line", Of<CTempLineMsg>(), {{10, 20}, {60, 40}, {110, 70}}, false, {24, 10, 20, 100, 50, 0, 0, 0, 0}},
        {"line drawn leftwards", Of<CTempLineMsg>(), {{110, 70}, {10, 20}}, false, {24, 10, 20, 100, 50, 0, 0, 0, 0}},
        {"line snapped flat", Of<CTempLineMsg>(), {{100, 100}, {200, 150}}, true, {24, 100, 100, 100, 0, 0, 0, 0, 0}},
        {"line snapped to 45", Of<CTempLineMsg>(), {{100, 100}, {200, 160}}, true, {24, 100, 100, 100, 100, 0, 0, 0, 0}},
        {"line snapped upright", Of<CTempLineMsg>(), {{100, 100}, {110, 200}}, true, {24, 100, 100, 0, 100, 0, 0, 0, 0}},
        {"line on an axis", Of<CTempLineMsg>(), {{100, 100}, {200, 100}}, true, {24, 100, 100, 100, 0, 0, 0, 0, 0}},
        {"elbow line", Of<CTempCurvedLineMsg>(0), {{10, 10}, {60, 40}}, false, {68, 10, 10, 50, 30, 0, 0, 0, 0}},
        // Variants 1 and 2 hang half a line spacing (10) lower.
        {"octave line 1", Of<CTempCurvedLineMsg>(1), {{10, 10}, {60, 40}}, false, {16, 10, 15, 50, 25, 0, 0, 1, 0}},
        {"pedal line 4", Of<CTempCurvedLineMsg>(4), {{10, 10}, {60, 40}}, false, {16, 10, 10, 50, 30, 0, 0, 2, 1}},
        {"elbow of an unknown variant", Of<CTempCurvedLineMsg>(7), {{10, 10}, {60, 40}}, false, {}},
        // A new slur arches 10 above its higher end; its thickness in the length code.
        {"free slur", Of<CTempPageSlurMsg>(), {{0, 50}, {100, 50}}, false, {46, 0, 50, 100, 0, 50, -10, 2, 0}},
        {"free slur leftwards", Of<CTempPageSlurMsg>(), {{100, 50}, {0, 50}}, false, {46, 0, 50, 100, 0, 50, -10, 2, 0}},
        {"hairpin", Of<CTempDeCreMsg>(), {{100, 100}, {130, 90}, {160, 80}}, false, {19, 100, 100, 0, 20, 60, -20, 0, 0}},
        {"hairpin without width", Of<CTempDeCreMsg>(), {{100, 100}, {100, 80}}, false, {}},
        {"trill", Of<CTempTrillsMsg>(1), {{10, 30}, {90, 35}}, false, {33, 10, 30, 80, 0, 0, 1, 0, 0}},
        {"trill drawn leftwards", Of<CTempTrillsMsg>(), {{100, 30}, {40, 30}}, false, {33, 100, 30, 0, 0, 0, 0, 0, 0}},
        {"arpeggio", Of<CTempRollChordMsg>(0, 1), {{50, 10}, {70, 90}}, false, {13, 50, 10, 0, 80, 0, 0, 1, 0}},
        {"rectangle", Of<CTempRectMsg>(), {{100, 100}, {40, 60}}, false, {39, 40, 60, 60, 40, 0, 0, 0, 0}},
        {"rounded rectangle", Of<CTempRoundRectMsg>(), {{100, 100}, {40, 60}}, false, {40, 40, 60, 60, 40, 0, 0, 0, 0}},
        {"ellipse", Of<CTempEllipseMsg>(), {{100, 100}, {40, 60}}, false, {38, 40, 60, 60, 40, 0, 0, 0, 0}},
        {"ellipse rising", Of<CTempEllipseMsg>(), {{100, 60}, {40, 100}}, false, {38, 40, 100, 60, -40, 0, 0, 0, 0}},
        {"bracket", Of<CTempInversMMsg>(), {{0, 50}, {100, 70}}, false, {43, 0, 70, 50, 100, 0, 0, 0, 0}},
        {"bracket leftwards", Of<CTempInversMMsg>(), {{100, 50}, {0, 50}}, false, {43, 0, 50, 50, 100, 0, 0, 0, 0}},
        {"zigzag", Of<CTempInversNMsg>(), {{10, 10}, {40, 60}}, false, {41, 10, 10, 30, 50, 0, 0, 0, 0}},
    };
    doc->m_nCurPage = 1;
    for (const NewRow& row : rows) {
        SCOPED_TRACE(row.name);
        while (empty->GetMsgNum() > 0) empty->RemoveMsg(0);
        auto temp = row.make();
        const short result = PlayOnRaster(*temp, empty, row.pts, nullptr, 0, row.shift);
        if (row.stored.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(empty->GetMsgNum(), 0);
            continue;
        }
        EXPECT_EQ(result, 1);
        ASSERT_EQ(empty->GetMsgNum(), 1);
        const CQNMsg& m = *empty->GetMsg(0);
        EXPECT_EQ(Stored(m), row.stored);
        EXPECT_EQ(m.m_byParentType, QNOBJ_PAGE);
        EXPECT_EQ(m.m_dwColor, RGB(200, 0, 0));
        EXPECT_EQ(m.m_byVoice, 3);
        EXPECT_EQ(m.m_wSize, 16);
        EXPECT_EQ(m.m_lNoteHeight, 2);
        EXPECT_EQ(m.m_wHeadLen, 0);
    }
}

// On a page with lines a new symbol goes to the measure nearest its first point: x in
// 1/256 of the content width, vertical values at 100 % (the middle staff is drawn at
// 50 %), horizontal offsets in pixels; that measure becomes current.
TEST_F(GestureTest, NewSymbolsJoinTheNearestMeasure) {
    // Measure 2 of the first line: content from page x 211, 180 wide; the staves' bottom
    // lines at page y 140 and 240.
    const short x60 = Meas(0, 1)->AbsXToMeasX(60);
    const NewRow rows[] = {
        {"line", Of<CTempLineMsg>(), {{261, 120}, {351, 130}}, false, {24, x60, -20, 90, 10, 0, 0, 0, 0}},
        {"line on the small staff", Of<CTempLineMsg>(), {{261, 220}, {351, 230}}, false, {24, x60, -40, 90, 20, 0, 0, 0, 0}},
        {"hairpin on the small staff", Of<CTempDeCreMsg>(), {{261, 220}, {321, 210}}, false,
         {19, x60, -40, 0, 20, 60, -20, 0, 0}},
        // The bracket's offsets are horizontal distances, in pixels.
        {"bracket on the small staff", Of<CTempInversMMsg>(), {{261, 220}, {361, 230}}, false,
         {43, x60, -20, 50, 100, 0, 0, 0, 0}},
        // Adding an octave line that starts with its glyph shortens it by 2.5 spacings + 2.
        {"octave line", Of<CTempCurvedLineMsg>(1), {{261, 120}, {311, 140}}, false, {16, x60, -15, 23, 15, 0, 0, 1, 0}},
    };
    for (const NewRow& row : rows) {
        SCOPED_TRACE(row.name);
        for (int s = 0; s < 3; ++s)
            while (Meas(s, 1)->GetMsgNum() > 0) Meas(s, 1)->RemoveMsgAt(0);
        auto temp = row.make();
        ASSERT_EQ(PlayOnRaster(*temp, page0(), row.pts, nullptr, 0, row.shift), 1);
        const int staff = row.pts[0].y > 190 ? 1 : 0;
        CQNMeas* m = Meas(staff, 1);
        ASSERT_EQ(m->GetMsgNum(), 1);
        EXPECT_EQ(Stored(*m->GetMsg(0)), row.stored);
        EXPECT_EQ(doc->m_pCurMeas, m);
        EXPECT_EQ(doc->m_nCurStaff, staff);
        EXPECT_EQ(doc->m_nCaretMeasNo, 2);
        EXPECT_EQ(page0()->GetMsgNum(), 0);
    }
}

// Stored symbols moved by each of their handles (page pixels, on the page without lines).
TEST_F(GestureTest, StoredSymbolsMovedByTheirHandles) {
    const std::vector<int> line{24, 10, 20, 100, 50, 0, 0, 0}, elbow{68, 10, 10, 50, 30, 0, 0, 0},
        slur{46, 0, 50, 100, 0, 50, -10, 2}, hairpin{19, 100, 100, 0, 20, 60, -20, 0}, trill{33, 10, 30, 80, 0, 0, 0, 0},
        arpeggio{13, 50, 10, 0, 80, 0, 0, 1}, rect{39, 40, 60, 60, 40, 0, 0, 0}, round{40, 40, 60, 60, 40, 0, 0, 0},
        ellipse{38, 40, 60, 60, 40, 0, 0, 0}, bracket{43, 0, 50, 50, 100, 0, 0, 0}, zigzag{41, 10, 10, 30, 50, 0, 0, 0};
    const MoveRow rows[] = {
        {"line start", Of<CTempLineMsg>(), line, 0, {10, 20}, {0, 30}, {24, 0, 30, 110, 40, 0, 0, 0, 0}},
        {"line end", Of<CTempLineMsg>(), line, 1, {110, 70}, {150, 80}, {24, 10, 20, 140, 60, 0, 0, 0, 0}},
        {"line whole", Of<CTempLineMsg>(), line, 2, {60, 45}, {90, 50}, {24, 40, 25, 100, 50, 0, 0, 0, 0}},
        {"elbow whole", Of<CTempCurvedLineMsg>(), elbow, 0, {30, 10}, {40, 20}, {68, 20, 20, 50, 30, 0, 0, 0, 0}},
        {"elbow corner", Of<CTempCurvedLineMsg>(), elbow, 1, {60, 10}, {80, 99}, {68, 10, 10, 70, 30, 0, 0, 0, 0}},
        {"elbow hook", Of<CTempCurvedLineMsg>(), elbow, 2, {60, 40}, {80, 50}, {68, 10, 10, 70, 40, 0, 0, 0, 0}},
        {"slur first end", Of<CTempPageSlurMsg>(), slur, 0, {0, 50}, {10, 60}, {46, 10, 60, 90, -10, 40, -20, 2, 0}},
        {"slur second end", Of<CTempPageSlurMsg>(), slur, 1, {100, 50}, {120, 50}, {46, 0, 50, 120, 0, 50, -10, 2, 0}},
        {"slur apex", Of<CTempPageSlurMsg>(), slur, 2, {50, 40}, {50, 20}, {46, 0, 50, 100, 0, 50, -30, 2, 0}},
        {"slur whole", Of<CTempPageSlurMsg>(), slur, 3, {50, 45}, {60, 55}, {46, 10, 60, 100, 0, 50, -10, 2, 0}},
        // Ends sharing an x: the second steps aside, away from the apex.
        {"slur ends on one x", Of<CTempPageSlurMsg>(), slur, 1, {100, 50}, {0, 80}, {46, 0, 50, -1, 30, 50, -10, 2, 0}},
        {"hairpin apex", Of<CTempDeCreMsg>(), hairpin, 0, {100, 100}, {90, 100}, {19, 90, 100, 0, 20, 70, -20, 0, 0}},
        // One open end up by 10, the other down by 10.
        {"hairpin upper end", Of<CTempDeCreMsg>(), hairpin, 1, {160, 80}, {170, 70}, {19, 100, 100, 0, 30, 70, -30, 0, 0}},
        {"hairpin lower end", Of<CTempDeCreMsg>(), hairpin, 2, {160, 120}, {170, 130}, {19, 100, 100, 0, 30, 70, -30, 0, 0}},
        {"hairpin whole", Of<CTempDeCreMsg>(), hairpin, 3, {130, 100}, {140, 110}, {19, 110, 110, 0, 20, 60, -20, 0, 0}},
        {"trill start", Of<CTempTrillsMsg>(), trill, 0, {10, 30}, {20, 35}, {33, 20, 35, 70, 0, 0, 0, 0, 0}},
        {"trill start past the end", Of<CTempTrillsMsg>(), trill, 0, {10, 30}, {120, 30}, {33, 90, 30, 0, 0, 0, 0, 0, 0}},
        {"trill end", Of<CTempTrillsMsg>(), trill, 1, {90, 30}, {60, 40}, {33, 10, 40, 50, 0, 0, 0, 0, 0}},
        {"arpeggio whole", Of<CTempRollChordMsg>(0, 1), arpeggio, 0, {50, 10}, {60, 20}, {13, 60, 20, 0, 80, 0, 0, 1, 0}},
        {"arpeggio end", Of<CTempRollChordMsg>(0, 1), arpeggio, 1, {50, 90}, {70, 120}, {13, 50, 10, 0, 110, 0, 0, 1, 0}},
        {"rectangle top left", Of<CTempRectMsg>(), rect, 0, {40, 60}, {30, 50}, {39, 30, 50, 70, 50, 0, 0, 0, 0}},
        {"rectangle bottom left", Of<CTempRectMsg>(), rect, 1, {40, 100}, {20, 110}, {39, 20, 60, 80, 50, 0, 0, 0, 0}},
        {"rectangle bottom right", Of<CTempRectMsg>(), rect, 2, {100, 100}, {120, 120}, {39, 40, 60, 80, 60, 0, 0, 0, 0}},
        {"rectangle top right", Of<CTempRectMsg>(), rect, 3, {100, 60}, {110, 50}, {39, 40, 50, 70, 50, 0, 0, 0, 0}},
        {"rectangle whole", Of<CTempRectMsg>(), rect, 4, {70, 80}, {80, 90}, {39, 50, 70, 60, 40, 0, 0, 0, 0}},
        // A handle the shape does not have moves nothing, but starts from the shape.
        {"rectangle, no such handle", Of<CTempRectMsg>(), rect, 9, {70, 80}, {80, 90}, {39, 40, 60, 60, 40, 0, 0, 0, 0}},
        {"rounded rectangle corner", Of<CTempRoundRectMsg>(), round, 2, {100, 100}, {120, 120},
         {40, 40, 60, 80, 60, 0, 0, 0, 0}},
        {"ellipse top", Of<CTempEllipseMsg>(), ellipse, 0, {70, 60}, {70, 50}, {38, 40, 50, 60, 50, 0, 0, 0, 0}},
        {"ellipse left edge", Of<CTempEllipseMsg>(), ellipse, 1, {40, 80}, {50, 0}, {38, 50, 60, 50, 40, 0, 0, 0, 0}},
        {"ellipse bottom", Of<CTempEllipseMsg>(), ellipse, 2, {70, 100}, {70, 110}, {38, 40, 60, 60, 50, 0, 0, 0, 0}},
        {"ellipse right edge", Of<CTempEllipseMsg>(), ellipse, 3, {100, 80}, {120, 0}, {38, 40, 60, 80, 40, 0, 0, 0, 0}},
        {"ellipse whole", Of<CTempEllipseMsg>(), ellipse, 4, {70, 80}, {80, 90}, {38, 50, 70, 60, 40, 0, 0, 0, 0}},
        {"bracket whole", Of<CTempInversMMsg>(), bracket, 0, {50, 50}, {60, 55}, {43, 10, 55, 50, 100, 0, 0, 0, 0}},
        {"bracket end", Of<CTempInversMMsg>(), bracket, 1, {100, 50}, {200, 60}, {43, 0, 60, 50, 200, 0, 0, 0, 0}},
        // The peak stops a line spacing (10) inside either end, either way round.
        {"bracket peak to the end", Of<CTempInversMMsg>(), bracket, 2, {50, 50}, {95, 50}, {43, 0, 50, 90, 100, 0, 0, 0, 0}},
        {"bracket peak to the start", Of<CTempInversMMsg>(), bracket, 2, {50, 50}, {-20, 50}, {43, 0, 50, 10, 100, 0, 0, 0, 0}},
        {"bracket end past the start", Of<CTempInversMMsg>(), bracket, 1, {100, 50}, {-100, 50},
         {43, -100, 50, 90, 100, 0, 0, 0, 0}},
        {"zigzag first corner", Of<CTempInversNMsg>(), zigzag, 0, {10, 10}, {0, 0}, {41, 0, 0, 40, 60, 0, 0, 0, 0}},
        {"zigzag second corner", Of<CTempInversNMsg>(), zigzag, 1, {40, 60}, {50, 50}, {41, 10, 10, 40, 40, 0, 0, 0, 0}},
        {"zigzag whole", Of<CTempInversNMsg>(), zigzag, 2, {25, 35}, {30, 40}, {41, 15, 15, 30, 50, 0, 0, 0, 0}},
    };
    doc->m_nCurPage = 1;
    for (const MoveRow& row : rows) {
        SCOPED_TRACE(row.name);
        while (empty->GetMsgNum() > 0) empty->RemoveMsg(0);
        CQNMsg proto;
        const std::vector<int>& s = row.source;
        proto.m_byKind = static_cast<BYTE>(s[0]);
        proto.m_nX = static_cast<short>(s[1]);
        proto.m_nY = static_cast<short>(s[2]);
        proto.m_nCx = static_cast<short>(s[3]);
        proto.m_nCy = static_cast<short>(s[4]);
        proto.m_nValue = static_cast<short>(s[5]);
        proto.m_lValue = s[6];
        proto.m_wLengthCode = static_cast<WORD>(s[7]);
        proto.m_dwColor = RGB(0, 128, 0);
        proto.m_lNoteHeight = 1;
        CQNMsg* stored = doc->AddMsg(empty, &proto, 1, 0);
        ASSERT_NE(stored, nullptr);
        auto temp = row.make();
        ASSERT_EQ(PlayOnRaster(*temp, empty, {row.from, row.to}, stored, row.part, false), 1);
        ASSERT_EQ(empty->GetMsgNum(), 1);
        const CQNMsg& m = *empty->GetMsg(0);
        EXPECT_EQ(Stored(m), row.stored);
        EXPECT_EQ(m.m_dwColor, RGB(0, 128, 0));
    }
}

// With Alt held the first drag step leaves the grabbed symbol on the view, and the end
// keeps it beside the copy.
TEST_F(GestureTest, CopyingWithAltLeavesTheSymbolShown) {
    doc->m_nCurPage = 1;
    CQNMsg proto;
    proto.m_byKind = QNMSG_RECTANGLE;
    proto.m_nX = 40;
    proto.m_nY = 60;
    proto.m_nCx = 60;
    proto.m_nCy = 40;
    CQNMsg* stored = doc->AddMsg(empty, &proto, 1, 0);
    ASSERT_NE(stored, nullptr);
    Raster r(360, 300);
    r.dc.SetWindowOrg(empty->m_rcPage.left - 20, empty->m_rcPage.top - 20);
    CTempRectMsg temp;
    KeysHeld keys(true, false);
    ASSERT_EQ(temp.BeginDrag(View(empty, {70, 80}), doc.get(), 100, stored, 4), 1);
    temp.DrawDraging(&r.dc);  // the view shows the rectangle
    const auto shown = r.Pixels();
    temp.Drag(&r.dc, View(empty, {90, 90}));
    temp.Drag(&r.dc, View(empty, {110, 100}));
    temp.DrawDraging(&r.dc);
    EXPECT_EQ(r.Pixels(), shown);
    EXPECT_EQ(temp.EndDrag(View(empty, {110, 100})), 1);
    ASSERT_EQ(empty->GetMsgNum(), 2);
    EXPECT_EQ(empty->GetMsg(0), stored);
    EXPECT_EQ(Stored(*empty->GetMsg(1)), std::vector<int>({39, 80, 80, 60, 40, 0, 0, 0, 0}));
}

namespace {

// A score holding a symbol of every kind a temporary moves: on a note of the first
// measure a lyric and a chord symbol; in the second measure a line, a hairpin, a text,
// a dynamic, a metronome mark, a chord symbol and a custom symbol; on the first page a
// rectangle and a custom symbol; a second page without lines. Undo is on.
class GestureEndTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        doc->m_bUndoEnabled = 1;
        doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(RGB(200, 0, 0));
        doc->m_CtrlTool.m_wSetting1 = 2;
        custom = CustomBlock(0).Stroke(CUSTOM_LINE, 1, {{0, 0}, {40, 0}}).Bytes();
        note = Put(Meas(0, 0), QNMSG_NOTE, 64, -10);
        ASSERT_NE(host::Lyric(*doc, note, 0, "la"), nullptr);
        ASSERT_NE(doc->AddMsg(note, &Chord(0, -40), 1, 0), nullptr);
        for (BYTE kind : {QNMSG_LINE, QNMSG_HAIRPIN, QNMSG_RICHTEXT, QNMSG_DYNAMIC, QNMSG_METRONOME, QNMSG_CUSTOM})
            ASSERT_NE(doc->AddMsg(Meas(0, 1), &Proto(kind, 100, -30), 1, 0), nullptr) << int(kind);
        ASSERT_NE(doc->AddMsg(Meas(0, 1), &Chord(40, -50), 1, 0), nullptr);
        for (BYTE kind : {QNMSG_RECTANGLE, QNMSG_CUSTOM})
            ASSERT_NE(doc->AddMsg(page0(), &Proto(kind, 300, 360), 1, 0), nullptr) << int(kind);
        empty = AddEmptyPage();
        doc->ResetBackup();  // what built the score is not a step
        doc->m_bModified = 0;
        press = View(At(Line(0, 0), 0, 1, 128, -20));
        mid = POINT{press.x + 15, press.y + 5};
        release = POINT{press.x + 30, press.y + 10};
    }
    // A fresh score for the next case.
    void Rebuild() {
        TearDown();
        SetUp();
    }

    CQNMsg& Proto(BYTE kind, short x, short y) {
        FillProto(proto, kind, x, y, custom);
        return proto;
    }
    CChordSymbol& Chord(short x, short y) {
        chord = CChordSymbol();
        chord.m_nRoot = 2;
        chord.m_nX = x;
        chord.m_nY = y;
        chord.m_byVoice = 1;
        chord.m_bShowName = chord.m_bShowFret = 1;
        return chord;
    }

    // The first symbol of a kind a holder lists.
    static CQNMsg* KindIn(CQNObject* holder, BYTE kind) {
        return FindMsg(holder, [kind](CQNMsg* p) { return p->m_byKind == kind; });
    }
    static CQNMsg* KindOnPage(CQNPage* page, BYTE kind) {
        for (short i = 0; i < page->GetMsgNum(); ++i)
            if (page->GetMsg(i)->m_byKind == kind) return page->GetMsg(i);
        return nullptr;
    }
    // The pending undo step: its records' kinds and objects.
    std::vector<std::pair<short, void*>> Step() const {
        std::vector<std::pair<short, void*>> records;
        for (int i = 0; i < doc->m_arrBackup.GetSize(); ++i)
            records.emplace_back(doc->m_arrBackup.GetAt(i)->nType, doc->m_arrBackup.GetAt(i)->pObject);
        return records;
    }
    POINT View(POINT page) { return POINT{page.x + Origin().x, page.y + Origin().y}; }

    using Make = std::function<std::unique_ptr<CTempMsg>(CQNMsg* edited)>;
    using Find = std::function<CQNMsg*()>;
    using End = std::function<short(CTempMsg&, POINT)>;
    struct Row {
        const char* name;
        Make make;
        Find edited;  // null: a new symbol
        int part;
        short first;  // what the gesture's end answers
        End end;      // null: EndDrag
    };

    // A temporary of type T; with an edited symbol, its message part a copy of it, as
    // the host hands one over.
    template <class T, class Part = CQNMsg>
    static Make Of(std::function<void(T&)> fill = nullptr) {
        return [fill](CQNMsg* edited) {
            auto t = std::make_unique<T>();
            if (edited) static_cast<Part&>(*t) = static_cast<const Part&>(*edited);
            if (fill) fill(*t);
            return std::unique_ptr<CTempMsg>(std::move(t));
        };
    }
    Find In(int meas, BYTE kind) {
        return [this, meas, kind] { return KindIn(Meas(0, meas), kind); };
    }
    Find OnNote(BYTE kind) {
        return [this, kind] { return KindIn(KindIn(Meas(0, 0), QNMSG_NOTE), kind); };
    }
    Find OnPage0(BYTE kind) {
        return [this, kind] { return KindOnPage(page0(), kind); };
    }

    // Every temporary, on a new symbol and on stored ones, with what its gesture (from
    // the second measure, 30 right and 10 down) answers at its end.
    std::vector<Row> Rows() {
        auto fillCustom = [this](CTempCustomSymbolMsg& t) {
            if (t.m_wHeadLen == 0) {
                EXPECT_EQ(t.SetHead(static_cast<short>(custom.size()), custom.data()), static_cast<short>(custom.size()));
            }
        };
        auto sized = [](CTempMsg& t, POINT p) {
            return static_cast<CTempCustomSymbolMsg&>(t).AddCustomSymbolMsg(p, CRect(0, 0, 40, 20));
        };
        return {
            {"note cursor", Of<CTempNoteMsg>(), nullptr, 0, 0, nullptr},
            {"accidental cursor", Of<CTempAcciMsg>(), nullptr, 0, 0, nullptr},
            {"measure symbol cursor", Of<CTempMsgAlongMeas>(), nullptr, 0, 0, nullptr},
            {"mark cursor", Of<CTempMsgBelongNoteMeas>(), nullptr, 0, 0, nullptr},
            {"fret board", Of<CTempFretBoard>(), nullptr, 0, 0, nullptr},
            {"rhythm", Of<CTempRhythm>(), nullptr, 0, 0, nullptr},
            {"new text", Of<CTempTextMsg>([](CTempTextMsg& t) { t.Initialize("ab", 0, 12, 0); }), nullptr, 0, 1, nullptr},
            {"new dynamic", Of<CTempDynamicMsg>(), nullptr, 0, 1, nullptr},
            {"new chord symbol", Of<CTempChordSymbol, CChordSymbol>(), nullptr, 0, 1, nullptr},
            {"new custom symbol", Of<CTempCustomSymbolMsg>(fillCustom), nullptr, 0, 1, nullptr},
            {"new custom symbol of a size", Of<CTempCustomSymbolMsg>(fillCustom), nullptr, 0, 1, sized},
            {"new line", Of<CTempLineMsg>(), nullptr, 0, 1, nullptr},
            {"new elbow line", Of<CTempCurvedLineMsg>(), nullptr, 0, 1, nullptr},
            {"new free slur", Of<CTempPageSlurMsg>(), nullptr, 0, 1, nullptr},
            {"new hairpin", Of<CTempDeCreMsg>(), nullptr, 0, 1, nullptr},
            {"new trill", Of<CTempTrillsMsg>(), nullptr, 0, 1, nullptr},
            {"new arpeggio", Of<CTempRollChordMsg>(), nullptr, 0, 1, nullptr},
            {"new rectangle", Of<CTempRectMsg>(), nullptr, 0, 1, nullptr},
            {"new rounded rectangle", Of<CTempRoundRectMsg>(), nullptr, 0, 1, nullptr},
            {"new ellipse", Of<CTempEllipseMsg>(), nullptr, 0, 1, nullptr},
            {"new bracket", Of<CTempInversMMsg>(), nullptr, 0, 1, nullptr},
            {"new zigzag", Of<CTempInversNMsg>(), nullptr, 0, 1, nullptr},
            {"staff name", Of<CTempStaffNameMsg>([](CTempStaffNameMsg& t) {
                 EXPECT_GT(t.SetHead(5, reinterpret_cast<const BYTE*>("Piano")), 0);
                 t.m_nX = 40;
                 t.m_nY = 200;
             }),
             nullptr, 0, 1, nullptr},
            {"a lyric moved", Of<CTempLyricMsg>(), OnNote(QNMSG_LYRIC), 0, 1, nullptr},
            {"a note's chord symbol moved", Of<CTempChordSymbol, CChordSymbol>(), OnNote(QNMSG_CHORDSYMBOL), 0, 1, nullptr},
            {"a note's chord symbol's fret board moved", Of<CTempChordSymbol, CChordSymbol>(), OnNote(QNMSG_CHORDSYMBOL),
             1, 1, nullptr},
            {"a measure's chord symbol moved", Of<CTempChordSymbol, CChordSymbol>(), In(1, QNMSG_CHORDSYMBOL), 0, 1,
             nullptr},
            {"a line moved", Of<CTempLineMsg>(), In(1, QNMSG_LINE), 2, 1, nullptr},
            {"a hairpin moved", Of<CTempDeCreMsg>(), In(1, QNMSG_HAIRPIN), 3, 1, nullptr},
            {"a text moved", Of<CTempTextMsg>(), In(1, QNMSG_RICHTEXT), 0, 1, nullptr},
            {"a dynamic moved", Of<CTempDynamicMsg>(), In(1, QNMSG_DYNAMIC), 0, 1, nullptr},
            {"a metronome mark moved", Of<CTempMetronomMsg>(), In(1, QNMSG_METRONOME), 0, 1, nullptr},
            {"a measure's custom symbol moved", Of<CTempCustomSymbolMsg>(), In(1, QNMSG_CUSTOM), 4, 1, nullptr},
            {"a page's custom symbol moved", Of<CTempCustomSymbolMsg>(), OnPage0(QNMSG_CUSTOM), 4, 1, nullptr},
            {"a page's custom symbol resized", Of<CTempCustomSymbolMsg>(), OnPage0(QNMSG_CUSTOM), 4, 1, sized},
            {"a page's rectangle moved", Of<CTempRectMsg>(), OnPage0(QNMSG_RECTANGLE), 4, 1, nullptr},
        };
    }

    POINT press{}, mid{}, release{};

    std::vector<BYTE> custom;
    CQNMsg proto;
    CChordSymbol chord;
    CQNMsg* note = nullptr;
    CQNPage* empty = nullptr;
};

}  // namespace

// A gesture ends once: a second release (a double mouse-up) and drag steps after the end
// do nothing and answer 0, whatever the temporary; the score and the undo step stay as
// the end left them, and undo still gives back the score before the gesture.
TEST_F(GestureEndTest, AGestureEndsOnce) {
    const size_t count = Rows().size();
    for (size_t i = 0; i < count; ++i) {
        Rebuild();
        const Row row = Rows()[i];
        SCOPED_TRACE(row.name);
        const End end = row.end ? row.end : [](CTempMsg& t, POINT p) { return t.EndDrag(p); };
        const auto before = CanonicalBytes(*doc);
        CQNMsg* edited = row.edited ? row.edited() : nullptr;
        if (row.edited) {
            ASSERT_NE(edited, nullptr);
        }
        const std::unique_ptr<CTempMsg> t = row.make(edited);
        Raster r;
        ASSERT_EQ(t->BeginDrag(press, doc.get(), 100, edited, row.part), 1);
        EXPECT_EQ(t->Drag(&r.dc, mid), 1);
        EXPECT_EQ(end(*t, release), row.first);
        const auto after = ExpectSaved(*doc);
        const auto step = Step();
        EXPECT_EQ(end(*t, release), 0);
        EXPECT_EQ(t->Drag(&r.dc, POINT{release.x + 40, release.y}), 0);
        EXPECT_EQ(t->EndDrag(POINT{release.x + 40, release.y}), 0);
        EXPECT_EQ(ExpectSaved(*doc), after);
        EXPECT_EQ(Step(), step);
        if (CanonicalBytes(*doc) != before) {
            EXPECT_EQ(doc->Feedback(), 1);
            EXPECT_EQ(CanonicalBytes(*doc), before);
        }
    }
}

// Neither the cursor preview before a gesture nor a gesture abandoned before its end (the
// temporary deleted after its drag steps) touches the score or the pending undo step:
// undo still takes back the host's last command.
TEST_F(GestureEndTest, PreviewsAndAbandonedGesturesKeepTheScoreAndThePendingStep) {
    const size_t count = Rows().size();
    for (size_t i = 0; i < count; ++i) {
        Rebuild();
        const Row row = Rows()[i];
        SCOPED_TRACE(row.name);
        const auto beforeHost = CanonicalBytes(*doc);
        // The host's last command and its step: a line into the third measure.
        ASSERT_EQ(Meas(0, 2)->ObjectBackup(), 1);
        ASSERT_NE(doc->AddMsg(Meas(0, 2), &Proto(QNMSG_LINE, 20, -20), 1, 0), nullptr);
        const auto before = ExpectSaved(*doc);
        const auto step = Step();
        ASSERT_FALSE(step.empty());
        {
            CQNMsg* edited = row.edited ? row.edited() : nullptr;
            if (row.edited) {
            ASSERT_NE(edited, nullptr);
        }
            const std::unique_ptr<CTempMsg> t = row.make(edited);
            Raster r;
            EXPECT_EQ(t->OnMouseMove(press, &r.dc, doc.get(), 100), 1);
            EXPECT_EQ(t->OnMouseMove(mid, &r.dc, doc.get(), 100), 1);
            EXPECT_EQ(ExpectSaved(*doc), before) << "the cursor preview";
            EXPECT_EQ(Step(), step) << "the cursor preview";
            ASSERT_EQ(t->BeginDrag(press, doc.get(), 100, edited, row.part), 1);
            EXPECT_EQ(t->Drag(&r.dc, mid), 1);
            EXPECT_EQ(t->Drag(&r.dc, release), 1);
        }
        EXPECT_EQ(ExpectSaved(*doc), before);
        EXPECT_EQ(Step(), step);
        EXPECT_EQ(doc->Feedback(), 1);
        EXPECT_EQ(CanonicalBytes(*doc), beforeHost);
    }
}

// A moved symbol may leave its measure or page for another holder: the step holds both,
// so undo gives back the score before and redo the score after.
TEST_F(GestureEndTest, AMoveToAnotherHolderIsUndoneWhole) {
    struct Case {
        const char* name;
        std::function<short()> gesture;
    };
    // The gesture on a copy of the edited symbol, the page without lines current when
    // bOtherPage: the symbol lands on that page.
    auto move = [this](auto temp, CQNMsg* edited, int part, bool bOtherPage, bool bSized = false) {
        temp.CQNMsg::operator=(*edited);
        doc->m_nCurPage = static_cast<short>(bOtherPage ? 1 : 0);
        EXPECT_EQ(temp.BeginDrag(press, doc.get(), 100, edited, part), 1);
        temp.Drag(nullptr, release);
        if constexpr (std::is_same_v<decltype(temp), CTempCustomSymbolMsg>) {
            if (bSized) return temp.AddCustomSymbolMsg(release, CRect(0, 0, 40, 20));
        }
        return temp.EndDrag(release);
    };
    const Case cases[] = {
        {"a measure's custom symbol moved onto the page",
         [&] { return move(CTempCustomSymbolMsg(), KindIn(Meas(0, 1), QNMSG_CUSTOM), 4, false); }},
        {"a measure's custom symbol placed on the page with a size",
         [&] { return move(CTempCustomSymbolMsg(), KindIn(Meas(0, 1), QNMSG_CUSTOM), 4, false, true); }},
        {"a measure's line dropped on another page",
         [&] { return move(CTempLineMsg(), KindIn(Meas(0, 1), QNMSG_LINE), 2, true); }},
        {"a page's rectangle dropped on another page",
         [&] { return move(CTempRectMsg(), KindOnPage(page0(), QNMSG_RECTANGLE), 4, true); }},
    };
    for (const Case& c : cases) {
        Rebuild();
        SCOPED_TRACE(c.name);
        const auto before = CanonicalBytes(*doc);
        ASSERT_EQ(c.gesture(), 1);
        ExpectUndoAndRedo(*doc, before);
    }
}
