// Play, start and measure times in ticks.
#include "notation/TimeModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "model/Switches.h"

namespace {

// The largest value the 16-bit time fields hold.
constexpr LONG kMaxTicks = 32767;

bool IsTimed(BYTE kind) { return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD; }

// The length code used for timing, -1 past a 128th. Such codes last (256 >> code)
// = 0 ticks by the length rule; a code from a file may be anything, and shifting by
// 32 or more is undefined, so they are answered without shifting.
int TimingCode(WORD wLengthCode) {
    const int code = wLengthCode & 0xFF;
    return code > kMaxLengthCode ? -1 : code;
}

// 256 >> code, 0 for the codes past a 128th.
LONG Nominal256(int code) { return code < 0 ? 0 : (256 >> code); }

// The tuplet ratio n:m of a symbol; false when it has none. (1, 2) stands for 3:4.
bool TupletRatio(short nValue, int& num, int& den) {
    num = (static_cast<WORD>(nValue) >> 8) & 0xFF;
    den = static_cast<WORD>(nValue) & 0xFF;
    if (num == 1 && den == 2) {
        num = 3;
        den = 4;
    }
    return num != 0 && den != 0;
}

// Whole ticks of a length code with dots.
LONG DottedTicks(int code, int dots, LONG timeBase) {
    LONG t = (Nominal256(code) * timeBase) >> 5;
    const LONG h = t / 2;
    if (dots == 1)
        t += h;
    else if (dots == 2)
        t += h + h / 2;
    return t;
}

CQNMsg* Resolve(CQNSystem* pSystem, DWORD dwKey) {
    return pSystem && CQNSystem::IsLive(pSystem) ? pSystem->GetMsgFromMap(dwKey) : nullptr;
}

LONG SystemTimeBase(const CQNSystem* pSystem) {
    if (pSystem && CQNSystem::IsLive(pSystem) && pSystem->TimeBase > 0) return pSystem->TimeBase;
    return kDefaultTimeBase;
}

// Beat unit of a plain time signature, by its denominator.
LONG PlainUnit(int den, int num, LONG tb) {
    switch (den) {
        case 1: return 4 * tb;
        case 2: return 2 * tb;
        case 4: return num == 4 ? 2 * tb : tb;
        case 8: return tb + tb / 2;
        case 16: return tb / 2 + tb / 4;
        case 32: return tb / 4 + tb / 8;
        case 64: return tb / 8 + tb / 16;
        case 128: return tb / 16 + tb / 32;
        default: return tb;
    }
}

// Unit of one count of an additive time signature, by its denominator.
LONG AdditiveUnit(int den, int num, LONG tb) {
    switch (den) {
        case 1: return 4 * tb;
        case 2: return 2 * tb;
        case 4: return num == 4 ? 2 * tb : tb;
        case 8: return tb / 2;
        case 16: return tb / 4;
        case 32: return tb / 8;
        case 64: return tb / 16;
        case 128: return tb / 32;
        default: return tb;
    }
}

}  // namespace

bool IsValidTimeSignature(LONG nNumerator, LONG nDenominator, LONG nTimeBase) {
    if (nNumerator <= 0 || nDenominator <= 0 || nTimeBase <= 0) return false;
    return static_cast<int64_t>(nNumerator) * 4 * nTimeBase / nDenominator <= kMaxTicks;
}

bool IsValidStoredTimeSignature(BYTE byTimeSigKind, LONG nNumerator, LONG nDenominator) {
    if (byTimeSigKind == 3 && nNumerator == -1) return nDenominator > 0;
    return IsValidTimeSignature(nNumerator, nDenominator);
}

// ---- play time of a symbol ------------------------------------------------------------------

LONG CQNMsg::TimeBase() const { return SystemTimeBase(m_pSystem); }

short CQNMsg::NominalPlayTime() const {
    LONG t = DottedTicks(TimingCode(m_wLengthCode), m_byDots, TimeBase());
    int num = 0;
    int den = 0;
    if (TupletRatio(m_nValue, num, den)) t = t * num / den;
    return static_cast<short>(t);
}

void CQNMsg::CalcPlayTime() {
    m_nPlayTime = 0;
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
            m_nPlayTime = NominalPlayTime();
            break;
        case QNMSG_CHORD:
            m_nPlayTime = NominalPlayTime();
            ForEachMsg(this, [](CQNMsg* p) { p->CalcPlayTime(); });
            break;
        case QNMSG_BEAM: {
            LONG sum = 0;
            ForEachMsg(this, [&sum](CQNMsg* p) {
                p->CalcPlayTime();
                sum += p->GetPlayTime();
            });
            m_nPlayTime = static_cast<short>(sum);
            break;
        }
        default:
            break;
    }
}

short CQNMsg::GetPlayTime() {
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
        case QNMSG_CHORD:
            return (m_wFlags & QNFLAG_GRACE) ? static_cast<short>(0) : m_nPlayTime;
        case QNMSG_BEAM: {
            LONG sum = 0;
            ForEachMsg(this, [&sum](CQNMsg* p) { sum += p->GetPlayTime(); });
            m_nPlayTime = static_cast<short>(sum);
            return m_nPlayTime;
        }
        default:
            return 0;
    }
}

double CQNMsg::GetPlayTimeDouble() {
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
        case QNMSG_CHORD: {
            if (m_wFlags & QNFLAG_GRACE) return 0.0;
            const int code = TimingCode(m_wLengthCode);
            double t = Nominal256(code) * static_cast<double>(TimeBase()) / 32.0;
            // Dotted values are whole ticks, as in the integer rule.
            if (m_byDots == 1 || m_byDots == 2) t = static_cast<double>(DottedTicks(code, m_byDots, TimeBase()));
            int num = 0;
            int den = 0;
            if (TupletRatio(m_nValue, num, den)) t = t * num / den;
            return t;
        }
        case QNMSG_BEAM: {
            double sum = 0.0;
            ForEachMsg(this, [&sum](CQNMsg* p) { sum += p->GetPlayTimeDouble(); });
            m_nPlayTime = static_cast<short>(static_cast<int32_t>(sum));
            return sum;
        }
        default:
            return 0.0;
    }
}

void CQNMsg::SetPlayTime() {
    if (m_byKind == QNMSG_CHORD) {
        ForEachMsg(this, [this](CQNMsg* p) {
            p->m_nValue = m_nValue;
            p->m_byDots = m_byDots;
            p->SetPlayTime();
        });
        m_nPlayTime = NominalPlayTime();
        return;
    }
    if ((m_byKind != QNMSG_NOTE && m_byKind != QNMSG_REST) || !m_pHead || m_wHeadLen < MidiNoteData::kSize) return;
    MidiNoteData data = MidiNoteData::FromBytes(m_pHead);
    const short nOldPlayTime = m_nPlayTime;
    const auto percent = static_cast<short>(MulDiv(static_cast<int32_t>(data.dwDuration), 100, nOldPlayTime));
    CalcPlayTime();
    // Without an old play time there is no proportion to keep: the duration stays.
    if (nOldPlayTime == 0) return;
    data.dwDuration = static_cast<DWORD>(MulDiv(m_nPlayTime, percent, 100));
    data.ToBytes(m_pHead);
}

// ---- start time of a symbol -------------------------------------------------------------------

short CQNMsg::GetStartTime() {
    if (IsTimed(m_byKind)) return m_nStartTime;
    if (m_byKind != QNMSG_BEAM) return static_cast<short>(kMaxTicks);
    short earliest = static_cast<short>(kMaxTicks);
    ForEachMsg(this, [&earliest](CQNMsg* p) {
        const short t = p->GetStartTime();
        if (t >= 0 && t < earliest) earliest = t;
    });
    return earliest;
}

void CQNMsg::UpdateStartTime(short nStart, int nMode, int bKeepOffset) {
    // The rule of a single timed symbol; a beam ends with it too.
    auto setOwn = [&](bool bWithData) {
        if (nMode == 0) {
            m_nSecondTime = nStart;
        } else if (bKeepOffset) {
            if (bWithData && m_byKind == QNMSG_NOTE && m_pHead && m_wHeadLen >= MidiNoteData::kSize) {
                MidiNoteData data = MidiNoteData::FromBytes(m_pHead);
                data.lOffset = static_cast<LONG>(m_nSecondTime) - nStart;
                data.ToBytes(m_pHead);
            }
            m_nSecondTime = nStart;
        }
        m_nStartTime = nStart;
    };
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
        case QNMSG_TIMED:
        case QNMSG_MIDIEVENT:
            setOwn(true);
            break;
        case QNMSG_CHORD:
            m_nStartTime = nStart;
            if (nMode == 0) m_nSecondTime = nStart;
            ForEachMsg(this, [&](CQNMsg* p) { p->UpdateStartTime(nStart, nMode, 0); });
            break;
        case QNMSG_BEAM: {
            m_nStartTime = nStart;
            if (nMode == 0) m_nSecondTime = nStart;
            LONG running = nStart;
            ForEachMsg(this, [&](CQNMsg* p) {
                if (!IsTimed(p->m_byKind)) return;
                p->UpdateStartTime(static_cast<short>(running), nMode, 0);
                // A grace member starts together with the next regular one.
                if (!(p->m_wFlags & QNFLAG_GRACE)) running += p->GetPlayTime();
            });
            setOwn(false);
            break;
        }
        default:
            break;
    }
}

void CQNMsg::SetStartTimeByXPos() {
    auto fromX = [](CQNMsg* p) {
        if (!p->m_pParent || p->m_pParent->m_byObjectType != QNOBJ_MEAS) return;
        const LONG len = static_cast<const CQNMeas*>(p->m_pParent)->WholeCount;
        LONG t = MulDiv(len, p->m_nX, 256);
        if (t < 0) t = 0;
        if (t > len) t = len;
        p->m_nSecondTime = static_cast<short>(t);
        p->m_nStartTime = static_cast<short>(t);
    };
    switch (m_byKind) {
        case QNMSG_NOTE:
        case QNMSG_REST:
            fromX(this);
            break;
        case QNMSG_CHORD:
            fromX(this);
            ForEachMsg(this, [](CQNMsg* p) { p->SetStartTimeByXPos(); });
            break;
        case QNMSG_BEAM:
            ForEachMsg(this, [](CQNMsg* p) { p->SetStartTimeByXPos(); });
            break;
        default:
            break;
    }
}

// ---- measure length --------------------------------------------------------------------------

LONG CQNMeas::TimeBase() const { return SystemTimeBase(m_pSystem); }

short CQNMeas::StringToI(CString* pText) {
    if (!pText) return 0;
    pText->TrimLeft(" +");
    const int plus = pText->Find('+');
    const CString term = plus < 0 ? *pText : pText->Left(plus);
    if (plus < 0)
        pText->Empty();
    else
        *pText = pText->Mid(plus);
    LONG value = 0;
    for (int i = 0; i < term.GetLength() && term[i] >= '0' && term[i] <= '9'; ++i) {
        value = value * 10 + (term[i] - '0');
        if (value > kMaxTicks) value = kMaxTicks;  // a text of digits never overflows
    }
    return static_cast<short>(value);
}

short CQNMeas::GetStringValue(CString* pText) {
    if (!pText) return 0;
    LONG sum = 0;
    while (!pText->IsEmpty()) sum += StringToI(pText);
    return static_cast<short>(sum);
}

void CQNMeas::CalcWholeCount() {
    const LONG tb = TimeBase();
    const LONG den = m_nDenominator;
    if (m_byTimeSigKind != 3) {
        const LONG num = m_nNumerator;
        if (!IsValidTimeSignature(num, den, tb)) return;
        WholeCount = static_cast<short>(num * tb * 4 / den);
        const LONG unit = PlainUnit(static_cast<int>(den), static_cast<int>(num), tb);
        LONG count = unit > 0 ? WholeCount / unit : 1;
        if (count == 0) count = 1;
        BeamGroupUnits.RemoveAll();
        for (LONG i = 0; i < count; ++i) BeamGroupUnits.Add(static_cast<WORD>(unit));
        return;
    }
    const CString text(TimeSigText, static_cast<int>(strnlen(TimeSigText, sizeof TimeSigText)));
    LONG num = m_nNumerator;
    if (num == -1) {
        CString sum(text);
        num = GetStringValue(&sum);
    }
    if (!IsValidTimeSignature(num, den, tb)) return;
    WholeCount = static_cast<short>(tb * num * 4 / den);
    const LONG unit = AdditiveUnit(static_cast<int>(den), static_cast<int>(num), tb);
    BeamGroupUnits.RemoveAll();
    CString work(text);
    while (!work.IsEmpty()) BeamGroupUnits.Add(static_cast<WORD>(StringToI(&work) * unit));
}

short CQNMeas::GetPakTime(short nDenominator, short nNumerator) {
    const LONG tb = TimeBase();
    if (!IsValidTimeSignature(nNumerator, nDenominator, tb)) return 0;
    return static_cast<short>(static_cast<LONG>(nNumerator) * 4 * tb / nDenominator);
}

short CQNMeas::GetCurWholeCount(BYTE byVoice, short nX) {
    LONG sum = 0;
    ForEachMsg(this, [&](CQNMsg* p) {
        if (p->m_byVoice != byVoice || (p->m_wFlags & QNFLAG_GRACE)) return;
        if (nX >= 0 && p->m_nX > nX) return;
        sum += p->GetPlayTime();
    });
    return static_cast<short>(sum);
}

short CQNMeas::GetCurWholeCount() {
    short longest = 0;
    for (BYTE v = 1; v <= 8; ++v) longest = std::max(longest, GetCurWholeCount(v, -1));
    return longest;
}

// ---- start times of a measure ------------------------------------------------------------------

void CQNMeas::UpdateStartTime(unsigned char byVoice, int, int, int bKeepOffset) {
    const int mode = GetMidiFileRead();
    ResetGetNextMsg(1, 1, 0);
    const int first = byVoice == 0 ? 1 : byVoice;
    const int last = byVoice == 0 ? 8 : byVoice;
    // The list is looked up once. Play times depend on nothing a start time changes,
    // and a symbol placed by the time of its x is placed alike in every voice's turn,
    // so both are done once; then each voice takes its timed symbols in list order.
    std::vector<CQNMsg*> timed;
    timed.reserve(static_cast<size_t>(NextMsgArray.GetSize()));
    for (int i = 0; i < NextMsgArray.GetSize(); ++i) {
        CQNMsg* pMsg = Resolve(m_pSystem, NextMsgArray.GetAt(i));
        if (!pMsg) continue;
        if (IsTimed(pMsg->m_byKind)) {
            pMsg->CalcPlayTime();
            timed.push_back(pMsg);
        } else if (pMsg->m_byKind == QNMSG_TIMED || pMsg->m_byKind == QNMSG_MIDIEVENT) {
            pMsg->UpdateStartTime(static_cast<short>(MulDiv(WholeCount, pMsg->m_nX, 256)), mode, bKeepOffset);
        }
    }
    for (int voice = first; voice <= last; ++voice) {
        double sum = 0.0;
        for (CQNMsg* pMsg : timed) {
            if (pMsg->m_byVoice != voice) continue;
            if (pMsg->m_wFlags & QNFLAG_GRACE) {
                pMsg->SetStartTimeByXPos();
            } else {
                // Exact sums rounded up, so that tuplets land on whole ticks.
                const auto start = static_cast<int32_t>(std::ceil(sum));
                pMsg->UpdateStartTime(static_cast<short>(start), mode, 0);
                sum += pMsg->GetPlayTimeDouble();
            }
        }
    }
}

void CQNMeas::UpdateStartTimeOnMove(unsigned char byVoice) {
    ResetGetNextMsg(1, 1, 0);
    LONG running = 0;
    for (int i = 0; i < NextMsgArray.GetSize(); ++i) {
        CQNMsg* pMsg = Resolve(m_pSystem, NextMsgArray.GetAt(i));
        if (!pMsg || pMsg->m_byVoice != byVoice) continue;
        pMsg->CalcPlayTime();
        pMsg->UpdateStartTime(static_cast<short>(running), 0, 0);
        running += pMsg->GetPlayTime();
    }
}

void CQNMeas::UpdatePlayTime(unsigned char byVoice) {
    ForEachMsg(this, [byVoice](CQNMsg* p) {
        if (byVoice == 0 || p->m_byVoice == byVoice) p->CalcPlayTime();
    });
}

void CQNMeas::UpdateMsgTime(unsigned char byVoice) {
    ForEachMsg(this, [byVoice](CQNMsg* p) {
        if (byVoice != 0 && p->m_byVoice != byVoice) return;
        if (p->m_byKind == QNMSG_NOTE || p->m_byKind == QNMSG_CHORD || p->m_byKind == QNMSG_BEAM) p->SetPlayTime();
    });
}

short CQNMeas::GetSortedIndex(CQNMsg* pMsg) {
    if (!pMsg) return GetMsgNum();
    const short nAt = ForEachMsgAt(this, [pMsg](const CQNMsg* pChild, short) {
        return pChild->m_nX >= pMsg->m_nX ? MsgWalk::Stop : MsgWalk::Next;
    });
    return nAt >= 0 ? nAt : GetMsgNum();
}

short CQNMeas::GetLeftNoteIndex(short nIndex, CQNMsg* pMsg) {
    if (!pMsg || nIndex <= 0) return -1;
    if (nIndex > GetMsgNum()) nIndex = GetMsgNum();
    // Walking down, a dropped stale entry moves nothing below it.
    for (short i = static_cast<short>(nIndex - 1); i >= 0; --i) {
        CQNMsg* pChild = GetMsg(i);
        if (!pChild || pChild->m_byVoice != pMsg->m_byVoice) continue;
        if (pChild->m_byKind == QNMSG_REST) return -1;
        if (pChild->m_byKind != QNMSG_NOTE && pChild->m_byKind != QNMSG_BEAM && pChild->m_byKind != QNMSG_CHORD)
            continue;
        if (pChild->m_nX > pMsg->m_nX || (pChild->m_nX == pMsg->m_nX && pChild->m_nY < pMsg->m_nY)) return i;
    }
    return -1;
}
