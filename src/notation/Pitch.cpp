// Pitch and MIDI keys: a note's staff position read under a clef and in its measure's
// context, MIDI keys turned back into positions and spellings, and the MIDI block a
// note carries.
//
// y is staff-relative, 0 on the bottom line and growing downwards; one diatonic step
// is half a line spacing.
#include <algorithm>
#include <cstring>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "notation/DrumKit.h"
#include "notation/PitchContext.h"

namespace pitch {

int AccidentalDelta(int code) {
    switch (code) {
        case kSharp: return 1;
        case kFlat: return -1;
        case kDoubleSharp: return 2;
        case kDoubleFlat: return -2;
        default: return 0;
    }
}

bool ClefReference(int clef, const StaffSteps& st, int& r) {
    switch (clef) {
        case 1:
        case 9: r = 5 * st.oct + st.s; return true;
        case 2: r = 4 * st.oct - st.s - st.h; return true;
        case 3: r = 5 * st.oct - 2 * st.s; return true;
        case 4: r = 5 * st.oct - 3 * st.s; return true;
        case 5: r = 6 * st.oct + st.s; return true;
        case 6: r = 4 * st.oct + st.s; return true;
        case 7: r = 3 * st.oct - st.s - st.h; return true;
        default: return false;
    }
}

int NaturalPitchAt(int clef, int y, const StaffSteps& st, int* pStep) {
    int r = 0;
    // Without a line spacing there is no step to divide by.
    if (st.h <= 0 || st.oct <= 0 || !ClefReference(clef, st, r)) {
        if (pStep) *pStep = 0;
        return 64;
    }
    const int o = std::max(0, r - y);
    const int step = (o / st.h) % 7;
    if (pStep) *pStep = step;
    return (o / st.oct) * 12 + kDiatonicSemitones[step];
}

short LineSpaceOf(const CQNMsg& msg) {
    const CQNSystem* pSystem = msg.m_pSystem;
    if (!pSystem || !CQNSystem::IsLive(pSystem) || !pSystem->m_pDoc) return 0;
    return pSystem->m_pDoc->m_nLineSpace;
}

CQNMeas* ParentMeas(const CQNMsg& msg) {
    if (!msg.m_pParent || msg.m_pParent->m_byObjectType != QNOBJ_MEAS) return nullptr;
    return static_cast<CQNMeas*>(msg.m_pParent);
}

CQNMeas* ShownMeas(const CQNMsg& msg) {
    CQNMeas* pOwn = ParentMeas(msg);
    if (!pOwn) return nullptr;
    CQNMeas* pOther = nullptr;
    if (msg.m_wFlags & QNFLAG_ON_STAFF_ABOVE)
        pOther = pOwn->GetUpMeas();
    else if (msg.m_wFlags & QNFLAG_ON_STAFF_BELOW)
        pOther = pOwn->GetDownMeas();
    return pOther ? pOther : pOwn;
}

bool IsDrumMeas(const CQNMeas* pMeas, bool bWithType4) {
    const CQNStaff* pStaff = pMeas ? pMeas->GetParentStaff() : nullptr;
    if (!pStaff) return false;
    const BYTE t = pStaff->m_byLineType;
    return t == 2 || t == 3 || (bWithType4 && t == 4);
}

void KeyTable(const CQNMeas* pMeas, BYTE table[7]) {
    std::fill(table, table + 7, BYTE{0});
    if (!pMeas || pMeas->m_byKeyKind == 0) return;
    // A count from a damaged score is held to the seven steps there are.
    const int n = std::min<int>(pMeas->m_byKeyCount, 7);
    for (int i = 0; i < n; ++i) {
        const int step = pMeas->m_byKeyKind == kFlat ? kKeyOrderFlats[i] : kKeyOrderFlats[6 - i];
        table[step] = pMeas->m_byKeyKind;
    }
}

std::vector<DWORD> TimeOrderCopy(CQNMeas& meas, int nMode, int bCross) {
    meas.ResetGetNextMsg(nMode, 1, bCross);
    std::vector<DWORD> keys;
    keys.reserve(static_cast<size_t>(meas.NextMsgArray.GetSize()));
    for (int i = 0; i < meas.NextMsgArray.GetSize(); ++i) keys.push_back(meas.NextMsgArray.GetAt(i));
    return keys;
}

bool NotesSoundTheirKeys(CQNMeas& meas) {
    if (IsDrumMeas(&meas, false) || !meas.m_pSystem || !CQNSystem::IsLive(meas.m_pSystem)) return false;
    for (const DWORD k : TimeOrderCopy(meas, 0, 1)) {
        CQNMsg* p = meas.m_pSystem->GetMsgFromMap(k);
        if (p && p->m_byKind == QNMSG_NOTE && HasMidiBlock(*p) && (p->GetMidiKeyFromPosY() & 0xFF) != p->GetMidiKey())
            return false;
    }
    return true;
}

}  // namespace pitch

using namespace pitch;

namespace {

// Semitone -> steps above C, spelled with sharps and with flats.
constexpr BYTE kSharpSpellingSteps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr BYTE kFlatSpellingSteps[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

bool IsBlackKey(int pc) { return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10; }

int Clamp127(int v) { return std::clamp(v, 0, 127); }

// Clef values without a position rule (8 aside) read as treble when a key is placed.
int PlacingClef(int clef) { return clef >= 1 && clef <= 7 ? clef : 1; }

// The drum kit's head and place for a key: head type and y. False without a kit.
bool DrumPlace(CQNObject* pStaff, int key, const StaffSteps& st, short& headType, short& y) {
    const DrumKitEntry* pKit = GetDrumTable(pStaff);
    if (!pKit) return false;
    const WORD w = pKit->wKeyInfo[key & 0x7F];
    headType = static_cast<short>(((w >> 8) & 15) + 1);
    y = static_cast<short>(((w & 63) - 13) * st.h);
    return true;
}

// The clef in force at x of a measure: its own, changed by every clef change at or
// left of x (the last one listed wins).
int ClefAtX(CQNMeas* pMeas, short x) {
    if (!pMeas) return 1;
    int clef = pMeas->m_byClef;
    ForEachMsg(pMeas, [&clef, x](CQNMsg* p) {
        if (p->m_byKind == QNMSG_CLEF && p->m_nX <= x) clef = ClefOf(*p);
    });
    return clef;
}

// The head block of a note as MIDI data; false without a full block.
bool ReadMidi(CQNMsg& msg, MidiNoteData& out) {
    BYTE* p = nullptr;
    const short n = msg.GetHead(p);
    if (!p || n < MidiNoteData::kSize) return false;
    out = MidiNoteData::FromBytes(p);
    return true;
}

// A spelling hint's rule: the note moves by some steps (up positive) and takes a byte.
struct HintRule {
    signed char up;
    BYTE byte;
};

// By pitch-class group and hint 1..5.
HintRule HintFor(int pc, int hint) {
    static constexpr HintRule kDown{-1, 0}, kUp{1, 0}, kUp2{2, 0}, kB1{0, 1}, kB3{0, 3};
    static constexpr HintRule kCF[5] = {kDown, kB3, kB3, kB3, kUp};
    static constexpr HintRule kCsFs[5] = {kB1, kUp, kB1, kDown, kB1};
    static constexpr HintRule kDGA[5] = {kB3, kB3, kB3, kDown, kUp};
    static constexpr HintRule kDs[5] = {kB1, kUp, kB1, kB1, kUp2};
    static constexpr HintRule kEB[5] = {kB3, kUp, kB3, kDown, kB3};
    static constexpr HintRule kGsAs[5] = {kB1, kUp, kB1, kB1, kB1};
    const HintRule* row = nullptr;
    switch (pc) {
        case 0: case 5: row = kCF; break;
        case 1: case 6: row = kCsFs; break;
        case 2: case 7: case 9: row = kDGA; break;
        case 3: row = kDs; break;
        case 4: case 11: row = kEB; break;
        default: row = kGsAs; break;
    }
    return row[hint - 1];
}

// Moves a note by steps (up positive), its cross-staff y along when it is shown on
// another staff.
void MoveSteps(CQNMsg& msg, int up, int h) {
    msg.m_nY = static_cast<short>(msg.m_nY - up * h);
    if (msg.m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW))
        msg.m_nCy = static_cast<short>(msg.m_nCy - up * h);
}

bool IsStep(int b, int s1, int s2) { return b == s1 || b == s2; }

}  // namespace

// ---- position to pitch --------------------------------------------------------------------

short CQNMsg::GetDoReMiFromPosY(short nClef, int bStep, int bAccidental) {
    if (m_byKind != QNMSG_NOTE) return 255;
    const StaffSteps st(LineSpaceOf(*this));
    if (nClef == 8) {
        CQNMeas* pMeas = ParentMeas(*this);
        if (!pMeas) return 0;
        CQNStaff* pStaff = pMeas->GetParentStaff();
        const DrumKitEntry* pKit = pStaff ? GetDrumTable(pStaff) : nullptr;
        if (!pKit) return 0;
        if (st.h <= 0) return GetMidiKey();
        const int col = m_nY / st.h + 13;
        const int row = m_nHeadType - 1;
        if (col >= 0 && col < 18 && row >= 0 && row < 18 && pKit->byKeyByHeadStep[row][col] != 255)
            return pKit->byKeyByHeadStep[row][col];
        return GetMidiKey();
    }
    // A note shown on another staff is read where it is shown.
    const bool bCross = (m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW)) != 0;
    int step = 0;
    int p = NaturalPitchAt(nClef, bCross ? m_nCy : m_nY, st, &step);
    if (bStep) return static_cast<short>(step);
    if (bAccidental && m_byAccidental != 0) p += AccidentalDelta(m_byAccidental & 7);
    return static_cast<short>(Clamp127(p));
}

short CQNMsg::GetMidiKeyFromPosY(short* pStep, short* pAccidental) {
    if (m_byKind != QNMSG_NOTE) return -1;
    CQNMeas* pMeas = ShownMeas(*this);
    BYTE key[7];
    KeyTable(pMeas, key);
    BYTE shown[128] = {};
    int clef = pMeas ? pMeas->m_byClef : 1;
    if (pMeas) {
        for (const DWORD k : TimeOrderCopy(*pMeas, 0, 1)) {
            CQNMsg* p = pMeas->m_pSystem ? pMeas->m_pSystem->GetMsgFromMap(k) : nullptr;
            if (!p) continue;
            if (p == this) break;
            if (p->m_byKind == QNMSG_CLEF) {
                clef = ClefOf(*p);
            } else if (p->m_byKind == QNMSG_NOTE && (p->m_byAccidental & 7) != 0) {
                // A tie end carries its start note's accidental on, unless that start
                // note lies across a bar line and shows none.
                if ((p->m_wFlags & QNFLAG_TIE_LAST) && p->IsTieEndNoteInDiffMeas() == 0) continue;
                const short n = p->GetDoReMiFromPosY(static_cast<short>(clef), 0, 0);
                if (n >= 0 && n < 128) shown[n] = static_cast<BYTE>(p->m_byAccidental & 7);
            }
        }
    }
    if (IsDrumMeas(pMeas, true)) {
        if (pAccidental) *pAccidental = 0;
        return GetDoReMiFromPosY(8, 0, 0);
    }
    const short natural = GetDoReMiFromPosY(static_cast<short>(clef), 0, 0);
    const short step = GetDoReMiFromPosY(static_cast<short>(clef), 1, 0);
    int acc = 0;
    if (m_byAccidental != 0)
        acc = m_byAccidental & 7;
    else if (natural >= 0 && natural < 128 && shown[natural] != 0)
        acc = shown[natural];
    else if (step >= 0 && step < 7)
        acc = key[step];
    if (pStep) *pStep = step;
    if (pAccidental) *pAccidental = static_cast<short>(acc);
    return static_cast<short>(Clamp127(natural + AccidentalDelta(acc)));
}

short CQNMeas::GetMidiKeyFromPosY(short x, short y) {
    int clef = m_byClef;
    ForEachMsg(this, [&clef](CQNMsg* p) {
        if (p->m_byKind == QNMSG_CLEF) clef = ClefOf(*p);
    });
    if (clef == 8) clef = 1;
    (void)x;  // the place across the measure does not change the pitch of a position
    short s = 0;
    if (m_pSystem && CQNSystem::IsLive(m_pSystem) && m_pSystem->m_pDoc) s = m_pSystem->m_pDoc->m_nLineSpace;
    return static_cast<short>(Clamp127(NaturalPitchAt(clef, y, StaffSteps(s), nullptr)));
}

// ---- MIDI key to position -------------------------------------------------------------------

void CQNMsg::SetParamFromMidiKey(short nClef, unsigned char byKey, CQNStaff* pStaff) {
    if (m_byKind != QNMSG_NOTE) return;
    const StaffSteps st(LineSpaceOf(*this));
    const int pc = byKey % 12;
    const int q = byKey / 12;
    if (nClef == 8) {
        short head = 0, y = 0;
        if (DrumPlace(pStaff, byKey, st, head, y)) {
            m_nHeadType = head;
            m_nY = y;
        }
        m_byAccidental = 0;
        MakeNoteMarkCtrl();
        return;
    }
    int r = 0;
    ClefReference(PlacingClef(nClef), st, r);
    m_nY = static_cast<short>(r - q * st.oct - kSharpSpellingSteps[pc] * st.h);
    const int hint = m_byAccidental & 7;
    if (hint < kSharp || hint > kDoubleFlat) {
        m_byAccidental = IsBlackKey(pc) ? kSharp : kNone;
    } else {
        const HintRule rule = HintFor(pc, hint);
        m_byAccidental = rule.byte;
        m_nY = static_cast<short>(m_nY - rule.up * st.h);
    }
    const CQNMeas* pMeas = ParentMeas(*this);
    if (pMeas && m_byAccidental == kSharp && pMeas->m_byKeyKind == kFlat) {
        m_byAccidental = kFlat;
        m_nY = static_cast<short>(m_nY - st.h);
    }
    MakeNoteMarkCtrl();
}

void CQNMsg::OtherSetParamFromMidiKey(int bSharp) {
    if (m_byKind != QNMSG_NOTE) return;
    const StaffSteps st(LineSpaceOf(*this));
    const int key = GetMidiKey();
    const int pc = key % 12;
    const int q = key / 12;
    const BYTE* table = bSharp ? kSharpSpellingSteps : kFlatSpellingSteps;
    CQNMeas* pOwn = ParentMeas(*this);
    CQNMeas* pShown = pOwn;
    bool bCross = false;
    if (m_wFlags & (QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW)) {
        CQNMeas* pOther = nullptr;
        if (pOwn) pOther = (m_wFlags & QNFLAG_ON_STAFF_ABOVE) ? pOwn->GetUpMeas() : pOwn->GetDownMeas();
        if (pOther) {
            pShown = pOther;
            bCross = true;
        } else {
            m_wFlags &= static_cast<WORD>(~(QNFLAG_ON_STAFF_ABOVE | QNFLAG_ON_STAFF_BELOW));
        }
    }
    const int clef = ClefAtX(pShown, m_nX);
    if (clef == 8) {
        short head = 0, y = 0;
        if (DrumPlace(pOwn ? pOwn->GetParentStaff() : nullptr, key, st, head, y)) {
            m_nHeadType = head;
            m_nY = y;
        }
        m_byAccidental = 0;
        MakeNoteMarkCtrl();
        return;
    }
    int r = 0;
    ClefReference(PlacingClef(clef), st, r);
    const short y = static_cast<short>(r - q * st.oct - table[pc] * st.h);
    m_byAccidental = IsBlackKey(pc) ? (bSharp ? kSharp : kFlat) : kNone;
    if (bCross) {
        m_nY = static_cast<short>(m_nY + y - m_nCy);
        m_nCy = y;
    } else {
        m_nY = y;
    }
    MakeNoteMarkCtrl();
}

void CQNMsg::CorrectKeySign() {
    if (m_byKind != QNMSG_NOTE) return;
    const CQNMeas* pMeas = ShownMeas(*this);
    if (pMeas && pMeas->m_byClef == 8) return;
    const int h = StaffSteps(LineSpaceOf(*this)).h;
    const int key = GetMidiKey();
    const int pc = key % 12;
    if (m_byAccidental == kSharp && ((pMeas && pMeas->m_byKeyKind == kFlat) || pc == 3 || pc == 10)) {
        m_byAccidental = kFlat;
        MoveSteps(*this, 1, h);
    }
    // E sharp becomes F, C flat becomes B, and an accidental the context repeats goes.
    const int code = m_byAccidental & 7;
    if (code == kSharp || code == kFlat) {
        const int up = code == kSharp ? 1 : -1;
        const BYTE old = m_byAccidental;
        MoveSteps(*this, up, h);
        m_byAccidental = 0;
        if (GetMidiKeyFromPosY() != key) {
            MoveSteps(*this, -up, h);
            m_byAccidental = old;
        }
    }
    MakeNoteMarkCtrl();
}

int CQNMsg::ChangeOtherName(unsigned char byMode) {
    if (m_byKind != QNMSG_NOTE) return 0;
    short b = 0;
    const int r = WhatIsAccidental(&b);
    const int h = StaffSteps(LineSpaceOf(*this)).h;
    const bool eb = IsStep(b, 2, 6);
    const bool cf = IsStep(b, 0, 3);
    int up = 0;
    int byte = -1;
    if (byMode == 1) {
        if (r == kFlat) up = -1, byte = cf ? kNatural : kSharp;
    } else if (byMode == 2) {
        if (r == kSharp) up = 1, byte = eb ? kNatural : kFlat;
    } else if (byMode == 3) {
        switch (r) {
            case kNone:
                if (eb) up = 1, byte = kFlat;
                else if (cf) up = -1, byte = kSharp;
                else up = -1, byte = kDoubleSharp;
                break;
            case kSharp: up = 1, byte = eb ? kNatural : kFlat; break;
            case kFlat: up = -1, byte = cf ? kNatural : kSharp; break;
            case kNatural: up = -1, byte = cf ? kSharp : kDoubleSharp; break;
            case kDoubleSharp: up = 1, byte = eb ? kSharp : kNatural; break;
            case kDoubleFlat: up = -1, byte = cf ? kFlat : kNatural; break;
            default: break;
        }
    }
    if (byte >= 0) {
        MoveSteps(*this, up, h);
        m_byAccidental = static_cast<BYTE>(byte);
    }
    if (CQNMeas* pShown = ShownMeas(*this)) pShown->UpdateNoteKeySignature(0, 0, 1, 0);
    MakeNoteMarkCtrl();
    return 1;
}

// ---- the MIDI block ---------------------------------------------------------------------------

void CQNMsg::MakeMidiMsgFromY(int bRefresh) {
    if (m_byKind != QNMSG_NOTE) return;
    CalcPlayTime();
    MidiNoteData data;
    if (!ReadMidi(*this, data)) {
        data = MidiNoteData{};
        data.byVoice = m_byVoice;
        data.dwDuration = static_cast<DWORD>(static_cast<LONG>(GetPlayTime()));
        data.lOffset = 0;
    }
    data.byKey = static_cast<BYTE>(GetMidiKeyFromPosY() & 0xFF);
    if (bRefresh) data.dwDuration = static_cast<DWORD>(static_cast<LONG>(GetPlayTime()));
    // A block of the right length is rewritten in place; only a note without one needs
    // memory, and when there is none it stays as it was (the message has been shown).
    BYTE bytes[MidiNoteData::kSize];
    data.ToBytes(bytes);
    if (m_pHead && m_wHeadLen == MidiNoteData::kSize)
        std::memcpy(m_pHead, bytes, sizeof bytes);
    else if (SetHead(MidiNoteData::kSize, bytes) != MidiNoteData::kSize)
        return;
    m_nSecondTime = m_nStartTime;
}

void CQNMsg::UpdateMidiMsg() {
    if (m_byKind != QNMSG_NOTE || m_wHeadLen == 0 || !m_pHead) return;
    m_pHead[0] = static_cast<BYTE>(GetMidiKeyFromPosY() & 0xFF);
}

unsigned char CQNMsg::GetMidiKey() {
    if (m_byKind != QNMSG_NOTE || !m_pHead || m_wHeadLen < 1) return 0;
    return m_pHead[0];
}

int CQNMsg::SetMidiKey(unsigned char byKey) {
    if (m_byKind != QNMSG_NOTE) return 0;
    if (m_pHead && m_wHeadLen >= 1) m_pHead[0] = byKey;
    return 1;
}

unsigned char CQNMsg::GetVelocity() {
    if (m_byKind != QNMSG_NOTE || !m_pHead || m_wHeadLen < 2) return 0;
    return m_pHead[1];
}

int CQNMsg::SetVelocity(unsigned char byVelocity) {
    if (m_byKind != QNMSG_NOTE || !m_pHead || m_wHeadLen < 2) return 0;
    m_pHead[1] = byVelocity;
    return 1;
}

// ---- grace notes ----------------------------------------------------------------------------------

void CQNMsg::MakeGraceNote() {
    if (m_byKind == QNMSG_NOTE) {
        if (m_wFlags & QNFLAG_GRACE) {
            m_wFlags &= static_cast<WORD>(~QNFLAG_GRACE);
            m_wSize = 16;
        } else {
            m_wFlags |= QNFLAG_GRACE;
            m_wSize = 8;
            m_nStartTime = 0;
            m_nSecondTime = 0;
        }
    } else if (m_byKind == QNMSG_CHORD) {
        m_wFlags ^= QNFLAG_GRACE;
    }
    ChangeNoteDirection(1, 1);
}

int CQNMsg::IsGraceNote() {
    return (m_byKind == QNMSG_NOTE || m_byKind == QNMSG_CHORD) && (m_wFlags & QNFLAG_GRACE) ? 1 : 0;
}
