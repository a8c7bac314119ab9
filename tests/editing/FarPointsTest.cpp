// Points at the ends of the 32-bit range, as a far-scrolled view or a stray message
// gives them, handed to every routine through which a host passes the engine a point:
// the hit tests, the selection by area and the drag temporaries. Nothing wraps round to
// a near place, so a far point finds nothing and adds nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CustomBlock.h"
#include "GestureHost.h"
#include "HostEntry.h"
#include "StreamFixture.h"
#include "chords/ChordSymbol.h"
#include "chords/CustomSymbol.h"
#include "chords/Rhythm.h"
#include "editing/TempChords.h"
#include "editing/TempCursors.h"
#include "editing/TempCustomSymbol.h"
#include "editing/TempLines.h"
#include "editing/TempMarks.h"
#include "editing/TempMovers.h"
#include "editing/TempShapes.h"
#include "editing/TempTexts.h"
#include "model/QNCtrlPoint.h"

namespace {

constexpr LONG kMin = -2147483647 - 1, kMax = 2147483647;

// Every kind a handle or shape test looks at, beside notes, rests, chords, beams, ties,
// slurs, lyrics and chord symbols (55 and 62 are glyph symbols too).
constexpr BYTE kKinds[] = {
    QNMSG_TITLE,   QNMSG_METRONOME, QNMSG_RICHTEXT,  QNMSG_MARK,      QNMSG_CODA,      QNMSG_ARPEGGIO, QNMSG_OCTAVE,
    QNMSG_PEDAL,   QNMSG_TUPLET,    QNMSG_HAIRPIN,   QNMSG_LINE,      QNMSG_DYNAMIC,   QNMSG_CLEF,     QNMSG_TRILL,
    QNMSG_ELLIPSE, QNMSG_RECTANGLE, QNMSG_ROUNDRECT, QNMSG_NLINE,     QNMSG_GLYPH,     QNMSG_MLINE,    QNMSG_FREESLUR,
    QNMSG_BREATH,  QNMSG_FLOWER,    QNMSG_MEASREPEAT, QNMSG_MIDIEVENT, QNMSG_BENTLINE, QNMSG_BEZIER,   QNMSG_CUSTOM,
    55,            62};

class FarPointTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        CQNCtrlTool::m_bShowMidiEvent = 1;
        custom = CustomBlock(0).Stroke(CUSTOM_LINE, 1, {{0, 0}, {40, 0}}).Bytes();
        FillScore();
        before = CanonicalBytes(*doc);
    }
    void TearDown() override {
        CQNCtrlTool::m_bShowMidiEvent = 0;
        EditTest::TearDown();
    }
    // The score as it stands; one that changed is built afresh for the next step.
    streambytes::Bytes Settled() {
        const streambytes::Bytes now = CanonicalBytes(*doc);
        if (now != before) {
            TearDown();
            SetUp();
        }
        return now;
    }

    // Symbols of every kind in the second measure of each staff of the first line and
    // of the ossia line, and on the page between the lines; none near the page's origin.
    void FillScore() {
        for (CQNMeas* m : {Meas(0, 1), Meas(1, 1), ossiaStaff->GetMeas(1)}) {
            CQNMsg* a = Put(m, QNMSG_NOTE, 20, -10);
            CQNMsg* b = Put(m, QNMSG_NOTE, 60, -10);
            Put(m, QNMSG_REST, 90, -20);
            ASSERT_EQ(doc->BindNoteByTie(a, b, 8, 2, 4, 1, 0, 0), 1);
            CQNMsg* chord = AddSymbol(m, QNMSG_CHORD, 120, 0, 0);
            CQNMsg* low = Put(chord, QNMSG_NOTE, 120, 0);
            Put(chord, QNMSG_NOTE, 120, -30);
            CQNMsg* beam = AddShownSymbol(m, QNMSG_BEAM, 160, 0, 4);
            Put(beam, QNMSG_NOTE, 160, -10, 4);
            CQNMsg* last = Put(beam, QNMSG_NOTE, 200, -20, 4);
            ASSERT_EQ(doc->BindNoteBySlur(low, last, 8, 2, 4, 0), 1);
            ASSERT_NE(host::Lyric(*doc, a, 0, "la"), nullptr);
            for (BYTE kind : kKinds) ASSERT_NE(doc->AddMsg(m, &Proto(kind, 100, -30), 1, 0), nullptr) << int(kind);
            CChordSymbol chordSymbol;
            chordSymbol.m_byKind = QNMSG_CHORDSYMBOL;
            chordSymbol.m_nX = 40;
            chordSymbol.m_nY = -70;
            chordSymbol.m_bShowName = chordSymbol.m_bShowFret = 1;
            chordSymbol.m_pRhythm = new CRhythm;
            ASSERT_NE(doc->AddMsg(m, &chordSymbol, 1, 0), nullptr);
            // An ending's handles, as drawing leaves them.
            m->m_byEndingPos = 1;
            auto* h = new CQNCtrlPoint;
            h->m_rect = RECT{-3, -23, 3, -17};
            m->m_arrCtrlPoint.Add(h);
        }
        for (BYTE kind : kKinds) ASSERT_NE(doc->AddMsg(page0(), &Proto(kind, 300, 360), 1, 0), nullptr) << int(kind);
        host::NameStaves(*doc, {"Flute", "Oboe", "Cello"});
        // Drawn once, as a host's view shows it: shapes, ties, slurs and names keep the
        // places of their drawing for the hit tests.
        host::DrawOnce(*doc);
    }

    POINT View(POINT page) { return POINT{page.x + Origin().x, page.y + Origin().y}; }

    CQNMsg& Proto(BYTE kind, short x, short y) {
        FillProto(proto, kind, x, y, custom);
        return proto;
    }

    std::vector<BYTE> custom;
    CQNMsg proto;
    streambytes::Bytes before;
};

using Gesture = std::function<std::unique_ptr<CTempMsg>()>;
using Find = std::function<CQNMsg*()>;

template <class T>
Gesture Temp() {
    return [] { return std::unique_ptr<CTempMsg>(std::make_unique<T>()); };
}

}  // namespace

TEST_F(FarPointTest, FarPointsFindNothingAndWrapNowhere) {
    // What each routine makes of a point: true when it found nothing and changed nothing
    // that depends on where a far point would wrap to.
    struct Entry {
        const char* name;
        std::function<bool(POINT)> findsNothing;
    };
    // A gesture of a temporary previewed at a view point, pressed in a measure, dragged
    // to the point and released there, on a new symbol or on one the score holds (found
    // afresh: a move replaces it). Most make nothing far off; some take only one
    // coordinate of the point.
    const POINT press = View(At(Line(0, 0), 0, 1, 128, -20));
    auto play = [&](const Gesture& make, const Find& edited, POINT p) {
        std::unique_ptr<CTempMsg> t = make();
        if (auto* text = dynamic_cast<CTempTextMsg*>(t.get())) text->Initialize("ab", 0, 12, 0);
        if (auto* sym = dynamic_cast<CTempCustomSymbolMsg*>(t.get())) {
            EXPECT_EQ(sym->SetHead(static_cast<short>(custom.size()), custom.data()), static_cast<short>(custom.size()));
        }
        CQNMsg* pEdited = edited ? edited() : nullptr;
        if (pEdited) {
            // The handle hit test makes the symbol's measure current, as a host's click does.
            doc->m_pCurMeas = pEdited->m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(pEdited->m_pParent) : nullptr;
            doc->m_pCurBlock = Line(0, 0);
            doc->m_pCurStaff = Score()->GetStaff(0);
            doc->m_nCurStaff = 0;
        }
        Raster raster;
        t->OnMouseMove(p, &raster.dc, doc.get(), 100);
        t->BeginDrag(press, doc.get(), 100, pEdited, 0);
        t->Drag(&raster.dc, p);
        t->EndDrag(p);
        t.reset();
        return Settled();
    };
    // For a routine that may change the score or a place at a point: far off, what it
    // leaves is what another point as far off leaves; at the origin it may place a
    // symbol.
    auto sameFarOff = [&](auto run) {
        return [&, run](POINT p) {
            if (p.x == 0 && p.y == 0) {
                run(p);
                return true;
            }
            // Far off too, but with other low bits than any value the ends give.
            auto other = [](LONG v) { return v == kMin ? -536633 : v == kMax ? 536633 : v; };
            return run(p) == run(POINT{other(p.x), other(p.y)});
        };
    };
    auto gesture = [&](const Gesture& make, Find edited = nullptr) {
        return sameFarOff([&, make, edited](POINT p) { return play(make, edited, p); });
    };
    auto entered = [&](POINT p) {
        doc->InsertNewNoteMsg(p, QNMSG_NOTE, 0, 3, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0);
        return Settled();
    };
    // The first symbol of a kind that a holder lists; the holder is found afresh too,
    // since the score may have been built anew.
    auto kindIn = [](auto holder, BYTE kind) -> Find {
        return [holder, kind]() {
            auto* h = holder();
            for (short i = 0; h && i < h->GetMsgNum(); ++i)
                if (h->GetMsg(i)->m_byKind == kind) return h->GetMsg(i);
            return static_cast<CQNMsg*>(nullptr);
        };
    };
    auto meas = [&] { return Meas(0, 1); };
    auto page = [&] { return page0(); };
    const Entry entries[] = {
        {"GetPointedSystem", [&](POINT p) { return doc->GetPointedSystem(p) == nullptr; }},
        {"GetPointedStaff", [&](POINT p) { return doc->GetPointedStaff(p) == nullptr; }},
        {"GetPointedNoteMsg", [&](POINT p) { return doc->GetPointedNoteMsg(p, 0) == nullptr; }},
        {"GetCtrlPointedMsg", [&](POINT p) { return doc->GetCtrlPointedMsg(p, 0, 1, p) == nullptr; }},
        {"GetCtrlPointedStaff", [&](POINT p) {
             short staff = 0;
             return doc->GetCtrlPointedStaff(p, &staff, 1) == nullptr;
         }},
        {"GetCtrlPointedMeas", [&](POINT p) {
             short bar = 0, staff = 0;
             return doc->GetCtrlPointedMeas(p, &bar, 1, &staff) == nullptr;
         }},
        {"GetCtrlPointedEnding", [&](POINT p) {
             short part = 0;
             return doc->GetCtrlPointedEnding(p, &part, 0) == nullptr;
         }},
        {"GetPointMyMeas", [&](POINT p) { return doc->GetPointMyMeas(p, nullptr) == nullptr; }},
        {"GetMidiKey", [&](POINT p) { return doc->GetMidiKey(p) == 0; }},
        {"GetCtrlStaffName", [&](POINT p) {
             KeysHeld alt(true, false);
             short index = 0;
             return doc->GetCtrlStaffName(p, &index) == nullptr;
         }},
        {"GetSelStaff", [&](POINT p) {
             CQNBlock* line = nullptr;
             return doc->GetSelStaff(p, line) == nullptr;
         }},
        {"SetSymbol", [&](POINT p) { return doc->SetSymbol(0, p, 1, 0, 0) == 0 && CanonicalBytes(*doc) == before; }},
        // The nearest measure is always found, far off too.
        {"GetPointedNearMeas", [&](POINT p) { return doc->GetPointedNearMeas(p, nullptr, 1, nullptr) != nullptr; }},
        {"SetEditStatus", sameFarOff([&](POINT p) {
             doc->SetEditStatus(p);
             return std::vector<int>{doc->m_nCaretX, doc->m_nCaretMeasNo};
         })},
        {"SetCusorInfo", sameFarOff([&](POINT p) {
             doc->SetCusorInfo(p);
             return std::vector<int>{doc->m_CursorInfo.nX, doc->m_CursorInfo.nY};
         })},
        {"MousePosQuotize", [&](POINT p) {
             POINT out{0, 0};
             MousePosQuotize(doc.get(), p, out);
             return true;
         }},
        {"note entry", sameFarOff(entered)},
        {"custom symbol of a size", sameFarOff([&](POINT p) {
             CTempCustomSymbolMsg t;
             EXPECT_EQ(t.SetHead(static_cast<short>(custom.size()), custom.data()), static_cast<short>(custom.size()));
             t.BeginDrag(p, doc.get(), 100, nullptr, 0);
             t.AddCustomSymbolMsg(p, CRect(0, 0, 40, 20));
             return Settled();
         })},
        // A staff's handle and the closing bar line's handle of the first line dragged
        // by the point.
        {"staff handle moved", sameFarOff([&](POINT p) {
             doc->SetStaffPosByDelta(1, p, Line(0, 0), 1);
             return Settled();
         })},
        {"first staff's handle moved", sameFarOff([&](POINT p) {
             doc->SetStaffPosByDelta(0, p, Line(0, 0), 1);
             return Settled();
         })},
        {"bar line handle moved", sameFarOff([&](POINT p) {
             doc->SetMeasPosByDelta(p, Line(0, 0), 1);
             return Settled();
         })},
        // An area of the selection at the point: deleting and colouring what it covers.
        {"area selection", [&](POINT p) {
             RECT area{p.x, p.y, p.x == kMax ? p.x : p.x + 1, p.y == kMax ? p.y : p.y + 1};
             doc->AddSelRect(SELRECT_AREA, &area, nullptr, nullptr, nullptr);
             doc->SetColorOfSelElement(0, RGB(255, 0, 0));
             doc->SetThickOfSelGraph(0, 5);
             doc->DeleteMsgOnSelRect(0);
             doc->RemoveAllSelRect(1, 0);
             return CanonicalBytes(*doc) == before;
         }},
        {"note cursor", gesture(Temp<CTempNoteMsg>())},
        {"accidental cursor", gesture(Temp<CTempAcciMsg>())},
        {"measure symbol cursor", gesture(Temp<CTempMsgAlongMeas>())},
        {"mark cursor", gesture(Temp<CTempMsgBelongNoteMeas>())},
        {"text", gesture(Temp<CTempTextMsg>())},
        {"dynamic", gesture(Temp<CTempDynamicMsg>())},
        {"metronome", gesture(Temp<CTempMetronomMsg>())},
        {"lyric", gesture(Temp<CTempLyricMsg>())},
        {"staff name", gesture(Temp<CTempStaffNameMsg>())},
        {"chord symbol", gesture(Temp<CTempChordSymbol>())},
        {"fret board", gesture(Temp<CTempFretBoard>())},
        {"rhythm", gesture(Temp<CTempRhythm>())},
        {"custom symbol", gesture(Temp<CTempCustomSymbolMsg>())},
        {"line", gesture(Temp<CTempLineMsg>())},
        {"elbow line", gesture(Temp<CTempCurvedLineMsg>())},
        {"free slur", gesture(Temp<CTempPageSlurMsg>())},
        {"hairpin", gesture(Temp<CTempDeCreMsg>())},
        {"trill", gesture(Temp<CTempTrillsMsg>())},
        {"arpeggio", gesture(Temp<CTempRollChordMsg>())},
        {"ellipse", gesture(Temp<CTempEllipseMsg>())},
        {"rectangle", gesture(Temp<CTempRectMsg>())},
        {"rounded rectangle", gesture(Temp<CTempRoundRectMsg>())},
        {"bracket", gesture(Temp<CTempInversMMsg>())},
        {"zigzag", gesture(Temp<CTempInversNMsg>())},
        {"a line moved", gesture(Temp<CTempLineMsg>(), kindIn(meas, QNMSG_LINE))},
        {"a hairpin moved", gesture(Temp<CTempDeCreMsg>(), kindIn(meas, QNMSG_HAIRPIN))},
        {"an arpeggio moved", gesture(Temp<CTempRollChordMsg>(), kindIn(meas, QNMSG_ARPEGGIO))},
        {"a trill moved", gesture(Temp<CTempTrillsMsg>(), kindIn(meas, QNMSG_TRILL))},
        {"an ellipse moved", gesture(Temp<CTempEllipseMsg>(), kindIn(meas, QNMSG_ELLIPSE))},
        {"a text moved", gesture(Temp<CTempTextMsg>(), kindIn(meas, QNMSG_RICHTEXT))},
        {"a dynamic moved", gesture(Temp<CTempDynamicMsg>(), kindIn(meas, QNMSG_DYNAMIC))},
        {"a metronome mark moved", gesture(Temp<CTempMetronomMsg>(), kindIn(meas, QNMSG_METRONOME))},
        {"a chord symbol moved", gesture(Temp<CTempChordSymbol>(), kindIn(meas, QNMSG_CHORDSYMBOL))},
        {"a page's rectangle moved", gesture(Temp<CTempRectMsg>(), kindIn(page, QNMSG_RECTANGLE))},
        {"a page's custom symbol moved", gesture(Temp<CTempCustomSymbolMsg>(), kindIn(page, QNMSG_CUSTOM))},
        {"a lyric moved", gesture(Temp<CTempLyricMsg>(), [&] { return kindIn(kindIn(meas, QNMSG_NOTE), QNMSG_LYRIC)(); })},
        {"a staff name moved", gesture(Temp<CTempStaffNameMsg>(), [&] { return Score()->GetStaff(0)->GetStaffNameMsg(); })},
    };
    for (const Entry& e : entries) {
        for (LONG x : {kMin, kMax, LONG{0}})
            for (LONG y : {kMin, kMax, LONG{0}}) {
                SCOPED_TRACE(std::string(e.name) + " at " + std::to_string(x) + ", " + std::to_string(y));
                // The origin of the page lies outside every line and symbol of the score.
                EXPECT_TRUE(e.findsNothing(POINT{x, y}));
            }
    }
}
