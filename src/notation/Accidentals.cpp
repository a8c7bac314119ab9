// Key signatures and accidentals. A note's stored MIDI key is the truth; its position
// and accidental byte are a written form of it. The passes here keep the written form
// sounding the key and decide which accidental each note shows, given the key
// signature and the accidentals written earlier in the measure.
#include <cstdlib>

#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "notation/PitchContext.h"

using namespace pitch;

namespace {

// Step masks of the letters the repair table treats apart.
constexpr int Bit(int step) { return 1 << step; }
constexpr int kEB = Bit(2) | Bit(6);
constexpr int kCF = Bit(0) | Bit(3);
constexpr int kAll = 0x7F;

// One cell of the repair table: the steps in mask move by upA (up positive) and take
// byteA, the others upB and byteB; a cell that changes nothing has change false.
struct Cell {
    bool change;
    int mask;
    signed char upA;
    BYTE byteA;
    signed char upB;
    BYTE byteB;
};

constexpr Cell Same() { return {false, 0, 0, 0, 0, 0}; }
constexpr Cell Set(BYTE b) { return {true, kAll, 0, b, 0, b}; }
constexpr Cell Split(int mask, int upA, BYTE byteA, int upB, BYTE byteB) {
    return {true, mask, static_cast<signed char>(upA), byteA, static_cast<signed char>(upB), byteB};
}

// Written pitch one or two semitones off the stored key. Rows by own accidental 0 (then
// by the accidental in force 0..5) and own 1..5; the second cell is the one used when
// the note may move.
struct Row {
    Cell cell;
    Cell moving;
};

constexpr BYTE S = kSharp, F = kFlat, N = kNatural, SS = kDoubleSharp, FF = kDoubleFlat;

// Raising cells treat C D F G A apart from E B; lowering cells C F apart from the rest.
constexpr int kCDFGA = kAll & ~kEB;

const Row* RepairRow(int d, int own, int inForce) {
    static const Row kMinus1Force[6] = {
        {Set(S), Set(S)}, {Set(SS), Set(SS)}, {Set(N), Set(N)}, {Set(S), Set(S)},
        {Split(kCDFGA, 1, S, 2, N), Split(kCDFGA, 1, S, 2, N)}, {Set(F), Set(F)}};
    static const Row kMinus1Own[5] = {
        {Set(SS), Set(SS)}, {Set(N), Set(N)}, {Set(S), Set(S)}, {Same(), Split(kCDFGA, 1, S, 1, SS)},
        {Set(F), Set(F)}};
    static const Row kPlus1Force[6] = {
        {Set(F), Set(F)}, {Set(N), Set(N)}, {Set(FF), Set(FF)}, {Set(F), Set(F)}, {Set(S), Set(S)},
        {Split(kCF, -2, N, -1, F), Split(kCF, -2, N, -1, F)}};
    static const Row kPlus1Own[5] = {
        {Set(N), Set(N)}, {Set(FF), Set(FF)}, {Set(F), Set(F)}, {Set(S), Set(S)},
        {Same(), Split(kCF, -1, FF, -1, F)}};
    static const Row kMinus2Force[6] = {
        {Set(SS), Set(SS)}, {Split(kCDFGA, 1, S, 2, N), Split(kCDFGA, 1, S, 2, N)}, {Set(S), Set(S)},
        {Set(SS), Set(SS)}, {Split(kCDFGA, 1, SS, 2, S), Split(kCDFGA, 1, SS, 2, S)}, {Set(N), Set(N)}};
    static const Row kMinus2Own[5] = {
        {Same(), Split(kCDFGA, 1, S, 1, SS)}, {Set(S), Set(S)}, {Set(SS), Set(SS)},
        {Same(), Split(kCDFGA, 1, SS, 2, S)}, {Set(N), Set(N)}};
    static const Row kPlus2Force[6] = {
        {Set(FF), Set(FF)}, {Set(F), Set(F)}, {Split(kCF, -2, N, -1, F), Split(kCF, -2, N, -1, F)},
        {Set(FF), Set(FF)}, {Set(N), Set(N)}, {Split(kCF, -2, F, -1, FF), Split(kCF, -2, F, -1, FF)}};
    static const Row kPlus2Own[5] = {
        {Set(F), Set(F)}, {Same(), Split(kCF, -1, FF, -1, F)}, {Set(FF), Set(FF)}, {Set(N), Set(N)},
        {Same(), Split(kCF, -2, F, -1, FF)}};
    const Row* force = nullptr;
    const Row* ownRows = nullptr;
    switch (d) {
        case -1: force = kMinus1Force, ownRows = kMinus1Own; break;
        case 1: force = kPlus1Force, ownRows = kPlus1Own; break;
        case -2: force = kMinus2Force, ownRows = kMinus2Own; break;
        case 2: force = kPlus2Force, ownRows = kPlus2Own; break;
        default: return nullptr;
    }
    if (own >= 1 && own <= 5) return &ownRows[own - 1];
    if (own == 0 && inForce >= 0 && inForce <= 5) return &force[inForce];
    return nullptr;
}

void Apply(CQNMsg& msg, const Cell& cell, int step, int h) {
    if (!cell.change) return;
    const bool a = (cell.mask & Bit(step)) != 0;
    msg.m_nY = static_cast<short>(msg.m_nY - (a ? cell.upA : cell.upB) * h);
    msg.m_byAccidental = a ? cell.byteA : cell.byteB;
}

// The code that adds a difference of -2..2 semitones; 0 reads as a natural.
BYTE CodeFor(int diff) {
    switch (diff) {
        case 1: return kSharp;
        case -1: return kFlat;
        case 2: return kDoubleSharp;
        case -2: return kDoubleFlat;
        default: return kNatural;
    }
}

// A difference of three or four semitones with moving allowed: the note moves towards
// the key, to the nearest step whose natural pitch in context lies within one semitone
// of it (else two), and takes the accidental that makes up the rest. It ends sounding
// the key with at most a double accidental; when no step within four reaches it (a note
// read on another staff, whose own y does not set its pitch) it is left as it was.
void RespellFar(CQNMsg& msg, int key, int d, int h) {
    const short y0 = msg.m_nY;
    const BYTE acc0 = msg.m_byAccidental;
    const int dir = d < 0 ? 1 : -1;  // up when the written pitch is too low
    for (int limit = 1; limit <= 2; ++limit) {
        for (int k = 0; k <= 4; ++k) {
            msg.m_nY = static_cast<short>(y0 - dir * k * h);
            msg.m_byAccidental = kNatural;
            const int diff = key - msg.GetMidiKeyFromPosY();
            if (std::abs(diff) > limit) continue;
            msg.m_byAccidental = CodeFor(diff);
            if (msg.GetMidiKeyFromPosY() == key) return;
        }
    }
    msg.m_nY = y0;
    msg.m_byAccidental = acc0;
}

// The shown-accidental table and the key table of a measure pass.
struct PassTables {
    BYTE key[7] = {};
    BYTE shown[128] = {};
};

bool InRange(int v, int n) { return v >= 0 && v < n; }

// The step a symbol's own y stands on under a clef.
int StepOf(int clef, const CQNMsg& msg) {
    int step = 0;
    NaturalPitchAt(clef, msg.m_nY, StaffSteps(LineSpaceOf(msg)), &step);
    return step;
}

// A shown accidental the context makes redundant goes, unless the user forced it.
void ClearUnlessForced(CQNMsg& note) {
    if (!(note.m_wFlags & QNFLAG_FORCED_ACCIDENTAL)) note.m_byAccidental = 0;
}

}  // namespace

// ---- per-note repair ----------------------------------------------------------------------------

int CQNMsg::UpdateNoteKeySignature(int bNormalise, int bMove) {
    if (m_byKind != QNMSG_NOTE || !HasMidiBlock(*this)) return 0;
    short b = 0;
    short c = 0;
    const int written = GetMidiKeyFromPosY(&b, &c);
    const int key = GetMidiKey();
    const int d = written - key;
    const int l = m_byAccidental & 7;
    const int h = StaffSteps(LineSpaceOf(*this)).h;
    const int ad = std::abs(d);
    if (d == 0) {
        // Already sounding the key; only the normalising below may respell it.
    } else if (ad <= 2) {
        if (const Row* row = RepairRow(d, l, c)) Apply(*this, bMove ? row->moving : row->cell, b, h);
    } else if (ad <= 4) {
        if (bMove) {
            RespellFar(*this, key, d, h);
        } else if ((d == -3 && l == 0 && c == kDoubleFlat) || (d == -3 && l == kDoubleFlat)) {
            m_byAccidental = kSharp;
        } else if (d == 4 && l == 0 && c == kDoubleSharp) {
            m_byAccidental = kDoubleFlat;
        }
    }
    if (bNormalise) {
        const int code = m_byAccidental & 7;
        const bool eb = b == 2 || b == 6;
        const bool cf = b == 0 || b == 3;
        if (code == kSharp && eb) {
            m_nY = static_cast<short>(m_nY - h);
            m_byAccidental = 0;
        } else if (code == kFlat && cf) {
            m_nY = static_cast<short>(m_nY + h);
            m_byAccidental = 0;
        } else if (code == kDoubleSharp) {
            m_nY = static_cast<short>(m_nY - h);
            m_byAccidental = eb ? kSharp : kNatural;
        } else if (code == kDoubleFlat) {
            m_nY = static_cast<short>(m_nY + h);
            m_byAccidental = cf ? kFlat : kNatural;
        }
    }
    MakeNoteMarkCtrl();
    return d == 0 ? 0 : 1;
}

// ---- measure passes -----------------------------------------------------------------------------

void CQNMeas::UpdateNoteKeySignature(int bNormalise, int bMove, int bChord, short) {
    if (IsDrumMeas(this, false)) return;
    PassTables t;
    KeyTable(this, t.key);
    int clef = m_byClef;
    for (const DWORD k : TimeOrderCopy(*this, 0, 1)) {
        CQNMsg* p = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(k) : nullptr;
        if (!p) continue;
        if (p->m_byKind == QNMSG_CLEF) {
            clef = ClefOf(*p);
            continue;
        }
        if (p->m_byKind != QNMSG_NOTE) continue;
        // A note tied on within the measure keeps what its start note shows.
        if ((p->m_wFlags & QNFLAG_TIE_LAST) && p->IsTieEndNoteInDiffMeas() == 0) continue;
        const int need = p->UpdateNoteKeySignature(bNormalise, bMove);
        const int b = p->GetDoReMiFromPosY(static_cast<short>(clef), 1, 0);
        const int n = p->GetDoReMiFromPosY(static_cast<short>(clef), 0, 0);
        if (!InRange(b, 7) || !InRange(n, 128)) continue;
        const int kk = t.key[b];
        const int pv = t.shown[n];
        const int acc = p->m_byAccidental & 7;
        if (pv == 0 && kk == 0) {
            t.shown[n] = static_cast<BYTE>(acc);
        } else if ((pv == 0 && (kk == kSharp || kk == kFlat)) || pv == kSharp || pv == kFlat ||
                   pv == kDoubleSharp || pv == kDoubleFlat) {
            const int e = pv == 0 ? kk : pv;
            if (acc == 0 && need == 1) {
                p->m_byAccidental = kNatural;
                t.shown[n] = kNatural;
            } else if (acc == e) {
                ClearUnlessForced(*p);
            } else if (!(acc == 0 && need == 0 && pv != 0)) {
                t.shown[n] = static_cast<BYTE>(acc);
            }
        } else if (pv == kNatural) {
            if (acc == kNatural)
                ClearUnlessForced(*p);
            else if (acc == 0)
                t.shown[n] = kNatural;
            else
                t.shown[n] = static_cast<BYTE>(acc);
        }
        p->MakeNoteMarkCtrl();
    }
    // Chords inside beams always re-stack their accidentals; chords standing alone
    // only when the caller asks.
    ForEachMsg(this, [bChord](CQNMsg* pChild) {
        if (pChild->m_byKind == QNMSG_BEAM) {
            ForEachMsg(pChild, [](CQNMsg* pMember) {
                if (pMember->m_byKind == QNMSG_CHORD) pMember->ChordKeyOrder();
            });
        } else if (pChild->m_byKind == QNMSG_CHORD && bChord) {
            pChild->ChordKeyOrder();
        }
    });
}

short CQNMeas::SetParamFromMidiKey() {
    if (IsDrumMeas(this, false)) {
        SetParamFromDrumTable(0);
        return 1;
    }
    PassTables t;
    KeyTable(this, t.key);
    BYTE lastOnStep[7];
    KeyTable(this, lastOnStep);
    int clef = m_byClef;
    for (const DWORD k : TimeOrderCopy(*this, 0, 1)) {
        CQNMsg* p = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(k) : nullptr;
        if (!p) continue;
        if (p->m_byKind == QNMSG_CLEF) {
            clef = ClefOf(*p);
            continue;
        }
        if (p->m_byKind == QNMSG_KEYSIGN) {
            // A custom key signature gives the step at its own place its value.
            const int b = StepOf(clef, *p);
            if (InRange(b, 7)) t.key[b] = static_cast<BYTE>(p->m_wLengthCode & 0xFF);
            continue;
        }
        if (p->m_byKind != QNMSG_NOTE) continue;
        const BYTE key = p->GetMidiKey();
        int changed = 0;
        if (HasMidiBlock(*p) && (p->GetMidiKeyFromPosY() & 0xFF) != key) {
            if (p->m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW))
                p->SetPosByUpDownStaff(1, 0);
            else
                p->SetParamFromMidiKey(static_cast<short>(clef), key, nullptr);
            changed = 1;
        }
        const int b = p->GetDoReMiFromPosY(static_cast<short>(clef), 1, 0);
        const int n = p->GetDoReMiFromPosY(static_cast<short>(clef), 0, 0);
        if (!InRange(b, 7) || !InRange(n, 128)) continue;
        const int kk = t.key[b];
        const int pv = t.shown[n];
        const int acc = p->m_byAccidental & 7;
        // A sign the user forced stays here too: this pass also runs after commands
        // that only move symbols or change the clef.
        if (pv == 0 && kk == 0) {
            if (acc == kNatural && (lastOnStep[b] == 0 || lastOnStep[b] == kNatural)) ClearUnlessForced(*p);
            t.shown[n] = static_cast<BYTE>(p->m_byAccidental & 7);
        } else if ((pv == 0 && (kk == kSharp || kk == kFlat)) || pv == kSharp || pv == kFlat ||
                   pv == kDoubleSharp || pv == kDoubleFlat) {
            const int e = pv == 0 ? kk : pv;
            if (acc == 0 && changed) {
                p->m_byAccidental = kNatural;
                t.shown[n] = kNatural;
            } else if (acc == e) {
                ClearUnlessForced(*p);
            } else if (!(acc == 0 && !changed && pv != 0)) {
                t.shown[n] = static_cast<BYTE>(acc);
            }
        } else if (pv == kNatural) {
            if (acc == kNatural)
                ClearUnlessForced(*p);
            else if (acc != 0)
                t.shown[n] = static_cast<BYTE>(acc);
        }
        if (p->m_byAccidental != 0) lastOnStep[b] = static_cast<BYTE>(p->m_byAccidental & 7);
        p->MakeNoteMarkCtrl();
    }
    return 1;
}

short CQNMeas::SetParamFromDrumTable(int nMode) {
    for (const DWORD k : TimeOrderCopy(*this, 0, 0)) {
        CQNMsg* p = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(k) : nullptr;
        if (!p || p->m_byKind != QNMSG_NOTE) continue;
        if (nMode) {
            // The instrument follows the place.
            p->m_nHeadType = static_cast<short>(GetDrumHeadType(p->m_nY));
            p->MakeMidiMsgFromY(1);
        } else if (HasMidiBlock(*p)) {
            // The place and head follow the instrument.
            int y = p->m_nY;
            p->m_nHeadType = static_cast<short>(GetDrumHeadAndPosByMidi(0, p->GetMidiKey(), y));
            p->m_nY = static_cast<short>(y);
            p->m_byAccidental = 0;
            p->MakeNoteMarkCtrl();
        }
    }
    return 1;
}

void CQNMeas::UpdateChord() {
    ForEachMsg(this, [](CQNMsg* p) {
        if (p->m_byKind == QNMSG_CHORD || p->m_byKind == QNMSG_BEAM) p->UpdateChord();
    });
}

// ---- queries --------------------------------------------------------------------------------------

short CQNMsg::WhatIsAccidental(short* pStep) {
    if (m_byKind != QNMSG_NOTE) return -1;
    CQNMeas* pMeas = ShownMeas(*this);
    if (!pMeas || pMeas->m_byClef == 8) return pMeas ? -1 : 0;
    PassTables t;
    KeyTable(pMeas, t.key);
    int clef = pMeas->m_byClef;
    for (const DWORD k : TimeOrderCopy(*pMeas, 0, 1)) {
        CQNMsg* p = pMeas->m_pSystem ? pMeas->m_pSystem->GetMsgFromMap(k) : nullptr;
        if (!p) continue;
        if (p == this) {
            const int b = GetDoReMiFromPosY(static_cast<short>(clef), 1, 0);
            const int n = GetDoReMiFromPosY(static_cast<short>(clef), 0, 0);
            if (pStep) *pStep = static_cast<short>(b);
            if (m_byAccidental != 0) return static_cast<short>(m_byAccidental & 7);
            if (InRange(n, 128) && t.shown[n] != 0) return t.shown[n];
            return InRange(b, 7) ? t.key[b] : 0;
        }
        if (p->m_byKind == QNMSG_CLEF) {
            clef = ClefOf(*p);
        } else if (p->m_byKind == QNMSG_NOTE && (p->m_byAccidental & 7) != 0) {
            const int n = p->GetDoReMiFromPosY(static_cast<short>(clef), 0, 0);
            if (InRange(n, 128)) t.shown[n] = static_cast<BYTE>(p->m_byAccidental & 7);
        }
    }
    return 0;
}

void CQNMeas::RegulAccidants() {
    for (const DWORD k : TimeOrderCopy(*this, 0, 0)) {
        CQNMsg* p = m_pSystem && CQNSystem::IsLive(m_pSystem) ? m_pSystem->GetMsgFromMap(k) : nullptr;
        if (!p || p->m_byKind != QNMSG_NOTE || !HasMidiBlock(*p)) continue;
        const BYTE old = p->m_byAccidental;
        if (p->GetMidiKeyFromOnlyPosY() == p->GetMidiKey())
            p->m_byAccidental = 0;
        else if ((p->m_byAccidental & 7) == 0)
            p->m_byAccidental = kNatural;
        if (p->m_byAccidental != old) p->MakeNoteCtrlPoint();
    }
}

short CQNMsg::GetMidiKeyFromOnlyPosY() {
    if (m_byKind != QNMSG_NOTE) return -1;
    CQNMeas* pMeas = ParentMeas(*this);
    BYTE onStep[7];
    KeyTable(pMeas, onStep);
    int clef = pMeas ? pMeas->m_byClef : 1;
    const StaffSteps st(LineSpaceOf(*this));
    if (pMeas) {
        ForEachMsgAt(pMeas, [&](CQNMsg* p, short) {
            if (p->m_nX >= m_nX) return MsgWalk::Stop;
            if (p->m_byKind == QNMSG_CLEF) {
                clef = ClefOf(*p);
            } else if (p->m_byKind == QNMSG_NOTE && (p->m_byAccidental & 7) != 0) {
                onStep[StepOf(clef, *p)] = static_cast<BYTE>(p->m_byAccidental & 7);
            } else if (p->m_byKind == QNMSG_KEYSIGN) {
                onStep[StepOf(clef, *p)] = static_cast<BYTE>(p->m_wLengthCode & 0xFF);
            }
            return MsgWalk::Next;
        });
    }
    int step = 0;
    const int natural = NaturalPitchAt(clef == 8 ? 1 : clef, m_nY, st, &step);
    return static_cast<short>(natural + AccidentalDelta(onStep[step]));
}
