// The layouts of the stored records that more than one writer or reader handles. The
// old file records (which the copy buffer carries too) and the native score stream
// share them: each record's offsets are named here once, and each Put/Get pair below is
// the one place where a record's fields meet their bytes. Every writer and reader of
// these records goes through it, little-endian and field by field (ByteOrder.h).
#pragma once

#include "../platform/wintypes.h"

class CQNMeas;
class CQNMsg;
class CQNStaff;
class CQNSystem;
struct tagMSGENTRY;

// Which record a shared layout is filled for or read from. The offsets are the same
// in every form; the forms differ only in which fields they carry (the others stay
// zero when written and untouched when read).
enum class RecordForm {
    OldCopy,  // the old record as the copy buffer carries it
    Old,      // the old file record
    Stream,   // the native score stream
};

// ---- object header ---------------------------------------------------------------------------
// Starts the record of every object: the head block and the child entries follow it.
namespace ObjectHeaderLayout {
constexpr int kCount = 0;        // child entries, one byte; 1 stays zero
constexpr int kValue = 2;        // 16-bit m_nValue
constexpr int kHeadLen = 4;      // 16-bit length n of the head block
constexpr int kRecordLen = 6;    // 16-bit n + kRecordSize
constexpr int kHeaderValue = 8;  // 32-bit: m_lValue, or what the record keeps there instead
constexpr int kRecordSize = 12;
}  // namespace ObjectHeaderLayout

struct ObjectHeaderFields {
    BYTE byCount = 0;
    short nValue = 0;
    WORD wHeadLen = 0;
    DWORD dwHeaderValue = 0;
    WORD wRecordLen = 0;  // as read; the writer puts wHeadLen + kRecordSize
};
void PutObjectHeader(BYTE* out, const ObjectHeaderFields& fields);
ObjectHeaderFields GetObjectHeader(const BYTE* in);

// ---- child entry -----------------------------------------------------------------------------
namespace EntryLayout {
constexpr int kKey = 0;       // 32-bit key
constexpr int kOwned = 4;     // the record of an owned child follows the entry
constexpr int kReserved = 5;  // three bytes: carried by the stream, zero in the old record
constexpr int kReservedSize = 3;
constexpr int kRecordSize = 8;
}  // namespace EntryLayout

// The stream writes the owned flag as 1 or 0 and reads any non-zero flag as 1, and it
// carries the reserved bytes; the old record keeps the flag as it is.
void PutEntry(BYTE* out, const tagMSGENTRY& entry, RecordForm form);
void GetEntry(const BYTE* in, tagMSGENTRY& entry, RecordForm form);

// ---- symbol header ---------------------------------------------------------------------------
// Follows a symbol's object header in the old record, precedes it in the stream.
namespace MsgHeaderLayout {
constexpr int kKind = 0;
constexpr int kParenVoice = 1;       // parenthesis in the high nibble, voice in the low one
constexpr int kSize = 2;             // low byte of the size
constexpr int kMark1 = 3;            // stream only, as far as kDotGap
constexpr int kMark2 = 4;
constexpr int kAccidentalDots = 5;   // accidental in the high nibble, dots in the low one
constexpr int kHeadType = 6;         // 16-bit fields from here on
constexpr int kLengthCode = 8;
constexpr int kFlags = 10;
constexpr int kStemDraw = 12;
constexpr int kAcciGap = 14;
constexpr int kMarkGap = 16;
constexpr int kDotGap = 18;
constexpr int kSecondTime = 20;
constexpr int kX = 22;
constexpr int kY = 24;
constexpr int kCx = 26;
constexpr int kCy = 28;               // 30 and 31 stay zero
constexpr int kNoteHeight = 32;       // 32-bit fields from here on
constexpr int kKey = 36;
constexpr int kColor = 40;
constexpr int kRecordSize = 44;
}  // namespace MsgHeaderLayout

// Writes the whole header, the key included. The old forms leave the marks, the
// accidental and dots, the stem and the three gaps zero.
void PutMsgHeader(BYTE* out, const CQNMsg& msg, RecordForm form);
// Sets the fields the form carries, all but the key: the old record's key is taken as
// stored, the stream's goes through the key table first.
void GetMsgHeader(const BYTE* in, CQNMsg& msg, RecordForm form);

// ---- measure settings ------------------------------------------------------------------------
// Follow a measure's object record.
namespace MeasSettingsLayout {
constexpr int kTimeSigKind = 0;
constexpr int kTimeSigText = 19;     // 16 bytes, zero-terminated when read
constexpr int kEndingText = 51;      // 16 bytes, zero-terminated when read
constexpr int kTextSize = 16;
constexpr int kMark = 67;            // always kMarkValue; never read
constexpr int kStartBar = 68;
constexpr int kEndBar = 69;
constexpr int kClef = 70;
constexpr int kSpare = 72;
constexpr int kViewAttr = 73;
constexpr int kEndingType = 74;
constexpr int kEndingPos = 75;
constexpr int kEndingStyle = 76;
constexpr int kEndingHeight = 77;
constexpr int kEndingTextX = 78;     // 16-bit fields from here on
constexpr int kEndingTextY = 80;
constexpr int kTempo = 82;
constexpr int kNumerator = 86;
constexpr int kDenominator = 88;
constexpr int kKeyKind = 90;         // a byte kept in a 16-bit field
constexpr int kKeyCount = 92;        // a byte kept in a 16-bit field
constexpr int kEndingOffset = 94;
constexpr int kRecordSize = 96;
constexpr BYTE kMarkValue = 0x40;
}  // namespace MeasSettingsLayout

// The copy form carries the time signature, tempo, bar lines and clef; the old record
// adds the time-signature kind, the spare byte, the view switches and the key; the
// stream adds the ending bracket.
void PutMeasSettings(BYTE* out, const CQNMeas& meas, RecordForm form);
void GetMeasSettings(const BYTE* in, CQNMeas& meas, RecordForm form);

// ---- staff settings --------------------------------------------------------------------------
// Follow a staff's object record; the staff's measure records follow them.
namespace StaffSettingsLayout {
constexpr int kName = 0;             // 32 bytes, the last always zero
constexpr int kNameSize = 32;
constexpr int kClef = 32;
constexpr int kLineType = 33;
constexpr int kLines = 34;
constexpr int kChannel = 35;         // one byte a voice, from here to kVisible
constexpr int kVolume = 51;
constexpr int kVoiceReserved = 59;
constexpr int kInstrument = 67;
constexpr int kVisible = 75;
constexpr int kBracket = 76;         // three bytes
constexpr int kBracketSize = 3;
constexpr int kConstant8 = 80;       // 16-bit 8 in every form
constexpr int kStreamConstant8 = 82; // 16-bit 8 in the stream only
constexpr int kKey = 84;             // 16-bit
constexpr int kConstant4First = 102;  // two 16-bit fields of 4
constexpr int kConstant4Second = 104;
constexpr int kMeasCount = 108;      // 32-bit
constexpr int kRecordSize = 112;
constexpr WORD kConstant8Value = 8;
constexpr WORD kConstant4Value = 4;
}  // namespace StaffSettingsLayout

// The old forms carry the name, clef, line type and line count; the stream adds the
// voices' MIDI settings, the shown header elements, the brackets and the key. Both put
// the staff's measure count; the reader leaves the count to its caller, which checks it
// against what is left of the record.
void PutStaffSettings(BYTE* out, const CQNStaff& staff, RecordForm form);
void GetStaffSettings(const BYTE* in, CQNStaff& staff, RecordForm form);

// ---- page and line headers -------------------------------------------------------------------
// The old page record keeps only the line count; the stream's page header is the same
// 24 bytes with every field.
namespace PageHeaderLayout {
constexpr int kLines = 0;    // 16-bit
constexpr int kOssiaLines = 2;
constexpr int kSymbols = 4;
constexpr int kRect = 8;     // four 32-bit fields: left, top, right, bottom
constexpr int kRecordSize = 24;
}  // namespace PageHeaderLayout

// The header of a line; the old record leaves the kind and the staff-name point count
// zero. The per-staff parts, bar lines and name points follow it.
namespace LineHeaderLayout {
constexpr int kKind = 0;
constexpr int kStaves = 1;
constexpr int kMeasures = 2;   // 16-bit
constexpr int kFirstMeas = 4;  // 16-bit; 6 and 7 stay zero
constexpr int kNamePoints = 8;
constexpr int kRect = 12;      // four 32-bit fields: left, top, right, bottom
constexpr int kRecordSize = 28;
}  // namespace LineHeaderLayout

// One staff of a line, after the line header: the old record stops before the chord
// position.
namespace LineStaffLayout {
constexpr int kIndex = 0;     // the staff's index in its system's list
constexpr int kY = 1;         // 16-bit
constexpr int kChordPos = 3;  // 16-bit, stream only
constexpr int kOldRecordSize = 3;
constexpr int kRecordSize = 5;
}  // namespace LineStaffLayout

// ---- system counts ---------------------------------------------------------------------------
// Follow the system's object record; the staff records follow them.
namespace SystemCountsLayout {
constexpr int kStaves = 0;       // 16-bit
constexpr int kOssiaStaves = 2;  // 16-bit, stream only
constexpr int kTimeBase = 4;     // 32-bit
constexpr int kRecordSize = 8;
}  // namespace SystemCountsLayout

// The readers take the counts by the offsets above: each checks them its own way.
void PutSystemCounts(BYTE* out, const CQNSystem& system, RecordForm form);
