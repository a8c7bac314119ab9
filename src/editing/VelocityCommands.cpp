// The MIDI velocity of the selected notes (set, ramp, percent, shift, reset), and the
// expansion of compressed multi-measure rests back into ordinary measures.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "editing/SelectionCommand.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"
#include "notation/PitchContext.h"
#include "notation/TimeModel.h"

namespace {

constexpr int kMaxVelocity = 127;
constexpr BYTE kDefaultVelocity = 100;
constexpr BYTE kBarSingle = 16;
constexpr BYTE kBarFinal = 3;
constexpr BYTE kTextTimeSig = 3;
constexpr BYTE kShownTimeSig = 0x04;
constexpr int kMeasureLimit = 32000;

// The compressed measure's signature into the n measures that took its place from
// index first, on every staff of the score, as a time signature written into each
// would set it (shown or hidden, no pick-up, voices re-timed, timed as a read times
// it). Written here, not through the column write, which takes a selected ossia
// line's staves instead and backs their measures up into the pending step.
void PutExpandedSignature(CQNSystem& score, int first, int n, BYTE kind, BYTE numerator, BYTE denominator,
                          const char* text, bool bShown) {
    for (short s = 0; s < score.GetStaffNum(); ++s) {
        CQNStaff* pStaff = score.GetStaff(s);
        if (!pStaff) continue;
        for (int i = first; i < first + n; ++i) {
            CQNMeas* pMeas = pStaff->GetMeas(i);
            if (!pMeas) break;
            pMeas->m_byTimeSigKind = kind;
            pMeas->m_nNumerator = numerator;
            pMeas->m_nDenominator = denominator;
            pMeas->m_byViewAttr = static_cast<BYTE>(bShown ? (pMeas->m_byViewAttr & ~0x40) | kShownTimeSig
                                                           : (pMeas->m_byViewAttr & ~kShownTimeSig) | 0x40);
            if (kind == kTextTimeSig) {
                std::memset(pMeas->TimeSigText, 0, sizeof pMeas->TimeSigText);
                std::memcpy(pMeas->TimeSigText, text, strnlen(text, sizeof pMeas->TimeSigText - 1));
            }
            pMeas->CalcWholeCount();
            pMeas->m_nValue = static_cast<short>(pMeas->m_nValue & ~QNMEAS_PICKUP);
            for (unsigned char v = 1; v <= 8; ++v) pMeas->UpdateStartTime(v, 1, 1, 0);
            SettleMeasAsRead(*pMeas);
        }
        // A shown signature is shown again on the measure after the change.
        if (CQNMeas* pNext = bShown && kind == 0 ? pStaff->GetMeas(first + n) : nullptr)
            pNext->m_byViewAttr = static_cast<BYTE>((pNext->m_byViewAttr & ~0x40) | kShownTimeSig);
    }
}

int ClampVelocity(int v) { return std::clamp(v, 0, kMaxVelocity); }

// The new velocity of note k of n of a staff.
int NewVelocity(int v, int v1, int v2, int nMode, int k, int n) {
    switch (nMode) {
        case 1: return ClampVelocity(v1);
        case 2: {
            const int a = ClampVelocity(v1);
            const int b = ClampVelocity(v2);
            return a + (b - a) * k / n;
        }
        case 3: return ClampVelocity(v * v1 / 100);
        case 4: return ClampVelocity(v + v1);
        default: return v;
    }
}

}  // namespace

void CQNDoc::SetVelocitySelNote(int nVoice, short v1, short v2, short nMode) {
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    // The selected notes of the voice, once each, in selection order.
    std::vector<CQNMsg*> notes;
    std::unordered_set<const CQNMsg*> seen;  // the whole score may be selected
    selcmd::ForEachSelected(*this, n, nVoice, [&](CQNMsg& p) {
        if (p.m_byKind == QNMSG_NOTE && seen.insert(&p).second) notes.push_back(&p);
    });
    CQNSystem* pScore = MainSystem();
    for (short s = 0; pScore && s < pScore->GetStaffNum(); ++s) {
        // Each staff ramps on its own.
        const CQNStaff* pStaff = pScore->GetStaff(s);
        std::vector<CQNMsg*> staffNotes;
        for (CQNMsg* p : notes) {
            const CQNMeas* pMeas = pitch::ParentMeas(*p);
            if (pMeas && pMeas->GetParentStaff() == pStaff) staffNotes.push_back(p);
        }
        const int count = static_cast<int>(staffNotes.size());
        for (int k = 0; k < count; ++k) {
            CQNMsg* p = staffNotes[static_cast<size_t>(k)];
            if (!pitch::HasMidiBlock(*p)) continue;
            p->SetVelocity(static_cast<BYTE>(NewVelocity(p->GetVelocity(), v1, v2, nMode, k, count)));
        }
    }
    m_bModified = 1;
}

void CQNDoc::ResetVelocity(int nVoice) {
    int n = 0;
    if (!selcmd::Begin(*this, n)) return;
    // Voice 0 is every voice, as for every other command on the selection.
    selcmd::ForEachSelected(*this, n, nVoice, [](CQNMsg& p) {
        if (p.m_byKind == QNMSG_NOTE && pitch::HasMidiBlock(p)) p.SetVelocity(kDefaultVelocity);
    });
    m_bModified = 1;
}

int CQNDoc::IsRestComp(int bAll, int) {
    CQNSystem* pScore = MainSystem();
    if (!pScore) return 0;
    int first = 0;
    int last = GetMeasCount(0, 0) - 1;
    if (!bAll && GetSelMeasNumRange(first, last) < 0) return 0;
    for (short s = 0; s < pScore->GetStaffNum(); ++s) {
        CQNStaff* pStaff = pScore->GetStaff(s);
        for (int m = std::max(first, 0); pStaff && m <= last && m < pStaff->GetMeasNum(); ++m)
            if (CQNMeas* pMeas = pStaff->GetMeas(m); pMeas && pMeas->IsRestCompMeas(nullptr) != 0) return 1;
    }
    return 0;
}

void CQNDoc::UnCompressRestMeas(short nMode) {
    CQNSystem* pScore = MainSystem();
    if (!pScore || pScore->GetStaffNum() == 0) return;
    const int count = GetMeasCount(0, 0);
    int first = 0;
    int last = count - 1;
    if (nMode == 1) {
        int f = 0, l = 0;
        if (GetSelMeasNumRange(f, l) >= 0) {
            first = f;
            last = l;
        }
    }
    const bool bEnd = last >= count - 1;
    const int staves = pScore->GetStaffNum();
    std::vector<unsigned char> everyStaff(static_cast<size_t>(staves), 1);
    // Downward, so that an expansion never moves a measure still to visit.
    for (int m = last; m >= first && m >= 0; --m) {
        CQNMeas* pMeas = pScore->GetStaff(0)->GetMeas(m);
        if (!pMeas) break;
        const int n = pMeas->IsRestCompMeas(nullptr);
        if (n == 0) continue;
        // A count that would take the score past its measure limit is not expanded
        // (a damaged file can state any count).
        if (n > kMeasureLimit || InsertMeasEnble(static_cast<short>(n)) != -1) continue;
        const BYTE kind = pMeas->m_byTimeSigKind;
        const BYTE numerator = static_cast<BYTE>(pMeas->m_nNumerator);
        const BYTE denominator = static_cast<BYTE>(pMeas->m_nDenominator);
        char text[sizeof pMeas->TimeSigText] = {};
        std::memcpy(text, pMeas->TimeSigText, sizeof text - 1);
        const int shown = pMeas->m_byViewAttr & kShownTimeSig;
        // No undo step of its own: an earlier pending one may name the compressed
        // measure, which goes.
        DropObjectBackups();
        // The compressed measure goes only once its measures are there.
        if (!InsertMeasures(m, n, 1, staves, everyStaff.data(), 0)) continue;
        DeleteMeasure(m, m, 1);
        if ((kind == kTextTimeSig && text[0] != '\0') || (kind == 0 && IsValidTimeSignature(numerator, denominator)))
            PutExpandedSignature(*pScore, m, n, kind, numerator, denominator, text, shown != 0);
        for (short s = 0; s < staves; ++s) {
            CQNStaff* pStaff = pScore->GetStaff(s);
            for (int i = m; pStaff && i < m + n; ++i) {
                CQNMeas* pNew = pStaff->GetMeas(i);
                if (!pNew) break;
                pNew->m_byEndBar = kBarSingle;
                if (i > m) pNew->m_byStartBar = kBarSingle;
            }
        }
    }
    if (bEnd) {
        for (short s = 0; s < staves; ++s) {
            CQNStaff* pStaff = pScore->GetStaff(s);
            CQNMeas* pLast = pStaff && pStaff->GetMeasNum() > 0 ? pStaff->GetMeas(pStaff->GetMeasNum() - 1) : nullptr;
            if (!pLast || pLast->m_byEndBar == kBarFinal) continue;
            DropObjectBackups();  // as above
            pLast->m_byEndBar = kBarFinal;
        }
    }
    m_bModified = 1;
}
