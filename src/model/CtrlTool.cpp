#include "model/CtrlTool.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "File.h"
#include "Kernel.h"
#include "model/ByteOrder.h"

DEFAULT_FONT pDefaultFonts[8] = {
    {62132, 12, 0, 0, 0}, {62133, 10, 0, 0, 0}, {62135, 11, 0, 0, 0}, {62135, 10, 0, 0, 0},
    {62134, 12, 0, 0, 0}, {62135, 12, 0, 0, 0}, {62134, 12, 0, 0, 0}, {62132, 12, 0, 0, 0},
};

namespace {
struct FallbackFace {
    DWORD id;
    const char* face;
};
// The faces used when the host's string table does not name them.
constexpr FallbackFace kFallbackFaces[] = {
    {62132, "Liberation Serif"}, {62133, "Liberation Sans"}, {62134, "Liberation Serif"}, {62135, "Liberation Sans"}};
}  // namespace

void GetDefaultFont(LOGFONTA* lf, DEFAULT_FONT* entry) {
    if (!lf || !entry) return;
    *lf = LOGFONTA{};
    lf->lfHeight = static_cast<SHORT>(entry->lHeight & 0xFFFF);
    lf->lfWeight = entry->bBold ? FW_BOLD : FW_LIGHT;
    lf->lfItalic = static_cast<BYTE>(entry->bItalic & 0xFF);
    lf->lfUnderline = static_cast<BYTE>(entry->bUnderline & 0xFF);
    lf->lfCharSet = DEFAULT_CHARSET;
    lf->lfOutPrecision = OUT_CHARACTER_PRECIS;
    lf->lfPitchAndFamily = FF_ROMAN | DEFAULT_PITCH;
    if (AfxLoadString(entry->nFaceStringID, lf->lfFaceName, LF_FACESIZE) > 0) return;
    // A host without these strings still gets readable text: the engine's own choice.
    for (const auto& [id, face] : kFallbackFaces) {
        if (id == entry->nFaceStringID) {
            std::strncpy(lf->lfFaceName, face, LF_FACESIZE - 1);
            break;
        }
    }
}

// ---- statics -------------------------------------------------------------------------------
WORD CQNCtrlTool::m_wEditCtrlGroupID = 2;
WORD CQNCtrlTool::m_wEditPushButtonID = 4;
WORD CQNCtrlTool::m_wTuplet = 515;
SHORT CQNCtrlTool::m_nAutoSaveTime = 15;
SHORT CQNCtrlTool::m_nWorkFileList = 4;
LONG CQNCtrlTool::m_fIsSplit = 1;
BYTE CQNCtrlTool::m_bSplitKey = 60;
LONG CQNCtrlTool::m_fIsRecordNote = 1;
LONG CQNCtrlTool::m_fIsRecodePichBand = 1;
LONG CQNCtrlTool::m_fIsRecordProgram = 1;
LONG CQNCtrlTool::m_fIsRecordChannelPress = 1;
LONG CQNCtrlTool::m_fIsRecordControl = 1;
LONG CQNCtrlTool::m_fIsRecordModulation = 1;
LONG CQNCtrlTool::m_fIsRecordThirdIgnore = 1;
SHORT CQNCtrlTool::m_nChannelToStaff = 1;
SHORT CQNCtrlTool::m_nRecordNoteKind = 5;
LONG CQNCtrlTool::m_fIsAutoBeam = 1;
LONG CQNCtrlTool::m_fIsAutoPos = 1;
LONG CQNCtrlTool::m_fIsAutoLenCheck = 1;
LONG CQNCtrlTool::m_fGuitarVisible = 1;
LONG CQNCtrlTool::m_fPageLineVisible = 1;
LONG CQNCtrlTool::m_fIsPlayFollowing = 1;
LONG CQNCtrlTool::m_fIsThru = 1;
LONG CQNCtrlTool::m_fIsEditSound = 1;
LONG CQNCtrlTool::m_bShowRhythm = 1;
LONG CQNCtrlTool::m_bShowMidiEvent = 1;
LONG CQNCtrlTool::m_bShowRuler = 1;
LONG CQNCtrlTool::m_fAutoPageJump = 1;
LONG CQNCtrlTool::m_fIsMidiPlayPak = 1;
WORD* CQNCtrlTool::m_wMidiPlayPakDuration = nullptr;
BYTE* CQNCtrlTool::m_bMidiPlayPakVelocity = nullptr;
BYTE* CQNCtrlTool::m_bMidiPlayPakKey = nullptr;
SHORT* CQNCtrlTool::m_nMidiPlayPakChannel = nullptr;
char CQNCtrlTool::m_szModelDir[256] = {};
char CQNCtrlTool::m_szInstrIniDir[256] = {};
char CQNCtrlTool::m_szTempDir[256] = {};
char CQNCtrlTool::m_szWorkDir[256] = {};
char CQNCtrlTool::m_szBackExt[8] = {};
SMidiKeyboardKeysInfo CQNCtrlTool::m_KeyInfos[88] = {};
LONG CQNCtrlTool::m_fPlaying = 0;
LONG CQNCtrlTool::m_fRecording = 0;
DWORD CQNCtrlTool::m_dwEditStatus = 0;
WORD CQNCtrlTool::m_wEditButtonStatus = 0;
LONG CQNCtrlTool::m_fAutoSave = 0;
LONG CQNCtrlTool::m_fIsMakeBackFile = 0;
LONG CQNCtrlTool::m_fAutoLoad = 0;
LONG CQNCtrlTool::m_fIsPlayPrep = 0;
LONG CQNCtrlTool::m_fControlVisible = 0;
LONG CQNCtrlTool::m_fOneSystemVisible = 0;
LONG CQNCtrlTool::m_fIsMidiPlayBack = 0;
LONG CQNCtrlTool::m_bIsMeasErrorCheck = 0;

static_assert(sizeof(DEFAULT_FONT) == 20);
static_assert(sizeof(CQNCtrlTool::m_KeyInfos) == 1760);

namespace {

constexpr COLORREF kColourTable[16] = {0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0, 0x000080, 0x0000FF,
                                       0x008080, 0x00FFFF, 0x008000, 0x00FF00, 0x808000, 0xFFFF00,
                                       0x800000, 0xFF0000, 0x800080, 0xFF00FF};
constexpr SHORT kBrace[11] = {163, 46, 11, 17, 58, 62, 23, 19, 64, 54, 32};
constexpr SHORT kTieSlur[4] = {14, -4, 10, 5};
constexpr BYTE kLevels[8] = {48, 64, 76, 84, 96, 110, 120, 127};
constexpr BYTE kSetting48[5] = {40, 20, 95, 75, 50};

// ---- the settings record ---------------------------------------------------------------
// Each field that the writer and the reader move as it is stands once in these tables,
// which both walk; the fields with a rule of their own (defaults, clamps, fields read
// as zero) follow by name.
template <typename T>
using Field = RecordField<CQNCtrlTool, T>;

// The nine fonts, in the order the face names are carried over.
constexpr Field<LOGFONTA> kFontFields[] = {
    {0, &CQNCtrlTool::m_lfFont2},   {60, &CQNCtrlTool::m_lfFont1},  {120, &CQNCtrlTool::m_lfFont4},
    {180, &CQNCtrlTool::m_lfFont5}, {240, &CQNCtrlTool::m_lfFont6}, {300, &CQNCtrlTool::m_lfFont7},
    {360, &CQNCtrlTool::m_lfFont8}, {420, &CQNCtrlTool::m_lfFont9}, {1032, &CQNCtrlTool::m_lfFont3},
};
constexpr Field<DWORD> kDwordFields[] = {
    {516, &CQNCtrlTool::m_crPaper},         {776, &CQNCtrlTool::m_crOssia},       {780, &CQNCtrlTool::m_crColor2},
    {784, &CQNCtrlTool::m_crColor3},        {788, &CQNCtrlTool::m_crColor5},      {792, &CQNCtrlTool::m_crColor6},
    {796, &CQNCtrlTool::m_crColor7},        {800, &CQNCtrlTool::m_crColor8},      {804, &CQNCtrlTool::m_crColor9},
    {808, &CQNCtrlTool::m_crColor10},       {812, &CQNCtrlTool::m_crTieSlur},     {968, &CQNCtrlTool::m_crColor1},
    {1092, &CQNCtrlTool::m_crColor4},       {1108, &CQNCtrlTool::m_dwMeasNumStyle},
    {1112, &CQNCtrlTool::m_dwMeasNumPlace},
};
constexpr Field<LONG> kLongFields[] = {
    {976, &CQNCtrlTool::m_lSetting18},  {980, &CQNCtrlTool::m_bShowStaffName}, {984, &CQNCtrlTool::m_bStaffNameFirstPage},
    {988, &CQNCtrlTool::m_lSetting19},  {1004, &CQNCtrlTool::m_lSetting24},    {1008, &CQNCtrlTool::m_lSetting25},
    {1012, &CQNCtrlTool::m_lSetting26}, {1020, &CQNCtrlTool::m_lDpiX},         {1024, &CQNCtrlTool::m_lDpiY},
};
// Values kept in 16 bits (and read back sign-extended).
constexpr Field<LONG> kLongIn16Fields[] = {{1116, &CQNCtrlTool::m_lMeasNumOffset}, {1118, &CQNCtrlTool::m_lMeasNumStep}};
constexpr Field<SHORT> kShortFields[] = {
    {910, &CQNCtrlTool::m_wClefGap},    {912, &CQNCtrlTool::m_wKeyGap},     {914, &CQNCtrlTool::m_wKeyGap2},
    {916, &CQNCtrlTool::m_wSetting9},   {918, &CQNCtrlTool::m_wSetting10},  {920, &CQNCtrlTool::m_wAcciColumn},
    {922, &CQNCtrlTool::m_wSetting13},  {924, &CQNCtrlTool::m_wSetting12},  {926, &CQNCtrlTool::m_wSetting14},
    {928, &CQNCtrlTool::m_wSetting15},  {930, &CQNCtrlTool::m_wSetting17},  {960, &CQNCtrlTool::m_wSetting32},
    {962, &CQNCtrlTool::m_wSetting33},  {964, &CQNCtrlTool::m_wSetting34},  {972, &CQNCtrlTool::m_wSetting16},
    {992, &CQNCtrlTool::m_wSetting20},  {1002, &CQNCtrlTool::m_wSetting23}, {1016, &CQNCtrlTool::m_wSetting27},
    {1028, &CQNCtrlTool::m_wSetting11}, {1100, &CQNCtrlTool::m_wSetting41},
};
constexpr Field<WORD> kWordFields[] = {{932, &CQNCtrlTool::m_wVoiceMask}};
constexpr Field<BYTE> kByteFields[] = {
    {1096, &CQNCtrlTool::m_bySetting38}, {1099, &CQNCtrlTool::m_bySetting40}, {1121, &CQNCtrlTool::m_bySetting45},
    {1131, &CQNCtrlTool::m_bySetting47}, {1132, &CQNCtrlTool::m_bySetting49}, {1138, &CQNCtrlTool::m_bySetting50},
};

// Arrays, each element the size of its type.
constexpr int kVoiceColoursAt = 480;   // m_crVoice
constexpr int kTableAt = 520;          // m_lTable
constexpr int kColourTableAt = 816;    // m_crTable
constexpr int kBraceAt = 880;          // m_wBrace
constexpr int kTieSlurAt = 902;        // m_wTieSlur, clamped when read
constexpr int kNoteDirectionAt = 994;  // m_byNoteDirection
constexpr int kLevelsAt = 1122;        // m_byLevel, 0 reads as the default level
constexpr int kSetting48At = 1133;     // m_bySetting48, 0 reads as 40
// Structures.
constexpr int kPaperSizeAt = 936;      // cx, cy
constexpr int kMarginAt = 944;         // left, top, right, bottom
// Bytes with a rule of their own.
constexpr int kSetting39At = 1097;     // written, read as 0
constexpr int kMarkNewNotesAt = 1098;  // written, read as 0
constexpr int kSetting43At = 1102;     // written, read as 0
constexpr int kSetting44At = 1103;     // 0 is written as 1 and read as 100
constexpr int kShowMeasNumAt = 1104;   // the low byte
constexpr int kShowRhythmAt = 1120;    // the low byte of the program-wide switch
constexpr int kSetting46At = 1130;     // 0 reads as 40
// 1139..1142 stay zero; 1143 is reserved.

// The values the bytes read as zero stand for.
constexpr BYTE kSetting44ReadDefault = 100;
constexpr BYTE kSetting44WrittenForZero = 1;
constexpr BYTE kSetting46Default = 40;
constexpr BYTE kSetting48Default = 40;

void Put16(BYTE* rec, int at, SHORT v) { PutLE16(rec + at, static_cast<WORD>(v)); }
SHORT Get16(const BYTE* rec, int at) { return static_cast<SHORT>(GetLE16(rec + at)); }

SHORT Clamp16(SHORT v, SHORT lo, SHORT hi) { return std::clamp(v, lo, hi); }

// The folder of the running program with its trailing separator, or empty.
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0) return std::string();
    std::string s(path);
    const size_t cut = s.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
}

void SetFolder(char (&dst)[256], const std::string& folder, const char* leaf) {
    const std::string full = folder + leaf;
    const size_t n = std::min(full.size(), sizeof dst - 1);
    std::memcpy(dst, full.data(), n);
    dst[n] = '\0';
}

}  // namespace

CQNCtrlTool::CQNCtrlTool() {
    std::copy(std::begin(kColourTable), std::end(kColourTable), m_crTable);
    m_crVoice[0] = 0x808080;
    std::fill(m_crVoice + 1, m_crVoice + 9, 0);
    std::copy(std::begin(kBrace), std::end(kBrace), m_wBrace);
    std::copy(std::begin(kTieSlur), std::end(kTieSlur), m_wTieSlur);
    for (int i = 0; i < 8; ++i) m_byNoteDirection[i] = static_cast<BYTE>(i % 3);
    std::copy(std::begin(kLevels), std::end(kLevels), m_byLevel);
    std::copy(std::begin(kSetting48), std::end(kSetting48), m_bySetting48);

    GetDefaultFont(&m_lfFont1, &pDefaultFonts[0]);
    GetDefaultFont(&m_lfFont2, &pDefaultFonts[1]);
    GetDefaultFont(&m_lfFont3, &pDefaultFonts[7]);
    GetDefaultFont(&m_lfFont4, &pDefaultFonts[2]);
    GetDefaultFont(&m_lfFont5, &pDefaultFonts[3]);
    GetDefaultFont(&m_lfFont6, &pDefaultFonts[4]);
    GetDefaultFont(&m_lfFont7, &pDefaultFonts[6]);
    GetDefaultFont(&m_lfFont8, &pDefaultFonts[5]);
    GetDefaultFont(&m_lfFont9, &pDefaultFonts[3]);

    m_bIsMeasErrorCheck = 0;
    const std::string folder = ProgramFolder();
    SetFolder(m_szWorkDir, folder, "Scores");
    SetFolder(m_szTempDir, folder, "Temp");
}

CQNCtrlTool::~CQNCtrlTool() = default;

void CQNCtrlTool::BuildRecord(BYTE* rec) const {
    std::memset(rec, 0, kRecordSize);
    PutRecordFields(rec, *this, kFontFields);
    PutRecordFields(rec, *this, kDwordFields);
    PutRecordFields(rec, *this, kLongFields);
    PutRecordFields(rec, *this, kShortFields);
    PutRecordFields(rec, *this, kWordFields);
    PutRecordFields(rec, *this, kByteFields);
    for (const auto& f : kLongIn16Fields) Put16(rec, f.at, static_cast<SHORT>(this->*f.member & 0xFFFF));

    PutRecordValue(rec + kVoiceColoursAt, m_crVoice);
    PutRecordValue(rec + kTableAt, m_lTable);
    PutRecordValue(rec + kColourTableAt, m_crTable);
    PutRecordValue(rec + kBraceAt, m_wBrace);
    PutRecordValue(rec + kTieSlurAt, m_wTieSlur);
    PutRecordValue(rec + kNoteDirectionAt, m_byNoteDirection);
    PutRecordValue(rec + kLevelsAt, m_byLevel);
    PutRecordValue(rec + kSetting48At, m_bySetting48);
    PutRecordValue(rec + kPaperSizeAt, m_sizePaper.cx);
    PutRecordValue(rec + kPaperSizeAt + 4, m_sizePaper.cy);
    PutRectRecord(rec + kMarginAt, m_rcMargin);

    rec[kSetting39At] = m_bySetting39;
    rec[kMarkNewNotesAt] = m_byMarkNewNotes;
    rec[kSetting43At] = m_bySetting43;
    rec[kSetting44At] = m_bySetting44 ? m_bySetting44 : kSetting44WrittenForZero;
    rec[kShowMeasNumAt] = static_cast<BYTE>(m_bShowMeasNum & 0xFF);
    rec[kShowRhythmAt] = static_cast<BYTE>(m_bShowRhythm & 0xFF);
    rec[kSetting46At] = m_bySetting46;
}

void CQNCtrlTool::TakeRecord(const BYTE* rec) {
    GetRecordFields(rec, *this, kFontFields);
    GetRecordFields(rec, *this, kDwordFields);
    GetRecordFields(rec, *this, kLongFields);
    GetRecordFields(rec, *this, kShortFields);
    GetRecordFields(rec, *this, kWordFields);
    GetRecordFields(rec, *this, kByteFields);
    for (const auto& f : kLongIn16Fields) this->*f.member = Get16(rec, f.at);

    GetRecordValue(rec + kVoiceColoursAt, m_crVoice);
    GetRecordValue(rec + kTableAt, m_lTable);
    GetRecordValue(rec + kColourTableAt, m_crTable);
    GetRecordValue(rec + kBraceAt, m_wBrace);
    m_wTieSlur[0] = Clamp16(Get16(rec, kTieSlurAt), -99, 99);
    m_wTieSlur[1] = Clamp16(Get16(rec, kTieSlurAt + 2), -99, 99);
    m_wTieSlur[2] = Clamp16(Get16(rec, kTieSlurAt + 4), 1, 48);
    m_wTieSlur[3] = Clamp16(Get16(rec, kTieSlurAt + 6), 0, 16);
    GetRecordValue(rec + kNoteDirectionAt, m_byNoteDirection);
    for (int i = 0; i < 8; ++i) m_byLevel[i] = rec[kLevelsAt + i] ? rec[kLevelsAt + i] : kLevels[i];
    for (int i = 0; i < 5; ++i) m_bySetting48[i] = rec[kSetting48At + i] ? rec[kSetting48At + i] : kSetting48Default;
    GetRecordValue(rec + kPaperSizeAt, m_sizePaper.cx);
    GetRecordValue(rec + kPaperSizeAt + 4, m_sizePaper.cy);
    m_rcMargin = GetRectRecord(rec + kMarginAt);

    m_bySetting39 = 0;
    m_byMarkNewNotes = 0;
    m_bySetting43 = 0;
    m_bySetting44 = rec[kSetting44At] ? rec[kSetting44At] : kSetting44ReadDefault;
    m_bShowMeasNum = rec[kShowMeasNumAt];
    m_bShowRhythm = rec[kShowRhythmAt];
    m_bySetting46 = rec[kSetting46At] ? rec[kSetting46At] : kSetting46Default;
}

int CQNCtrlTool::Write(CFile* pFile) {
    if (!pFile) return 0;
    BYTE out[2 + kRecordSize];
    PutLE16(out, static_cast<WORD>(kRecordSize));
    BYTE* rec = out + 2;
    BuildRecord(rec);
    if (m_bRecordRead && !m_bWriteCurrentFaces) {
        for (const auto& f : kFontFields)
            std::memcpy(rec + f.at + kLogFontFaceOffset, m_byLastRecord + f.at + kLogFontFaceOffset, LF_FACESIZE);
    }
    const BOOL hadError = pFile->HasError();
    pFile->Write(out, sizeof out);
    if (!hadError && pFile->HasError()) return 0;
    return static_cast<int>(sizeof out);
}

int CQNCtrlTool::Read(CFile* pFile) {
    if (!pFile) return 0;
    BYTE lengthWord[2];
    if (pFile->Read(lengthWord, 2) < 2) return 0;
    const SHORT n = static_cast<SHORT>(GetLE16(lengthWord));
    if (n <= 0) return 0;

    // The whole record is consumed, whatever its length; only the first 1,144 bytes count.
    std::vector<BYTE> stored(static_cast<size_t>(n));
    if (pFile->Read(stored.data(), static_cast<UINT>(n)) < static_cast<UINT>(n)) return 0;
    BYTE rec[kRecordSize] = {};
    std::memcpy(rec, stored.data(), std::min<size_t>(stored.size(), kRecordSize));

    std::memcpy(m_byLastRecord, rec, kRecordSize);
    m_bRecordRead = 1;
    TakeRecord(rec);
    m_fAutoSave = 0;
    m_fIsMakeBackFile = 0;
    m_fAutoLoad = 0;
    return kRecordSize;
}

int CQNCtrlTool::GetNoteDirection(short nVoice) const {
    if (nVoice < 1 || nVoice > 8) nVoice = 1;
    return m_byNoteDirection[nVoice - 1] & 0x0F;
}

void CQNCtrlTool::SetMarginLimit(short nLeft, short nTop, short nRight, short nBottom) {
    m_lMarginLimit[0] = nLeft;
    m_lMarginLimit[1] = nTop;
    m_lMarginLimit[2] = nRight;
    m_lMarginLimit[3] = nBottom;
}

void CQNCtrlTool::SetMargin(short nLeft, short nTop, short nRight, short nBottom) {
    m_rcMargin.left = std::max<LONG>(nLeft, m_lMarginLimit[0]);
    m_rcMargin.top = std::max<LONG>(nTop, m_lMarginLimit[1]);
    m_rcMargin.right = std::max<LONG>(nRight, m_lMarginLimit[2]);
    m_rcMargin.bottom = std::max<LONG>(nBottom, m_lMarginLimit[3]);
}
