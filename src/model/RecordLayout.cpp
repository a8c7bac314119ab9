#include "model/RecordLayout.h"

#include <cstring>

#include "model/ByteOrder.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

// ---- object header ---------------------------------------------------------------------------

void PutObjectHeader(BYTE* out, const ObjectHeaderFields& f) {
    using namespace ObjectHeaderLayout;
    out[kCount] = f.byCount;
    out[kCount + 1] = 0;
    PutLE16(out + kValue, static_cast<WORD>(f.nValue));
    PutLE16(out + kHeadLen, f.wHeadLen);
    PutLE16(out + kRecordLen, static_cast<WORD>(f.wHeadLen + kRecordSize));
    PutLE32(out + kHeaderValue, f.dwHeaderValue);
}

ObjectHeaderFields GetObjectHeader(const BYTE* in) {
    using namespace ObjectHeaderLayout;
    ObjectHeaderFields f;
    f.byCount = in[kCount];
    f.nValue = static_cast<short>(GetLE16(in + kValue));
    f.wHeadLen = GetLE16(in + kHeadLen);
    f.wRecordLen = GetLE16(in + kRecordLen);
    f.dwHeaderValue = GetLE32(in + kHeaderValue);
    return f;
}

// ---- child entry -----------------------------------------------------------------------------

void PutEntry(BYTE* out, const tagMSGENTRY& e, RecordForm form) {
    using namespace EntryLayout;
    PutLE32(out + kKey, e.dwKey);
    if (form == RecordForm::Stream) {
        out[kOwned] = e.byOwned ? 1 : 0;  // a record follows exactly the owning entries
        std::memcpy(out + kReserved, e.byReserved, kReservedSize);
    } else {
        out[kOwned] = e.byOwned;
        std::memset(out + kReserved, 0, kReservedSize);
    }
}

void GetEntry(const BYTE* in, tagMSGENTRY& e, RecordForm form) {
    using namespace EntryLayout;
    e.dwKey = GetLE32(in + kKey);
    if (form == RecordForm::Stream) {
        e.byOwned = in[kOwned] != 0 ? 1 : 0;
        std::memcpy(e.byReserved, in + kReserved, kReservedSize);
    } else {
        e.byOwned = in[kOwned];
    }
}

// ---- symbol header ---------------------------------------------------------------------------

namespace {
BYTE HighLow(int high, int low) { return static_cast<BYTE>(((high & 0x0F) << 4) | (low & 0x0F)); }
}  // namespace

void PutMsgHeader(BYTE* out, const CQNMsg& m, RecordForm form) {
    using namespace MsgHeaderLayout;
    std::memset(out, 0, kRecordSize);
    out[kKind] = m.m_byKind;
    out[kParenVoice] = HighLow(m.m_byParen, m.m_byVoice);
    out[kSize] = static_cast<BYTE>(m.m_wSize & 0xFF);
    PutLE16(out + kHeadType, static_cast<WORD>(m.m_nHeadType));
    PutLE16(out + kLengthCode, m.m_wLengthCode);
    PutLE16(out + kFlags, m.m_wFlags);
    PutLE16(out + kSecondTime, static_cast<WORD>(m.m_nSecondTime));
    PutLE16(out + kX, static_cast<WORD>(m.m_nX));
    PutLE16(out + kY, static_cast<WORD>(m.m_nY));
    PutLE16(out + kCx, static_cast<WORD>(m.m_nCx));
    PutLE16(out + kCy, static_cast<WORD>(m.m_nCy));
    PutLE32(out + kNoteHeight, static_cast<DWORD>(m.m_lNoteHeight));
    PutLE32(out + kKey, m.m_dwKey);
    PutLE32(out + kColor, m.m_dwColor);
    if (form != RecordForm::Stream) return;
    out[kMark1] = m.m_byMark1;
    out[kMark2] = m.m_byMark2;
    out[kAccidentalDots] = HighLow(m.m_byAccidental, m.m_byDots);
    PutLE16(out + kStemDraw, static_cast<WORD>(m.m_nStemDraw));
    PutLE16(out + kAcciGap, static_cast<WORD>(m.m_nAcciGap));
    PutLE16(out + kMarkGap, static_cast<WORD>(m.m_nMarkGap));
    PutLE16(out + kDotGap, static_cast<WORD>(m.m_nDotGap));
}

void GetMsgHeader(const BYTE* in, CQNMsg& m, RecordForm form) {
    using namespace MsgHeaderLayout;
    m.m_byKind = in[kKind];
    m.m_byParen = static_cast<BYTE>(in[kParenVoice] >> 4);
    m.m_byVoice = static_cast<BYTE>(in[kParenVoice] & 0x0F);
    m.m_wSize = in[kSize];
    m.m_nHeadType = static_cast<short>(GetLE16(in + kHeadType));
    m.m_wLengthCode = GetLE16(in + kLengthCode);
    m.m_wFlags = GetLE16(in + kFlags);
    m.m_nSecondTime = static_cast<short>(GetLE16(in + kSecondTime));
    m.m_nX = static_cast<short>(GetLE16(in + kX));
    m.m_nY = static_cast<short>(GetLE16(in + kY));
    m.m_nCx = static_cast<short>(GetLE16(in + kCx));
    m.m_nCy = static_cast<short>(GetLE16(in + kCy));
    m.m_lNoteHeight = static_cast<LONG>(GetLE32(in + kNoteHeight));
    m.m_dwColor = GetLE32(in + kColor);
    if (form != RecordForm::Stream) return;
    m.m_byMark1 = in[kMark1];
    m.m_byMark2 = in[kMark2];
    m.m_byAccidental = static_cast<BYTE>(in[kAccidentalDots] >> 4);
    m.m_byDots = static_cast<BYTE>(in[kAccidentalDots] & 0x0F);
    m.m_nStemDraw = static_cast<short>(GetLE16(in + kStemDraw));
    m.m_nAcciGap = static_cast<short>(GetLE16(in + kAcciGap));
    m.m_nMarkGap = static_cast<short>(GetLE16(in + kMarkGap));
    m.m_nDotGap = static_cast<short>(GetLE16(in + kDotGap));
}

// ---- measure settings ------------------------------------------------------------------------

namespace {
// A fixed text field read into a member: it stays terminated whatever the bytes say.
template <size_t N>
void GetText(const BYTE* in, char (&text)[N]) {
    std::memcpy(text, in, N);
    text[N - 1] = 0;
}
}  // namespace

void PutMeasSettings(BYTE* out, const CQNMeas& m, RecordForm form) {
    using namespace MeasSettingsLayout;
    static_assert(sizeof m.TimeSigText == kTextSize && sizeof m.m_szEndingText == kTextSize);
    std::memset(out, 0, kRecordSize);
    std::memcpy(out + kTimeSigText, m.TimeSigText, kTextSize);
    out[kMark] = kMarkValue;
    out[kStartBar] = m.m_byStartBar;
    out[kEndBar] = m.m_byEndBar;
    out[kClef] = m.m_byClef;
    PutLE16(out + kTempo, static_cast<WORD>(m.m_nTempo));
    PutLE16(out + kNumerator, static_cast<WORD>(m.m_nNumerator));
    PutLE16(out + kDenominator, static_cast<WORD>(m.m_nDenominator));
    if (form == RecordForm::OldCopy) return;
    out[kTimeSigKind] = m.m_byTimeSigKind;
    out[kSpare] = m.m_bySpare;
    out[kViewAttr] = m.m_byViewAttr;
    PutLE16(out + kKeyKind, m.m_byKeyKind);
    PutLE16(out + kKeyCount, m.m_byKeyCount);
    if (form != RecordForm::Stream) return;
    std::memcpy(out + kEndingText, m.m_szEndingText, kTextSize);
    out[kEndingType] = m.m_byEndingType;
    out[kEndingPos] = m.m_byEndingPos;
    out[kEndingStyle] = m.m_byEndingStyle;
    out[kEndingHeight] = m.m_byEndingHeight;
    PutLE16(out + kEndingTextX, static_cast<WORD>(m.m_nEndingTextX));
    PutLE16(out + kEndingTextY, static_cast<WORD>(m.m_nEndingTextY));
    PutLE16(out + kEndingOffset, static_cast<WORD>(m.m_nEndingOffset));
}

void GetMeasSettings(const BYTE* in, CQNMeas& m, RecordForm form) {
    using namespace MeasSettingsLayout;
    GetText(in + kTimeSigText, m.TimeSigText);
    m.m_byStartBar = in[kStartBar];
    m.m_byEndBar = in[kEndBar];
    m.m_byClef = in[kClef];
    m.m_nTempo = static_cast<short>(GetLE16(in + kTempo));
    m.m_nNumerator = static_cast<short>(GetLE16(in + kNumerator));
    m.m_nDenominator = static_cast<short>(GetLE16(in + kDenominator));
    if (form == RecordForm::OldCopy) return;
    m.m_byTimeSigKind = in[kTimeSigKind];
    m.m_bySpare = in[kSpare];
    m.m_byViewAttr = in[kViewAttr];
    m.m_byKeyKind = in[kKeyKind];
    m.m_byKeyCount = in[kKeyCount];
    if (form != RecordForm::Stream) return;
    GetText(in + kEndingText, m.m_szEndingText);
    m.m_byEndingType = in[kEndingType];
    m.m_byEndingPos = in[kEndingPos];
    m.m_byEndingStyle = in[kEndingStyle];
    m.m_byEndingHeight = in[kEndingHeight];
    m.m_nEndingTextX = static_cast<short>(GetLE16(in + kEndingTextX));
    m.m_nEndingTextY = static_cast<short>(GetLE16(in + kEndingTextY));
    m.m_nEndingOffset = static_cast<short>(GetLE16(in + kEndingOffset));
}

// ---- staff settings --------------------------------------------------------------------------

void PutStaffSettings(BYTE* out, const CQNStaff& s, RecordForm form) {
    using namespace StaffSettingsLayout;
    static_assert(sizeof s.m_szName == kNameSize && sizeof s.m_byBracket == kBracketSize);
    std::memset(out, 0, kRecordSize);
    std::memcpy(out + kName, s.m_szName, kNameSize - 1);
    out[kClef] = s.m_byClef;
    out[kLineType] = s.m_byLineType;
    out[kLines] = s.m_byLines;
    PutLE16(out + kConstant8, kConstant8Value);
    PutLE16(out + kConstant4First, kConstant4Value);
    PutLE16(out + kConstant4Second, kConstant4Value);
    PutLE32(out + kMeasCount, static_cast<DWORD>(s.GetMeasNum()));
    if (form != RecordForm::Stream) return;
    std::memcpy(out + kChannel, s.m_byChannel, kStaffVoices);
    std::memcpy(out + kVolume, s.m_byVolume, kStaffVoices);
    std::memcpy(out + kVoiceReserved, s.m_byVoiceReserved, kStaffVoices);
    std::memcpy(out + kInstrument, s.m_byInstrument, kStaffVoices);
    out[kVisible] = s.m_byVisible;
    std::memcpy(out + kBracket, s.m_byBracket, kBracketSize);
    PutLE16(out + kStreamConstant8, kConstant8Value);
    PutLE16(out + kKey, static_cast<WORD>(s.m_nKey));
}

void GetStaffSettings(const BYTE* in, CQNStaff& s, RecordForm form) {
    using namespace StaffSettingsLayout;
    GetText(in + kName, s.m_szName);
    s.m_byClef = in[kClef];
    s.m_byLineType = in[kLineType];
    s.m_byLines = in[kLines];
    if (form != RecordForm::Stream) return;
    std::memcpy(s.m_byChannel, in + kChannel, kStaffVoices);
    std::memcpy(s.m_byVolume, in + kVolume, kStaffVoices);
    std::memcpy(s.m_byVoiceReserved, in + kVoiceReserved, kStaffVoices);
    std::memcpy(s.m_byInstrument, in + kInstrument, kStaffVoices);
    s.m_byVisible = in[kVisible];
    std::memcpy(s.m_byBracket, in + kBracket, kBracketSize);
    s.m_nKey = static_cast<short>(GetLE16(in + kKey));
}

// ---- system counts ---------------------------------------------------------------------------

void PutSystemCounts(BYTE* out, const CQNSystem& s, RecordForm form) {
    using namespace SystemCountsLayout;
    std::memset(out, 0, kRecordSize);
    PutLE16(out + kStaves, static_cast<WORD>(s.m_arrStaff.GetSize()));
    if (form == RecordForm::Stream) PutLE16(out + kOssiaStaves, static_cast<WORD>(s.m_arrOssiaStaff.GetSize()));
    PutLE32(out + kTimeBase, static_cast<DWORD>(s.TimeBase));
}
