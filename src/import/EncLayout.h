// The records of an "Ancore" score file, described once. Every fixed record has its
// offsets named in a namespace and one field table built from them: the reader walks
// the table to turn a big-endian ("SCO5") record into the little-endian bytes it keeps,
// the dumps walk it to print the record, and the tests' file generator walks it to write
// a record in either byte order. The variable parts (symbol data, title block, text and
// colour chunks) give the 16-bit values a big-endian file stores reversed through the
// walkers at the end.
//
// The record objects keep their bytes little-endian whatever the file's order, so a
// field is read with GetLE16/GetLE32 (model/ByteOrder.h) at its named offset.
#pragma once

#include <cstddef>

#include "ByteSwap.h"
#include "../platform/wintypes.h"

// How a dump shows a field.
enum class EncShow : BYTE {
    Number,  // "%x"
    Text,    // "%s", the field's bytes up to its first zero byte
    Bytes,   // "%02x," lists, eight bytes a line
    Quad,    // four bytes as "%x,%x,%x,%x"
    Each,    // one line per byte: "%d <name> = %d"
};

// What a big-endian file does to a field: nothing, a 16-bit swap (on a wider field its
// first 16 bits only) or a 32-bit reversal.
enum class EncSwap : BYTE { None, Word, DWord };

struct EncField {
    const char* name;
    WORD at;
    WORD size;
    EncShow show;
    EncSwap swap;
    // Blanks before the continuation lines of a byte list.
    BYTE indent = 19;
};

// Converts the fields of a big-endian record in place; converting twice restores it.
template <size_t N>
void SwapEncFields(BYTE* rec, const EncField (&fields)[N]) {
    for (const EncField& f : fields) {
        if (f.swap == EncSwap::Word) SwapWORD(rec + f.at);
        if (f.swap == EncSwap::DWord) SwapDWORD(rec + f.at);
    }
}

// Four-byte record and chunk tags.
constexpr char kEncTagLittle[] = "SCOW";
constexpr char kEncTagBig[] = "SCO5";
constexpr char kEncTagPage[] = "PAGE";
constexpr char kEncTagLine[] = "LINE";
constexpr char kEncTagMeas[] = "MEAS";
constexpr char kEncTagPrinter[] = "PREC";
constexpr char kEncTagTitle[] = "TITL";
constexpr char kEncTagText[] = "TEXT";
constexpr char kEncTagFont[] = "FONT";
constexpr char kEncTagColour[] = "COLR";
constexpr char kEncTagDrum[] = "DRUM";

// ---- file header ------------------------------------------------------------------------------
namespace EncHeader {
constexpr WORD dwMark = 0, dwSize = 4, szTittle = 8, wVersion = 40, wMemSzK = 42, wPakCount = 44, wSysNumb = 46,
               wPageNumb = 48, byInstruPerSys = 50, byStaffPerSys = 51, wMeasNumb = 52, byRecStfNo = 54,
               bySoloTrkNumb = 55, byFirstMeasNumType = 56, byIsMeasNumDispInBox = 57, byMeasNumDispType = 58,
               byMeasIncNumb = 59, byMeasNumDispOffset = 60, byTrkNameAndRuler = 61, byIsViewChanged = 62,
               byRestEditStatus = 63, byLineRoot = 64, byPageRoot = 96, byMeasRoot = 128, wMeasInfoEnd = 176,
               byPrntRoot = 178;
constexpr WORD kSize = 194;
// A header length the reader also takes for 194.
constexpr DWORD kOtherSize = 196;
}  // namespace EncHeader

inline constexpr EncField kEncHeaderFields[] = {
    {"dwMark", EncHeader::dwMark, 4, EncShow::Text, EncSwap::None},
    {"dwSize", EncHeader::dwSize, 4, EncShow::Number, EncSwap::DWord},
    {"szTittle", EncHeader::szTittle, 32, EncShow::Text, EncSwap::None},
    {"wVersion", EncHeader::wVersion, 2, EncShow::Number, EncSwap::Word},
    {"wMemSzK", EncHeader::wMemSzK, 2, EncShow::Number, EncSwap::Word},
    {"wPakCount", EncHeader::wPakCount, 2, EncShow::Number, EncSwap::Word},
    {"wSysNumb", EncHeader::wSysNumb, 2, EncShow::Number, EncSwap::Word},
    {"wPageNumb", EncHeader::wPageNumb, 2, EncShow::Number, EncSwap::Word},
    {"byInstruPerSys", EncHeader::byInstruPerSys, 1, EncShow::Number, EncSwap::None},
    {"byStaffPerSys", EncHeader::byStaffPerSys, 1, EncShow::Number, EncSwap::None},
    {"wMeasNumb", EncHeader::wMeasNumb, 2, EncShow::Number, EncSwap::Word},
    {"byRecStfNo", EncHeader::byRecStfNo, 1, EncShow::Number, EncSwap::None},
    {"bySoloTrkNumb", EncHeader::bySoloTrkNumb, 1, EncShow::Number, EncSwap::None},
    {"byFirstMeasNumType", EncHeader::byFirstMeasNumType, 1, EncShow::Number, EncSwap::None},
    {"byIsMeasNumDispInBox", EncHeader::byIsMeasNumDispInBox, 1, EncShow::Number, EncSwap::None},
    {"byMeasNumDispType", EncHeader::byMeasNumDispType, 1, EncShow::Number, EncSwap::None},
    {"byMeasIncNumb", EncHeader::byMeasIncNumb, 1, EncShow::Number, EncSwap::None},
    {"byMeasNumDispOffset", EncHeader::byMeasNumDispOffset, 1, EncShow::Number, EncSwap::None},
    {"byTrkNameAndRuler", EncHeader::byTrkNameAndRuler, 1, EncShow::Number, EncSwap::None},
    {"byIsViewChanged", EncHeader::byIsViewChanged, 1, EncShow::Number, EncSwap::None},
    {"byRestEditStatus", EncHeader::byRestEditStatus, 1, EncShow::Number, EncSwap::None},
    {"byLineRoot", EncHeader::byLineRoot, 32, EncShow::Bytes, EncSwap::None},
    {"byPageRoot", EncHeader::byPageRoot, 32, EncShow::Bytes, EncSwap::None},
    {"byMeasRoot", EncHeader::byMeasRoot, 48, EncShow::Bytes, EncSwap::None},
    {"wMeasInfoEnd", EncHeader::wMeasInfoEnd, 2, EncShow::Number, EncSwap::Word},
    {"byPrntRoot", EncHeader::byPrntRoot, 16, EncShow::Bytes, EncSwap::None, 17},
};

// ---- track record -----------------------------------------------------------------------------
// Never converted: a big-endian file stores its tracks as a little-endian one does.
namespace EncTrack {
constexpr WORD dwMark = 0, dwSize = 4, szName = 8, byReserved1 = 40, byStaffNum = 41, byBreakBarLine = 42, wPlayF = 43,
               byKey = 45, bySolo = 46, byReserved3 = 47, byBracket = 48, byClef = 52, bySize = 56, byCharnel = 60,
               byInstrument = 68, byVolume = 76, byReserved4 = 84, byDeviceID = 85, byBankID = 86, byIsRoland = 87,
               byUnKnown = 88;
constexpr WORD kSize = 112;
// The staves one track has room for.
constexpr int kMaxStaves = 4;
}  // namespace EncTrack

inline constexpr EncField kEncTrackFields[] = {
    {"dwMark", EncTrack::dwMark, 4, EncShow::Text, EncSwap::None},
    {"dwSize", EncTrack::dwSize, 4, EncShow::Number, EncSwap::None},
    {"szName", EncTrack::szName, 32, EncShow::Text, EncSwap::None},
    {"byReserved1", EncTrack::byReserved1, 1, EncShow::Number, EncSwap::None},
    {"byStaffNum", EncTrack::byStaffNum, 1, EncShow::Number, EncSwap::None},
    {"byBreakBarLine", EncTrack::byBreakBarLine, 1, EncShow::Number, EncSwap::None},
    {"wPlayF", EncTrack::wPlayF, 2, EncShow::Number, EncSwap::None},
    {"byKey", EncTrack::byKey, 1, EncShow::Number, EncSwap::None},
    {"bySolo", EncTrack::bySolo, 1, EncShow::Number, EncSwap::None},
    {"byReserved3", EncTrack::byReserved3, 1, EncShow::Number, EncSwap::None},
    {"byBracket", EncTrack::byBracket, 4, EncShow::Quad, EncSwap::None},
    {"byClef", EncTrack::byClef, 4, EncShow::Quad, EncSwap::None},
    {"bySize", EncTrack::bySize, 4, EncShow::Quad, EncSwap::None},
    {"byCharnel", EncTrack::byCharnel, 8, EncShow::Bytes, EncSwap::None},
    {"byInstrument", EncTrack::byInstrument, 8, EncShow::Bytes, EncSwap::None},
    {"byVolume", EncTrack::byVolume, 8, EncShow::Bytes, EncSwap::None},
    {"byReserved4", EncTrack::byReserved4, 1, EncShow::Number, EncSwap::None},
    {"byDeviceID", EncTrack::byDeviceID, 1, EncShow::Number, EncSwap::None},
    {"byBankID", EncTrack::byBankID, 1, EncShow::Number, EncSwap::None},
    {"byIsRoland", EncTrack::byIsRoland, 1, EncShow::Number, EncSwap::None},
    {"byUnKnown", EncTrack::byUnKnown, 24, EncShow::Bytes, EncSwap::None},
};

// ---- PAGE record ------------------------------------------------------------------------------
// The record takes dwSize + 8 bytes; the reader keeps its fixed part.
namespace EncPage {
constexpr WORD dwMark = 0, dwSize = 4, wStartLineNo = 8, wLineNumb = 10, wMoreInfFlag = 12, wMoreInfSize = 14,
               dwReserved = 16, wStaffNumb = 20, byNone = 22;
constexpr WORD kSize = 34;
}  // namespace EncPage

inline constexpr EncField kEncPageFields[] = {
    {"dwMark", EncPage::dwMark, 4, EncShow::Text, EncSwap::None},
    {"dwSize", EncPage::dwSize, 4, EncShow::Number, EncSwap::DWord},
    {"wStartLineNo", EncPage::wStartLineNo, 2, EncShow::Number, EncSwap::Word},
    {"wLineNumb", EncPage::wLineNumb, 2, EncShow::Number, EncSwap::Word},
    {"wMoreInfFlag", EncPage::wMoreInfFlag, 2, EncShow::Number, EncSwap::Word},
    {"wMoreInfSize", EncPage::wMoreInfSize, 2, EncShow::Number, EncSwap::Word},
    {"dwReserved", EncPage::dwReserved, 4, EncShow::Number, EncSwap::DWord},
    {"wStaffNumb", EncPage::wStaffNumb, 2, EncShow::Number, EncSwap::Word},
    {"byNone", EncPage::byNone, 12, EncShow::Bytes, EncSwap::None},
};

// ---- LINE record ------------------------------------------------------------------------------
// A 34-byte head, then as many 30-byte staff records as the rest of the dwSize + 8
// bytes holds.
namespace EncLine {
constexpr WORD dwMark = 0, dwSize = 4, wPageNo = 8, wX = 10, wY = 12, wRevX = 14, wActiveX = 16, wStartMeasNo = 18,
               wMeasNumb = 20, wStuffNumb = 22, byPakzaDispNo = 24, byEnhaF = 25, dwReserved = 26, dwlpStf = 30;
constexpr WORD kSize = 34;
}  // namespace EncLine

inline constexpr EncField kEncLineFields[] = {
    {"dwMark", EncLine::dwMark, 4, EncShow::Text, EncSwap::None},
    {"dwSize", EncLine::dwSize, 4, EncShow::Number, EncSwap::DWord},
    {"wPageNo", EncLine::wPageNo, 2, EncShow::Number, EncSwap::Word},
    {"wX", EncLine::wX, 2, EncShow::Number, EncSwap::Word},
    {"wY", EncLine::wY, 2, EncShow::Number, EncSwap::Word},
    {"wRevX", EncLine::wRevX, 2, EncShow::Number, EncSwap::Word},
    {"wActiveX", EncLine::wActiveX, 2, EncShow::Number, EncSwap::Word},
    {"wStartMeasNo", EncLine::wStartMeasNo, 2, EncShow::Number, EncSwap::Word},
    {"wMeasNumb", EncLine::wMeasNumb, 2, EncShow::Number, EncSwap::Word},
    {"wStuffNumb", EncLine::wStuffNumb, 2, EncShow::Number, EncSwap::Word},
    {"byPakzaDispNo", EncLine::byPakzaDispNo, 1, EncShow::Number, EncSwap::None},
    {"byEnhaF", EncLine::byEnhaF, 1, EncShow::Number, EncSwap::None},
    {"dwReserved", EncLine::dwReserved, 4, EncShow::Number, EncSwap::DWord},
    {"dwlpStf", EncLine::dwlpStf, 4, EncShow::Number, EncSwap::DWord},
};

// One staff of a line.
namespace EncLineStaff {
constexpr WORD byStaffSizeNo = 0, byClef = 1, byEnha = 2, byStaffNo = 3, byChordLabel = 4, bySongLabel = 5, byState = 6,
               byReserved = 7, byTrkNo = 9, wLnWd = 10, wReserved = 12, wDoY = 14, wHt = 16, wY = 18, wY1 = 20,
               bySongPos = 22;
constexpr WORD kSize = 30;
constexpr int kSongPosCount = 8;
}  // namespace EncLineStaff

inline constexpr EncField kEncLineStaffFields[] = {
    {"byStaffSizeNo", EncLineStaff::byStaffSizeNo, 1, EncShow::Number, EncSwap::None},
    {"byClef", EncLineStaff::byClef, 1, EncShow::Number, EncSwap::None},
    {"byEnha", EncLineStaff::byEnha, 1, EncShow::Number, EncSwap::None},
    {"byStaffNo", EncLineStaff::byStaffNo, 1, EncShow::Number, EncSwap::None},
    {"byChordLabel", EncLineStaff::byChordLabel, 1, EncShow::Number, EncSwap::None},
    {"bySongLabel", EncLineStaff::bySongLabel, 1, EncShow::Number, EncSwap::None},
    {"byState", EncLineStaff::byState, 1, EncShow::Number, EncSwap::None},
    {"byReserved", EncLineStaff::byReserved, 2, EncShow::Bytes, EncSwap::None},
    {"byTrkNo", EncLineStaff::byTrkNo, 1, EncShow::Number, EncSwap::None},
    {"wLnWd", EncLineStaff::wLnWd, 2, EncShow::Number, EncSwap::Word},
    {"wReserved", EncLineStaff::wReserved, 2, EncShow::Number, EncSwap::Word},
    {"wDoY", EncLineStaff::wDoY, 2, EncShow::Number, EncSwap::Word},
    {"wHt", EncLineStaff::wHt, 2, EncShow::Number, EncSwap::Word},
    {"wY", EncLineStaff::wY, 2, EncShow::Number, EncSwap::Word},
    {"wY1", EncLineStaff::wY1, 2, EncShow::Number, EncSwap::Word},
    {"Song Pos", EncLineStaff::bySongPos, EncLineStaff::kSongPosCount, EncShow::Each, EncSwap::None},
};

// ---- MEAS record ------------------------------------------------------------------------------
// A 62-byte head, then dwNotesSize bytes of symbol records.
namespace EncMeas {
constexpr WORD dwMark = 0, dwNotesSize = 4, wTempo = 8, byChPak = 10, wPakLen = 12, wMeasLen = 14, byPak1 = 16,
               byPak2 = 17, byReserved0 = 18, byPakArea = 19, byLeftBar = 20, byRightBar = 21, byBoldaSymbol = 22,
               byBoldaValue = 23, wMeasDistance = 24, byReserved1 = 26, byReserved2 = 27, dwMeasPosX = 28, wLogWd = 32,
               byCodaSymbol = 34, byCodaPosY = 35, dwCodaPosX = 36, byLineRoot = 40, byReserved3 = 42, byRtFixDisp = 45,
               byReserved4 = 46;
constexpr WORD kSize = 62;
}  // namespace EncMeas

inline constexpr EncField kEncMeasFields[] = {
    {"dwMark", EncMeas::dwMark, 4, EncShow::Text, EncSwap::None},
    {"dwNotesSize", EncMeas::dwNotesSize, 4, EncShow::Number, EncSwap::DWord},
    {"wTempo", EncMeas::wTempo, 2, EncShow::Number, EncSwap::Word},
    {"byChPak", EncMeas::byChPak, 1, EncShow::Number, EncSwap::None},
    {"wPakLen", EncMeas::wPakLen, 2, EncShow::Number, EncSwap::Word},
    {"wMeasLen", EncMeas::wMeasLen, 2, EncShow::Number, EncSwap::Word},
    {"byPak1", EncMeas::byPak1, 1, EncShow::Number, EncSwap::None},
    {"byPak2", EncMeas::byPak2, 1, EncShow::Number, EncSwap::None},
    {"byReserved0", EncMeas::byReserved0, 1, EncShow::Number, EncSwap::None},
    {"byPakArea", EncMeas::byPakArea, 1, EncShow::Number, EncSwap::None},
    {"byLeftBar", EncMeas::byLeftBar, 1, EncShow::Number, EncSwap::None},
    {"byRightBar", EncMeas::byRightBar, 1, EncShow::Number, EncSwap::None},
    {"byBoldaSymbol", EncMeas::byBoldaSymbol, 1, EncShow::Number, EncSwap::None},
    {"byBoldaValue", EncMeas::byBoldaValue, 1, EncShow::Number, EncSwap::None},
    {"wMeasDistance", EncMeas::wMeasDistance, 2, EncShow::Number, EncSwap::Word},
    {"byReserved1", EncMeas::byReserved1, 1, EncShow::Number, EncSwap::None},
    {"byReserved2", EncMeas::byReserved2, 1, EncShow::Number, EncSwap::None},
    {"dwMeasPosX", EncMeas::dwMeasPosX, 4, EncShow::Number, EncSwap::DWord},
    {"wLogWd", EncMeas::wLogWd, 2, EncShow::Number, EncSwap::Word},
    {"byCodaSymbol", EncMeas::byCodaSymbol, 1, EncShow::Number, EncSwap::None},
    {"byCodaPosY", EncMeas::byCodaPosY, 1, EncShow::Number, EncSwap::None},
    // Only its first 16 bits are read (as a signed value), and only they are converted.
    {"dwCodaPosX", EncMeas::dwCodaPosX, 4, EncShow::Number, EncSwap::Word},
    {"byLineRoot", EncMeas::byLineRoot, 2, EncShow::Number, EncSwap::Word},
    {"byReserved3", EncMeas::byReserved3, 3, EncShow::Bytes, EncSwap::None},
    {"byRtFixDisp", EncMeas::byRtFixDisp, 1, EncShow::Number, EncSwap::None},
    {"byReserved4", EncMeas::byReserved4, 16, EncShow::Bytes, EncSwap::None},
};

// ---- symbol record ----------------------------------------------------------------------------
// A 10-byte head and byLength - 10 bytes of data laid out by type.
namespace EncSymbolHead {
constexpr WORD wTime = 0, byType_Voice = 2, byLength = 3, byStaff = 4, byKind = 5, byParam1 = 6, byParam2 = 7,
               wColor = 8;
constexpr WORD kSize = 10;
constexpr WORD kMaxSize = 255;
}  // namespace EncSymbolHead

// Symbol types: the high four bits of byType_Voice.
enum : BYTE {
    ENC_CLEF = 1,
    ENC_KEY = 2,
    ENC_TIE = 3,
    ENC_GROUP = 4,
    ENC_OTHER = 5,
    ENC_LYRIC = 6,
    ENC_CHORD = 7,
    ENC_REST = 8,
    ENC_NOTE = 9,
};

// The data of a note (type 9).
namespace EncNote {
constexpr WORD wX = 0, byY = 2, byTuplet = 3, byDot = 4, byKeyNo = 5, wDuration = 6, byVelocity = 8, byRelease = 9,
               byStmHt = 10, byAccidental = 11, wReserved = 12, UpMark = 14, UpMarkPos = 15, DownMark = 16,
               DownMarkPos = 17;
constexpr BYTE kUpMarkFlag = 0x80;
constexpr BYTE kDownMarkFlag = 0x40;
}  // namespace EncNote

// A beam or tuplet group (type 4): a 4-byte head, then byKind entries of 16 bytes.
namespace EncGroup {
constexpr WORD kHeadSize = 4;
constexpr WORD kEntrySize = 16;
// The height the group list sorts by: an unsigned byte of the head.
constexpr WORD byHeight = 4;
}  // namespace EncGroup

// Calls fn(offset) for every 16-bit value of a symbol's data that a big-endian file
// stores reversed, by type and (type 5) kind. Only values lying whole inside the len
// data bytes are named: a record shorter than its type's layout is converted as far
// as it goes, and a group converts no more entries than its data holds.
template <class Fn>
void ForEachEncSymbolWord(BYTE type, BYTE kind, int len, Fn fn) {
    auto word = [&](int at) {
        if (at + 2 <= len) fn(at);
    };
    auto words = [&](int first, int count) {
        for (int i = 0; i < count; ++i) word(first + 2 * i);
    };
    switch (type) {
        case ENC_CLEF:
            words(0, 3);
            break;
        case ENC_KEY:
            word(2);
            break;
        case ENC_TIE:
            word(0), word(2), word(6);
            break;
        case ENC_GROUP:
            word(0);
            for (int i = 0; i < kind && EncGroup::kHeadSize + EncGroup::kEntrySize * (i + 1) <= len; ++i) {
                const int at = EncGroup::kHeadSize + EncGroup::kEntrySize * i;
                word(at), word(at + 2), word(at + 6);
            }
            break;
        case ENC_OTHER:
            if (kind >= 16 && kind <= 19) {
                words(0, 3);
            } else if ((kind >= 25 && kind <= 29) || kind == 36 || kind == 44 || kind == 31 || kind == 37 ||
                       kind == 52) {
                words(0, 7);
            } else if (kind == 30) {
                words(0, 12);
            } else if (kind == 33 || kind == 34 || kind == 48 || (kind >= 53 && kind <= 55)) {
                words(0, 9);
            } else if (kind == 50) {
                words(0, 9);
                words(20, 4);
            } else if ((kind >= 128 && kind <= 138) || kind == 162 || kind == 163 || (kind >= 165 && kind <= 251)) {
                words(0, 3);
            }
            break;
        case ENC_LYRIC:
            words(0, 5);
            break;
        case ENC_CHORD:
            word(0), word(4);
            break;
        case ENC_REST:
            word(0), word(6);
            break;
        case ENC_NOTE:
            word(EncNote::wX), word(EncNote::wDuration), word(EncNote::wReserved);
            break;
        default:
            break;
    }
}

// ---- title block (TITL chunk) -----------------------------------------------------------------
namespace EncTitle {
constexpr WORD kSize = 2426;
// 14 sub-title records of 96 bytes, then 6 copyright records of 160 bytes; both begin
// with the same head.
constexpr int kSubtitleCount = 14;
constexpr WORD kSubtitleSize = 96;
constexpr WORD kCopyrightAt = 1344;
constexpr int kCopyrightCount = 6;
constexpr WORD kCopyrightSize = 160;
constexpr WORD wFont = 10, wHeight = 12, wStyle = 14, nAlign = 16, byMirror = 21, nFirstPage = 22, wPageStep = 24,
               szText = 32;
constexpr WORD kSubtitleTextSize = 64;
constexpr WORD kCopyrightTextSize = 128;
// 7 font settings of five 16-bit values: face, height, style and two more.
constexpr WORD kFontSettingsAt = 2304;
constexpr int kFontSettingCount = 7;
constexpr WORD kFontSettingSize = 10;
// Ten 16-bit settings, then 32 bytes.
constexpr WORD kValuesAt = 2374;
constexpr int kValueCount = 10;
constexpr WORD kBytesAt = 2394;
}  // namespace EncTitle

// Calls fn(offset) for every 16-bit value of the title block a big-endian file
// stores reversed.
template <class Fn>
void ForEachEncTitleWord(Fn fn) {
    static constexpr WORD kHeadWords[] = {EncTitle::wFont,  EncTitle::wHeight,    EncTitle::wStyle,
                                          EncTitle::nAlign, EncTitle::nFirstPage, EncTitle::wPageStep};
    for (int r = 0; r < EncTitle::kSubtitleCount + EncTitle::kCopyrightCount; ++r) {
        const int base = r < EncTitle::kSubtitleCount
                             ? r * EncTitle::kSubtitleSize
                             : EncTitle::kCopyrightAt + (r - EncTitle::kSubtitleCount) * EncTitle::kCopyrightSize;
        for (WORD at : kHeadWords) fn(base + at);
    }
    for (int i = 0; i < EncTitle::kFontSettingCount * EncTitle::kFontSettingSize / 2; ++i)
        fn(EncTitle::kFontSettingsAt + 2 * i);
    for (int i = 0; i < EncTitle::kValueCount; ++i) fn(EncTitle::kValuesAt + 2 * i);
}

// ---- colour block (COLR chunk) ----------------------------------------------------------------
namespace EncColour {
constexpr WORD kSize = 174;
// 16 entries of three 16-bit channels (red, green, blue); a colour takes each one's
// high byte.
constexpr WORD kPaletteAt = 78;
constexpr int kPaletteCount = 16;
constexpr WORD kEntrySize = 6;
}  // namespace EncColour

template <class Fn>
void ForEachEncColourWord(Fn fn) {
    fn(0);
    for (int i = 0; i < EncColour::kPaletteCount * 3; ++i) fn(EncColour::kPaletteAt + 2 * i);
}

// ---- TEXT chunk -------------------------------------------------------------------------------
// An 8-byte head (16, 16 and 32 bits), then entries of wTextSize + 2 bytes each: the
// three counts, P position entries, S sub-text entries and the zero-terminated text.
namespace EncText {
constexpr WORD kHeadSize = 8;
constexpr WORD wTextSize = 0, wReserved1 = 2, wReserved2 = 4;
constexpr WORD kEntryHeadSize = 6;
constexpr WORD kPosSize = 4;      // wPos, wProperty
constexpr WORD kSubTextSize = 6;  // wFontNo, wFontHt, wReserved3
// A last character that is not part of the text.
constexpr char kEndMark = 0x04;
}  // namespace EncText
