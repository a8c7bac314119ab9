// Placing notes, rests and chords at the x their start time gives.
//
// x is kept in 1/256 of the measure's content width, so a symbol that starts at tick t
// of a measure of L ticks sits at t x 256 / L: proportional spacing, which the
// renderer widens where heads and marks need room.
#include "notation/Spacing.h"

#include <algorithm>
#include <array>
#include <climits>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/ChordLayout.h"
#include "notation/PitchContext.h"

namespace {

// The whole rest's length code: it stands alone in a measure, left of the middle.
constexpr WORD kWholeRestCode = 1;

CQNMeas* ParentMeas(const CQNMsg& msg) {
    if (!msg.m_pParent || msg.m_pParent->m_byObjectType != QNOBJ_MEAS) return nullptr;
    return static_cast<CQNMeas*>(msg.m_pParent);
}

short LineSpaceOf(const CQNMsg& msg) {
    const CQNSystem* pSystem = msg.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem) || !pSystem->m_pDoc) return 0;
    return pSystem->m_pDoc->m_nLineSpace;
}

// A beam's members in x order, the beam from its first member to its last.
void BeamSpan(CQNMsg& beam);

}  // namespace

void CQNMsg::NoteSpaceOrder() {
    const bool bGrace = (m_wFlags & QNFLAG_GRACE) != 0;
    if ((m_byKind == QNMSG_NOTE || m_byKind == QNMSG_CHORD) && bGrace) return;
    CQNMeas* pMeas = ParentMeas(*this);
    const bool bWholeRest = m_byKind == QNMSG_REST && (m_wLengthCode & 0xFF) == kWholeRestCode;
    if (pMeas && bWholeRest) {
        // One line spacing left of the middle; a measure without width has no middle.
        if (pMeas->m_nWidth > 0)
            m_nX = pMeas->AbsXToMeasX(static_cast<short>(pMeas->MeasXToAbsX(128) - LineSpaceOf(*this)));
    } else if (pMeas && pMeas->WholeCount > 0 &&
               (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_CHORD || m_byKind == QNMSG_REST)) {
        // A measure without length gives no place; the symbol keeps its x.
        m_nX = static_cast<short>(MulDiv(m_nStartTime, 256, pMeas->WholeCount));
    }
    CQNMsg* pFirst = nullptr;
    CQNMsg* pLast = nullptr;
    ForEachMsg(this, [&pFirst, &pLast](CQNMsg* pChild) {
        if (pChild->m_byKind != QNMSG_NOTE && pChild->m_byKind != QNMSG_REST && pChild->m_byKind != QNMSG_CHORD)
            return;
        pChild->NoteSpaceOrder();
        if (!pFirst) pFirst = pChild;
        pLast = pChild;
    });
    if (m_byKind == QNMSG_BEAM && !bGrace && pFirst) {
        m_nX = pFirst->m_nX;
        m_nCx = pLast->m_nX;
    }
}

void CQNMeas::NoteSpaceOrder(unsigned char byVoice, int nMode, int bKeepOffset) {
    UpdateStartTime(byVoice, nMode, 0, bKeepOffset);
    ForEachMsg(this, [byVoice](CQNMsg* pMsg) {
        if (byVoice == 0 || pMsg->m_byVoice == byVoice) pMsg->NoteSpaceOrder();
    });
    // A whole rest is placed by its length, not by its time: among other symbols of its
    // voice it can land before some of them, or at the x of another. The measure is
    // timed by its new places, as a read of its save times it.
    SettleMeasAsRead(*this);
}

// ---- the column's time slots --------------------------------------------------------------

std::vector<NoteTimeSlot> g_listSpacingSlot;
std::vector<WORD> g_arrSegmentCount;
std::vector<WORD> g_arrSegmentWidth;
LONG g_lSpacingMaxLength = 0;

void ResetSpacingState() {
    g_listSpacingSlot.clear();
    g_arrSegmentCount.clear();
    g_arrSegmentWidth.clear();
}

namespace {

constexpr int kVoices = 8;
// The proportional model widens until nothing overlaps; damaged sizes must not make
// that run for ever.
constexpr int kMaxWidenPasses = 1000;

bool IsSpacedKind(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD; }

WORD ClampWord(LONG v) { return static_cast<WORD>(std::clamp<LONG>(v, 0, 0xFFFF)); }

// The room an accidental takes left of its gap: its glyph (a double flat is the widest,
// more than a line spacing and a half) and the clear room that keeps it off the
// previous head, whose own room ends a fifth of a line spacing past its ink; a
// cautionary accidental's parentheses take a line spacing more.
LONG AccidentalRoom(BYTE byAccidental, int ls) {
    constexpr BYTE kCautionary = 0x08;
    LONG room = (byAccidental & 7) == pitch::kDoubleFlat ? 2 * ls : ls * 3 / 2;
    if (byAccidental & kCautionary) room += ls;
    return room;
}

// Segment j of a measure of length L cut into d parts, the extra segment d running
// from L for the overfull part; the last segment asked for takes everything after it.
struct Segments {
    LONG L = 0;
    LONG d = 1;
    LONG segLen = 0;
    LONG maxLen = 0;
    LONG Start(LONG j) const { return std::min(j, d) * segLen; }
    LONG End(LONG j, LONG nLast) const {
        if (j >= d || j == nLast) return INT_MAX;
        return (j + 1) * segLen;
    }
};

// A measure's length, signature denominator and segment length; a length too short to
// cut into d parts (1/64, 1/128 time) is one segment.
Segments SegmentsOf(const CQNMeas& meas, LONG maxLen) {
    Segments s;
    s.L = meas.WholeCount;
    s.d = meas.m_nDenominator > 0 ? meas.m_nDenominator : 1;
    s.segLen = s.L / s.d;
    if (s.segLen <= 0) {
        s.d = 1;
        s.segLen = std::max<LONG>(s.L, 1);
    }
    s.maxLen = maxLen;
    return s;
}

// The widening rule: a slot of another side at c's start widens c; an earlier one
// only when it carries an accidental and starts after the last slot merged so far.
//
// An event of another side between the last merged slot p and c gets no slot of its
// own: it is placed later at the x its time gives between p and c. What it needs right
// of it (a flag above all) must fit before c there, so p hands on enough room for it:
// at a fraction f of the way, c must stand (its room + c's left) / (1 - f) after p, but
// never more than twice that room (the placement moves a late event left instead).
void Widen(NoteTimeSlot& c, const std::vector<NoteTimeSlot>& other, std::vector<NoteTimeSlot>& merged) {
    for (const NoteTimeSlot& o : other) {
        if (o.lStartTime > c.lStartTime) break;
        const bool bSame = o.lStartTime == c.lStartTime;
        const bool bLeading = !bSame && o.wLeftWidth > 0 && !merged.empty() &&
                              o.lStartTime > merged.back().lStartTime;
        if (!bSame && !bLeading) continue;
        c.wLeftWidth = std::max(c.wLeftWidth, o.wLeftWidth);
        c.wRightWidth = std::max(c.wRightWidth, o.wRightWidth);
    }
    if (merged.empty()) return;
    NoteTimeSlot& p = merged.back();
    for (const NoteTimeSlot& o : other) {
        if (o.lStartTime >= c.lStartTime) break;
        if (o.lStartTime <= p.lStartTime || o.wRightWidth == 0) continue;
        const LONG room = static_cast<LONG>(o.wRightWidth) + c.wLeftWidth;
        const LONG span = std::min<LONG>(MulDiv(room, c.lStartTime - p.lStartTime, c.lStartTime - o.lStartTime),
                                         2 * room);
        p.wRightWidth = std::max(p.wRightWidth, ClampWord(span - c.wLeftWidth));
    }
}

short LineSpaceOfSystem(const CQNSystem* pSystem) {
    return pSystem && pSystem->m_pDoc ? pSystem->m_pDoc->m_nLineSpace : 0;
}

// The measures of a column the models take: every staff's (bAll) or the current
// measure's staff's; the measure taken last gives the sizes.
template <class F>
CQNMeas* ForColumn(CQNSystem& system, int nIndex, int bAll, F take) {
    CQNMeas* pLast = nullptr;
    if (bAll) {
        for (short s = 0; s < system.GetStaffNum(); ++s) {
            CQNMeas* m = system.GetMeas(s, static_cast<short>(nIndex));
            if (!m) continue;
            if (m->GetMsgNum() > 0) take(*m);
            pLast = m;
        }
        return pLast;
    }
    CQNDoc* pDoc = system.m_pDoc;
    CQNStaff* pStaff = pDoc && pDoc->m_pCurMeas ? pDoc->m_pCurMeas->GetParentStaff() : nullptr;
    if (!pStaff || pStaff->m_pSystem != &system) return nullptr;
    CQNMeas* m = pStaff->GetMeas(nIndex);
    if (m && m->GetMsgNum() > 0) take(*m);
    return m;
}

}  // namespace

void CQNMsg::GetNoteLeftWidth(WORD& wLeft, WORD& wRight) {
    wLeft = 0;
    wRight = 0;
    const int ls = LineSpaceOf(*this);
    if (m_byKind == QNMSG_NOTE) {
        if (m_byAccidental != 0) wLeft = ClampWord(m_nAcciGap + AccidentalRoom(m_byAccidental, ls));
        const bool bBroad = (m_wLengthCode & 0xFF) < 4 || (m_wFlags & QNFLAG_BEAMED);
        LONG right = bBroad ? ls * 3 / 2 : ls * 5 / 2;
        // Dots stand right of the head: they can ask for more room, never for less
        // than the head and flag need.
        if (m_byDots != 0 && m_nDotGap > right) right = m_nDotGap;
        wRight = ClampWord(right);
    } else if (m_byKind == QNMSG_REST) {
        wRight = ClampWord(ls);
    } else if (m_byKind == QNMSG_CHORD) {
        ForEachMsg(this, [&](CQNMsg* pNote) {
            WORD l = 0, r = 0;
            pNote->GetNoteLeftWidth(l, r);
            wLeft = std::max(wLeft, l);
            wRight = std::max(wRight, r);
        });
    }
}

void CQNMeas::GetNotePosByStartTime() {
    std::array<std::vector<NoteTimeSlot>, kVoices> voices;
    ResetGetNextMsg(1, 1, 0);
    for (short cur = 0;;) {
        CQNMsg* p = GetNextMsg(cur);
        if (!p) break;
        if (!IsSpacedKind(p->m_byKind) || (p->m_wFlags & QNFLAG_GRACE)) continue;
        if (p->m_byVoice < 1 || p->m_byVoice > kVoices) continue;
        NoteTimeSlot slot;
        slot.lStartTime = p->GetStartTime();
        p->GetNoteLeftWidth(slot.wLeftWidth, slot.wRightWidth);
        voices[p->m_byVoice - 1].push_back(slot);
    }
    LONG maxLen = WholeCount;
    for (BYTE v = 1; v <= kVoices; ++v) maxLen = std::max<LONG>(maxLen, GetCurWholeCount(v, -1));
    g_lSpacingMaxLength = g_listSpacingSlot.empty() ? maxLen : std::max(g_lSpacingMaxLength, maxLen);
    const Segments seg = SegmentsOf(*this, g_lSpacingMaxLength);
    const LONG nSegs = seg.d + (seg.L < g_lSpacingMaxLength ? 1 : 0);

    // Per segment, the voice with the most events defines the slots; the others widen
    // them where they coincide.
    std::vector<NoteTimeSlot> merged;
    std::vector<WORD> counts;
    for (LONG j = 0; j < nSegs; ++j) {
        const LONG lo = seg.Start(j), hi = seg.End(j, nSegs - 1);
        int best = -1;
        size_t bestCount = 0;
        for (int v = 0; v < kVoices; ++v) {
            size_t n = 0;
            for (const NoteTimeSlot& s : voices[v]) {
                if (s.lStartTime >= hi) break;
                if (s.lStartTime >= lo) ++n;
            }
            if (n > bestCount) {
                bestCount = n;
                best = v;
            }
        }
        counts.push_back(static_cast<WORD>(bestCount));
        if (best < 0) continue;
        for (const NoteTimeSlot& s : voices[best]) {
            if (s.lStartTime < lo || s.lStartTime >= hi) continue;
            NoteTimeSlot c = s;
            for (int v = 0; v < kVoices; ++v)
                if (v != best) Widen(c, voices[v], merged);
            merged.push_back(c);
        }
    }
    if (merged.empty()) return;
    if (g_listSpacingSlot.empty()) {
        g_listSpacingSlot = std::move(merged);
        g_arrSegmentCount = std::move(counts);
        g_lSpacingMaxLength = maxLen;
        return;
    }
    // Merge into the column: per segment the side with more events defines the slots
    // (the column so far on a tie).
    std::vector<NoteTimeSlot> column = std::move(g_listSpacingSlot);
    std::vector<WORD> columnCounts = std::move(g_arrSegmentCount);
    g_listSpacingSlot.clear();
    g_arrSegmentCount.clear();
    const LONG nAll = std::max<LONG>(static_cast<LONG>(columnCounts.size()), static_cast<LONG>(counts.size()));
    for (LONG j = 0; j < nAll; ++j) {
        const LONG lo = seg.Start(j), hi = seg.End(j, nAll - 1);
        const bool bHasCol = j < static_cast<LONG>(columnCounts.size());
        const bool bHasMeas = j < static_cast<LONG>(counts.size());
        const WORD nCol = bHasCol ? columnCounts[j] : 0;
        const WORD nMeas = bHasMeas ? counts[j] : 0;
        const bool bColumnWins = bHasCol && (!bHasMeas || nCol >= nMeas);
        const std::vector<NoteTimeSlot>& dom = bColumnWins ? column : merged;
        const std::vector<NoteTimeSlot>& other = bColumnWins ? merged : column;
        for (const NoteTimeSlot& s : dom) {
            if (s.lStartTime < lo || s.lStartTime >= hi) continue;
            NoteTimeSlot c = s;
            Widen(c, other, g_listSpacingSlot);
            g_listSpacingSlot.push_back(c);
        }
        g_arrSegmentCount.push_back(bColumnWins ? nCol : nMeas);
    }
}

short CQNSystem::GetGoodMeasWidthInNatural(int nIndex, int bAll) {
    if (nIndex < 0 || nIndex >= GetMeasNum()) return 0;
    ResetSpacingState();
    CQNMeas* pLast = ForColumn(*this, nIndex, bAll, [](CQNMeas& m) { m.GetNotePosByStartTime(); });
    if (g_listSpacingSlot.empty() || !pLast) return 0;
    const LONG ls = LineSpaceOfSystem(this);
    const LONG W = pLast->m_nWidth;
    const Segments seg = SegmentsOf(*pLast, g_lSpacingMaxLength);

    // Segment widths in proportion to their events, an empty segment counting one.
    LONG total = 0;
    for (WORD c : g_arrSegmentCount) total += c ? c : 1;
    if (total <= 0) total = 1;
    g_arrSegmentWidth.clear();
    LONG sum = 0;
    for (WORD c : g_arrSegmentCount) {
        const LONG w = (W / total) * (c ? c : 1);
        g_arrSegmentWidth.push_back(ClampWord(w));
        sum += w;
    }
    if (W - sum > 0 && !g_arrSegmentWidth.empty())
        g_arrSegmentWidth.back() = ClampWord(g_arrSegmentWidth.back() + (W - sum));
    const LONG minimum = total * 3 * ls;
    auto widthOf = [](LONG k) -> LONG {
        return k >= 0 && k < static_cast<LONG>(g_arrSegmentWidth.size()) ? g_arrSegmentWidth[k] : 0;
    };
    auto widthsBefore = [&](LONG k) {
        LONG x = 0;
        for (LONG i = 0; i < k; ++i) x += widthOf(i);
        return x;
    };

    const LONG maxLen = std::max<LONG>(g_lSpacingMaxLength, 1);
    for (size_t i = 0; i < g_listSpacingSlot.size(); ++i) {
        NoteTimeSlot& s = g_listSpacingSlot[i];
        if (i == 0) {
            s.wPosX = s.wLeftWidth;
            continue;
        }
        LONG x;
        if (s.lStartTime < seg.L) {
            const LONG k = std::min(s.lStartTime / seg.segLen, seg.d - 1);
            x = widthsBefore(k) + MulDiv(s.lStartTime - k * seg.segLen, widthOf(k), seg.segLen);
        } else {
            const LONG span = maxLen - seg.L;
            x = widthsBefore(seg.d) + (span > 0 ? MulDiv(s.lStartTime - seg.L, widthOf(seg.d), span) : 0);
        }
        const NoteTimeSlot& prev = g_listSpacingSlot[i - 1];
        x = std::max<LONG>(x, static_cast<LONG>(prev.wPosX) + prev.wRightWidth + s.wLeftWidth);
        s.wPosX = ClampWord(x);
    }
    const NoteTimeSlot& t = g_listSpacingSlot.back();
    const LONG rest = g_lSpacingMaxLength - t.lStartTime;
    const LONG tail = std::max<LONG>(MulDiv(rest, W, maxLen), 0);
    const LONG endRoom = rest <= TimeBase / 2 ? ls : 0;
    const LONG T = t.wPosX + tail + endRoom;
    const LONG result = minimum >= T ? minimum : t.wPosX + std::max<LONG>(tail, t.wRightWidth);
    // The slots are scaled into a content width that still holds the last event's own
    // room: a tail shorter than its head (a measure not laid out yet has W = 0, a
    // crowded one a tail of a few pixels) would put the last note on the bar line.
    const LONG T1 = std::max<LONG>(t.wPosX + std::max<LONG>(tail, t.wRightWidth) + endRoom, 1);
    for (NoteTimeSlot& s : g_listSpacingSlot) s.wPosX = ClampWord(MulDiv(s.wPosX, 256, T1));
    return static_cast<short>(std::min<LONG>(result, SHRT_MAX));
}

short CQNSystem::GetGoodMeasWidthInMath(int nIndex, int bAll) {
    if (nIndex < 0 || nIndex >= GetMeasNum()) return 0;
    ResetSpacingState();
    LONG maxTime = 0;
    CQNMeas* pLast = ForColumn(*this, nIndex, bAll, [&maxTime](CQNMeas& m) {
        m.GetNotePosByStartTime();
        for (BYTE v = 1; v <= kVoices; ++v) maxTime = std::max<LONG>(maxTime, m.GetCurWholeCount(v, -1));
    });
    if (g_listSpacingSlot.empty() || !pLast) {
        ResetSpacingState();
        return 0;
    }
    // Events that start together (zero-length ones among them) share one slot: two
    // slots at one start would overlap however wide the measure grows.
    std::vector<NoteTimeSlot>& slots = g_listSpacingSlot;
    for (size_t i = 1; i < slots.size();) {
        if (slots[i].lStartTime != slots[i - 1].lStartTime) {
            ++i;
            continue;
        }
        slots[i - 1].wLeftWidth = std::max(slots[i - 1].wLeftWidth, slots[i].wLeftWidth);
        slots[i - 1].wRightWidth = std::max(slots[i - 1].wRightWidth, slots[i].wRightWidth);
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    LONG minGap = 32767;
    for (size_t i = 0; i < slots.size(); ++i) {
        const LONG next = i + 1 < slots.size() ? slots[i + 1].lStartTime : maxTime;
        slots[i].lTimeGap = next - slots[i].lStartTime;
        // A last event that reaches no further than its start gives no gap to scale by.
        if (slots[i].lTimeGap > 0) minGap = std::min(minGap, slots[i].lTimeGap);
    }
    maxTime = std::max<LONG>({maxTime, pLast->WholeCount, 1});
    const LONG ls = LineSpaceOfSystem(this);
    LONG width = std::max<LONG>(MulDiv(3 * ls, maxTime, minGap), 0);
    for (int pass = 0; pass < kMaxWidenPasses; ++pass) {
        LONG sum = 0;
        LONG prevX = 0, prevRight = 0;
        for (size_t i = 0; i < slots.size(); ++i) {
            const NoteTimeSlot& s = slots[i];
            LONG x;
            if (i == 0) {
                x = s.wLeftWidth;
            } else {
                x = MulDiv(s.lStartTime, width, maxTime);
                const LONG E = prevX + prevRight;
                LONG overlap = std::max<LONG>({0, E - (x - s.wLeftWidth), E - width});
                if (i + 1 == slots.size()) overlap = std::max<LONG>(overlap, x + s.wRightWidth - width);
                sum += overlap;
            }
            prevX = x;
            prevRight = s.wRightWidth;
        }
        if (sum == 0) break;
        width += sum;
        if (width > SHRT_MAX) {
            width = SHRT_MAX;
            break;
        }
    }
    ResetSpacingState();
    return static_cast<short>(width);
}

void CQNMsg::SetNotePos(short x) {
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST: m_nX = x; break;
        case QNMSG_CHORD: {
            m_nX = x;
            ForEachMsg(this, [x](CQNMsg* p) { p->SetNotePos(x); });
            if (CQNMsg* pFirst = FindMsg(this, [](CQNMsg*) { return true; })) m_nX = pFirst->m_nX;
            break;
        }
        case QNMSG_BEAM:
            ForEachMsg(this, [x](CQNMsg* p) { p->SetNotePos(x); });
            BeamSpan(*this);
            break;
        default: break;
    }
}

void CQNMsg::SetNotePosByStartTime() {
    if (m_byKind == QNMSG_BEAM) {
        ForEachMsg(this, [](CQNMsg* p) { p->SetNotePosByStartTime(); });
        BeamSpan(*this);
        return;
    }
    if (!IsSpacedKind(m_byKind)) return;
    const LONG t = GetStartTime();
    std::vector<NoteTimeSlot>& slots = g_listSpacingSlot;
    for (size_t i = 0; i < slots.size(); ++i) {
        const NoteTimeSlot s = slots[i];
        if (s.lStartTime == t) {
            SetNotePos(static_cast<short>(s.wPosX));
            return;
        }
        if (s.lStartTime < t) continue;
        if (i == 0) return;  // before the first slot: the symbol keeps its x
        const NoteTimeSlot p = slots[i - 1];
        if (t <= p.lStartTime) return;
        LONG x = p.wPosX + MulDiv(t - p.lStartTime, static_cast<LONG>(s.wPosX) - p.wPosX, s.lStartTime - p.lStartTime);
        SetNotePos(static_cast<short>(x));
        NoteTimeSlot mine;
        mine.lStartTime = t;
        mine.wPosX = ClampWord(x);
        GetNoteLeftWidth(mine.wLeftWidth, mine.wRightWidth);
        // An accidental that would come too close to the voice's previous note moves
        // this one right, never to or past the next slot.
        CQNMeas* pMeas = ParentMeas(*this);
        bool bMoved = false;
        if (mine.wLeftWidth > 0 && pMeas) {
            CQNMsg* pNear = pMeas->GetNearestLeftOfX(m_byVoice, static_cast<short>(x), 1, 0);
            if (pNear && pNear->m_byKind != QNMSG_REST && pMeas->m_nWidth > 0) {
                const LONG ls = LineSpaceOf(*this);
                const LONG gap = pMeas->MeasXToAbsX(static_cast<short>(x)) - mine.wLeftWidth -
                                 pMeas->MeasXToAbsX(pNear->m_nX) - ls * 3 / 2;
                if (gap < 0) {
                    const LONG x2 = x - MulDiv(gap, 256, pMeas->m_nWidth);
                    if (x2 < s.wPosX) {
                        mine.wPosX = ClampWord(x2);
                        SetNotePos(static_cast<short>(x2));
                        bMoved = true;
                    }
                }
            }
        }
        // What it needs right of it (a flag) must end where the next slot's own room
        // begins: too close, it moves left, never to or before the previous slot.
        if (!bMoved && mine.wRightWidth > 0 && pMeas && pMeas->m_nWidth > 0) {
            const LONG x2 = static_cast<LONG>(s.wPosX) -
                            MulDiv(static_cast<LONG>(mine.wRightWidth) + s.wLeftWidth, 256, pMeas->m_nWidth);
            if (x2 < x && x2 > p.wPosX) {
                mine.wPosX = ClampWord(x2);
                SetNotePos(static_cast<short>(x2));
            }
        }
        // A grace note is timed by its place. Its slot takes that time, so that placing
        // the measure again finds it there instead of moving it once more from its old
        // time; a time that left the neighbours' span keeps the old one.
        if (m_wFlags & QNFLAG_GRACE) {
            SetStartTimeByXPos();
            const LONG placed = GetStartTime();
            if (placed > p.lStartTime && placed < s.lStartTime) mine.lStartTime = placed;
        }
        slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(i), mine);
        return;
    }
}

void CQNMeas::SetNotePosByStartTime() {
    if (g_listSpacingSlot.empty()) return;
    // The symbols are taken first: placing one may rebuild the time-order list.
    ResetGetNextMsg(1, 1, 0);
    std::vector<CQNMsg*> order;
    for (short cur = 0;;) {
        CQNMsg* p = GetNextMsg(cur);
        if (!p) break;
        if (IsSpacedKind(p->m_byKind)) order.push_back(p);
    }
    for (CQNMsg* p : order) p->SetNotePosByStartTime();
    // A grace note is timed by its place: one that moved takes the time of its new x,
    // as timing the measure again would give it.
    for (CQNMsg* p : order)
        if (p->m_wFlags & QNFLAG_GRACE) p->SetStartTimeByXPos();
    // Beams span their members again.
    ForEachMsg(this, [](CQNMsg* p) {
        if (p->m_byKind == QNMSG_BEAM) BeamSpan(*p);
    });
}

namespace {

void BeamSpan(CQNMsg& beam) {
    if (beam.GetMsgNum() == 0) return;
    g_pCurSystem = beam.m_pSystem;
    InsertionSort(beam.m_arrMsgEntry, CompareBeamChildX);
    CQNMsg* pFirst = nullptr;
    CQNMsg* pLast = nullptr;
    ForEachMsg(&beam, [&](CQNMsg* c) {
        if (!pFirst) pFirst = c;
        pLast = c;
    });
    if (pFirst) beam.m_nX = pFirst->m_nX;
    if (pLast) beam.m_nCx = pLast->m_nX;
}

}  // namespace
