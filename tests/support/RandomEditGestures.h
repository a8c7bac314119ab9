// Mouse gestures on every drag temporary, as a host plays them: cursor previews
// (OnMouseMove), a handle hit test that grabs a stored symbol and makes its place
// current, BeginDrag (Alt held: a copy), drag steps drawn on a raster or on the screen's
// context (with now and then a repaint of the page between two steps), and EndDrag; the
// temporary is then deleted through either of its bases. Points fall near the music,
// anywhere on the page, far off it and at the limits of 32 bits. Besides the gestures
// that place or move a symbol: gestures given up before EndDrag, which leave the score
// and the pending step as they were; and
// cursor previews alone, which change neither the score nor the pending step.
#pragma once

#include <deque>
#include <limits>

#include "CustomBlock.h"
#include "GestureHost.h"
#include "RandomEditContext.h"
#include "chords/CustomSymbol.h"
#include "editing/TempChords.h"
#include "editing/TempCursors.h"
#include "editing/TempCustomSymbol.h"
#include "editing/TempLines.h"
#include "editing/TempMarks.h"
#include "editing/TempMovers.h"
#include "editing/TempShapes.h"
#include "editing/TempTexts.h"
#include "model/ByteOrder.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"

namespace editfuzz {

namespace gesture {


// A temporary as the host holds it: one object, deleted through either of its bases.
class Held {
public:
    template <class T>
    Held(T* t, bool viaMsg) : msg(t), temp(t), m_viaMsg(viaMsg) {}
    ~Held() {
        if (m_viaMsg)
            delete msg;
        else
            delete temp;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    CQNMsg* msg;
    CTempMsg* temp;

private:
    bool m_viaMsg;
};

using Make = std::function<std::unique_ptr<Held>(Ctx&, CQNMsg*)>;

// A drag temporary: the stored kinds it moves, whether it places new symbols, and how
// the host makes and fills it for a new symbol (edited null) or for a stored one (null
// when that one is not of its class).
struct Kind {
    const char* noun;
    std::vector<int> moves;
    bool places;
    Make make;
};

template <class T>
std::unique_ptr<Held> Hold(Ctx& c, T* t) {
    return std::make_unique<Held>(t, c.rng.Chance(50));
}

// A temporary whose message part is a copy of the stored symbol it moves.
template <class T>
Make Copying(std::function<void(Ctx&, T&)> fill = nullptr) {
    return [fill](Ctx& c, CQNMsg* edited) {
        auto* t = new T;
        if (edited)
            t->CQNMsg::operator=(*edited);
        else if (fill)
            fill(c, *t);
        return Hold(c, t);
    };
}

// A custom symbol's picture: a line and a box, or an ellipse, or nothing.
inline std::vector<BYTE> Picture(Rng& rng) {
    switch (rng.Int(0, 3)) {
        case 0: return {};
        case 1: return CustomBlock(0).Stroke(CUSTOM_ELLIPSE, 1, {{0, 0}, {30, 20}}).Bytes();
        default:
            return CustomBlock(0)
                .Stroke(CUSTOM_LINE, 1, {{0, 0}, {static_cast<double>(rng.Int(1, 60)), 0}})
                .Stroke(CUSTOM_RECTANGLE, 2, {{0, 10}, {20, 30}})
                .Bytes();
    }
}

inline const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"line", {QNMSG_LINE}, true, Copying<CTempLineMsg>()},
        {"elbow line", {QNMSG_BENTLINE, QNMSG_OCTAVE}, true,
         Copying<CTempCurvedLineMsg>([](Ctx& c, CTempCurvedLineMsg& t) {
             t.m_lValue = c.rng.Pick(std::vector<int>{0, 0, 1, 2, 3, 4, 7});
         })},
        {"free slur", {QNMSG_FREESLUR}, true, Copying<CTempPageSlurMsg>()},
        {"hairpin", {QNMSG_HAIRPIN}, true, Copying<CTempDeCreMsg>()},
        {"trill", {QNMSG_TRILL}, true,
         Copying<CTempTrillsMsg>([](Ctx& c, CTempTrillsMsg& t) { t.m_lValue = c.rng.Int(0, 1); })},
        {"arpeggio", {QNMSG_ARPEGGIO}, true, Copying<CTempRollChordMsg>([](Ctx& c, CTempRollChordMsg& t) {
             t.m_wLengthCode = static_cast<WORD>(c.rng.Int(0, 1));
         })},
        {"rectangle", {QNMSG_RECTANGLE}, true, Copying<CTempRectMsg>()},
        {"rounded rectangle", {QNMSG_ROUNDRECT}, true, Copying<CTempRoundRectMsg>()},
        {"ellipse", {QNMSG_ELLIPSE}, true, Copying<CTempEllipseMsg>()},
        {"bracket", {QNMSG_MLINE}, true, Copying<CTempInversMMsg>()},
        {"zigzag", {QNMSG_NLINE}, true, Copying<CTempInversNMsg>()},
        {"text", {QNMSG_RICHTEXT}, true, Copying<CTempTextMsg>([](Ctx& c, CTempTextMsg& t) {
             t.Initialize(c.rng.Chance(80) ? "dolce" : "", static_cast<short>(c.rng.Int(0, 2)),
                          static_cast<short>(c.rng.Int(6, 30)), static_cast<unsigned char>(c.rng.Int(0, 7)));
             // A text of a measure goes to the measure under its place, any other to the page.
             if (c.rng.Chance(50)) t.m_byParentType = QNOBJ_MEAS;
         })},
        {"dynamic", {QNMSG_DYNAMIC}, true, Copying<CTempDynamicMsg>([](Ctx& c, CTempDynamicMsg& t) {
             t.m_byKind = QNMSG_DYNAMIC;
             t.m_wLengthCode = static_cast<WORD>(c.rng.Int(1, 12));
         })},
        // The metronome temporary reads the stored mark itself.
        {"metronome mark", {QNMSG_METRONOME}, false, Copying<CTempMetronomMsg>()},
        {"lyric", {QNMSG_LYRIC}, false, Copying<CTempLyricMsg>()},
        {"chord symbol", {QNMSG_CHORDSYMBOL}, true,
         [](Ctx& c, CQNMsg* edited) -> std::unique_ptr<Held> {
             auto* t = new CTempChordSymbol;
             auto held = Hold(c, t);
             if (edited) {
                 auto* chord = dynamic_cast<CChordSymbol*>(edited);
                 if (!chord) return nullptr;
                 t->CChordSymbol::operator=(*chord);
                 return held;
             }
             t->m_nRoot = static_cast<short>(c.rng.Int(0, 11));
             t->m_nBass = static_cast<short>(c.rng.Chance(20) ? c.rng.Int(0, 11) : -1);
             t->m_bShowName = c.rng.Chance(90) ? 1 : 0;
             t->m_bShowFret = c.rng.Chance(40) ? 1 : 0;
             t->m_FretBoard.m_nX = static_cast<short>(c.rng.Int(-10, 10));
             t->m_FretBoard.m_nY = static_cast<short>(c.rng.Int(-20, 0));
             if (c.rng.Chance(30)) {
                 t->m_pRhythm = new CRhythm;
                 t->m_pRhythm->m_RtmInfo.strName = "Bossa";
                 t->m_pRhythm->m_nY = static_cast<short>(c.rng.Int(0, 20));
             }
             return held;
         }},
        {"custom symbol", {QNMSG_CUSTOM}, true, Copying<CTempCustomSymbolMsg>([](Ctx& c, CTempCustomSymbolMsg& t) {
             const auto head = Picture(c.rng);
             if (!head.empty()) (void)t.SetHead(static_cast<short>(head.size()), head.data());
         })},
        // Cursor previews: each makes nothing.
        {"note cursor", {}, false, [](Ctx& c, CQNMsg*) {
             auto* t = new CTempNoteMsg(static_cast<short>(c.rng.Chance(70) ? 128 : 129));
             t->m_nHeadType = static_cast<short>(c.rng.Pick(std::vector<int>{1, 2, 3, 4, 5, 7, 100, 103}));
             t->m_wLengthCode = static_cast<WORD>(c.rng.Int(0, 8) | (c.rng.Int(0, 2) << 8));
             return Hold(c, t);
         }},
        {"accidental cursor", {}, false, [](Ctx& c, CQNMsg*) {
             auto* t = new CTempAcciMsg;
             t->m_nHeadType = static_cast<short>(c.rng.Int(0, 6));
             t->m_wLengthCode = static_cast<WORD>(c.rng.Chance(30) ? 6 : 0);
             return Hold(c, t);
         }},
        {"measure sign cursor", {}, false, [](Ctx& c, CQNMsg*) {
             auto* t = new CTempMsgAlongMeas;
             t->m_byKind = static_cast<BYTE>(c.rng.Pick(std::vector<int>{131, 138, 139, 140}));
             t->m_nHeadType = static_cast<short>(t->m_byKind == 138 ? (c.rng.Int(2, 6) << 8) | 4 : c.rng.Int(0, 14));
             return Hold(c, t);
         }},
        {"mark cursor", {}, false, [](Ctx& c, CQNMsg*) {
             auto* t = new CTempMsgBelongNoteMeas;
             t->m_byKind = static_cast<BYTE>(c.rng.Int(133, 137));
             t->m_nHeadType = static_cast<short>(c.rng.Int(0, 20));
             if (c.rng.Chance(30)) {
                 // The look of a symbol the host points at.
                 const BYTE kind = t->m_byKind;
                 const short index = t->m_nHeadType;
                 if (CQNMsg* note = c.PickScoreNote(); note && note->GetMsgNum() > 0)
                     t->Initialize(note->GetMsg(static_cast<short>(c.rng.Int(0, note->GetMsgNum() - 1))));
                 else
                     t->Initialize(&c.doc.m_CtrlTool);
                 // The host's palette given back its choice after a borrowed look.
                 if (c.rng.Chance(30)) {
                     t->Restore();
                     if (t->m_byKind != kind || t->m_nHeadType != index)
                         c.problem = "the mark cursor restored kind " + std::to_string(t->m_byKind) + " index " +
                                     std::to_string(t->m_nHeadType) + ", its choice was kind " + std::to_string(kind) +
                                     " index " + std::to_string(index);
                 }
             }
             return Hold(c, t);
         }},
        {"fret board cursor", {}, false, [](Ctx& c, CQNMsg*) {
             return Hold(c, new CTempFretBoard(static_cast<short>(c.rng.Pick(std::vector<int>{240, 120, 480}))));
         }},
        {"rhythm cursor", {}, false, [](Ctx& c, CQNMsg*) {
             auto* t = new CTempRhythm;
             t->m_RtmInfo.strName = c.rng.Chance(80) ? "Bossa" : "";
             return Hold(c, t);
         }},
    };
    return kinds;
}

inline const Kind& KindNamed(const char* noun) {
    for (const Kind& k : Kinds())
        if (std::strcmp(k.noun, noun) == 0) return k;
    std::abort();
}

inline bool Moves(const Kind& k, int kind) { return std::find(k.moves.begin(), k.moves.end(), kind) != k.moves.end(); }

// ---- points ----------------------------------------------------------------------------------

inline LONG Clamped(long long v) {
    constexpr long long lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    return static_cast<LONG>(std::clamp(v, lo, hi));
}

// A view point of a page point: the page's origin added (held within 32 bits).
inline POINT View(CQNDoc& doc, short page, POINT p) {
    const CQNPage* pg = ScreenPage(doc, page);
    const RECT o = pg ? pg->m_rcPage : RECT{0, 0, 0, 0};
    return POINT{Clamped(static_cast<long long>(p.x) + o.left), Clamped(static_cast<long long>(p.y) + o.top)};
}

inline LONG Limit(Rng& rng) {
    constexpr LONG lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    return rng.Pick(std::vector<LONG>{lo, lo + 1, hi, hi - 1, 32768, -32769, 65535, 0});
}

// A page point: near the music mostly, anywhere on the page, far off it, or at the
// limits of 32 bits.
inline POINT PagePoint(Ctx& c, short page) {
    const int r = c.rng.Int(0, 99);
    if (r < 60) return c.PointOnPage(page);
    if (r < 80) {
        const CQNPage* pg = ScreenPage(c.doc, page);
        const LONG w = pg ? pg->m_rcPage.right - pg->m_rcPage.left : 800;
        const LONG h = pg ? pg->m_rcPage.bottom - pg->m_rcPage.top : 1100;
        return POINT{c.rng.Int(-20, std::max<LONG>(0, w) + 20), c.rng.Int(-20, std::max<LONG>(0, h) + 20)};
    }
    if (r < 90) {
        auto far = [&c] { return (c.rng.Chance(50) ? -1 : 1) * c.rng.Int(30000, 2000000); };
        return POINT{far(), far()};
    }
    return POINT{Limit(c.rng), Limit(c.rng)};
}

// The next point of a drag: a step from the last one, or a point anywhere.
inline POINT NextPoint(Ctx& c, short page, POINT last) {
    if (c.rng.Chance(75))
        return POINT{Clamped(static_cast<long long>(last.x) + c.rng.Int(-60, 120)),
                     Clamped(static_cast<long long>(last.y) + c.rng.Int(-40, 40))};
    return PagePoint(c, page);
}

// ---- stored symbols and their handles -------------------------------------------------------

// A place to grab a stored symbol: the page, the point and the second point of the hit
// test, and the point where the mouse goes down.
struct Grip {
    CQNMsg* msg;
    short page;
    POINT pt, pt2, press;
};

// The kinds a hit test finds by their drawing as well as by their handles.
inline bool IsShape(int kind) {
    static const std::vector<int> shapes{QNMSG_HAIRPIN, QNMSG_LINE,  QNMSG_ELLIPSE,  QNMSG_RECTANGLE, QNMSG_ROUNDRECT,
                                         QNMSG_NLINE,   QNMSG_MLINE, QNMSG_FREESLUR, QNMSG_BENTLINE};
    return std::find(shapes.begin(), shapes.end(), kind) != shapes.end();
}

// The grips of a symbol whose origin the hit tests put at o (page point): its handles,
// and for a shape points of its outline as last drawn (a shape is hit by its drawing).
inline void AddGrips(CQNDoc& doc, std::vector<Grip>& out, CQNMsg* m, short page, POINT o) {
    POINT extra{0, 0};
    if (m->m_byKind == QNMSG_LYRIC) {
        // A lyric's handle is kept beside its note's head, on its verse's line.
        const CQNObject* note = m->m_pParent;
        const CQNMsg* noteMsg = dynamic_cast<const CQNMsg*>(note);
        LONG offset = 0;
        const CQNObject* meas = note ? note->m_pParent : nullptr;
        if (meas && meas->m_pHead && m->m_nY >= 0 && 2 * static_cast<LONG>(m->m_nY) + 2 <= meas->m_wHeadLen)
            offset = static_cast<short>(GetLE16(meas->m_pHead + 2 * m->m_nY));
        extra = POINT{doc.m_nLineSpace / 2, offset - (noteMsg ? noteMsg->m_nY : 0)};
    }
    for (int i = 0; i < m->m_arrCtrlPoint.GetSize(); ++i) {
        const CQNCtrlPoint* h = m->m_arrCtrlPoint.GetAt(i);
        if (!h) continue;
        CRect shown;
        m->ConvertRectByZoom(CRect(h->m_rect), shown, static_cast<short>(i));
        const POINT p{o.x + extra.x + (shown.left + shown.right) / 2, o.y + extra.y + (shown.top + shown.bottom) / 2};
        out.push_back({m, page, p, p, p});
    }
    if (!IsShape(m->m_byKind)) return;
    const POINT a{m->m_nAcciGap, m->m_nStemDraw}, b{m->m_nDotGap, m->m_nMarkGap};
    // Off every handle, so that only the drawing can hit.
    const POINT none{-30000, -30000};
    const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    for (const POINT q : {a, b, mid, POINT{a.x, mid.y}, POINT{mid.x, a.y}})
        out.push_back({m, page, none, q, q});
}

// Every place to grab a stored symbol of the kinds on a page that shows it.
inline std::vector<Grip> Grips(Ctx& c, const Kind& k) {
    std::vector<Grip> out;
    for (short p = 0; p < c.doc.GetPageNum(); ++p) {
        CQNPage* pg = ScreenPage(c.doc, p);
        for (short i = 0; i < pg->GetMsgNum(); ++i) {
            CQNMsg* m = pg->GetMsg(i);
            if (m && Moves(k, m->m_byKind)) AddGrips(c.doc, out, m, p, POINT{m->m_nX, m->m_nY});
        }
        for (const Shown& s : c.ShownOn(p)) {
            const POINT base{s.line->m_rcBlock.left + s.line->MeasX(s.col),
                             s.line->m_rcBlock.top + s.line->StaffY(s.staffInLine)};
            for (short i = 0; i < s.meas->GetMsgNum(); ++i) {
                CQNMsg* m = s.meas->GetMsg(i);
                if (!m) continue;
                const POINT o{base.x + s.meas->MeasXToAbsX(m->m_nX), base.y + m->ConvertYbyZoom(m->m_nY)};
                if (Moves(k, m->m_byKind)) AddGrips(c.doc, out, m, p, o);
                for (short j = 0; j < m->GetMsgNum(); ++j) {
                    CQNMsg* sub = m->GetMsg(j);
                    if (sub && Moves(k, sub->m_byKind))
                        AddGrips(c.doc, out, sub, p, POINT{o.x + sub->m_nX, o.y + sub->ConvertYbyZoom(sub->m_nY)});
                }
            }
        }
    }
    return out;
}

// ---- the host around a gesture ---------------------------------------------------------------

// A repaint of one page as the host's window does it (host::DrawOnce draws every page):
// whether it changed what a save writes.
inline bool Repaint(CQNDoc& doc, short page) {
    streambytes::Bytes a, b;
    const bool saved = Saved(doc, a);
    if (HDC hdc = platform::CreateRasterDC(1, 1, 96)) {
        CDC dc;
        dc.Attach(hdc);
        if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            if (CQNPage* pg = doc.GetPage(page)) doc.m_View.QNDrawPage(*pg, CRect(0, 0, 32767, 32767), page);
            doc.m_View.QNClose();
        }
        dc.Detach();
        ::DeleteDC(hdc);
    }
    return !saved || !Saved(doc, b) || a != b;
}

// A repaint inside a command that takes a step: where the drawing laid the score out,
// the command's step cannot give back the score of before, and it counts as a drawing.
inline void RepaintIn(Ctx& c, short page) {
    if (Repaint(c.doc, page)) c.undo = Undo::View;
}

// How a gesture ends.
enum class End { Release, ReleaseTwice, GiveUp };

struct Gesture {
    std::unique_ptr<Held> held;
    CQNMsg* edited = nullptr;
    int part = 0;
    short page = 0;
    POINT press{0, 0};  // page point
};

// Picks the place of a new symbol, or grabs a stored one by a handle; false when the
// hit test found none of the temporary's kinds.
inline bool Start(Ctx& c, const Kind& k, bool move, Gesture& g) {
    if (move) {
        std::vector<Grip> grips = Grips(c, k);
        if (grips.empty()) return false;
        const Grip grip = c.rng.Pick(grips);
        g.page = grip.page;
        c.doc.JumpToPage(grip.page);
        CQNMsg* hit = c.doc.GetCtrlPointedMsg(grip.pt, 0, 1, grip.pt2);
        if (!hit || !Moves(k, hit->m_byKind)) return false;
        g.edited = hit;
        g.part = hit->m_byCurCtrlPoint;
        g.press = grip.press;
        g.held = k.make(c, hit);
        return g.held != nullptr;
    }
    g.page = c.Page();
    c.doc.JumpToPage(g.page);
    g.press = PagePoint(c, g.page);
    // The host's mouse has been over the music: the measure under it is current.
    if (c.rng.Chance(70)) c.doc.GetPointedNearMeas(g.press, nullptr, 1, nullptr);
    g.held = k.make(c, nullptr);
    return g.held != nullptr;
}

// What the drag steps draw on: a raster around the press point, or the screen's context.
struct Surface {
    explicit Surface(bool raster, POINT at) {
        if (!raster) return;
        r = std::make_unique<Raster>(240, 180);
        r->dc.SetWindowOrg(Clamped(static_cast<long long>(at.x) - 120), Clamped(static_cast<long long>(at.y) - 90));
    }
    CDC* dc() { return r ? &r->dc : nullptr; }
    std::unique_ptr<Raster> r;
};

// Plays a started gesture; EndDrag's result (the first one's), or 1 when given up.
// Sets c.problem when a second release changed the score or the pending step.
inline short Play(Ctx& c, Gesture& g, End end) {
    CTempMsg& t = *g.held->temp;
    const POINT at = View(c.doc, g.page, g.press);
    Surface surface(c.rng.Chance(80), at);
    const bool repaint = c.rng.Chance(15);
    if (repaint) RepaintIn(c, g.page);
    // Cursor previews before the button goes down (a new symbol only: a grabbed one is
    // under the mouse already).
    if (!g.edited)
        for (int i = c.rng.Int(0, 2); i > 0; --i)
            t.OnMouseMove(View(c.doc, g.page, PagePoint(c, g.page)), surface.dc(), &c.doc, 100);
    KeysHeld keys(c.rng.Chance(25), c.rng.Chance(20));
    if (t.BeginDrag(at, &c.doc, 100, g.edited, g.part) != 1) return 0;
    if (c.midGesture) std::exchange(c.midGesture, nullptr)();
    POINT last = g.press;
    const int steps = c.rng.Int(end == End::GiveUp ? 0 : 1, 4);
    const int repaintAt = repaint ? c.rng.Int(1, std::max(1, steps - 1)) : -1;
    for (int i = 0; i < steps; ++i) {
        last = NextPoint(c, g.page, last);
        t.Drag(surface.dc(), View(c.doc, g.page, last));
        if (i + 1 == repaintAt) RepaintIn(c, g.page);
    }
    if (end == End::GiveUp) return 1;
    const POINT up = View(c.doc, g.page, last);
    short r;
    auto* custom = dynamic_cast<CTempCustomSymbolMsg*>(&t);
    if (custom && c.rng.Chance(50)) {
        // The host's sized drop of a custom symbol.
        r = custom->AddCustomSymbolMsg(up, CRect(0, 0, c.rng.Int(-10, 300), c.rng.Int(-10, 200)));
    } else {
        r = t.EndDrag(up);
    }
    if (end == End::ReleaseTwice) {
        streambytes::Bytes first, second;
        const bool saved = Saved(c.doc, first);
        const auto records = Records(c.doc);
        if (c.rng.Chance(30)) t.Drag(surface.dc(), View(c.doc, g.page, NextPoint(c, g.page, last)));
        t.EndDrag(up);
        if (saved && (!Saved(c.doc, second) || second != first))
            c.problem = "a second release changed the score: " + Parting(first, second);
        else if (Records(c.doc) != records)
            c.problem = "a second release changed the pending undo step";
    }
    return r;
}

// A gesture of a temporary that places or moves symbols: a stored symbol moved (or
// copied) when there is one to grab and the dice say so, else a new one.
inline Result Effect(Ctx& c, const Kind& k, bool newOnly, End end = End::Release) {
    Gesture g;
    const bool move = !k.moves.empty() && !newOnly && (!k.places || c.rng.Chance(50));
    if (!Start(c, k, move, g)) {
        if (!move || !k.places) return Result::Void;
        g = Gesture{};
        if (!Start(c, k, false, g)) return Result::Void;
    }
    const short r = Play(c, g, end);
    // A repaint that laid the score out leaves nothing a refusal could be checked by.
    return r == 1 || c.undo == Undo::View ? Result::Void : Result::Refused;
}

// A staff name dragged with Alt held: the host asks the current page's first line for the
// name under the mouse, lets the temporary back the page up and sum the travel, and
// moves the name's point by it.
inline Result StaffName(Ctx& c) {
    std::vector<std::pair<short, POINT>> grips;
    for (short p = 0; p < c.doc.GetPageNum(); ++p) {
        CQNBlock* first = ScreenPage(c.doc, p)->GetBlock(0);
        if (!first) continue;
        const int n = std::min(first->m_arrStaffNamePt.GetSize(), first->m_arrStaffNameCtrl.GetSize());
        for (int i = 0; i < n; ++i)
            if (first->m_arrStaffNamePt.GetAt(i) && first->m_arrStaffNameCtrl.GetAt(i)) {
                const RECT& r = first->m_arrStaffNameCtrl.GetAt(i)->m_rect;
                grips.push_back({p, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}});
            }
    }
    if (grips.empty()) return Result::Void;
    const auto [page, pt] = c.rng.Pick(grips);
    c.doc.JumpToPage(page);
    short index = -1;
    CQNBlock* line = nullptr;
    {
        KeysHeld alt(true, false);
        line = c.doc.GetCtrlStaffName(pt, &index);
    }
    if (!line || index < 0 || index >= line->GetStaffNum() || !line->m_arrStaffNamePt.GetAt(index)) return Result::Void;
    CQNMsg* name = line->GetStaff(index)->GetStaffNameMsg();
    auto* t = new CTempStaffNameMsg;
    auto held = Hold(c, t);
    if (name) t->CQNMsg::operator=(*name);
    POINT* namePt = line->m_arrStaffNamePt.GetAt(index);
    t->m_nX = static_cast<short>(namePt->x);
    t->m_nY = static_cast<short>(namePt->y);
    Surface surface(c.rng.Chance(80), pt);
    KeysHeld keys(true, false);
    if (t->BeginDrag(pt, &c.doc, 100, name, 0) != 1) return Result::Refused;
    POINT last = pt;
    for (int i = c.rng.Int(1, 3); i > 0; --i) {
        last = NextPoint(c, page, last);
        t->Drag(surface.dc(), last);
    }
    if (t->EndDrag(last) != 1) return Result::Refused;
    const POINT moved{Clamped(static_cast<long long>(namePt->x) + t->m_nCx),
                      Clamped(static_cast<long long>(namePt->y) + t->m_nCy)};
    // (0, 0) is how a line record writes an empty slot: the host keeps the name off it.
    if ((t->m_nCx != 0 || t->m_nCy != 0) && (moved.x != 0 || moved.y != 0)) {
        *namePt = moved;
        c.doc.m_bModified = 1;
    }
    return Result::Void;
}

// A gesture given up before EndDrag on any temporary: the score stays as it was (the
// command reports itself refused, so that the run checks it), and the pending step stays
// as it was (BeginDrag leaves it; the step is taken only at EndDrag).
inline Result GivenUp(Ctx& c) {
    const Kind& k = c.rng.Pick(Kinds());
    Gesture g;
    const bool move = !k.moves.empty() && (!k.places || c.rng.Chance(50));
    if (!Start(c, k, move, g)) {
        if (!move || !k.places) return Result::Void;
        g = Gesture{};
        if (!Start(c, k, false, g)) return Result::Void;
    }
    const auto records = Records(c.doc);
    Play(c, g, End::GiveUp);
    g.held.reset();
    if (Records(c.doc) != records) c.problem = "a gesture given up changed the pending undo step";
    return c.undo == Undo::View ? Result::Void : Result::Refused;
}

// Cursor previews of any temporary, mostly of those that only preview: neither the score
// nor the pending step changes. Now and then a whole gesture on a preview-only one
// follows, whose EndDrag adds nothing.
inline Result Preview(Ctx& c) {
    std::vector<const Kind*> cursors;
    for (const Kind& k : Kinds())
        if (!k.places && k.moves.empty()) cursors.push_back(&k);
    const Kind& k = c.rng.Chance(80) ? *c.rng.Pick(cursors) : c.rng.Pick(Kinds());
    auto held = k.make(c, nullptr);
    if (!held) return Result::Void;
    const short page = c.Page();
    c.doc.JumpToPage(page);
    const auto records = Records(c.doc);
    POINT p = PagePoint(c, page);
    Surface surface(c.rng.Chance(80), View(c.doc, page, p));
    for (int i = c.rng.Int(1, 4); i > 0; --i) {
        const short zoom = static_cast<short>(c.rng.Chance(70) ? 100 : c.rng.Pick(std::vector<int>{25, 50, 200, 400}));
        held->temp->OnMouseMove(View(c.doc, page, p), surface.dc(), &c.doc, zoom);
        p = NextPoint(c, page, p);
    }
    if (Records(c.doc) != records) {
        c.problem = std::string("a cursor preview of the ") + k.noun + " changed the pending undo step";
        return Result::Refused;
    }
    if (!k.places && k.moves.empty() && c.rng.Chance(40)) {
        KeysHeld keys(c.rng.Chance(25), false);
        CTempMsg& t = *held->temp;
        if (t.BeginDrag(View(c.doc, page, p), &c.doc, 100, nullptr, 0) == 1) {
            for (int i = c.rng.Int(1, 3); i > 0; --i) {
                p = NextPoint(c, page, p);
                t.Drag(surface.dc(), View(c.doc, page, p));
            }
            if (t.EndDrag(View(c.doc, page, p)) == 1)
                c.problem = std::string("EndDrag of the ") + k.noun + " cursor said it added a symbol";
        }
    }
    return Result::Refused;
}

}  // namespace gesture

// The gesture commands: one for each temporary that places or moves symbols (a move when
// there is a stored symbol to grab and the dice say so), the staff name, cursor
// previews, and gestures given up midway.
inline void AddGestureCommands(std::vector<Command>& v) {
    using namespace gesture;
    // The shrunk rows name this one: new lines only.
    v.push_back({"gesture: new line", Undo::Own, [](Ctx& c) { return Effect(c, KindNamed("line"), true); }});
    // The commands' names live as long as the commands (a deque keeps them in place).
    static std::deque<std::string> names;
    for (const Kind& k : Kinds()) {
        if (!k.places && k.moves.empty()) continue;
        names.push_back(std::string("gesture: ") + k.noun);
        const Kind* kind = &k;
        v.push_back({names.back().c_str(), Undo::Own, [kind](Ctx& c) { return Effect(c, *kind, false); }});
    }
    v.push_back({"gesture: staff name", Undo::Own, StaffName});
    v.push_back({"gesture: cursor preview", Undo::None, Preview});
    v.push_back({"gesture: given up", Undo::Own, GivenUp});
    // A second EndDrag (a double mouse-up) does nothing.
    v.push_back({"gesture: released twice", Undo::Own, [](Ctx& c) {
                     std::vector<const Kind*> placing;
                     for (const Kind& k : Kinds())
                         if (k.places || !k.moves.empty()) placing.push_back(&k);
                     return Effect(c, *c.rng.Pick(placing), false, End::ReleaseTwice);
                 }});
}

}  // namespace editfuzz
