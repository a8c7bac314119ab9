// What a random edit works with: its random source, the document with the host's
// helpers for picking places, notes and selections, a command's undo kind and result,
// and the canonical stream that every check compares. RandomEdits.h lists the commands
// and runs sequences of them; the command groups in their own headers build on this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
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
#include "model/QNSystem.h"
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

// A page setup as the fixture scores have it: line spacing 10, lines 600 wide.
inline void PrepareSetup(CQNDoc& doc, short measuresPerLine, short linesPerPage) {
    doc.SetScoreFontSize(10);
    CQNFileInfo& fi = doc.m_FileInfo;
    fi.m_nStaffGap = 6;
    fi.m_nBlockGap = 4;
    fi.m_nFirstBlockTop = 100;
    fi.m_nLeftMargin = 50;
    fi.m_nTopMargin = 60;
    fi.m_lPrintWidth = 601;
    fi.m_lPrintHeight = 2000;
    fi.m_nMeasPerBlock = measuresPerLine;
    fi.m_nBlockPerPage = linesPerPage;
}

// A score a sequence starts from: a saved stream and the page setup the host keeps
// beside it (the stream does not carry it).
struct Score {
    std::string name;
    streambytes::Bytes bytes;
    CQNFileInfo setup;
};

// A measure as a page shows it, with the page point of its staff's bottom line at its
// content's left edge.
// The score's symbol map: its slots and the symbols in them.
struct MapUse {
    size_t slots = 0, symbols = 0;
};
inline MapUse MapUseOf(CQNDoc& doc) {
    MapUse use;
    const CQNSystem* pScore = doc.MainSystem();
    if (!pScore) return use;
    use.slots = static_cast<size_t>(pScore->m_arrMsgMap.GetSize());
    for (int k = 1; k < pScore->m_arrMsgMap.GetSize(); ++k) use.symbols += pScore->m_arrMsgMap.GetAt(k) != nullptr;
    return use;
}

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
// A page whose places the host reads itself: as a host must after a pass at another
// resolution, it asks for the screen's positions first (the document puts them back on
// any call of its own, but a host that reads fields calls nothing).
inline CQNPage* ScreenPage(CQNDoc& doc, short nPage) {
    doc.SeeScreenPositions();
    return doc.GetPage(nPage);
}

struct Ctx {
    CQNDoc& doc;
    Rng& rng;
    BYTE* clip = nullptr;  // the host's clipboard
    DWORD clipSize = 0;
    // The undo kind of this call where a command's contract gives its paths different
    // kinds; unset, the command's own kind holds.
    std::optional<Undo> undo;
    // A fault the command saw itself, which the run reports as a finding of its own.
    std::string problem;
    // The scores each undo of an undo command gave: each one this sequence made.
    std::vector<streambytes::Bytes> undone;
    // The step's own seed: choices drawn from it stay the same whichever steps before
    // this one stay, which those drawn after the selection (whose draws follow the
    // score) do not.
    uint64_t seed = 0;
    // What the host does while a gesture is under way, once, right after its BeginDrag
    // (a pass at another resolution, say); nothing when empty.
    std::function<void()> midGesture = nullptr;

    std::vector<Shown> ShownOn(short page) {
        std::vector<Shown> out;
        CQNPage* p = ScreenPage(doc, page);
        if (!p) return out;
        ForEachShownMeas(*p, [&](const tagSHOWNMEAS& s) {
            if (s.pMeas && s.pStaff) out.push_back({page, s.pBlock, s.nStaff, s.nCol, s.pMeas, s.pStaff, s.bOssia});
            return false;  // on to the next: true would end the walk at the page's first measure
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
    // One entry of a kind: 0 none, 1 an area over a note, 2 an area of a page, 3 a
    // measure, 4 measures over the staves of a line, 5 a staff of a line, 6 a whole
    // staff, 7 a page, 8 every page.
    void AddEntry(int kind) {
        Shown s;
        switch (kind) {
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
    }

    // A run of measures of some staves in score order, each entry with the line that
    // shows it, so that the run crosses line (and page) breaks when it is long enough.
    void AddMeasureRun() {
        if (Staves() < 1 || Measures() < 1) return;
        const int first = MeasIndex();
        const int last = std::min(Measures() - 1, first + rng.Int(1, 8));
        const int s0 = StaffIndex();
        const int s1 = std::min(Staves() - 1, s0 + rng.Int(0, 2));
        RECT all{0, 0, 2000, 2000};
        for (int m = first; m <= last; ++m)
            for (int s = s0; s <= s1; ++s) {
                CQNMeas* meas = doc.GetMeasure(m, s, 0);
                CQNBlock* line = meas ? doc.GetBlockByMeas(meas) : nullptr;
                if (!line) continue;
                if (m == first && s == s0 && line->m_pPage)
                    for (short p = 0; p < doc.GetPageNum(); ++p)
                        if (ScreenPage(doc, p) == line->m_pPage) doc.JumpToPage(p);
                doc.AddSelRect(SELRECT_MEAS, &all, meas, nullptr, line);
            }
    }

    // An ossia line of a page, selected as a host selects one: a click into it (its
    // line becomes the caret's), its staff, one of its measures, or an area over it. The
    // current page becomes its page. False when no page shows an ossia line.
    bool SelectOssia() {
        auto v = AllShown();
        v.erase(std::remove_if(v.begin(), v.end(), [](const Shown& s) { return !s.ossia; }), v.end());
        if (v.empty()) return false;
        const Shown s = rng.Pick(v);
        doc.JumpToPage(s.page);
        RECT all{0, 0, 2000, 2000};
        switch (rng.Int(0, 3)) {
            case 0:
                doc.GetPointedNearMeas(At(s, static_cast<short>(rng.Int(0, 255)), 0), nullptr, 1, nullptr);
                break;
            case 1: doc.AddSelRect(SELRECT_BLOCK_STAFF, &all, nullptr, s.staff, s.line); break;
            case 2: doc.AddSelRect(SELRECT_MEAS, &all, s.meas, nullptr, s.line); break;
            default: {
                const RECT& b = s.line->m_rcBlock;
                RECT r{b.left + 1, b.top - 10, b.right - 1, b.bottom + 10};
                doc.AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
                break;
            }
        }
        return true;
    }

    // What a host selects beyond one entry: more entries at once, several whole staves,
    // a run of measures across lines, and an ossia line on purpose (the commands on
    // "the selected staves" take an ossia line's instead, and those on ossia lines
    // want one).
    void WiderSelection() {
        const int kind = rng.Int(0, 99);
        if (kind < 12) {
            for (int k = rng.Int(1, 3); k > 0; --k) AddEntry(rng.Int(1, 6));
        } else if (kind < 20 && Staves() > 1) {
            RECT none{0, 0, 0, 0};
            for (int s = 0; s < Staves(); ++s)
                if (rng.Chance(60)) doc.AddSelRect(SELRECT_STAFF, &none, nullptr, doc.GetStaff(s, 0), nullptr);
        } else if (kind < 32) {
            AddMeasureRun();
        }
        if (rng.Chance(40)) SelectOssia();
    }

    void RandomSelection() {
        doc.RemoveAllSelRect(1, 0);
        // One draw picks the entry (as Int(0, 8) would pick it); its other bits choose
        // the wider selection, so that what a step draws after the selection stays the
        // same with and without it.
        const uint64_t draw = rng.Next();
        AddEntry(static_cast<int>(draw % 9));
        // The caret, which a host moves with the mouse and the keys.
        if (rng.Chance(50) && Measures() > 0) doc.JumpToMeas(MeasIndex() + 1);
        if (rng.Chance(30)) {
            const short page = Page();
            doc.JumpToPage(page);
            doc.GetPointedNearMeas(PointOnPage(page), nullptr, 1, nullptr);
        }
        Rng more(draw / 9);
        Ctx wider{doc, more, nullptr, 0, std::nullopt, {}, {}};
        wider.WiderSelection();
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

// The records of the pending undo step: a command that takes a step of its own makes
// new ones; one that joins the pending step adds to its list.
inline std::vector<UndoRecord*> Records(const CQNDoc& doc) {
    std::vector<UndoRecord*> v;
    for (int i = 0; i < doc.m_arrBackup.GetSize(); ++i) v.push_back(doc.m_arrBackup.GetAt(i));
    return v;
}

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

}  // namespace editfuzz
