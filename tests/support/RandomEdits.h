// Random editing as a host drives the engine: a sequence of commands, each on a random
// selection and with random arguments, drawn from one seed, and the checks every
// command must pass (the document keeps a page while it has measures; it equals its own
// reload; a command's undo step gives back the score of before and its redo the score
// of after; a refused command changes nothing; a command without an undo step leaves no
// step of single objects behind; no symbol outlives its document). A step is a command
// name and the seed of its own random choices, so a sequence with steps taken out still
// replays the steps that stay the same way, which is what shrinking a finding needs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "HostEntry.h"
#include "StreamFixture.h"
#include "chords/ChordSymbol.h"
#include "editing/TempLines.h"
#include "editing/TempMarks.h"
#include "editing/TempMovers.h"
#include "editing/TempTexts.h"
#include "model/SelRect.h"

namespace editfuzz {

// splitmix64: small, fast, and the same sequence on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in lo..hi (both included).
    int Int(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))]; }

private:
    uint64_t m_state;
};

// How a command stands to undo.
enum class Undo {
    Own,     // takes an undo step of its own: Feedback gives back the score of before
    None,    // takes none: once it changes the score no step of single objects is left
    Joins,   // adds its backups to the pending step, as its contract says
    Host,    // leaves the step to its caller: the host takes a whole-document backup first
    View,    // a drawing pass: it may lay the score out, and takes no step
    Special  // undo and redo themselves
};

// What a command reported: done, refused (the score must be as it was), or nothing.
enum class Result { Done, Refused, Void };

// A score a sequence starts from: a saved stream and the page setup the host keeps
// beside it (the stream does not carry it).
struct Score {
    std::string name;
    streambytes::Bytes bytes;
    CQNFileInfo setup;
};

// A measure as a page shows it, with the page point of its staff's bottom line at its
// content's left edge.
struct Shown {
    short page;
    CQNBlock* line;
    short staffInLine;
    short col;
    CQNMeas* meas;
    CQNStaff* staff;
    bool ossia;
};

// What a command works with: the document, its random source and the host's helpers.
struct Ctx {
    CQNDoc& doc;
    Rng& rng;
    BYTE* clip = nullptr;  // the host's clipboard
    DWORD clipSize = 0;
    // The undo kind of this call where a command's contract gives its paths different
    // kinds; unset, the command's own kind holds.
    std::optional<Undo> undo;

    std::vector<Shown> ShownOn(short page) {
        std::vector<Shown> out;
        CQNPage* p = doc.GetPage(page);
        if (!p) return out;
        ForEachShownMeas(*p, [&](const tagSHOWNMEAS& s) {
            if (s.pMeas && s.pStaff) out.push_back({page, s.pBlock, s.nStaff, s.nCol, s.pMeas, s.pStaff, s.bOssia});
            return true;
        });
        return out;
    }
    std::vector<Shown> AllShown() {
        std::vector<Shown> out;
        for (short p = 0; p < doc.GetPageNum(); ++p) {
            auto v = ShownOn(p);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
    // The page point of a place of a shown measure: x in 1/256 of its content, y from
    // its staff's bottom line.
    static POINT At(const Shown& s, short x, short y) {
        return POINT{s.line->m_rcBlock.left + s.line->MeasX(s.col) + s.meas->MeasXToAbsX(x),
                     s.line->m_rcBlock.top + s.line->StaffY(s.staffInLine) + y};
    }
    // The notes and rests of a measure in time order (chord members among them).
    static std::vector<CQNMsg*> Events(CQNMeas* m, bool notesOnly) {
        std::vector<CQNMsg*> out;
        m->ResetGetNextMsg(0, 0, 0);
        short cursor = 0;
        while (CQNMsg* p = m->GetNextMsg(cursor))
            if (p->m_byKind == QNMSG_NOTE || (!notesOnly && p->m_byKind == QNMSG_REST)) out.push_back(p);
        return out;
    }
    bool PickShown(Shown& out, bool normalOnly = false) {
        auto v = AllShown();
        if (normalOnly) v.erase(std::remove_if(v.begin(), v.end(), [](const Shown& s) { return s.ossia; }), v.end());
        if (v.empty()) return false;
        out = rng.Pick(v);
        return true;
    }
    // A note (or rest) a page shows, with its shown measure; the current page becomes
    // that page.
    CQNMsg* PickEvent(Shown& where, bool notesOnly) {
        auto v = AllShown();
        for (int tries = 0; tries < 8 && !v.empty(); ++tries) {
            const Shown s = rng.Pick(v);
            auto events = Events(s.meas, notesOnly);
            if (events.empty()) continue;
            where = s;
            doc.JumpToPage(s.page);
            return rng.Pick(events);
        }
        return nullptr;
    }
    // A note of the score, walked by measure (no page needed).
    CQNMsg* PickScoreNote(int* pMeas = nullptr, int* pStaff = nullptr) {
        CQNSystem* score = doc.MainSystem();
        if (!score || score->GetStaffNum() < 1) return nullptr;
        for (int tries = 0; tries < 8; ++tries) {
            const int s = rng.Int(0, score->GetStaffNum() - 1);
            const int n = doc.GetMeasCount(0, 0);
            if (n < 1) return nullptr;
            const int m = rng.Int(0, n - 1);
            CQNMeas* meas = doc.GetMeasure(m, s, 0);
            if (!meas) continue;
            auto events = Events(meas, true);
            if (events.empty()) continue;
            if (pMeas) *pMeas = m;
            if (pStaff) *pStaff = s;
            return rng.Pick(events);
        }
        return nullptr;
    }
    int Measures() { return doc.MainSystem() ? doc.GetMeasCount(0, 0) : 0; }
    int Staves() { return doc.MainSystem() ? doc.MainSystem()->GetStaffNum() : 0; }
    int MeasIndex() { return rng.Int(0, std::max(0, Measures() - 1)); }
    int StaffIndex() { return rng.Int(0, std::max(0, Staves() - 1)); }
    // Mostly a range inside the score, now and then one reaching past it.
    void Range(int& first, int& last) {
        first = MeasIndex();
        last = std::min(Measures() - 1 + (rng.Chance(10) ? 2 : 0), first + rng.Int(0, 3));
    }
    BYTE Voice() { return static_cast<BYTE>(rng.Chance(30) ? 0 : rng.Int(1, rng.Chance(80) ? 2 : 8)); }
    short Page() { return static_cast<short>(rng.Int(0, std::max(0, doc.GetPageNum() - 1))); }
    // A point on a page near its music, now and then off it.
    POINT PointOnPage(short page) {
        Shown s;
        auto v = ShownOn(page);
        if (v.empty() || rng.Chance(5)) return POINT{rng.Int(-50, 900), rng.Int(-50, 1300)};
        s = rng.Pick(v);
        return At(s, static_cast<short>(rng.Int(0, 255)), static_cast<short>(rng.Int(-6, 2) * doc.m_nLineSpace / 2 * 2));
    }

    // ---- the selection, as a host makes it ----------------------------------------
    void RandomSelection() {
        doc.RemoveAllSelRect(1, 0);
        Shown s;
        switch (rng.Int(0, 8)) {
            case 0:  // none
                break;
            case 1: {  // one note: an area over its head
                CQNMsg* note = PickEvent(s, false);
                if (!note) break;
                const POINT p = At(s, note->m_nX, note->m_nY);
                RECT r{p.x - 3, p.y - 3, p.x + 4, p.y + 4};
                doc.AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
                break;
            }
            case 2: {  // an area of a page
                if (!PickShown(s)) break;
                doc.JumpToPage(s.page);
                const POINT a = At(s, static_cast<short>(rng.Int(0, 200)), static_cast<short>(-rng.Int(0, 8) * 10));
                RECT r{a.x, a.y, a.x + rng.Int(5, 400), a.y + rng.Int(5, 200)};
                doc.AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
                break;
            }
            case 3: {  // a measure
                if (!PickShown(s)) break;
                doc.JumpToPage(s.page);
                RECT all{0, 0, 2000, 2000};
                doc.AddSelRect(SELRECT_MEAS, &all, s.meas, nullptr, s.line);
                break;
            }
            case 4: {  // measures over several staves of a line
                if (!PickShown(s)) break;
                doc.JumpToPage(s.page);
                const RECT& b = s.line->m_rcBlock;
                const LONG x0 = b.left + s.line->MeasX(s.col);
                const int cols = s.line->m_nMeasCount;
                const LONG x1 = b.left + s.line->MeasX(std::min<int>(cols, s.col + rng.Int(1, 3)));
                RECT r{x0 + 1, b.top - 20, x1 - 1, b.bottom + 20};
                doc.AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
                break;
            }
            case 5: {  // a staff of a line
                if (!PickShown(s)) break;
                doc.JumpToPage(s.page);
                RECT all{0, 0, 2000, 2000};
                doc.AddSelRect(SELRECT_BLOCK_STAFF, &all, nullptr, s.staff, s.line);
                break;
            }
            case 6: {  // a whole staff
                if (Staves() < 1) break;
                RECT none{0, 0, 0, 0};
                doc.AddSelRect(SELRECT_STAFF, &none, nullptr, doc.GetStaff(StaffIndex(), 0), nullptr);
                break;
            }
            case 7:  // a page
                doc.JumpToPage(Page());
                doc.SelectCurrentPage();
                break;
            default:  // every page
                doc.JumpToPage(0);
                doc.SelectCurrentPage();
                doc.SelectAllPages();
                break;
        }
        // The caret, which a host moves with the mouse and the keys.
        if (rng.Chance(50) && Measures() > 0) doc.JumpToMeas(MeasIndex() + 1);
        if (rng.Chance(30)) {
            const short page = Page();
            doc.JumpToPage(page);
            doc.GetPointedNearMeas(PointOnPage(page), nullptr, 1, nullptr);
        }
    }
};

// ---- the commands -----------------------------------------------------------------------
struct Command {
    const char* name;
    Undo undo;
    std::function<Result(Ctx&)> run;
};

inline Result Of(int r, int good = 1) { return r == good ? Result::Done : Result::Refused; }
inline Result NonNull(const void* p) { return p ? Result::Done : Result::Refused; }

// The curve values a host's settings give a new tie or slur.
inline void Curve(CQNDoc& d, int& arch, int& inset, int& rise) {
    arch = d.m_CtrlTool.m_wTieSlur[2];
    inset = d.m_CtrlTool.m_wTieSlur[1];
    rise = d.m_CtrlTool.m_wTieSlur[0];
}

// A gesture of a temporary at points of the current page: a new symbol, or the edited
// one moved by its handle.
template <class Temp>
Result Gesture(Ctx& c, CQNMsg* pEdited = nullptr) {
    const short page = c.Page();
    c.doc.JumpToPage(page);
    POINT a = c.PointOnPage(page);
    if (pEdited) {
        if (c.doc.GetCtrlPointedMsg(a, 0, 1, a) != pEdited) return Result::Void;
    } else {
        c.doc.GetPointedNearMeas(a, nullptr, 1, nullptr);
    }
    auto t = std::make_unique<Temp>();
    if (pEdited) t->CQNMsg::operator=(*pEdited);
    const POINT b{a.x + c.rng.Int(-40, 120), a.y + c.rng.Int(-30, 30)};
    if (t->BeginDrag(a, &c.doc, 100, pEdited, 0) != 1) return Result::Void;
    t->Drag(nullptr, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2});
    t->Drag(nullptr, b);
    t->EndDrag(b);
    return Result::Void;
}

inline const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = [] {
        std::vector<Command> v;
        auto add = [&v](const char* name, Undo undo, std::function<Result(Ctx&)> run) {
            v.push_back({name, undo, std::move(run)});
        };
        static const WORD kCodes[] = {0, 1, 2, 3, 4, 5, 6};

        // ---- entry ----------------------------------------------------------------
        add("InsertNewNoteMsg at a point", Undo::Own, [](Ctx& c) {
            const short page = c.Page();
            c.doc.JumpToPage(page);
            const POINT p = c.PointOnPage(page);
            if (!c.doc.GetPointedNearMeas(p, nullptr, 1, nullptr)) return Result::Void;
            const WORD code = kCodes[c.rng.Int(1, 6)];
            const WORD dots = static_cast<WORD>(c.rng.Chance(20) ? 1 : 0);
            return NonNull(c.doc.InsertNewNoteMsg(p, static_cast<short>(c.rng.Chance(80) ? QNMSG_NOTE : QNMSG_REST), 0,
                                                  static_cast<WORD>(code | (dots << 8)), static_cast<BYTE>(c.rng.Int(1, 3)),
                                                  0, 0, 0, 0, 0, 0, 1, c.rng.Int(0, 1), 0, 0));
        });
        add("InsertNoteMsgInCurrentMeas", Undo::Own, [](Ctx& c) {
            if (c.Measures() < 1) return Result::Void;
            c.doc.RemoveAllSelRect(1, 0);
            c.doc.JumpToMeas(c.MeasIndex() + 1);
            if (!c.doc.GetCusorMeas()) return Result::Void;
            CQNMsg proto;
            proto.m_byKind = static_cast<BYTE>(c.rng.Chance(80) ? QNMSG_NOTE : QNMSG_REST);
            proto.m_byVoice = static_cast<BYTE>(c.rng.Int(1, 3));
            proto.m_wLengthCode = kCodes[c.rng.Int(1, 6)];
            proto.m_byDots = static_cast<BYTE>(c.rng.Chance(20) ? 1 : 0);
            proto.m_nX = static_cast<short>(c.rng.Int(0, 255));
            proto.m_nY = static_cast<short>(-c.rng.Int(-4, 12) * (c.doc.m_nLineSpace / 2));
            int caret = 0;
            return NonNull(c.doc.InsertNoteMsgInCurrentMeas(&proto, 0, c.rng.Int(0, 1), 1, 0, c.rng.Int(0, 1), &caret));
        });
        add("InsertNewNoteMsg into a measure", Undo::Host, [](Ctx& c) {
            if (c.Measures() < 1) return Result::Void;
            const int m = c.MeasIndex();
            const short staff = static_cast<short>(c.StaffIndex());
            return NonNull(host::Enter(c.doc, static_cast<BYTE>(c.rng.Chance(80) ? QNMSG_NOTE : QNMSG_REST), staff, m,
                                       c.rng.Int(0, 7) * 120, kCodes[c.rng.Int(1, 6)],
                                       static_cast<short>(c.rng.Int(-4, 12)), static_cast<BYTE>(c.rng.Int(1, 2)),
                                       static_cast<BYTE>(c.rng.Chance(15) ? 1 : 0), c.rng.Chance(50)));
        });
        add("InsertRestToMeas", Undo::None, [](Ctx& c) {
            int a = 0, b = 0;
            c.Range(a, b);
            c.doc.InsertRestToMeas(static_cast<short>(a), static_cast<short>(b + 1),
                                   static_cast<BYTE>(c.rng.Pick(std::vector<int>{0, 1, 2, 4, 8})));
            return Result::Void;
        });
        add("InsertNewMsg dynamic", Undo::Host, [](Ctx& c) {
            CQNMsg proto;
            proto.m_byKind = QNMSG_DYNAMIC;
            proto.m_byVoice = 1;
            proto.m_wLengthCode = static_cast<WORD>(c.rng.Int(1, 12));
            proto.m_nX = static_cast<short>(c.rng.Int(0, 255));
            proto.m_nY = static_cast<short>(4 * c.doc.m_nLineSpace);
            return NonNull(c.doc.InsertNewMsg(static_cast<short>(c.StaffIndex()), c.MeasIndex(), &proto));
        });
        add("AddMsg chord symbol", Undo::Host, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            CChordSymbol chord;
            chord.m_nX = static_cast<short>(c.rng.Int(0, 255));
            chord.m_nY = static_cast<short>(-6 * c.doc.m_nLineSpace);
            chord.m_byVoice = 1;
            return NonNull(c.doc.AddMsg(m, &chord, 1, 0));
        });
        add("AddMsg coda", Undo::Host, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            CQNMsg coda;
            coda.m_byKind = static_cast<BYTE>(c.rng.Chance(50) ? QNMSG_CODA : QNMSG_METRONOME);
            coda.m_nX = static_cast<short>(c.rng.Int(0, 255));
            return NonNull(c.doc.AddMsg(m, &coda, 1, c.rng.Int(0, 1)));
        });
        add("AddMsg lyric", Undo::Host, [](Ctx& c) {
            CQNMsg* note = c.PickScoreNote();
            if (!note) return Result::Void;
            return NonNull(host::Lyric(c.doc, note, static_cast<short>(c.rng.Int(0, 2)), c.rng.Chance(50) ? "la" : "lu"));
        });
        add("AddMsg page text", Undo::Host, [](Ctx& c) {
            CQNPage* page = c.doc.GetPage(c.Page());
            if (!page) return Result::Void;
            return NonNull(host::PageText(c.doc, *page, RECT{20, 10, 220, 40}, "Sans", {{"Andante", 12, 0}}) ? page : nullptr);
        });
        add("AddMsg page line", Undo::Own, [](Ctx& c) {
            CQNPage* page = c.doc.GetPage(c.Page());
            if (!page) return Result::Void;
            CQNMsg line;
            line.m_byKind = QNMSG_LINE;
            line.m_nX = static_cast<short>(c.rng.Int(0, 500));
            line.m_nY = static_cast<short>(c.rng.Int(0, 800));
            line.m_nCx = static_cast<short>(c.rng.Int(-50, 200));
            return NonNull(c.doc.AddMsg(page, &line, 0, 1));
        });
        add("DeleteMsg note", Undo::Host, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, false);
            if (!note) return Result::Void;
            const POINT p = Ctx::At(s, note->m_nX, note->m_nY);
            CQNMsg* hit = c.doc.GetPointedNoteMsg(p, 0);
            if (!hit) return Result::Void;
            return Of(c.doc.DeleteMsg(hit, c.rng.Int(0, 1)));
        });
        add("DeleteMsg symbol", Undo::Host, [](Ctx& c) {
            const short page = c.Page();
            c.doc.JumpToPage(page);
            const POINT p = c.PointOnPage(page);
            CQNMsg* hit = c.doc.GetCtrlPointedMsg(p, 0, 1, p);
            if (!hit) return Result::Void;
            return Of(c.doc.DeleteMsg(hit, 1));
        });
        add("UpdateDelClefType", Undo::Own, [](Ctx& c) {
            for (int tries = 0; tries < 20; ++tries) {
                CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
                for (short i = 0; m && i < m->GetMsgNum(); ++i)
                    if (m->GetMsg(i)->m_byKind == QNMSG_CLEF) {
                        // 0 says the walk ran to the staff's end, not a refusal.
                        c.doc.UpdateDelClefType(m->GetMsg(i));
                        return Result::Void;
                    }
            }
            return Result::Void;
        });
        add("InsertNewClefMsg", Undo::None, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            return Of(c.doc.InsertNewClefMsg(m, static_cast<short>(c.rng.Int(1, 4)), m->m_nContentX + c.rng.Int(0, m->m_nWidth)));
        });
        add("UpdateClefType", Undo::Host, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            return Of(c.doc.UpdateClefType(m, static_cast<short>(c.rng.Int(1, 4)), c.rng.Chance(50) ? 0 : c.rng.Int(0, 200)));
        });

        // ---- commands on the selected notes -------------------------------------------
        add("ChangeNoteAttr", Undo::Own, [](Ctx& c) {
            c.doc.ChangeNoteAttr(c.Voice(), static_cast<unsigned long>(c.rng.Int(1, 0x1FF)), c.rng.Int(-40, 40),
                                 c.rng.Int(0, 6), c.rng.Int(0, 8), c.rng.Int(0, 6), c.rng.Int(0, 4), c.rng.Int(0, 2));
            return Result::Void;
        });
        add("ChangeDurationSelNote", Undo::Own, [](Ctx& c) {
            return Of(c.doc.ChangeDurationSelNote(c.Voice(), c.rng.Chance(20) ? -1 : c.rng.Int(0, 6), c.rng.Int(0, 1),
                                                  static_cast<unsigned long>(c.rng.Int(0, 2)), c.rng.Chance(30) ? -1 : c.rng.Int(10, 120), 0));
        });
        add("ChangeVoice", Undo::Own, [](Ctx& c) {
            c.doc.ChangeVoice(c.Voice(), c.rng.Int(1, 8));
            return Result::Void;
        });
        add("ChangeNoteDirection", Undo::Own, [](Ctx& c) {
            c.doc.ChangeNoteDirection(c.Voice(), c.rng.Int(0, 3));
            return Result::Void;
        });
        add("ChangeToRaw", Undo::Own, [](Ctx& c) {
            c.doc.ChangeToRaw(c.Voice());
            return Result::Void;
        });
        add("ChangePitchSelNote", Undo::Own, [](Ctx& c) {
            c.doc.ChangePitchSelNote(c.Voice(), c.rng.Int(0, 1), c.rng.Int(0, 4), c.rng.Int(0, 7), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("ChangeSelNoteOfY", Undo::Own, [](Ctx& c) {
            c.doc.ChangeSelNoteOfY(c.Voice(), static_cast<short>(-c.rng.Int(-4, 12) * c.doc.m_nLineSpace / 2),
                                   static_cast<short>(c.rng.Int(0, 5)));
            return Result::Void;
        });
        add("ChangeSelNoteToRest", Undo::Own, [](Ctx& c) {
            c.doc.ChangeSelNoteToRest(c.Voice());
            return Result::Void;
        });
        add("SetNoteSize", Undo::Own, [](Ctx& c) {
            c.doc.SetNoteSize(c.Voice(), static_cast<short>(c.rng.Pick(std::vector<int>{8, 12, 16, 20})));
            return Result::Void;
        });
        add("SetColorOfSelElement", Undo::Own, [](Ctx& c) {
            c.doc.SetColorOfSelElement(c.Voice(), static_cast<DWORD>(c.rng.Int(0, 0xFFFFFF)));
            return Result::Void;
        });
        add("SetThickOfSelGraph", Undo::Own, [](Ctx& c) {
            c.doc.SetThickOfSelGraph(0, static_cast<short>(c.rng.Int(1, 8)));
            return Result::Void;
        });
        add("AddNoteMarkOnSelNote", Undo::Own, [](Ctx& c) {
            const int kind = c.rng.Chance(80) ? QNMSG_MARK : c.rng.Int(55, 58);
            return Of(c.doc.AddNoteMarkOnSelNote(c.Voice(), c.rng.Int(0, 1), kind, static_cast<WORD>(c.rng.Int(1, 48))));
        });
        add("SetVelocitySelNote", Undo::Own, [](Ctx& c) {
            c.doc.SetVelocitySelNote(c.Voice(), static_cast<short>(c.rng.Int(0, 127)), static_cast<short>(c.rng.Int(0, 127)),
                                     static_cast<short>(c.rng.Int(1, 4)));
            return Result::Void;
        });
        add("ResetVelocity", Undo::Own, [](Ctx& c) {
            c.doc.ResetVelocity(c.Voice());
            return Result::Void;
        });
        add("ViewNoteByWhichStaff", Undo::Own, [](Ctx& c) {
            c.doc.ViewNoteByWhichStaff(c.Voice(), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("SetMsgUpStaffView", Undo::Own, [](Ctx& c) {
            if (c.rng.Chance(50))
                c.doc.SetMsgUpStaffView(c.Voice());
            else
                c.doc.SetMsgDownStaffView(c.Voice());
            return Result::Void;
        });
        add("DeleteMsgOnSelRect", Undo::Own, [](Ctx& c) { return Of(c.doc.DeleteMsgOnSelRect(c.Voice())); });
        add("DetailMsgMove", Undo::Own, [](Ctx& c) { return Of(c.doc.DetailMsgMove(c.Voice(), c.rng.Int(1, 4))); });
        add("ChangeToGrace", Undo::Own, [](Ctx& c) {
            c.doc.ChangeToGrace(c.Voice());
            return Result::Void;
        });
        add("MakeChord", Undo::Own, [](Ctx& c) {
            c.doc.MakeChord(c.Voice());
            return Result::Void;
        });
        add("ChangeAccidental", Undo::Own, [](Ctx& c) {
            c.doc.ChangeAccidental(c.Voice(), static_cast<short>(c.rng.Int(1, 3)));
            return Result::Void;
        });
        add("SelNoteDelNoteMark", Undo::Own, [](Ctx& c) {
            c.doc.SelNoteDelNoteMark(c.Voice());
            return Result::Void;
        });
        add("SelNoteChangeTieSlurDir", Undo::Own, [](Ctx& c) {
            c.doc.SelNoteChangeTieSlurDir(c.Voice(), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("MakeSubBeam", Undo::Own, [](Ctx& c) {
            c.doc.MakeSubBeam(c.Voice());
            return Result::Void;
        });
        add("NoteSpaceOrder", Undo::Own, [](Ctx& c) {
            c.doc.ResetBackup();
            c.doc.NoteSpaceOrder(c.Voice());
            return Result::Void;
        });
        add("SetTuplet", Undo::None, [](Ctx& c) {
            c.doc.SetTuplet(c.Voice(), static_cast<unsigned short>(c.rng.Pick(std::vector<int>{0x0302, 0x0203, 0x0504, 0x0604})),
                            0, 0);
            return Result::Void;
        });
        add("UpdateTupletType", Undo::None, [](Ctx& c) {
            c.doc.UpdateTupletType(static_cast<unsigned short>(c.rng.Chance(30) ? 0xFFFF : c.rng.Int(0, 15)));
            return Result::Void;
        });
        add("BindByBeamGroup", Undo::None, [](Ctx& c) {
            c.doc.BindByBeamGroup(c.rng.Int(1, 2), c.rng.Int(0, 2));
            return Result::Void;
        });
        add("BindByBeamBeat", Undo::None, [](Ctx& c) {
            c.doc.BindByBeamBeat(c.rng.Int(1, 2), c.rng.Int(0, 2), 0);
            return Result::Void;
        });
        add("DisAssembleBeam", Undo::None, [](Ctx& c) {
            c.doc.DisAssembleBeam(c.rng.Int(1, 2));
            return Result::Void;
        });
        add("UpdateBeamOfGraceNote", Undo::None, [](Ctx& c) {
            c.doc.UpdateBeamOfGraceNote();
            return Result::Void;
        });
        add("BindByTie", Undo::Own, [](Ctx& c) {
            int a, i, r;
            Curve(c.doc, a, i, r);
            if (c.rng.Chance(50))
                c.doc.BindByTie(c.Voice(), a, i, r, c.rng.Int(0, 2));
            else
                c.doc.BindByTie1(c.Voice(), a, i, r, c.rng.Int(0, 2));
            return Result::Void;
        });
        add("BindBySlur", Undo::Own, [](Ctx& c) {
            int a, i, r;
            Curve(c.doc, a, i, r);
            c.doc.BindBySlur(c.Voice(), a, i, r, c.rng.Int(0, 2));
            return Result::Void;
        });
        add("BindByTieInTool", Undo::Own, [](Ctx& c) {
            CQNMsg* note = c.PickScoreNote();
            if (!note) return Result::Void;
            int a, i, r;
            Curve(c.doc, a, i, r);
            return Of(c.doc.BindByTieInTool(note, a, i, r, 1, c.rng.Int(0, 1)));
        });
        add("BindNoteBySlur", Undo::Host, [](Ctx& c) {
            int m = 0, s = 0;
            CQNMsg* a = c.PickScoreNote(&m, &s);
            CQNMsg* b = c.PickScoreNote();
            if (!a || !b) return Result::Void;
            int arch, inset, rise;
            Curve(c.doc, arch, inset, rise);
            if (c.rng.Chance(50)) return Of(c.doc.BindNoteBySlur(a, b, arch, inset, rise, c.rng.Int(0, 2)));
            return Of(c.doc.BindNoteByTie(a, b, arch, inset, rise, 1, c.rng.Int(0, 1), 0));
        });
        add("TieSlurMsgDelProc", Undo::Host, [](Ctx& c) {
            CQNMsg* note = c.PickScoreNote();
            if (!note) return Result::Void;
            c.doc.TieSlurMsgDelProc(note);
            return Result::Void;
        });
        add("AutoTieSlur", Undo::Own, [](Ctx& c) {
            int a, i, r;
            Curve(c.doc, a, i, r);
            c.doc.AutoTieSlur(a, i, r, c.rng.Int(0, 2));
            return Result::Void;
        });
        add("UpdateTieSlurType", Undo::None, [](Ctx& c) {
            c.doc.UpdateTieSlurType(c.rng.Int(0, 1), c.rng.Int(-4, 4), c.rng.Int(0, 1), c.rng.Int(-4, 8), c.rng.Int(0, 1),
                                    c.rng.Int(4, 16), 0);
            return Result::Void;
        });
        add("MakeGraphSlurFromNoteSlur", Undo::Own, [](Ctx& c) {
            for (int tries = 0; tries < 10; ++tries) {
                CQNMsg* note = c.PickScoreNote();
                for (short i = 0; note && i < note->GetMsgNum(); ++i)
                    if (note->GetMsg(i)->m_byKind == QNMSG_SLUR)
                        return NonNull(c.doc.MakeGraphSlurFromNoteSlur(note->GetMsg(i)));
            }
            return Result::Void;
        });
        add("SetSymbol", Undo::Own, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, true);
            if (!note) return Result::Void;
            POINT p = Ctx::At(s, note->m_nX, note->m_nY);
            p.x += c.rng.Int(-2, 4);
            return Of(c.doc.SetSymbol(c.Voice(), p, static_cast<unsigned char>(c.rng.Int(0, 5)), c.rng.Int(0, 2), c.rng.Int(0, 2)));
        });

        // ---- clipboard and the selection's drag ------------------------------------------
        // Copying changes nothing; cutting deletes what it copied as one undo step.
        add("CopyDataToMem", Undo::None, [](Ctx& c) {
            const DWORD n = c.doc.CopyDataToMem(&c.clip, c.Voice(), 0);
            if (n != 0 && n != 0xFFFFFFFF) c.clipSize = n;
            return Result::Void;
        });
        add("CopyDataToMem cut", Undo::Own, [](Ctx& c) {
            const DWORD n = c.doc.CopyDataToMem(&c.clip, c.Voice(), 1);
            if (n != 0 && n != 0xFFFFFFFF) c.clipSize = n;
            return Result::Void;
        });
        add("PastMemoryTo", Undo::Own, [](Ctx& c) {
            if (!c.clip || c.clipSize == 0) return Result::Void;
            const short r = c.doc.PastMemoryTo(c.clip, c.clipSize, 0, 0, c.rng.Int(0, 1));
            // 0 says a page-level symbol could not be read after the staves went in.
            return r < 0 ? Result::Refused : Result::Void;
        });
        add("SelRectMouseDrag and drop", Undo::Own, [](Ctx& c) {
            const int move = c.rng.Int(0, 1);
            if (c.doc.SelRectMouseDrag(c.Voice(), move) != 1) return Result::Void;
            if (c.Measures() > 0) c.doc.JumpToMeas(c.MeasIndex() + 1);
            c.doc.SelRectMouseDrop(0, 0, 0);
            return Result::Void;
        });

        // ---- at the caret ------------------------------------------------------------
        add("DeleteMsgOnCaret", Undo::Own, [](Ctx& c) {
            c.doc.m_nCaretX = static_cast<short>(c.rng.Int(0, 255));
            const int r = c.doc.DeleteMsgOnCaret(static_cast<short>(c.rng.Int(1, 2)), 0, 0, 0);
            return r < 0 ? Result::Refused : Result::Void;
        });
        add("ChangeXByTime", Undo::Own, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, false);
            if (!note) return Result::Void;
            c.doc.GetPointedNoteMsg(Ctx::At(s, note->m_nX, note->m_nY), 0);
            c.doc.ChangeXByTime(note, static_cast<short>(c.rng.Int(0, 255)), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("SetPakPosByNote", Undo::Own, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, false);
            if (!note) return Result::Void;
            c.doc.GetPointedNoteMsg(Ctx::At(s, note->m_nX, note->m_nY), 0);
            c.doc.SetPakPosByNote(static_cast<short>(c.rng.Int(1, 3)), note, static_cast<short>(c.rng.Int(0, 255)), 0);
            return Result::Void;
        });

        // ---- key, time, clef, tempo, bars ----------------------------------------------
        add("ChangeKeySignature", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.ChangeKeySignature(a, b, c.StaffIndex(), static_cast<BYTE>(c.rng.Int(0, 2)), c.rng.Int(0, 7),
                                     static_cast<unsigned long>(c.rng.Int(0, 0x3F)), 0);
            return Result::Void;
        });
        add("ChangeCustomKeySign", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            CQNMsg key;
            key.m_byKind = QNMSG_KEYSIGN;
            return Of(c.doc.ChangeCustomKeySign(a, b, c.StaffIndex(), key, 0, 0));
        });
        add("ResetKeySign", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.ResetKeySign(c.StaffIndex(), a, b, 0);
            return Result::Void;
        });
        add("SetPakToMeas", Undo::None, [](Ctx& c) {
            const int m = c.MeasIndex();
            switch (c.rng.Int(0, 2)) {
                case 0:
                    // With an ossia line selected its measures join the pending step.
                    if (c.doc.IsOssiaSelected()) c.undo = Undo::Joins;
                    return Of(c.doc.SetPakToMeas(m, static_cast<BYTE>(c.rng.Int(1, 7)),
                                                 static_cast<BYTE>(c.rng.Pick(std::vector<int>{2, 4, 8})), c.rng.Int(0, 1),
                                                 c.rng.Int(0, 1), c.rng.Int(0, 1)));
                case 1: {
                    static char text[] = "3+2+2";
                    return Of(c.doc.SetPakToMeas(m, 3, 7, 8, text, nullptr, 1, 0, c.rng.Int(0, 1)));
                }
                default:
                    return Of(c.doc.SetPakToMeas(m, static_cast<short>(c.rng.Int(60, 160)), 720, 0, 3, 4, nullptr, nullptr));
            }
        });
        add("SetClefToMeas", Undo::None, [](Ctx& c) {
            return Of(c.doc.SetClefToMeas(static_cast<short>(c.StaffIndex()), c.MeasIndex(), static_cast<BYTE>(c.rng.Int(1, 4))));
        });
        add("ChangeTempo", Undo::None, [](Ctx& c) {
            c.doc.ChangeTempo(c.rng.Int(30, 240), 0);
            return Result::Void;
        });
        add("SetTempo", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetTempo(a, b, c.rng.Int(-20, 420), c.rng.Int(30, 200), c.rng.Int(0, 3));
            return Result::Void;
        });
        add("SetEndingRepeat", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.SetEndingRepeat(a, b, static_cast<unsigned long>(c.rng.Chance(20) ? 0x4000 : c.rng.Int(1, 3)),
                                            c.rng.Chance(50) ? "1." : "2.", 0));
        });
        add("SetMeasBarTypeEx", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.SetMeasBarTypeEx(a, b, c.rng.Int(0, 6), c.rng.Int(0, 1), 0));
        });
        add("SetMeasBarType", Undo::Joins, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.SetMeasBarType(a, b, c.rng.Int(-1, 6), c.rng.Int(-1, 6), 0));
        });

        // ---- measures, staves, pages ---------------------------------------------------
        add("InsertMeasures", Undo::Own, [](Ctx& c) {
            std::vector<unsigned char> flags(static_cast<size_t>(std::max(1, c.Staves())), 1);
            if (c.rng.Chance(30)) flags[static_cast<size_t>(c.StaffIndex())] = 0;
            return Of(c.doc.InsertMeasures(c.MeasIndex(), c.rng.Int(1, 3), static_cast<unsigned long>(c.rng.Int(0, 1)),
                                           c.Staves(), flags.data(), 1));
        });
        add("DeleteMeasure", Undo::None, [](Ctx& c) {
            if (c.Measures() < 3) return Result::Void;
            int a, b;
            c.Range(a, b);
            return c.doc.DeleteMeasure(a, b, 0) == -2 ? Result::Refused : Result::Void;
        });
        add("DeleteMeasOnStaff", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.DeleteMeasOnStaff(a, b, c.StaffIndex(), 0));
        });
        add("InsertStaves", Undo::Own, [](Ctx& c) {
            if (c.Staves() >= 5) return Result::Void;
            return Of(c.doc.InsertStaves(c.StaffIndex(), 1, 0, static_cast<unsigned long>(c.rng.Int(0, 1)),
                                         c.rng.Pick(std::vector<int>{1001, 1002, 1002, 1003, 1004}), 0, 0));
        });
        add("ChangeStaffType", Undo::None, [](Ctx& c) {
            c.doc.ChangeStaffType(c.StaffIndex(), c.rng.Int(1001, 1006), c.rng.Int(1, 4), c.rng.Int(1, 5),
                                  c.rng.Pick(std::vector<int>{50, 75, 100}));
            return Result::Void;
        });
        add("DeleteStaves", Undo::None, [](Ctx& c) {
            if (c.Staves() < 2) return Result::Void;
            const int a = c.StaffIndex();
            return c.doc.DeleteStaves(a, a, 0) < 0 ? Result::Refused : Result::Void;
        });
        add("MoveStaff", Undo::None, [](Ctx& c) { return Of(c.doc.MoveStaff(c.StaffIndex(), c.StaffIndex(), 0)); });
        add("SplitStaff", Undo::None, [](Ctx& c) {
            if (c.Staves() >= 5) return Result::Void;
            c.doc.SplitStaff(c.StaffIndex(), c.rng.Int(0, 1), static_cast<unsigned char>(c.rng.Int(48, 72)),
                             static_cast<unsigned char>(c.rng.Int(1, 2)), 0x2, c.rng.Int(0, 1), c.rng.Int(0, 1), nullptr);
            return Result::Void;
        });
        add("InsertPage", Undo::None, [](Ctx& c) {
            if (c.doc.GetPageNum() >= 6) return Result::Void;
            return Of(c.doc.InsertPage(c.Page(), c.rng.Int(1, 2), static_cast<unsigned long>(c.rng.Int(0, 3))));
        });
        add("DeletePages", Undo::None, [](Ctx& c) {
            const int a = c.Page();
            return c.doc.DeletePages(a, a + c.rng.Int(0, 1)) < 0 ? Result::Refused : Result::Void;
        });
        add("UpdatePage", Undo::None, [](Ctx& c) {
            c.doc.UpdatePage(c.rng.Int(0, 1));
            return Result::Void;
        });
        add("SetAllBlockMeasCount", Undo::None, [](Ctx& c) {
            const short n = static_cast<short>(c.rng.Int(1, 5));
            switch (c.rng.Int(0, 2)) {
                case 0: return Of(c.doc.SetAllBlockMeasCount(n));
                case 1: return Of(c.doc.SetSelBlockMeasCount(n));
                default:
                    return Of(c.doc.SetAnyBlockMeasCount(c.Page(), static_cast<short>(c.rng.Int(0, 2)), n));
            }
        });
        add("SetAllPageBlockCount", Undo::None, [](Ctx& c) {
            const short n = static_cast<short>(c.rng.Int(1, 4));
            return c.rng.Chance(50) ? Of(c.doc.SetAllPageBlockCount(n)) : Of(c.doc.SetSelPageBlockCount(n));
        });
        add("SetNoteSpace", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetNoteSpace(c.rng.Int(0, 1), a, b, c.rng.Int(0, 1), c.rng.Int(0, 1), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("UpdateStaffLeftIndent", Undo::None, [](Ctx& c) {
            c.doc.UpdateStaffLeftIndent(c.rng.Int(-1, 2), c.rng.Int(0, 60));
            return Result::Void;
        });
        add("ScoreOrder", Undo::Own, [](Ctx& c) { return Of(c.doc.ScoreOrder(static_cast<short>(c.rng.Int(0, 3)))); });
        add("SetMeasWidth", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetMeasWidth(static_cast<short>(c.rng.Int(40, 300)), static_cast<short>(a), static_cast<short>(b));
            return Result::Void;
        });
        add("UniformMeasWidth", Undo::Own, [](Ctx& c) {
            c.doc.UniformMeasWidth();
            return Result::Void;
        });
        add("SetStaffPosByDelta", Undo::Own, [](Ctx& c) {
            CQNPage* page = c.doc.GetPage(c.Page());
            if (!page || page->GetBlockNum() < 1) return Result::Void;
            CQNBlock* line = page->GetBlock(static_cast<short>(c.rng.Int(0, page->GetBlockNum() - 1)));
            c.doc.ResetBackup();
            return Of(c.doc.SetStaffPosByDelta(static_cast<short>(c.rng.Int(0, std::max(0, line->m_arrStaff.GetSize() - 1))),
                                               POINT{0, c.rng.Int(-20, 30)}, line, 1));
        });
        add("SetMeasPosByDelta", Undo::Own, [](Ctx& c) {
            CQNPage* page = c.doc.GetPage(c.Page());
            if (!page || page->GetBlockNum() < 1) return Result::Void;
            CQNBlock* line = page->GetBlock(static_cast<short>(c.rng.Int(0, page->GetBlockNum() - 1)));
            c.doc.ResetBackup();
            return Of(c.doc.SetMeasPosByDelta(POINT{c.rng.Int(-30, 30), 0}, line, 1));
        });
        add("StaffHide", Undo::None, [](Ctx& c) {
            if (c.rng.Chance(50)) {
                c.doc.StaffHide();
            } else {
                std::vector<unsigned char> flags(static_cast<size_t>(std::max(1, c.Staves())), 0);
                flags[static_cast<size_t>(c.StaffIndex())] = 1;
                c.doc.StaffHide(0, c.rng.Int(0, 1), flags.data());
            }
            return Result::Void;
        });
        add("StaffVisible", Undo::None, [](Ctx& c) {
            if (c.rng.Chance(50))
                c.doc.StaffVisible();
            else
                c.doc.StaffVisible(0, 0, nullptr);
            return Result::Void;
        });
        add("InsertOssia", Undo::None, [](Ctx& c) {
            const short page = c.Page();
            c.doc.JumpToPage(page);
            const int a = c.MeasIndex() + 1;
            return Of(c.doc.InsertOssia(POINT{c.rng.Int(20, 300), c.rng.Int(100, 900)}, 0, c.StaffIndex(), a,
                                        std::min(c.Measures(), a + c.rng.Int(0, 2)), 0x0F, 0, c.rng.Int(50, 100)));
        });
        add("DeleteOssia", Undo::None, [](Ctx& c) {
            c.doc.DeleteOssia();
            return Result::Void;
        });
        add("InsertMeasuresInOssia", Undo::None, [](Ctx& c) {
            return Of(c.doc.InsertMeasuresInOssia(c.rng.Int(0, 3), c.rng.Int(1, 2), static_cast<unsigned long>(c.rng.Int(0, 1))));
        });
        add("DeleteMeasuresInOssia", Undo::None, [](Ctx& c) {
            return Of(c.doc.DeleteMeasuresInOssia(static_cast<short>(c.rng.Int(0, 3)), c.rng.Int(0, 3)));
        });
        add("SetSelOssiaAttr", Undo::None, [](Ctx& c) {
            return Of(c.doc.SetSelOssiaAttr(static_cast<unsigned long>(c.rng.Int(0, 255)) << 24));
        });
        add("SetMeasViewAttr", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetMeasViewAttr(static_cast<short>(c.rng.Chance(10) ? -1 : c.StaffIndex()), static_cast<short>(a),
                                  static_cast<short>(b), static_cast<unsigned char>(c.rng.Int(0, 255)));
            return Result::Void;
        });
        add("SetStaffViewAttr", Undo::None, [](Ctx& c) {
            c.doc.SetStaffViewAttr(static_cast<short>(c.StaffIndex()), static_cast<unsigned char>(c.rng.Int(0, 255)), 0,
                                   c.rng.Pick(std::vector<int>{50, 75, 100}));
            return Result::Void;
        });
        add("CompressRestMeas", Undo::None, [](Ctx& c) {
            return Of(c.doc.CompressRestMeas(c.rng.Int(20, 100), LOGFONTA{}, static_cast<unsigned long>(c.rng.Int(1, 2))));
        });
        add("CompressRest", Undo::None, [](Ctx& c) {
            c.doc.CompressRest(c.MeasIndex(), static_cast<short>(c.rng.Int(1, 3)), c.rng.Int(20, 100), LOGFONTA{});
            return Result::Void;
        });
        add("UnCompressRestMeas", Undo::None, [](Ctx& c) {
            c.doc.UnCompressRestMeas(static_cast<short>(c.rng.Int(1, 2)));
            return Result::Void;
        });

        // ---- score-wide --------------------------------------------------------------------
        add("UpdatePosYA", Undo::None, [](Ctx& c) {
            c.doc.UpdatePosYA(c.rng.Pick(std::vector<int>{32, 40, 48, 33}));
            return Result::Void;
        });
        add("UpdateScoreSpace", Undo::None, [](Ctx& c) {
            switch (c.rng.Int(0, 2)) {
                case 0: c.doc.UpdateScoreSpace(static_cast<short>(c.rng.Int(3, 9)), static_cast<short>(c.rng.Int(2, 8))); break;
                case 1: c.doc.UpdateBlockSpace(static_cast<short>(c.rng.Int(2, 8))); break;
                default: c.doc.UpdateStaffSpace(static_cast<short>(c.rng.Int(3, 9))); break;
            }
            return Result::Void;
        });
        add("UpdateNoteMarkPos", Undo::None, [](Ctx& c) {
            c.doc.UpdateNoteMarkPos(c.rng.Int(2, 8), c.rng.Int(2, 8));
            return Result::Void;
        });
        add("UpdateNoteDirection", Undo::None, [](Ctx& c) {
            unsigned char modes[8];
            for (auto& m : modes) m = static_cast<unsigned char>(c.rng.Int(0, 3));
            c.doc.UpdateNoteDirection(c.rng.Int(1, 8), modes);
            return Result::Void;
        });
        add("SetVoiceColor", Undo::None, [](Ctx& c) {
            unsigned long colors[9];
            int enabled[8];
            for (auto& k : colors) k = static_cast<unsigned long>(c.rng.Int(0, 0xFFFFFF));
            for (auto& e : enabled) e = c.rng.Int(0, 1);
            c.doc.SetVoiceColor(colors, enabled);
            return Result::Void;
        });
        add("UpdateColorChordText", Undo::None, [](Ctx& c) {
            c.doc.UpdateColorChordText(static_cast<unsigned long>(c.rng.Int(0, 0xFFFFFF)));
            return Result::Void;
        });
        add("BelongChordSymbolToNote", Undo::None, [](Ctx& c) {
            c.doc.BelongChordSymbolToNote();
            return Result::Void;
        });

        // ---- gestures ------------------------------------------------------------------------
        add("gesture: new dynamic", Undo::Own, [](Ctx& c) { return Gesture<CTempDynamicMsg>(c); });
        add("gesture: new line", Undo::Own, [](Ctx& c) { return Gesture<CTempLineMsg>(c); });
        add("gesture: new hairpin", Undo::Own, [](Ctx& c) { return Gesture<CTempDeCreMsg>(c); });
        add("gesture: new measure sign", Undo::Own, [](Ctx& c) { return Gesture<CTempMsgAlongMeas>(c); });
        add("gesture: lyric moved", Undo::Own, [](Ctx& c) {
            for (int tries = 0; tries < 10; ++tries) {
                CQNMsg* note = c.PickScoreNote();
                for (short i = 0; note && i < note->GetMsgNum(); ++i)
                    if (note->GetMsg(i)->m_byKind == QNMSG_LYRIC) return Gesture<CTempLyricMsg>(c, note->GetMsg(i));
            }
            return Result::Void;
        });

        // ---- a host's own steps ----------------------------------------------------------------
        add("draw every page", Undo::View, [](Ctx& c) {
            host::DrawOnce(c.doc);
            return Result::Void;
        });
        add("undo", Undo::Special, [](Ctx& c) {
            c.doc.Feedback();
            return Result::Void;
        });
        return v;
    }();
    return commands;
}

inline int CommandIndex(const std::string& name) {
    const auto& commands = Commands();
    for (size_t i = 0; i < commands.size(); ++i)
        if (name == commands[i].name) return static_cast<int>(i);
    return -1;
}

// ---- sequences and their run -------------------------------------------------------------
struct Step {
    std::string command;
    uint64_t seed;
};

// The sequence of a seed: 50 to 300 steps.
inline std::vector<Step> Sequence(uint64_t seed, int nMin = 50, int nMax = 300) {
    Rng rng(seed * 0x2545F4914F6CDD1Dull + 1);
    const int n = rng.Int(nMin, nMax);
    std::vector<Step> steps;
    const auto& commands = Commands();
    for (int i = 0; i < n; ++i)
        steps.push_back({commands[static_cast<size_t>(rng.Int(0, static_cast<int>(commands.size()) - 1))].name, rng.Next()});
    return steps;
}

struct Finding {
    bool found = false;
    char check = 0;  // a .. f, as the header lists them
    int step = -1;
    std::string command;
    std::string message;
};

// Where two streams part: empty when they are the same.
inline std::string Parting(const streambytes::Bytes& a, const streambytes::Bytes& b) {
    if (a == b) return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "differ from byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " / " + std::to_string(b.size());
}

// The stream of a document, and whether it could be written.
inline bool Saved(CQNDoc& doc, streambytes::Bytes& out) {
    short r = 0;
    out = SaveBytes(doc, &r);
    return r == 1;
}

// The canonical stream (CanonicalBytes) without a test's expectations: empty when a
// save or load fails.
inline streambytes::Bytes Canonical(CQNDoc& doc) {
    struct Afresh {
        Afresh() { SystemReadChecks::SetNumberAfresh(true); }
        ~Afresh() { SystemReadChecks::SetNumberAfresh(false); }
    } afresh;
    streambytes::Bytes saved;
    if (!Saved(doc, saved)) return {};
    for (int round = 0; round < 2; ++round) {
        auto again = Loaded(saved);
        if (!again || !Saved(*again, saved)) return {};
    }
    return saved;
}

// Whether a step of single objects is pending (a whole-document record names none).
inline bool ObjectStepPending(const CQNDoc& doc) {
    for (int i = 0; i < doc.m_arrBackup.GetSize(); ++i)
        if (doc.m_arrBackup.GetAt(i)->nType != 5) return true;
    return false;
}

// The records of the pending undo step: a command that takes a step of its own makes
// new ones; one that joins the pending step adds to its list.
inline std::vector<UndoRecord*> Records(const CQNDoc& doc) {
    std::vector<UndoRecord*> v;
    for (int i = 0; i < doc.m_arrBackup.GetSize(); ++i) v.push_back(doc.m_arrBackup.GetAt(i));
    return v;
}

// Optional progress: called before each step with its index and command.
using Progress = std::function<void(int, const std::string&)>;

// Replays the steps on a fresh copy of the score as Run does, without its checks (a
// command the host backs up gets the host's whole-document backup first), and hands the
// document to `then` after the last step. False when the score does not load.
inline bool Replay(const Score& score, const std::vector<Step>& steps, const std::function<void(CQNDoc&)>& then) {
    auto doc = Loaded(score.bytes);
    if (!doc) return false;
    doc->m_FileInfo = score.setup;
    host::DrawOnce(*doc);
    BYTE* clip = nullptr;
    DWORD clipSize = 0;
    for (const Step& step : steps) {
        const int k = CommandIndex(step.command);
        if (k < 0) continue;
        const Command& cmd = Commands()[static_cast<size_t>(k)];
        Rng rng(step.seed);
        Ctx ctx{*doc, rng, clip, clipSize, std::nullopt};
        ctx.RandomSelection();
        if (cmd.undo == Undo::Host) static_cast<void>(doc->Backup(1));
        cmd.run(ctx);
        clip = ctx.clip;
        clipSize = ctx.clipSize;
    }
    then(*doc);
    delete[] clip;
    doc->FreeDragBlob();
    return true;
}

// Runs the steps on a fresh copy of the score and stops at the first finding.
inline Finding Run(const Score& score, const std::vector<Step>& steps, const Progress& progress = nullptr) {
    Finding f;
    // KESTRUNE_EDIT_CHECKS limits the checks to those it names (a .. f), so that a run
    // can look past findings of one kind.
    const char* only = std::getenv("KESTRUNE_EDIT_CHECKS");
    auto fail = [&f, only](char check, int step, const std::string& command, const std::string& message) {
        if (only && *only && !std::strchr(only, check)) return;
        f.found = true;
        f.check = check;
        f.step = step;
        f.command = command;
        f.message = message;
    };
    const size_t liveAtStart = CQNMsg::LiveCount();
    {
        auto doc = Loaded(score.bytes);
        if (!doc) {
            fail('b', -1, "load", "the score does not load");
            return f;
        }
        doc->m_FileInfo = score.setup;
        host::DrawOnce(*doc);
        doc->m_bModified = 0;
        streambytes::Bytes before = Canonical(*doc);
        // The score the pending undo step gives back, while it is known.
        bool baseKnown = true;
        streambytes::Bytes base = before;
        BYTE* clip = nullptr;
        DWORD clipSize = 0;
        for (size_t i = 0; i < steps.size() && !f.found; ++i) {
            const int k = CommandIndex(steps[i].command);
            if (k < 0) continue;
            const Command& cmd = Commands()[static_cast<size_t>(k)];
            const int step = static_cast<int>(i);
            if (progress) progress(step, cmd.name);
            Rng rng(steps[i].seed);
            Ctx ctx{*doc, rng, clip, clipSize, std::nullopt};
            ctx.RandomSelection();
            const std::vector<UndoRecord*> recordsBefore = Records(*doc);
            // The staff of each measure the pending step holds: a command joining the
            // step may fold the measure's record into a new record of its staff.
            std::vector<const CQNStaff*> heldBy;
            for (const UndoRecord* r : recordsBefore)
                heldBy.push_back(r->nType == 2 ? static_cast<CQNMeas*>(r->pObject)->GetParentStaff() : nullptr);
            if (cmd.undo == Undo::Host && doc->Backup(1) != 1) {
                fail('c', step, cmd.name, "the host's whole-document backup was refused");
                if (f.found) break;
            }
            const Result result = cmd.run(ctx);
            const Undo undo = ctx.undo.value_or(cmd.undo);
            clip = ctx.clip;
            clipSize = ctx.clipSize;

            // a. A page for the music.
            if (doc->MainSystem() && doc->GetMeasCount(0, 0) > 0 && doc->GetPageNum() < 1) {
                fail('a', step, cmd.name, "the score has measures and no page");
                if (f.found) break;
            }
            // b. The document equals its own reload.
            streambytes::Bytes first, second;
            if (!Saved(*doc, first)) {
                fail('b', step, cmd.name, "Save failed");
                if (f.found) break;
            }
            {
                auto again = Loaded(first);
                if (!again) {
                    fail('b', step, cmd.name, "its own save does not load");
                    if (f.found) break;
                }
                if (again && (!Saved(*again, second) || second != first)) {
                    // KESTRUNE_EDIT_DUMP names a folder for the two streams, to compare them.
                    if (const char* dir = std::getenv("KESTRUNE_EDIT_DUMP")) {
                        for (const auto& [name, bytes] : {std::pair{"/first.stream", &first}, std::pair{"/second.stream", &second}})
                            if (FILE* out = std::fopen((std::string(dir) + name).c_str(), "wb")) {
                                std::fwrite(bytes->data(), 1, bytes->size(), out);
                                std::fclose(out);
                            }
                    }
                    fail('b', step, cmd.name, "save, load, save: the streams " + Parting(first, second));
                    if (f.found) break;
                }
            }
            const streambytes::Bytes after = Canonical(*doc);
            const bool changed = after != before;
            // d. A refused command changes nothing.
            if (result == Result::Refused && changed) {
                fail('d', step, cmd.name, "reported failure but changed the score: " + Parting(before, after));
                if (f.found) break;
            }
            // c. Its undo step gives back the score of before, redo that of after.
            if ((undo == Undo::Own || undo == Undo::Host) && changed) {
                doc->Feedback();
                const auto undone = Canonical(*doc);
                if (undone != before) {
                    fail('c', step, cmd.name, "undo does not give back the score of before: " + Parting(before, undone));
                    if (f.found) break;
                }
                doc->Feedback();
                const auto redone = Canonical(*doc);
                if (redone != after) {
                    fail('c', step, cmd.name, "redo does not give the command's result: " + Parting(after, redone));
                    if (f.found) break;
                }
            }
            // A command that joins the pending step: undo gives back the score of
            // before that step began.
            const std::vector<UndoRecord*> recordsAfter = Records(*doc);
            bool newStep = recordsAfter.size() < recordsBefore.size() ||
                           !std::equal(recordsBefore.begin(), recordsBefore.end(), recordsAfter.begin());
            if (undo == Undo::Joins && newStep) {
                // Joined all the same when every earlier record stays, or gave way to a
                // record of its measure's staff, whose shadow takes over the measure's
                // state of before the step.
                auto in = [&](const UndoRecord* r, const void* staff) {
                    return std::any_of(recordsAfter.begin(), recordsAfter.end(), [&](const UndoRecord* a) {
                        return staff ? a->nType == 3 && a->pObject == staff : a == r;
                    });
                };
                newStep = false;
                for (size_t k = 0; k < recordsBefore.size() && !newStep; ++k)
                    newStep = !in(recordsBefore[k], nullptr) && !(heldBy[k] && in(nullptr, heldBy[k]));
            }
            if (undo == Undo::Joins && changed && !recordsAfter.empty()) {
                const streambytes::Bytes& want = recordsBefore.empty() || newStep ? before : base;
                if (recordsBefore.empty() || newStep || baseKnown) {
                    doc->Feedback();
                    const auto undone = Canonical(*doc);
                    if (undone != want) {
                        fail('c', step, cmd.name, "undo of the step it joined gives a score no command made: " + Parting(want, undone));
                        if (f.found) break;
                    }
                    doc->Feedback();
                    if (Canonical(*doc) != after) {
                        fail('c', step, cmd.name, "redo of the step it joined does not give its result");
                        if (f.found) break;
                    }
                }
            }
            // e. A change without an undo step leaves no step of single objects.
            if (undo == Undo::None && changed && ObjectStepPending(*doc)) {
                fail('e', step, cmd.name,
                     newStep ? "took no undo step of its own by its contract, yet left backups of single objects"
                             : "changed the score without an undo step and left the earlier step of single objects");
                if (f.found) break;
            }
            // Which score the pending step gives back from here on.
            if (undo == Undo::Special || (undo == Undo::View && changed)) {
                baseKnown = false;
            } else if (recordsAfter.empty()) {
                baseKnown = true;
                base = after;
            } else if (newStep || (undo == Undo::Joins && recordsBefore.empty())) {
                baseKnown = true;
                base = before;
            }
            before = after;
        }
        delete[] clip;
        doc->FreeDragBlob();
    }
    // f. No symbol outlives its document.
    if (!f.found && CQNMsg::LiveCount() != liveAtStart)
        fail('f', static_cast<int>(steps.size()), "document destroyed",
             std::to_string(CQNMsg::LiveCount()) + " symbols alive, " + std::to_string(liveAtStart) + " before");
    return f;
}

}  // namespace editfuzz
