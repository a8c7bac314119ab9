// The commands a host calls that the note and layout commands of RandomEdits.h leave out:
// the routines it drives symbol by symbol (a tie's side, the vertical nudge, tempo marks,
// measure and staff values, symbols added to a staff or a symbol), the score-wide
// settings (page setup, drum kits, programs, the conversions of an older score), measures
// and staves appended, a line's measure count, a page layout taken from another
// document, drawing at another resolution and to a printer, and undo and redo with such
// drawing between.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Gdi.h"
#include "RandomEditContext.h"
#include "StreamRecordMap.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace editfuzz {

namespace hostcmd {

// A tie or slur of the score, found from its start note.
inline CQNMsg* PickCurve(Ctx& c) {
    for (int tries = 0; tries < 10; ++tries) {
        CQNMsg* note = c.PickScoreNote();
        for (short i = 0; note && i < note->GetMsgNum(); ++i) {
            CQNMsg* child = note->GetMsg(i);
            if (child && (child->m_byKind == QNMSG_TIE || child->m_byKind == QNMSG_SLUR)) return child;
        }
    }
    return nullptr;
}

// A metronome mark of the score; with none met, one added to a measure (bAdded), as a
// host's tempo dialog adds the mark it then fills (the host's step covers both).
inline CQNMsg* MetronomeMark(Ctx& c, bool& bAdded) {
    bAdded = false;
    for (int tries = 0; tries < 10; ++tries) {
        CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
        for (short i = 0; m && i < m->GetMsgNum(); ++i)
            if (m->GetMsg(i) && m->GetMsg(i)->m_byKind == QNMSG_METRONOME) return m->GetMsg(i);
    }
    bAdded = true;
    CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
    if (!m) return nullptr;
    CQNMsg mark;
    mark.m_byKind = QNMSG_METRONOME;
    mark.m_nX = static_cast<short>(c.rng.Int(0, 255));
    mark.m_nY = static_cast<short>(-5 * c.doc.m_nLineSpace);
    return c.doc.AddMsg(m, &mark, 1, 0);
}

// A MIDI program change as a stored event: status 0xC0 of a channel, the program.
inline void ProgramChange(Ctx& c, CQNMsg& event) {
    event.m_byKind = QNMSG_MIDIEVENT;
    event.m_byVoice = static_cast<BYTE>(c.rng.Int(1, 2));
    event.m_nX = static_cast<short>(c.rng.Int(0, 255));
    event.m_nY = static_cast<short>(-3 * c.doc.m_nLineSpace);
    event.m_lValue = static_cast<LONG>((0xC0 | c.rng.Int(0, 15)) | (c.rng.Int(0, 127) << 8));
}

// Where two canonical streams part, with the record of the first byte that differs.
inline std::string PartingAt(const streambytes::Bytes& a, const streambytes::Bytes& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    auto doc = Loaded(a);
    return Parting(a, b) + (doc ? " (" + streammap::RecordAt(*doc, i) + ")" : "");
}

// Every page printed through the document's view into a PDF at the given resolution.
inline bool Print(CQNDoc& doc, int dpi) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kestrune-edit-print-" + std::to_string(::getpid()) + ".pdf"))
                                 .string();
    const CQNCtrlTool& t = doc.m_CtrlTool;
    HDC printer = platform::CreateVectorDC(path, platform::VectorFormat::Pdf, t.m_sizePaper.cx * 72.0 / 254.0,
                                           t.m_sizePaper.cy * 72.0 / 254.0, dpi);
    if (!printer) return false;
    CDC dc;
    dc.Attach(printer);
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "random edits";
    bool ok = ::StartDocA(printer, &info) > 0;
    for (short p = 0; ok && p < doc.GetPageNum(); ++p) {
        ok = ::StartPage(printer) > 0 && doc.m_View.QNOpen(&dc, &doc, 1) == 1;
        if (!ok) break;
        doc.m_View.QNSetOrgXY(0, 0);
        doc.m_View.QNDrawPage(*doc.GetPage(p), CRect(0, 0, 32767, 32767), p);
        doc.m_View.QNClose();
        ok = ::EndPage(printer) > 0;
    }
    ::EndDoc(printer);
    dc.Detach();
    ::DeleteDC(printer);
    std::filesystem::remove(path);
    return ok;
}

// Every other page from the first (0 or 1) pictured at a resolution, each in a pass of a
// view of the calling thread's own on a one-pixel raster, as a host's thread draws its
// share of the pages.
inline void DrawPagesOnAThread(CQNDoc& doc, int dpi, short first) {
    HDC hdc = platform::CreateRasterDC(1, 1, dpi);
    if (!hdc) return;
    CDC dc;
    dc.Attach(hdc);
    CScoreView view;
    for (short p = first; p < doc.GetPageNum(); p = static_cast<short>(p + 2)) {
        if (view.QNOpen(&dc, &doc, 0) != 1) break;
        view.QNSetOrgXY(0, 0);
        view.QNDrawPage(*doc.GetPage(p), CRect(0, 0, 32767, 32767), p);
        view.QNClose();
    }
    dc.Detach();
    ::DeleteDC(hdc);
}

// The places of a score's pages, lines and measures, as a screen pass lays them out.
inline std::vector<long> Layout(CQNDoc& doc) {
    std::vector<long> v;
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        const CQNPage* page = ScreenPage(doc, p);
        v.insert(v.end(), {page->m_rcPage.left, page->m_rcPage.top, page->m_rcPage.right, page->m_rcPage.bottom});
        for (const auto* lines : {&page->m_arrBlock, &page->m_arrOssiaBlock})
            for (int b = 0; b < lines->GetSize(); ++b) {
                const CQNBlock* line = lines->GetAt(b);
                v.insert(v.end(), {line->m_rcBlock.left, line->m_rcBlock.top, line->m_rcBlock.right, line->m_rcBlock.bottom,
                                   line->m_nFirstMeas, line->m_nMeasCount});
                for (int i = 0; i < line->m_arrMeasX.GetSize(); ++i) v.push_back(line->MeasX(i));
                for (int i = 0; i < line->m_arrStaffY.GetSize(); ++i) v.push_back(line->StaffY(i));
                // The handles a host hits and drags the line by.
                for (const auto* handles : {&line->m_arrStaffCtrl, &line->m_arrBarCtrl, &line->m_arrStaffNameCtrl}) {
                    v.push_back(handles->GetSize());
                    for (int i = 0; i < handles->GetSize(); ++i)
                        if (const CQNCtrlPoint* h = handles->GetAt(i))
                            v.insert(v.end(), {h->m_rect.left, h->m_rect.top, h->m_rect.right, h->m_rect.bottom, h->m_nKind});
                }
            }
    }
    const CQNSystem* score = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    for (int s = 0; score && s < score->GetStaffNum(); ++s)
        for (LONG m = 0; m < score->GetStaff(static_cast<short>(s))->GetMeasNum(); ++m) {
            const CQNMeas* meas = score->GetStaff(static_cast<short>(s))->GetMeas(m);
            v.insert(v.end(), {meas->m_nMeasX, meas->m_nWidth, meas->m_nContentX, meas->m_nStaffY});
        }
    return v;
}

// The page points at the middle of the staff and bar-line handles of a page's lines, as
// the screen has them.
inline std::vector<POINT> LineHandleCentres(CQNDoc& doc, short page) {
    std::vector<POINT> pts;
    const CQNPage* pPage = ScreenPage(doc, page);
    for (short b = 0; pPage && b < pPage->GetBlockNum(); ++b) {
        const CQNBlock* line = pPage->GetBlock(b);
        for (const auto* handles : {&line->m_arrStaffCtrl, &line->m_arrBarCtrl})
            for (int i = 0; i < handles->GetSize(); ++i)
                if (const CQNCtrlPoint* h = handles->GetAt(i))
                    pts.push_back(POINT{line->m_rcBlock.left + (h->m_rect.left + h->m_rect.right) / 2,
                                        line->m_rcBlock.top + (h->m_rect.top + h->m_rect.bottom) / 2});
    }
    return pts;
}

// What the handle hit tests say at those points (the line made current or not), and the
// play caret of a measure at a beat: a text to compare.
inline std::string HandleAnswers(CQNDoc& doc, const std::vector<POINT>& pts, Rng& rng) {
    std::string out;
    auto lineOf = [&doc](const CQNBlock* line) {
        for (short p = 0; line && p < doc.GetPageNum(); ++p)
            if (const CQNPage* page = ScreenPage(doc, p))
                for (short b = 0; b < page->GetBlockNum(); ++b)
                    if (page->GetBlock(b) == line) return std::to_string(p) + "." + std::to_string(b);
        return std::string(line ? "?" : "-");
    };
    for (const POINT& pt : pts) {
        short bar = -1, staff = -1, pointed = -1;
        const CQNBlock* byBar = doc.GetCtrlPointedMeas(pt, &bar, rng.Chance(50), &staff);
        const CQNBlock* byStaff = doc.GetCtrlPointedStaff(pt, &pointed, rng.Chance(50));
        out += lineOf(byBar) + ":" + std::to_string(bar) + "/" + std::to_string(staff) + " " + lineOf(byStaff) + ":" +
               std::to_string(pointed) + "; ";
    }
    const int nMeas = rng.Int(0, std::max(0, doc.GetMeasCount(0, 0) - 1));
    const int nBeats = rng.Int(1, 4);
    CPoint at;
    const int height = doc.GetPlayCaretPos(nMeas, nBeats, rng.Int(0, nBeats - 1), at);
    return out + "caret " + std::to_string(height) + " at " + std::to_string(at.x) + "," + std::to_string(at.y);
}

}  // namespace hostcmd

inline void AddHostCommands(std::vector<Command>& v) {
    auto add = [&v](const char* name, Undo undo, std::function<Result(Ctx&)> run) {
        v.push_back({name, undo, std::move(run)});
    };

    // ---- routines a host drives symbol by symbol: it takes the step first ----------
    // A tie or slur laid out again on the other side; no backup of its own.
    add("ChangeTieSlurDir", Undo::Host, [](Ctx& c) {
        CQNMsg* curve = hostcmd::PickCurve(c);
        if (!curve) return Result::Void;
        c.doc.ChangeTieSlurDir(curve);
        return Result::Void;
    });
    add("DetailMsgMoveUpDown", Undo::Host, [](Ctx& c) {
        return Of(c.doc.DetailMsgMoveUpDown(c.Voice(), c.rng.Chance(50) ? 3 : 4));
    });
    add("SetTempoSign", Undo::Host, [](Ctx& c) {
        bool added = false;
        CQNMsg* mark = hostcmd::MetronomeMark(c, added);
        if (!mark) return Result::Void;
        unsigned char text[] = {'=', ' ', 'c', 'a'};
        const int length = c.rng.Chance(20) ? 0 : c.rng.Int(1, 4);
        const Result r = Of(c.doc.SetTempoSign(mark, c.rng.Int(0, 12), c.rng.Chance(10) ? 0 : c.rng.Int(20, 300),
                                               c.rng.Int(0, 12), length ? text : nullptr, length,
                                               static_cast<unsigned long>(c.rng.Int(0, 15))));
        // A refusal leaves the mark untouched; a mark added for it stays.
        return added && r == Result::Refused ? Result::Void : r;
    });
    add("SetBaseTempo", Undo::Host, [](Ctx& c) {
        bool added = false;
        CQNMsg* mark = hostcmd::MetronomeMark(c, added);
        if (!mark) return Result::Void;
        tagLYRICSUNIT unit{};
        unit.wFont = static_cast<WORD>(c.rng.Int(0, 2));
        unit.dwPoint = static_cast<DWORD>(c.rng.Int(0, 24));
        unit.dwColor = static_cast<DWORD>(c.rng.Int(0, 0xFFFFFF));
        const Result r = Of(c.doc.SetBaseTempo(mark, c.rng.Int(0, 9), c.rng.Int(20, 300), c.rng.Int(0, 9), unit,
                                               static_cast<unsigned long>(c.rng.Int(0, 7))));
        return added && r == Result::Refused ? Result::Void : r;
    });
    // A measure's value as a host edits it: read, changed, written back; now and then
    // the settings of another measure of the staff.
    add("SetMeasure", Undo::Host, [](Ctx& c) {
        const int s = c.StaffIndex(), m = c.MeasIndex();
        CQNMeas* meas = c.doc.GetMeasure(m, s, 0);
        if (!meas) return Result::Void;
        CQNMeas value;
        value = c.rng.Chance(15) && c.doc.GetMeasure(c.MeasIndex(), s, 0) ? *c.doc.GetMeasure(c.MeasIndex(), s, 0) : *meas;
        switch (c.rng.Int(0, 3)) {
            case 0: value.m_nTempo = static_cast<short>(c.rng.Int(30, 240)); break;
            case 1: value.m_byEndBar = static_cast<BYTE>(c.rng.Int(0, 6)); break;
            case 2: value.m_byStartBar = static_cast<BYTE>(c.rng.Int(0, 6)); break;
            default: break;
        }
        return Of(c.doc.SetMeasure(c.rng.Chance(5) ? c.Measures() + 3 : m, value, s, 0));
    });
    add("SetStaff", Undo::Host, [](Ctx& c) {
        const int s = c.StaffIndex();
        CQNStaff* staff = c.doc.GetStaff(s, 0);
        if (!staff) return Result::Void;
        CQNStaff value;
        value = *staff;
        // The name stays: the staff-name symbol carries it too (SetStaffNameToMsg).
        switch (c.rng.Int(0, 2)) {
            case 0: value.m_byClef = static_cast<BYTE>(c.rng.Int(1, 4)); break;
            case 1: value.m_byBracket[0] = static_cast<BYTE>(c.rng.Int(0, 3)); break;
            default:
                if (CQNMeas* m = value.GetMeas(c.MeasIndex())) m->m_byEndBar = static_cast<BYTE>(c.rng.Int(0, 6));
                break;
        }
        return Of(c.doc.SetStaff(c.rng.Chance(5) ? c.Staves() + 1 : s, value, c.rng.Chance(20) ? -1 : 0));
    });
    // A program change stored in a measure, on a staff or under a note.
    add("AddMsg program change", Undo::Host, [](Ctx& c) {
        CQNMsg event;
        hostcmd::ProgramChange(c, event);
        CQNObject* target = nullptr;
        switch (c.rng.Int(0, 2)) {
            case 0: target = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0); break;
            case 1: target = c.doc.GetStaff(c.StaffIndex(), 0); break;
            default: target = c.PickScoreNote(); break;
        }
        if (!target) return Result::Void;
        return NonNull(c.doc.AddMsg(target, &event, 1, 0));
    });
    add("AddMsg into a staff", Undo::Host, [](Ctx& c) {
        CQNStaff* staff = c.doc.GetStaff(c.StaffIndex(), 0);
        if (!staff) return Result::Void;
        CQNMsg msg;
        msg.m_byKind = static_cast<BYTE>(c.rng.Pick(std::vector<int>{QNMSG_DYNAMIC, QNMSG_CODA, QNMSG_MARK}));
        msg.m_byVoice = 1;
        msg.m_wLengthCode = static_cast<WORD>(c.rng.Int(1, 12));
        msg.m_nHeadType = static_cast<short>(c.rng.Int(1, 48));
        msg.m_nX = static_cast<short>(c.rng.Int(0, 255));
        msg.m_nY = static_cast<short>(4 * c.doc.m_nLineSpace);
        return NonNull(c.doc.AddMsg(staff, &msg, 1, 0));
    });
    // A measure's symbols in an x range copied into the own list of its staff or of
    // another staff, as a host keeps them there (a routine the library never calls).
    add("CopyToStaff", Undo::Host, [](Ctx& c) {
        CQNMeas* meas = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
        CQNStaff* staff = c.doc.GetStaff(c.rng.Chance(60) ? meas ? meas->GetStaffIndex() : 0 : c.StaffIndex(), 0);
        if (!meas || !staff) return Result::Void;
        const WORD from = static_cast<WORD>(c.rng.Int(0, 200));
        const WORD to = static_cast<WORD>(c.rng.Chance(30) ? 255 : from + c.rng.Int(0, 80));
        return Of(meas->CopyToStaff(staff, from, to));
    });
    // A note of the score, copied, put in a staff's own list through the staff itself.
    add("AddMsg of a note into a staff's own list", Undo::Host, [](Ctx& c) {
        CQNStaff* staff = c.doc.GetStaff(c.StaffIndex(), 0);
        CQNMsg* note = c.PickScoreNote();
        if (!staff || !note || note->m_byKind != QNMSG_NOTE) return Result::Void;
        auto* copy = new CQNMsg(note);
        BYTE* head = nullptr;
        const short n = note->GetHead(head);
        if (n > 0 && copy->SetHead(n, head) != n) {
            delete copy;
            return Result::Void;
        }
        copy->m_nX = static_cast<short>(c.rng.Int(0, 255));
        if (staff->AddMsg(copy, 1, 1) == 1) return Result::Done;
        if (copy->m_dwKey == 0 || !staff->m_pSystem || staff->m_pSystem->GetMsgFromMap(copy->m_dwKey) != copy) delete copy;
        return Result::Void;
    });
    add("AddMsg into a symbol", Undo::Host, [](Ctx& c) {
        CQNMsg* note = c.PickScoreNote();
        if (!note) return Result::Void;
        CQNMsg msg;
        msg.m_byKind = static_cast<BYTE>(c.rng.Pick(std::vector<int>{QNMSG_MARK, QNMSG_DYNAMIC, QNMSG_BREATH}));
        msg.m_byVoice = note->m_byVoice;
        msg.m_nHeadType = static_cast<short>(c.rng.Int(1, 48));
        msg.m_wLengthCode = static_cast<WORD>(c.rng.Int(1, 12));
        msg.m_nX = static_cast<short>(c.rng.Int(-10, 10));
        msg.m_nY = static_cast<short>(-c.rng.Int(1, 3) * c.doc.m_nLineSpace);
        return NonNull(c.doc.AddMsg(note, &msg, 1, 0));
    });

    // ---- score-wide settings: no undo step, a pending one of single objects goes -----
    add("ChangePageInfo", Undo::None, [](Ctx& c) {
        const CQNCtrlTool& t = c.doc.m_CtrlTool;
        const POINT paper = c.rng.Chance(60) ? POINT{t.m_sizePaper.cx, t.m_sizePaper.cy}
                                             : c.rng.Pick(std::vector<POINT>{{2100, 2970}, {2159, 2794}, {1480, 2100}, {2970, 2100}});
        const RECT margin{c.rng.Int(50, 300), c.rng.Int(50, 300), c.rng.Int(50, 300), c.rng.Int(50, 300)};
        c.doc.ChangePageInfo(paper, margin, static_cast<short>(c.rng.Int(0, 400)), static_cast<short>(c.rng.Int(0, 200)),
                             POINT{t.m_lDpiX, t.m_lDpiY});
        return Result::Void;
    });
    // With no drum staff in the score, a staff becomes one first, as a host's kit dialog
    // is reached from one.
    add("ChangeDrumTable", Undo::None, [](Ctx& c) {
        bool drums = false;
        for (int s = 0; s < c.Staves(); ++s)
            if (CQNStaff* staff = c.doc.GetStaff(s, 0); staff && staff->m_byLineType == 2) drums = true;  // drum lines
        if (!drums && c.rng.Chance(60)) c.doc.ChangeStaffType(c.StaffIndex(), c.rng.Chance(80) ? 1004 : 1005, 8, 5, 100);
        c.doc.ChangeDrumTable(static_cast<short>(c.rng.Int(0, 40)), c.rng.Int(0, 5));
        return Result::Void;
    });
    add("SetDrumNoteConnect", Undo::None, [](Ctx& c) {
        c.doc.SetDrumNoteConnect(static_cast<unsigned short>(c.rng.Chance(20) ? 0xFFFF : c.rng.Int(0, 4)));
        return Result::Void;
    });
    add("SetTimbre", Undo::None, [](Ctx& c) {
        c.doc.SetTimbre(static_cast<short>(c.rng.Chance(5) ? c.Staves() : c.StaffIndex()),
                        static_cast<BYTE>(c.rng.Int(0, 8)), static_cast<BYTE>(c.rng.Int(0, 127)));
        return Result::Void;
    });
    // The conversions a host runs once on a score of an older version; run on any score
    // they convert it again, which is as good a change as any.
    add("ChangeTieSlurInfo", Undo::None, [](Ctx& c) {
        c.doc.ChangeTieSlurInfo();
        return Result::Void;
    });
    add("ChangeMsgInfos", Undo::None, [](Ctx& c) {
        c.doc.ChangeMsgInfos();
        return Result::Void;
    });
    // The chord namer over the first staff, its suffixes in no list, in the namer's own,
    // in the chord symbols' catalogue (whose intervals a read gives a stored suffix) or
    // in both. The lists are the host's for the run alone, and empty again after it, as
    // every other kind has them: the run checks itself that the score stays its own
    // reload under them (when it was before).
    add("chord namer", Undo::None, [](Ctx& c) {
        struct Lists {
            explicit Lists(int which) {
                for (auto [bit, list] : {std::pair{1, &procChordSurfix}, std::pair{2, &procCustomSurfix}})
                    for (auto [name, intervals] : {std::pair{"m", "34"}, std::pair{"7", "433"}, std::pair{"m7", "343"}})
                        if (which & bit) {
                            auto* suffix = new CChordSurfix;
                            suffix->SetRealName(name);
                            suffix->InfoFromString(intervals);
                            list->AddSurfix(suffix);
                        }
            }
            ~Lists() {
                procChordSurfix.DeleteAllSurfixes();
                procCustomSurfix.DeleteAllSurfixes();
            }
        } lists(c.rng.Int(0, 3));
        auto reloads = [&c](streambytes::Bytes& first, streambytes::Bytes& second) {
            auto again = Saved(c.doc, first) ? Loaded(first) : nullptr;
            return again && Saved(*again, second) && first == second;
        };
        streambytes::Bytes first, second;
        const bool bBefore = reloads(first, second);
        CQNAutoCodeName namer;
        namer.Open(&c.doc);
        // A run short of memory stops part-way: no refusal that leaves the score as it was.
        namer.Process(0);
        if (bBefore && !reloads(first, second))
            c.problem = "the namer's score is not its own reload under its suffix lists: " + hostcmd::PartingAt(first, second);
        return Result::Void;
    });

    // ---- measures, staves and lines ------------------------------------------------
    add("AddMeas", Undo::None, [](Ctx& c) {
        if (c.Measures() > 60) return Result::Void;
        const int r = c.doc.AddMeas(c.rng.Chance(5) ? 0 : c.rng.Int(1, 3), static_cast<short>(c.rng.Int(-1, c.rng.Chance(5) ? 2 : 0)));
        return Of(r);
    });
    add("AddStaff", Undo::None, [](Ctx& c) {
        if (c.Staves() >= 5) return Result::Void;
        return Of(c.doc.AddStaff(static_cast<short>(c.rng.Int(c.rng.Chance(5) ? 0 : 1, 2)),
                                 static_cast<short>(c.rng.Int(-1, c.rng.Chance(5) ? 2 : 0))));
    });
    add("SetBlockMeasCount", Undo::None, [](Ctx& c) {
        const int page = c.rng.Chance(5) ? c.doc.GetPageNum() : c.Page();
        const CQNPage* p = ScreenPage(c.doc, static_cast<short>(page));
        const int lines = p ? p->GetBlockNum() : 1;
        return Of(c.doc.SetBlockMeasCount(page, c.rng.Int(0, lines), c.rng.Int(1, 5)));
    });
    // The page layout of another document of the same score: its copy laid out with
    // another number of measures a line (and now and then lines a page).
    add("CopyPageLayoutFrom", Undo::None, [](Ctx& c) {
        streambytes::Bytes bytes;
        if (!Saved(c.doc, bytes)) return Result::Void;
        auto source = Loaded(bytes);
        if (!source) return Result::Void;
        source->m_FileInfo = c.doc.m_FileInfo;
        if (!source->SetAllBlockMeasCount(static_cast<short>(c.rng.Int(1, 5)))) return Result::Void;
        if (c.rng.Chance(30)) static_cast<void>(source->SetAllPageBlockCount(static_cast<short>(c.rng.Int(1, 4))));
        return Of(c.doc.CopyPageLayoutFrom(source.get()));
    });

    // The layout commands a host calls beside the ones above: the first line's top and
    // indent of the page setup (nothing in the score moves), a page's lines aligned on a
    // page other than the current one, the staff-name points of every page and measures
    // and staves inserted without a backup (no step: a pending one of single objects
    // goes), and a line dragged over several moves, the first backing the lines up and
    // the later ones joining it.
    add("UpdateIndent", Undo::None, [](Ctx& c) {
        c.doc.UpdateIndent(static_cast<short>(c.rng.Int(0, 300)), static_cast<short>(c.rng.Int(0, 80)));
        return Result::Void;
    });
    add("ScoreOrderPage", Undo::Own, [](Ctx& c) {
        const short pages = static_cast<short>(c.doc.GetPageNum());
        const short current = static_cast<short>(c.doc.GetCurrentPageNum());
        // Mostly a page other than the current one, now and then one past the last.
        short page = c.Page();
        if (pages > 1 && page == current) page = static_cast<short>((page + c.rng.Int(1, pages - 1)) % pages);
        if (c.rng.Chance(5)) page = pages;
        return Of(c.doc.ScoreOrderPage(static_cast<short>(c.rng.Int(0, 3)), page));
    });
    add("MakeAllPageStaffName", Undo::None, [](Ctx& c) {
        c.doc.MakeAllPageStaffName();
        return Result::Void;
    });
    add("InsertMeasures without a backup", Undo::None, [](Ctx& c) {
        if (c.Measures() > 60) return Result::Void;
        std::vector<unsigned char> flags(static_cast<size_t>(std::max(1, c.Staves())), 1);
        if (c.rng.Chance(30)) flags[static_cast<size_t>(c.StaffIndex())] = 0;
        return Of(c.doc.InsertMeasures(c.MeasIndex(), c.rng.Int(1, 3), static_cast<unsigned long>(c.rng.Int(0, 1)),
                                       c.Staves(), flags.data(), 0));
    });
    add("InsertStaves without a backup", Undo::None, [](Ctx& c) {
        if (c.Staves() >= 5) return Result::Void;
        return Of(c.doc.InsertStaves(c.StaffIndex(), 1, 0, static_cast<unsigned long>(c.rng.Int(0, 1)),
                                     c.rng.Pick(std::vector<int>{1001, 1002, 1002, 1003, 1004}), 0, 0, 0));
    });
    add("line drag of several moves", Undo::Joins, [](Ctx& c) {
        CQNPage* page = ScreenPage(c.doc, c.Page());
        if (!page || page->GetBlockNum() < 1) return Result::Void;
        CQNBlock* line = page->GetBlock(static_cast<short>(c.rng.Int(0, page->GetBlockNum() - 1)));
        const bool staff = c.rng.Chance(50);
        const short index = static_cast<short>(c.rng.Int(0, std::max(0, line->m_arrStaff.GetSize() - 1)));
        // A move the line's places cannot hold changes nothing; the others stay.
        for (int move = 0, moves = c.rng.Int(2, 4); move < moves; ++move) {
            const int backup = move == 0 ? 1 : 0;
            if (staff)
                c.doc.SetStaffPosByDelta(index, POINT{0, c.rng.Int(-10, 15)}, line, backup);
            else
                c.doc.SetMeasPosByDelta(POINT{c.rng.Int(-15, 15), 0}, line, backup);
        }
        return Result::Void;
    });

    // ---- drawing a host does besides the screen's ----------------------------------
    // A pass at another resolution (an image written at 300 dpi), which changes nothing
    // the host sees next.
    add("draw at 300 dpi", Undo::View, [](Ctx& c) {
        host::DrawOnce(c.doc, 300);
        return Result::Void;
    });
    // A print pass between screen passes: the screen pass after it gives back the very
    // score the screen pass before it left.
    add("print pass", Undo::View, [](Ctx& c) {
        host::DrawOnce(c.doc);
        host::DrawOnce(c.doc);
        const streambytes::Bytes shown = Canonical(c.doc);
        if (!hostcmd::Print(c.doc, c.rng.Pick(std::vector<int>{150, 300, 600}))) {
            c.problem = "the print pass could not draw";
            return Result::Void;
        }
        host::DrawOnce(c.doc);
        const streambytes::Bytes after = Canonical(c.doc);
        if (after != shown)
            c.problem = "the screen pass after a print pass does not give back the score: " + hostcmd::PartingAt(shown, after);
        return Result::Void;
    });
    // Undo, then redo, each after a pass at another resolution that no screen pass
    // follows (a print, or a picture at 150, 300 or 600 dpi), judged against the same
    // undo and redo without the pass: the pass changes nothing either sees. The score is
    // shown on the screen after each, as an editor shows it.
    add("undo and redo after drawing at another resolution", Undo::Special, [](Ctx& c) {
        if (Records(c.doc).empty()) return Result::Void;
        // The first screen pass lays out what earlier commands left for one, outside
        // the step too; the step's undo then gives a score no command made, as after a
        // drawing kind, and the run is told so.
        const streambytes::Bytes unshown = Canonical(c.doc);
        host::DrawOnce(c.doc);
        if (Canonical(c.doc) != unshown) c.undo = Undo::View;
        // The baseline: two rounds of undo and redo without a pass. Where the two give
        // other scores, a screen pass carried a symbol outside the step (a slur in a measure
        // the step gives another width) from one round to the next, and no round is the
        // same call without the pass: the undo and redo are then held to their scores
        // loaded afresh only.
        streambytes::Bytes undone[2], redone[2];
        for (int round = 0; round < 2; ++round) {
            c.doc.Feedback();
            host::DrawOnce(c.doc);
            undone[round] = Canonical(c.doc);
            c.doc.Feedback();
            host::DrawOnce(c.doc);
            redone[round] = Canonical(c.doc);
        }
        const bool bSteady = undone[0] == undone[1] && redone[0] == redone[1];
        for (const char* name : {"undo", "redo"}) {
            const streambytes::Bytes& expected = name[0] == 'u' ? undone[1] : redone[1];
            const int dpi = c.rng.Pick(std::vector<int>{150, 300, 600});
            const bool print = c.rng.Chance(50);
            if (!print) {
                host::DrawOnce(c.doc, dpi);
            } else if (!hostcmd::Print(c.doc, dpi)) {
                c.problem = "the print pass could not draw";
                return Result::Void;
            }
            c.doc.Feedback();
            host::DrawOnce(c.doc);
            const streambytes::Bytes shown = Canonical(c.doc);
            // It is also the score a fresh load of its bytes shows.
            auto fresh = Loaded(shown);
            if (fresh) {
                fresh->m_FileInfo = c.doc.m_FileInfo;
                host::DrawOnce(*fresh);
            }
            if (!fresh || Canonical(*fresh) != shown) {
                c.problem = std::string(name) + " after " + (print ? "a print pass" : "a picture") + " at " +
                            std::to_string(dpi) + " dpi, shown, is not its score loaded afresh" +
                            (fresh ? ": " + hostcmd::PartingAt(Canonical(*fresh), shown) : std::string());
                return Result::Void;
            }
            if (bSteady && shown != expected) {
                // KESTRUNE_EDIT_DUMP names a folder for the score shown and the one expected.
                if (const char* dir = std::getenv("KESTRUNE_EDIT_DUMP")) {
                    for (const auto& [fname, bytes] : {std::pair{"/shown.stream", &shown}, std::pair{"/expected.stream", &expected}})
                        if (FILE* out = std::fopen((std::string(dir) + fname).c_str(), "wb")) {
                            std::fwrite(bytes->data(), 1, bytes->size(), out);
                            std::fclose(out);
                        }
                }
                c.problem = std::string(name) + " after " + (print ? "a print pass" : "a picture") + " at " +
                            std::to_string(dpi) + " dpi, shown, is not what it is without the pass: " +
                            hostcmd::PartingAt(expected, shown);
                return Result::Void;
            }
        }
        return Result::Void;
    });
}

}  // namespace editfuzz
