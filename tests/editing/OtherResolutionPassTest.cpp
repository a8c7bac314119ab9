// A print or a picture at another resolution than the screen's changes nothing the host
// sees next: a command on the selection made on the screen, a click at a screen point,
// a save, a copy, an undo, and the next screen pass each give what they give without the
// pass. Every case runs twice, on a document that had the pass and on a twin that did not,
// and the two must agree.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataScore.h"
#include "EnteredLargeScore.h"
#include "Gdi.h"
#include "GestureHost.h"
#include "HostEntry.h"
#include "RandomEditHostCommands.h"
#include "StreamFixture.h"
#include "MemFileBytes.h"
#include "ObjectRoutines.h"
#include "PrintedCalls.h"
#include "RecordingDC.h"
#include "CustomBlock.h"
#include "chords/CustomSymbol.h"
#include "editing/TempChords.h"
#include "editing/TempCustomSymbol.h"
#include "editing/TempLines.h"
#include "editing/TempMarks.h"
#include "editing/TempTexts.h"
#include "model/SelRect.h"

namespace {

using Bytes = streambytes::Bytes;
using Pixels = std::vector<COLORREF>;

// Every page as a screen pass at the given resolution draws it, side by side.
Pixels Shown(CQNDoc& doc, int dpi = 96) {
    Pixels all;
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        HDC hdc = platform::CreateRasterDC(850 * dpi / 96, 1150 * dpi / 96, dpi);
        if (!hdc) return all;
        CDC dc;
        dc.Attach(hdc);
        if (doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            doc.m_View.QNDrawPage(*doc.GetPage(p), CRect(0, 0, 32767, 32767), p);
            doc.m_View.QNClose();
            Pixels pixels;
            int width = 0, height = 0;
            platform::ReadPixels(hdc, width, height, pixels);
            all.insert(all.end(), pixels.begin(), pixels.end());
        }
        dc.Detach();
        ::DeleteDC(hdc);
    }
    return all;
}

// The settings and page setup as a host stores them beside the score stream, after it.
Bytes HostRecords(CQNDoc& doc) {
    CMemFile file;
    EXPECT_TRUE(doc.m_CtrlTool.Write(&file));
    EXPECT_TRUE(doc.m_FileInfo.Write(&file));
    return MemFileBytes(file);
}

size_t Differing(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

enum class Pass { None, Print300, Picture150, Picture300, Picture600, Print150Picture600 };

void RunPass(CQNDoc& doc, Pass pass) {
    switch (pass) {
        case Pass::None: break;
        case Pass::Print300: ASSERT_TRUE(editfuzz::hostcmd::Print(doc, 300)); break;
        case Pass::Picture150: host::DrawOnce(doc, 150); break;
        case Pass::Picture300: host::DrawOnce(doc, 300); break;
        case Pass::Picture600: host::DrawOnce(doc, 600); break;
        case Pass::Print150Picture600:
            ASSERT_TRUE(editfuzz::hostcmd::Print(doc, 150));
            host::DrawOnce(doc, 600);
            break;
    }
}

const char* PassName(Pass pass) {
    static const char* const kNames[] = {"no pass", "a print at 300 dpi", "a picture at 150 dpi",
                                         "a picture at 300 dpi", "a picture at 600 dpi",
                                         "a print at 150 dpi and a picture at 600 dpi"};
    return kNames[static_cast<int>(pass)];
}

// The screen point of the first note of a measure of the first staff, and the line it is on.
struct NotePoint {
    POINT pt{0, 0};
    CQNBlock* line = nullptr;
    CQNMeas* meas = nullptr;
    CQNMsg* note = nullptr;
    short up = 0;     // the note's y two steps up, as the screen shows it
    short space = 0;  // the screen's line spacing
};

NotePoint FirstNoteOf(CQNDoc& doc, LONG nFrom) {
    // The first measure from nFrom on, of the first staff that has one, with a note.
    NotePoint n;
    const int nStaves = doc.GetStavesCount(0);
    for (int nStaff = 0; nStaff < nStaves && !n.note; ++nStaff)
        for (LONG nMeas = nFrom; nMeas < doc.GetMeasCount(0, 0) && !n.note; ++nMeas) {
            n.meas = doc.GetMeasure(nMeas, nStaff, 0);
            for (short i = 0; n.meas && i < n.meas->GetMsgNum() && !n.note; ++i)
                if (n.meas->GetMsg(i) && n.meas->GetMsg(i)->m_byKind == QNMSG_NOTE) n.note = n.meas->GetMsg(i);
        }
    n.line = n.note ? doc.GetBlockByMeas(n.meas) : nullptr;
    if (!n.line) {
        n.note = nullptr;
        return n;
    }
    const LONG nMeas = n.meas->GetParentStaff()->GetMeasIndex(n.meas);
    n.space = doc.m_nLineSpace;
    n.up = static_cast<short>(n.note->m_nY - n.space);
    short staffInLine = 0;
    for (short s = 0; s < n.line->GetStaffNum(); ++s)
        if (n.line->GetStaff(s) == n.meas->GetParentStaff()) staffInLine = s;
    n.pt = POINT{n.line->m_rcBlock.left + n.line->MeasX(nMeas - n.line->m_nFirstMeas) + n.meas->MeasXToAbsX(n.note->m_nX),
                 n.line->m_rcBlock.top + n.line->StaffY(staffInLine) + n.note->m_nY};
    return n;
}

// What the host does around the pass: something on the screen before it, something
// after it; the screen pass that follows is the judge's.
struct Call {
    const char* name;
    // Run on the screen before the pass (a selection, a point taken); may be empty.
    std::function<void(CQNDoc&, NotePoint&)> before;
    std::function<void(CQNDoc&, NotePoint&)> after;
};

void SelectFirstNoteByArea(CQNDoc& doc, NotePoint& n) {
    n = FirstNoteOf(doc, 1);
    ASSERT_TRUE(n.note);
    doc.RemoveAllSelRect(1, 0);
    doc.JumpToPage(0);
    RECT r{n.pt.x - 3, n.pt.y - 3, n.pt.x + 4, n.pt.y + 4};
    doc.AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
}

const Call kCalls[] = {
    {"a selected note moved up two steps", SelectFirstNoteByArea,
     [](CQNDoc& doc, NotePoint& n) { doc.ChangeSelNoteOfY(0, n.up, 0); }},
    {"a selected note transposed", SelectFirstNoteByArea,
     [](CQNDoc& doc, NotePoint&) { doc.ChangePitchSelNote(0, 1, 0, 2, 0); }},
    {"a selected note's velocity", SelectFirstNoteByArea,
     [](CQNDoc& doc, NotePoint&) { doc.SetVelocitySelNote(0, 33, 0, 1); }},
    {"a selected note deleted", SelectFirstNoteByArea, [](CQNDoc& doc, NotePoint&) { doc.DeleteMsgOnSelRect(0); }},
    {"a selected note moved up, then undone", SelectFirstNoteByArea,
     [](CQNDoc& doc, NotePoint& n) {
         doc.ChangeSelNoteOfY(0, n.up, 0);
         doc.Feedback();
     }},
    {"a click above a note", [](CQNDoc& doc, NotePoint& n) { n = FirstNoteOf(doc, 1); },
     [](CQNDoc& doc, NotePoint& n) {
         ASSERT_TRUE(n.note);
         doc.JumpToPage(0);
         const POINT p{n.pt.x, n.pt.y - 3 * n.space};
         doc.GetPointedNearMeas(p, nullptr, 1, nullptr);
         doc.InsertNewNoteMsg(p, QNMSG_NOTE, 0, n.note->m_wLengthCode, n.note->m_byVoice, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0);
     }},
    {"nothing but the screen pass", nullptr, nullptr},
};

class OtherResolutionPassTest : public PlatformTest {};

std::string LineHandles(CQNDoc& doc);

// Runs a call on a score as shown, after each of the passes, and judges it against a twin
// that got the same call without a pass: what the call answers, the stream saved before
// any screen pass, the settings and page-setup records, every page as the next screen
// pass draws it, and the lines' handles after it. Each document gets a State of its own
// for what the call takes before the pass and uses after it.
template <class State>
void JudgeAgainstTwin(const char* score, const char* name, std::initializer_list<Pass> passes,
                      const std::function<void(CQNDoc&, State&)>& before,
                      const std::function<std::string(CQNDoc&, State&)>& after) {
    auto twin = LoadedDataScore(score);
    ASSERT_TRUE(twin);
    host::DrawOnce(*twin);
    State kept{};
    if (before) before(*twin, kept);
    const std::string expected = after ? after(*twin, kept) : std::string();
    const Bytes expectedBytes = CanonicalBytes(*twin);
    const Bytes expectedRecords = HostRecords(*twin);
    const Pixels expectedShown = Shown(*twin);
    const std::string expectedHandles = LineHandles(*twin);
    for (Pass pass : passes) {
        SCOPED_TRACE(std::string(score) + ", " + name + " after " + PassName(pass));
        auto doc = LoadedDataScore(score);
        ASSERT_TRUE(doc);
        host::DrawOnce(*doc);
        State mine{};
        if (before) before(*doc, mine);
        RunPass(*doc, pass);
        EXPECT_EQ(after ? after(*doc, mine) : std::string(), expected);
        // Saved before any screen pass: the stream holds the screen's positions.
        const Bytes bytes = CanonicalBytes(*doc);
        EXPECT_TRUE(bytes == expectedBytes) << editfuzz::hostcmd::PartingAt(expectedBytes, bytes);
        EXPECT_EQ(HostRecords(*doc), expectedRecords);
        EXPECT_EQ(Differing(Shown(*doc), expectedShown), 0u);
        // The next screen pass lays nothing out otherwise than the twin's did.
        EXPECT_EQ(LineHandles(*doc), expectedHandles);
    }
}

TEST_F(OtherResolutionPassTest, TheNextCallSeesTheScoreAsWithoutThePass) {
    const char* const scores[] = {"entry.stream", "score.stream", "staff-height.stream", "join-after-draw.stream",
                                  "paste-cross-staff.stream", "clef-drum-staves.stream"};
    for (const char* score : scores)
        for (const Call& call : kCalls) {
            std::function<std::string(CQNDoc&, NotePoint&)> after;
            if (call.after)
                after = [&call](CQNDoc& doc, NotePoint& n) {
                    call.after(doc, n);
                    return std::string();
                };
            JudgeAgainstTwin<NotePoint>(
                score, call.name,
                {Pass::Print300, Pass::Picture150, Pass::Picture300, Pass::Picture600, Pass::Print150Picture600},
                call.before, after);
        }
}

// What a host meets after the pass besides the score itself: the handles of a line (its
// hit tests and the play caret made from them), a redo of a step taken before the pass,
// and a gesture begun before the pass and ended after it. Each probe answers a text of
// what it got; the twin without the pass must answer the same, save the same and show
// the same.
struct Held {
    std::vector<POINT> pts;
    std::unique_ptr<CTempMsg> temp;
    POINT to{0, 0};
};

// The centres of the bar handles (bStaff false) or staff handles of every line of the
// first page, as the screen has them.
std::vector<POINT> HandleCentres(CQNDoc& doc, bool bStaff) {
    std::vector<POINT> pts;
    CQNPage* pPage = doc.GetPage(0);
    for (short b = 0; pPage && b < pPage->GetBlockNum(); ++b) {
        CQNBlock* pLine = pPage->GetBlock(b);
        const auto& handles = bStaff ? pLine->m_arrStaffCtrl : pLine->m_arrBarCtrl;
        for (int i = 0; i < handles.GetSize(); ++i) {
            if (!handles.GetAt(i)) continue;
            const RECT& r = handles.GetAt(i)->m_rect;
            pts.push_back(POINT{pLine->m_rcBlock.left + (r.left + r.right) / 2,
                                pLine->m_rcBlock.top + (r.top + r.bottom) / 2});
        }
    }
    return pts;
}

// The handles of every line of the first page, as a host reading them finds them.
std::string LineHandles(CQNDoc& doc) {
    doc.SeeScreenPositions();
    std::string out;
    CQNPage* pPage = doc.GetPage(0);
    for (short b = 0; pPage && b < pPage->GetBlockNum(); ++b) {
        CQNBlock* pLine = pPage->GetBlock(b);
        for (const auto* pHandles : {&pLine->m_arrStaffCtrl, &pLine->m_arrBarCtrl, &pLine->m_arrStaffNameCtrl}) {
            out += "|";
            for (int i = 0; i < pHandles->GetSize(); ++i) {
                if (!pHandles->GetAt(i)) {
                    out += " -";
                    continue;
                }
                const RECT& r = pHandles->GetAt(i)->m_rect;
                out += " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                       "," + std::to_string(r.bottom);
            }
        }
    }
    return out;
}

void ClickAboveFirstNote(CQNDoc& doc) {
    NotePoint n = FirstNoteOf(doc, 1);
    ASSERT_TRUE(n.note);
    doc.JumpToPage(0);
    const POINT p{n.pt.x, n.pt.y - 3 * n.space};
    doc.GetPointedNearMeas(p, nullptr, 1, nullptr);
    ASSERT_TRUE(doc.InsertNewNoteMsg(p, QNMSG_NOTE, 0, n.note->m_wLengthCode, n.note->m_byVoice, 0, 0, 0, 0, 0, 0, 1,
                                     1, 0, 0));
}

// A gesture on a new symbol begun on the screen at the first note of measure 2 (page
// point; the view's origin is the page's), to be dragged and dropped after the pass.
template <class Temp>
void BeginGesture(CQNDoc& doc, Held& held) {
    NotePoint n = FirstNoteOf(doc, 1);
    ASSERT_TRUE(n.note);
    doc.JumpToPage(0);
    auto temp = std::make_unique<Temp>();
    temp->m_wLengthCode = 3;
    const POINT from{n.pt.x, n.pt.y + 4 * n.space};
    held.to = POINT{from.x + 2 * n.space, from.y + n.space};
    ASSERT_EQ(temp->BeginDrag(from, &doc, 100, nullptr, 0), 1);
    held.temp = std::move(temp);
}

std::string EndGesture(Held& held) {
    if (!held.temp) return "no gesture";
    held.temp->Drag(nullptr, held.to);
    return std::to_string(held.temp->EndDrag(held.to));
}

struct Probe {
    const char* name;
    std::function<void(CQNDoc&, Held&)> before;
    std::function<std::string(CQNDoc&, Held&)> after;
};

const Probe kProbes[] = {
    {"the bar handles' hit tests",
     [](CQNDoc& doc, Held& held) { held.pts = HandleCentres(doc, false); },
     [](CQNDoc& doc, Held& held) {
         std::string out;
         for (const POINT& pt : held.pts) {
             short bar = -1, staff = -1;
             const CQNBlock* pLine = doc.GetCtrlPointedMeas(pt, &bar, 0, &staff);
             out += (pLine ? "line " : "none ") + std::to_string(bar) + "/" + std::to_string(staff) + "; ";
         }
         return out + LineHandles(doc);
     }},
    {"the staff handles' hit tests",
     [](CQNDoc& doc, Held& held) { held.pts = HandleCentres(doc, true); },
     [](CQNDoc& doc, Held& held) {
         std::string out;
         for (const POINT& pt : held.pts) {
             short staff = -1;
             const CQNBlock* pLine = doc.GetCtrlPointedStaff(pt, &staff, 0);
             out += (pLine ? "line " : "none ") + std::to_string(staff) + "; ";
         }
         return out;
     }},
    {"the play caret", nullptr,
     [](CQNDoc& doc, Held&) {
         CPoint pt;
         const int h = doc.GetPlayCaretPos(1, 4, 2, pt);
         return std::to_string(h) + " at " + std::to_string(pt.x) + "," + std::to_string(pt.y);
     }},
    {"an undo and a redo of a click entry made before",
     [](CQNDoc& doc, Held&) { ClickAboveFirstNote(doc); },
     [](CQNDoc& doc, Held&) { return std::to_string(doc.Feedback()) + std::to_string(doc.Feedback()); }},
    {"an undo and a redo of an entry into a whole-document step made before",
     [](CQNDoc& doc, Held&) {
         ASSERT_EQ(doc.Backup(1), 1);
         ClickAboveFirstNote(doc);
     },
     [](CQNDoc& doc, Held&) { return std::to_string(doc.Feedback()) + std::to_string(doc.Feedback()); }},
    {"a dynamic dragged across the pass", BeginGesture<CTempDynamicMsg>,
     [](CQNDoc&, Held& held) { return EndGesture(held); }},
    {"a line drawn across the pass", BeginGesture<CTempLineMsg>, [](CQNDoc&, Held& held) { return EndGesture(held); }},
    // The preview of a time signature under the mouse: its font is the staff's height at
    // the screen's resolution, whichever the view drew at last.
    {"a time signature's cursor", nullptr,
     [](CQNDoc& doc, Held&) {
         HDC hdc = platform::CreateRasterDC(200, 200, 96);
         CDC dc;
         dc.Attach(hdc);
         CTempMsgAlongMeas cursor;
         cursor.m_byKind = 138;
         cursor.m_nHeadType = (4 << 8) | 4;
         cursor.OnMouseMove(CPoint(100, 100), &dc, &doc, 100);
         Pixels pixels;
         int width = 0, height = 0;
         platform::ReadPixels(hdc, width, height, pixels);
         dc.Detach();
         ::DeleteDC(hdc);
         size_t dark = 0;
         for (COLORREF c : pixels) dark += c != RGB(255, 255, 255);
         return std::to_string(dark) + " pixels drawn";
     }},
};

TEST_F(OtherResolutionPassTest, HandlesRedoAndGesturesAfterThePassAreAsWithoutIt) {
    const char* const scores[] = {"entry.stream", "score.stream", "makechord-staff.stream",
                                  "duration-all-pages.stream", "clef-drum-staves.stream"};
    for (const char* score : scores)
        for (const Probe& probe : kProbes)
            JudgeAgainstTwin<Held>(score, probe.name,
                                   {Pass::Print300, Pass::Picture150, Pass::Picture600, Pass::Print150Picture600},
                                   probe.before, probe.after);
}

// Routines that never began with anything of their own for a pass (a clef change, a
// custom symbol's gesture, a line's, a page's and a measure's own routines, a free
// routine) and a host reading places straight from the objects, right after the pass:
// each must meet the screen's score, answer what the twin answers and leave the score as
// the twin's. What a probe needs of the score it takes on the screen, before the pass.
struct Taken {
    CQNMeas* meas = nullptr;
    CQNBlock* line = nullptr;
    CQNPage* page = nullptr;
    CQNMsg* note = nullptr;
    POINT pt{0, 0};
    std::unique_ptr<CTempCustomSymbolMsg> custom;
    std::unique_ptr<CTempChordSymbol> chord;
};

// The first beam of the score, in staff order.
CQNMsg* FirstBeam(CQNDoc& doc) {
    CQNSystem* pScore = doc.m_arrSystem.GetAt(0);
    for (short s = 0; s < pScore->GetStaffNum(); ++s)
        for (LONG m = 0;; ++m) {
            CQNMeas* pMeas = pScore->GetStaff(s)->GetMeas(m);
            if (!pMeas) break;
            for (short i = 0; i < pMeas->GetMsgNum(); ++i)
                if (CQNMsg* p = pMeas->GetMsg(i); p && p->m_byKind == QNMSG_BEAM) return p;
        }
    return nullptr;
}

std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + " ";
}

// The places of the first page, its first line, its measures and their notes, as a host
// reads them from the objects.
std::string PlacesRead(CQNDoc& doc) {
    std::string out;
    CQNPage* pPage = doc.GetPage(0);
    if (!pPage) return out;
    out += Rect(pPage->m_rcPage);
    CQNBlock* pLine = pPage->GetBlock(0);
    if (!pLine) return out;
    out += Rect(pLine->m_rcBlock);
    for (short s = 0; s < pLine->GetStaffNum(); ++s)
        for (LONG m = pLine->m_nFirstMeas; m < pLine->m_nFirstMeas + pLine->m_nMeasCount; ++m)
            if (CQNMeas* pMeas = pLine->GetStaff(s)->GetMeas(m)) {
                out += Rect(pMeas->m_rcMeas);
                for (short i = 0; i < pMeas->GetMsgNum(); ++i)
                    if (CQNMsg* p = pMeas->GetMsg(i))
                        out += std::to_string(p->m_nX) + "/" + std::to_string(p->m_nY) + " ";
            }
    return out;
}

// Every beam's handles on every page after the next screen pass.
std::string BeamHandles(CQNDoc& doc) {
    host::DrawOnce(doc);
    std::string out;
    CQNSystem* pScore = doc.m_arrSystem.GetAt(0);
    for (short s = 0; s < pScore->GetStaffNum(); ++s)
        for (LONG m = 0;; ++m) {
            CQNMeas* pMeas = pScore->GetStaff(s)->GetMeas(m);
            if (!pMeas) break;
            for (short i = 0; i < pMeas->GetMsgNum(); ++i) {
                CQNMsg* p = pMeas->GetMsg(i);
                if (!p || p->m_byKind != QNMSG_BEAM) continue;
                out += std::to_string(p->m_byCtrlPointNum) + ":";
                for (int k = 0; k < p->m_arrCtrlPoint.GetSize(); ++k)
                    if (p->m_arrCtrlPoint.GetAt(k)) out += Rect(p->m_arrCtrlPoint.GetAt(k)->m_rect);
                out += "; ";
            }
        }
    return out;
}

void TakeFirstNote(CQNDoc& doc, Taken& t) {
    NotePoint n = FirstNoteOf(doc, 1);
    ASSERT_TRUE(n.note);
    t.meas = n.meas;
    t.line = n.line;
    t.page = n.line->m_pPage;
    t.note = n.note;
    t.pt = n.pt;
}

struct Unguarded {
    const char* name;
    std::function<void(CQNDoc&, Taken&)> before;
    std::function<std::string(CQNDoc&, Taken&)> after;
};

const Unguarded kUnguarded[] = {
    {"a clef change in a whole-document step",
     [](CQNDoc& doc, Taken& t) {
         ASSERT_EQ(doc.Backup(1), 1);
         TakeFirstNote(doc, t);
     },
     [](CQNDoc& doc, Taken& t) {
         const int r = doc.UpdateClefType(t.meas, 2, 10);
         return std::to_string(r) + " " + std::to_string(t.note->m_nY) + " " + PlacesRead(doc);
     }},
    {"a custom symbol placed with a size by a gesture begun before",
     [](CQNDoc& doc, Taken& t) {
         TakeFirstNote(doc, t);
         doc.JumpToPage(0);
         t.custom = std::make_unique<CTempCustomSymbolMsg>();
         const std::vector<BYTE> picture = CustomBlock(0).Stroke(CUSTOM_LINE, 1, {{0, 0}, {40, 0}}).Bytes();
         ASSERT_GT(t.custom->SetHead(static_cast<short>(picture.size()), picture.data()), 0);
         ASSERT_EQ(t.custom->BeginDrag(t.pt, &doc, 100, nullptr, 0), 1);
     },
     [](CQNDoc& doc, Taken& t) {
         const short r = t.custom->AddCustomSymbolMsg(CPoint(t.pt.x + 30, t.pt.y + 20), CRect(0, 0, 40, 30));
         std::string out = std::to_string(r);
         for (short i = 0; i < t.page->GetMsgNum(); ++i)
             if (CQNMsg* p = t.page->GetMsg(i)) out += " " + std::to_string(p->m_nX) + "/" + std::to_string(p->m_nY);
         return out + " " + PlacesRead(doc);
     }},
    {"a point snapped to the current line",
     [](CQNDoc& doc, Taken& t) {
         TakeFirstNote(doc, t);
         doc.JumpToPage(0);
     },
     [](CQNDoc& doc, Taken& t) {
         POINT out{0, 0};
         const int r = MousePosQuotize(&doc, POINT{t.pt.x + 3, t.pt.y - 5}, out);
         return std::to_string(r) + " " + std::to_string(out.x) + "," + std::to_string(out.y);
     }},
    {"a chord symbol's line",
     [](CQNDoc& doc, Taken& t) {
         TakeFirstNote(doc, t);
         t.chord = std::make_unique<CTempChordSymbol>();
         t.chord->BeginDrag(t.pt, &doc, 100, nullptr, 0);
     },
     [](CQNDoc&, Taken& t) { return std::to_string(t.chord->GetChordPos(t.line, t.meas)); }},
    {"a line's bar moved and its hit tests", TakeFirstNote,
     [](CQNDoc& doc, Taken& t) {
         const POINT inLine{t.pt.x - t.line->m_rcBlock.left, t.pt.y - t.line->m_rcBlock.top};
         POINT at{0, 0};
         int nStaff = -1, nCol = -1;
         const CQNMeas* pHit = t.line->GetMeasFromPoint(t.pt, &at, &nStaff, &nCol);
         POINT onPage{0, 0};
         const CQNMeas* pPageHit = t.page->GetMeasFromPoint(t.pt, &onPage);
         std::string out = std::string(pHit == t.meas ? "hit " : "missed ") + std::to_string(at.x) + "," +
                           std::to_string(at.y) + " " + std::to_string(nStaff) + "/" + std::to_string(nCol) +
                           (pPageHit == t.meas ? " page hit " : " page missed ") + std::to_string(onPage.x) + "," +
                           std::to_string(onPage.y);
         out += " moved " + std::to_string(t.line->SetMeasPos(1, POINT{inLine.x + 12, 0}, 0));
         return out + " " + PlacesRead(doc);
     }},
    {"a measure's pitches placed again after a clef written into it", TakeFirstNote,
     [](CQNDoc& doc, Taken& t) {
         t.meas->m_byClef = 2;
         const short r = t.meas->SetParamFromMidiKey();
         return std::to_string(r) + " " + std::to_string(t.note->m_nY) + " " + PlacesRead(doc);
     }},
    {"places read straight from the objects", nullptr, [](CQNDoc& doc, Taken&) { return PlacesRead(doc); }},
};

TEST_F(OtherResolutionPassTest, RoutinesAndReadsWithoutAGuardMeetTheScreensScore) {
    const char* const scores[] = {"entry.stream", "score.stream", "makechord-staff.stream", "duration-all-pages.stream"};
    for (const char* score : scores)
        for (const Unguarded& probe : kUnguarded)
            JudgeAgainstTwin<Taken>(score, probe.name, {Pass::Print300, Pass::Picture600, Pass::Print150Picture600},
                                    probe.before, probe.after);
}

// Beams the screen has not drawn yet (made again by a command since its last pass): the
// pass makes their handles at its resolution; the view's own routine for a beam's
// handles after it, and the next screen pass, must give the screen's.
TEST_F(OtherResolutionPassTest, BeamsTheScreenNeverDrewGetTheScreensHandles) {
    auto beamed = [](Pass pass) {
        auto doc = host::EnterLargeScore(2, 24);
        EXPECT_TRUE(doc);
        if (!doc) return std::string();
        host::LayOut(*doc);
        CQNSystem* pScore = doc->m_arrSystem.GetAt(0);
        for (short s = 0; s < pScore->GetStaffNum(); ++s)
            for (int voice : {1, 2}) {
                doc->RemoveAllSelRect(1, 0);
                doc->AddSelRect(SELRECT_STAFF, nullptr, nullptr, pScore->GetStaff(s), nullptr);
                doc->DisAssembleBeam(voice);
                doc->BindByBeamBeat(voice, 0, 0);
            }
        doc->RemoveAllSelRect(1, 0);
        RunPass(*doc, pass);
        std::string out;
        CQNMsg* pBeam = FirstBeam(*doc);
        EXPECT_TRUE(pBeam);
        if (!pBeam) return out;
        int x = 0, y = 0;
        doc->m_View.QNSetOrgXY(0, 0);
        doc->m_View.MakeControlPointOfBeam(pBeam, &x, &y, 10, 60);
        out = std::to_string(x) + "," + std::to_string(y) + " " + Rect(pBeam->m_arrCtrlPoint.GetAt(0)->m_rect) + "| ";
        return out + BeamHandles(*doc);
    };
    const std::string expected = beamed(Pass::None);
    EXPECT_NE(expected.find(':'), std::string::npos);
    for (Pass pass : {Pass::Print300, Pass::Picture600, Pass::Print150Picture600}) {
        SCOPED_TRACE(PassName(pass));
        EXPECT_EQ(beamed(pass), expected);
    }
}

// An ending's bracket takes its geometry at its first drawing: a picture that draws it
// first leaves it for the screen to fix, at the screen's resolution.
TEST_F(OtherResolutionPassTest, AnEndingFirstDrawnInAPictureIsFixedByTheScreen) {
    auto withEnding = [](Pass pass) {
        auto doc = LoadedDataScore("entry.stream");
        EXPECT_TRUE(doc);
        if (!doc) return doc;
        host::DrawOnce(*doc);
        EXPECT_EQ(doc->SetEndingRepeat(1, 2, 0, "1.", 0), 1);
        RunPass(*doc, pass);
        host::DrawOnce(*doc);
        return doc;
    };
    auto twin = withEnding(Pass::None);
    ASSERT_TRUE(twin);
    const Bytes expected = CanonicalBytes(*twin);
    const Pixels shown = Shown(*twin);
    for (Pass pass : {Pass::Print300, Pass::Picture150, Pass::Picture600}) {
        SCOPED_TRACE(PassName(pass));
        auto doc = withEnding(pass);
        ASSERT_TRUE(doc);
        EXPECT_EQ(CanonicalBytes(*doc), expected);
        EXPECT_EQ(Differing(Shown(*doc), shown), 0u);
    }
}

// A host that sets an ending's height and hook on its start measure, without the
// modified flag, sees the measures the ending spans drawn with them at the next screen
// pass, as the same score read back shows them.
TEST_F(OtherResolutionPassTest, AnEndingsHeightSetByTheHostReachesItsLaterMeasures) {
    auto doc = LoadedDataScore("entry.stream");
    ASSERT_TRUE(doc);
    host::DrawOnce(*doc);
    ASSERT_EQ(doc->SetEndingRepeat(1, 3, 0, "1.", 0), 1);
    host::DrawOnce(*doc);
    CQNMeas* start = doc->GetMeasure(1, 0, 0);
    ASSERT_TRUE(start);
    start->m_byEndingHeight = static_cast<BYTE>(start->m_byEndingHeight + 6);
    start->m_lValue += 3;
    host::DrawOnce(*doc);
    for (LONG m : {2, 3}) {
        const CQNMeas* later = doc->GetMeasure(m, 0, 0);
        ASSERT_TRUE(later);
        EXPECT_EQ(later->m_byEndingHeight, start->m_byEndingHeight) << m;
        EXPECT_EQ(later->m_lValue, start->m_lValue) << m;
    }
    auto back = Loaded(ExpectSaved(*doc));
    ASSERT_TRUE(back);
    back->m_FileInfo = doc->m_FileInfo;
    host::DrawOnce(*back);
    EXPECT_EQ(Differing(Shown(*doc), Shown(*back)), 0u);
}

// A copy taken after the pass holds the very bytes the same copy without it holds, so
// that it pastes the same anywhere (a copy at a print's positions pasted on the screen
// drew stems three times too long).
TEST_F(OtherResolutionPassTest, ACopyAfterThePassIsTheScreensCopy) {
    for (const char* score : {"entry.stream", "score.stream", "staff-height.stream"}) {
        auto copy = [score](Pass pass, Bytes& blob) {
            auto doc = LoadedDataScore(score);
            ASSERT_TRUE(doc);
            host::DrawOnce(*doc);
            CQNMeas* pMeas = doc->GetMeasure(1, 0, 0);
            ASSERT_TRUE(pMeas);
            RECT all{0, 0, 2000, 2000};
            doc->RemoveAllSelRect(1, 0);
            doc->AddSelRect(SELRECT_MEAS, &all, pMeas, nullptr, doc->GetBlockByMeas(pMeas));
            RunPass(*doc, pass);
            BYTE* pBlob = nullptr;
            const DWORD n = doc->CopyDataToMem(&pBlob, 0, 0);
            ASSERT_TRUE(n > 0 && n != 0xFFFFFFFF);
            blob.assign(pBlob, pBlob + n);
            delete[] pBlob;
        };
        Bytes expected;
        copy(Pass::None, expected);
        for (Pass pass : {Pass::Print300, Pass::Picture300, Pass::Picture600}) {
            SCOPED_TRACE(std::string(score) + ", copied after " + PassName(pass));
            Bytes blob;
            copy(pass, blob);
            EXPECT_EQ(blob, expected);
        }
    }
}

// A host whose every screen pass is at another resolution than the score's keeps working
// in that resolution's coordinates; one whose window moves to another display says so.
TEST_F(OtherResolutionPassTest, AScreenAtAnotherResolutionAndAMovedWindow) {
    auto doc = LoadedDataScore("entry.stream");
    ASSERT_TRUE(doc);
    host::DrawOnce(*doc, 144);
    EXPECT_EQ(doc->ScreenResolution().x, 144);
    // Its clicks and selections are in 144 dpi coordinates, and its undo is exact.
    NotePoint n = FirstNoteOf(*doc, 1);
    ASSERT_TRUE(n.note);
    const Bytes before = CanonicalBytes(*doc);
    const Pixels shownBefore = Shown(*doc, 144);
    SelectFirstNoteByArea(*doc, n);
    ASSERT_TRUE(doc->ChangeSelNoteOfY(0, n.up, 0));
    host::DrawOnce(*doc, 144);
    EXPECT_NE(CanonicalBytes(*doc), before);
    // A picture at 96 dpi is another resolution for this host.
    host::DrawOnce(*doc, 96);
    EXPECT_EQ(doc->Feedback(), 1);
    EXPECT_EQ(CanonicalBytes(*doc), before);
    EXPECT_EQ(Differing(Shown(*doc, 144), shownBefore), 0u);

    // The window moves to a 96 dpi display: passes there are screen passes, and a picture
    // at 144 now changes nothing.
    EXPECT_EQ(doc->SetScreenResolution(POINT{96, 96}), 1);
    EXPECT_EQ(doc->SetScreenResolution(POINT{0, 96}), 0);
    EXPECT_EQ(doc->ScreenResolution().x, 96);
    host::DrawOnce(*doc);
    const Bytes at96 = CanonicalBytes(*doc);
    const Pixels shown96 = Shown(*doc);
    host::DrawOnce(*doc, 144);
    EXPECT_EQ(CanonicalBytes(*doc), at96);
    EXPECT_EQ(Differing(Shown(*doc), shown96), 0u);
    EXPECT_EQ(doc->m_CtrlTool.m_lDpiX, 96);
}

// What a print at a resolution draws of the first page in one colour: each call's kind
// and its points' coordinates.
std::vector<std::vector<LONG>> PrintedInColour(CQNDoc& doc, int dpi, COLORREF cr) {
    std::vector<std::vector<LONG>> out;
    HDC hdc = platform::CreateRecordingDC(dpi);
    CDC dc;
    dc.Attach(hdc);
    if (doc.m_View.QNOpen(&dc, &doc, 1) == 1) {
        doc.m_View.QNSetOrgXY(0, 0);
        doc.m_View.QNDrawPage(*doc.GetPage(0), CRect(0, 0, 32767, 32767), 0);
        doc.m_View.QNClose();
        for (const platform::RecordedCall& c : platform::RecordingOf(hdc)->calls)
            if (c.state.penColour == cr || c.state.brushColour == cr) {
                out.push_back({static_cast<LONG>(c.op)});
                for (const POINT& pt : c.points) out.back().insert(out.back().end(), {pt.x, pt.y});
            }
    }
    dc.Detach();
    ::DeleteDC(hdc);
    return out;
}

// Free lines drawn with the line temporaries above the first measure, before its content
// (where its clef stands) or in it: the symbols that keep their place on the device when
// the content moves (a line, an octave line) and a free slur, whose end the measure
// carries. A print at 300 dpi draws them where the score brought to 300 dpi in place, as
// the screen shows it, draws them; and the score after the gesture saves, reads and saves
// again to the same bytes.
TEST_F(OtherResolutionPassTest, FreeLinesPrintWhereTheScreenShowsThem) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<CTempMsg>()> make;
        int dx;  // the press point from the measure's left edge
    };
    const Row rows[] = {
        {"a line before the content", [] { return std::make_unique<CTempLineMsg>(); }, 10},
        {"a line in the content", [] { return std::make_unique<CTempLineMsg>(); }, 100},
        {"an octave line before the content",
         [] {
             auto t = std::make_unique<CTempCurvedLineMsg>();
             t->m_lValue = 1;
             return t;
         },
         10},
        {"a free slur in the content", [] { return std::make_unique<CTempPageSlurMsg>(); }, 100},
    };
    const COLORREF cr = RGB(200, 0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = OpenedDataScore("makechord-staff.stream");
        ASSERT_TRUE(doc);
        doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(cr);  // the colour of new symbols
        doc->m_CtrlTool.m_wSetting1 = 2;
        doc->JumpToPage(0);
        const CQNPage* page = doc->GetPage(0);
        CQNMeas* meas = doc->GetMeasure(0, 0, 0);
        const CQNBlock* line = doc->GetBlockByMeas(meas);
        ASSERT_TRUE(page && meas && line);
        const POINT from{page->m_rcPage.left + line->m_rcBlock.left + line->MeasX(0) + row.dx,
                         page->m_rcPage.top + line->m_rcBlock.top + line->StaffY(0) - 2 * doc->m_nLineSpace};
        auto temp = row.make();
        ASSERT_EQ(PlayGesture(*temp, *doc, nullptr, {from, POINT{from.x + 70, from.y - 5}}), 1);

        const Bytes saved = ExpectSaved(*doc);
        auto read = ExpectLoaded(saved);
        EXPECT_TRUE(ExpectSaved(*read) == saved);

        const auto printed = PrintedInColour(*doc, 300, cr);
        ASSERT_FALSE(printed.empty());
        ASSERT_EQ(doc->SetScreenResolution(POINT{300, 300}), 1);
        EXPECT_EQ(PrintedInColour(*doc, 300, cr), printed);
    }
}

}  // namespace

// A page drawn from a copy comes out the same however often the copy drew it: its first
// print is its later prints, and a fresh copy prints as a kept one. Each case is routines
// a host may call that leave a page whose drawing once read what an earlier drawing left
// behind: a measure that two lines show ended where the other line's drawing ended it.
TEST_F(OtherResolutionPassTest, ACopyPrintsItsPagesAlikeEveryTime) {
    struct Case {
        const char* score;
        std::vector<const char*> routines;
        objroutines::Target at;
    };
    const Case cases[] = {
        {"paste-cross-staff.stream", {"CQNPage::AddBlock", "CQNPage::AddBlock at"}, objroutines::Target::Notes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.score) + ", after " + c.routines.back());
        auto doc = LoadedDataScore(c.score);
        ASSERT_TRUE(doc);
        host::DrawOnce(*doc);
        const auto& all = objroutines::Routines();
        for (const char* name : c.routines) {
            const auto r = std::find_if(all.begin(), all.end(),
                                        [&](const objroutines::Routine& x) { return std::string(x.name) == name; });
            ASSERT_NE(r, all.end());
            ASSERT_TRUE(r->run(*doc, c.at));
            printed::Print(*doc);
            host::DrawOnce(*doc);
        }
        // No copy kept from before the routines: the first print makes one.
        doc->SetScreenResolution(doc->ScreenResolution());
        const printed::Pages first = printed::Print(*doc);
        const printed::Pages kept = printed::Print(*doc);
        EXPECT_EQ(printed::Parting(first, kept), "");
        doc->SetScreenResolution(doc->ScreenResolution());
        EXPECT_EQ(printed::Parting(kept, printed::Print(*doc)), "");
    }
}
