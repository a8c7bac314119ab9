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


// Record offsets of the nine fonts, in the order the face names are carried over.
constexpr int kFont2At = 0, kFont1At = 60, kFont4At = 120, kFont5At = 180, kFont6At = 240, kFont7At = 300,
              kFont8At = 360, kFont9At = 420, kFont3At = 1032;
constexpr int kFontOffsets[9] = {kFont2At, kFont1At, kFont4At, kFont5At, kFont6At,
                                 kFont7At, kFont8At, kFont9At, kFont3At};



void Put16(BYTE* rec, int at, SHORT v) { PutLE16(rec + at, static_cast<WORD>(v)); }
void Put32(BYTE* rec, int at, LONG v) { PutLE32(rec + at, static_cast<DWORD>(v)); }
SHORT Get16(const BYTE* rec, int at) { return static_cast<SHORT>(GetLE16(rec + at)); }
LONG Get32(const BYTE* rec, int at) { return static_cast<LONG>(GetLE32(rec + at)); }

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
    PutLogFontRecord(rec + kFont2At, m_lfFont2);
    PutLogFontRecord(rec + kFont1At, m_lfFont1);
    PutLogFontRecord(rec + kFont4At, m_lfFont4);
    PutLogFontRecord(rec + kFont5At, m_lfFont5);
    PutLogFontRecord(rec + kFont6At, m_lfFont6);
    PutLogFontRecord(rec + kFont7At, m_lfFont7);
    PutLogFontRecord(rec + kFont8At, m_lfFont8);
    PutLogFontRecord(rec + kFont9At, m_lfFont9);
    for (int i = 0; i < 9; ++i) PutLE32(rec + 480 + 4 * i, m_crVoice[i]);
    PutLE32(rec + 516, m_crPaper);
    for (int i = 0; i < 64; ++i) Put32(rec, 520 + 4 * i, m_lTable[i]);
    PutLE32(rec + 776, m_crOssia);
    PutLE32(rec + 780, m_crColor2);
    PutLE32(rec + 784, m_crColor3);
    PutLE32(rec + 788, m_crColor5);
    PutLE32(rec + 792, m_crColor6);
    PutLE32(rec + 796, m_crColor7);
    PutLE32(rec + 800, m_crColor8);
    PutLE32(rec + 804, m_crColor9);
    PutLE32(rec + 808, m_crColor10);
    PutLE32(rec + 812, m_crTieSlur);
    for (int i = 0; i < 16; ++i) PutLE32(rec + 816 + 4 * i, m_crTable[i]);
    for (int i = 0; i < 11; ++i) Put16(rec, 880 + 2 * i, m_wBrace[i]);
    for (int i = 0; i < 4; ++i) Put16(rec, 902 + 2 * i, m_wTieSlur[i]);
    Put16(rec, 910, m_wClefGap);
    Put16(rec, 912, m_wKeyGap);
    Put16(rec, 914, m_wKeyGap2);
    Put16(rec, 916, m_wSetting9);
    Put16(rec, 918, m_wSetting10);
    Put16(rec, 920, m_wAcciColumn);
    Put16(rec, 922, m_wSetting13);
    Put16(rec, 924, m_wSetting12);
    Put16(rec, 926, m_wSetting14);
    Put16(rec, 928, m_wSetting15);
    Put16(rec, 930, m_wSetting17);
    PutLE16(rec + 932, m_wVoiceMask);
    Put32(rec, 936, m_sizePaper.cx);
    Put32(rec, 940, m_sizePaper.cy);
    Put32(rec, 944, m_rcMargin.left);
    Put32(rec, 948, m_rcMargin.top);
    Put32(rec, 952, m_rcMargin.right);
    Put32(rec, 956, m_rcMargin.bottom);
    Put16(rec, 960, m_wSetting32);
    Put16(rec, 962, m_wSetting33);
    Put16(rec, 964, m_wSetting34);
    PutLE32(rec + 968, m_crColor1);
    Put16(rec, 972, m_wSetting16);
    Put32(rec, 976, m_lSetting18);
    Put32(rec, 980, m_bShowStaffName);
    Put32(rec, 984, m_bStaffNameFirstPage);
    Put32(rec, 988, m_lSetting19);
    Put16(rec, 992, m_wSetting20);
    std::memcpy(rec + 994, m_byNoteDirection, 8);
    Put16(rec, 1002, m_wSetting23);
    Put32(rec, 1004, m_lSetting24);
    Put32(rec, 1008, m_lSetting25);
    Put32(rec, 1012, m_lSetting26);
    Put16(rec, 1016, m_wSetting27);
    Put32(rec, 1020, m_lDpiX);
    Put32(rec, 1024, m_lDpiY);
    Put16(rec, 1028, m_wSetting11);
    PutLogFontRecord(rec + kFont3At, m_lfFont3);
    PutLE32(rec + 1092, m_crColor4);
    rec[1096] = m_bySetting38;
    rec[1097] = m_bySetting39;
    rec[1098] = m_byMarkNewNotes;
    rec[1099] = m_bySetting40;
    Put16(rec, 1100, m_wSetting41);
    rec[1102] = m_bySetting43;
    rec[1103] = m_bySetting44 ? m_bySetting44 : 1;
    rec[1104] = static_cast<BYTE>(m_bShowMeasNum & 0xFF);
    PutLE32(rec + 1108, m_dwMeasNumStyle);
    PutLE32(rec + 1112, m_dwMeasNumPlace);
    Put16(rec, 1116, static_cast<SHORT>(m_lMeasNumOffset & 0xFFFF));
    Put16(rec, 1118, static_cast<SHORT>(m_lMeasNumStep & 0xFFFF));
    rec[1120] = static_cast<BYTE>(m_bShowRhythm & 0xFF);
    rec[1121] = m_bySetting45;
    std::memcpy(rec + 1122, m_byLevel, 8);
    rec[1130] = m_bySetting46;
    rec[1131] = m_bySetting47;
    rec[1132] = m_bySetting49;
    std::memcpy(rec + 1133, m_bySetting48, 5);
    rec[1138] = m_bySetting50;
    // 1139..1142 stay zero; 1143 is reserved.
}

void CQNCtrlTool::TakeRecord(const BYTE* rec) {
    GetLogFontRecord(rec + kFont2At, m_lfFont2);
    GetLogFontRecord(rec + kFont1At, m_lfFont1);
    GetLogFontRecord(rec + kFont4At, m_lfFont4);
    GetLogFontRecord(rec + kFont5At, m_lfFont5);
    GetLogFontRecord(rec + kFont6At, m_lfFont6);
    GetLogFontRecord(rec + kFont7At, m_lfFont7);
    GetLogFontRecord(rec + kFont8At, m_lfFont8);
    GetLogFontRecord(rec + kFont9At, m_lfFont9);
    for (int i = 0; i < 9; ++i) m_crVoice[i] = GetLE32(rec + 480 + 4 * i);
    m_crPaper = GetLE32(rec + 516);
    for (int i = 0; i < 64; ++i) m_lTable[i] = Get32(rec, 520 + 4 * i);
    m_crOssia = GetLE32(rec + 776);
    m_crColor2 = GetLE32(rec + 780);
    m_crColor3 = GetLE32(rec + 784);
    m_crColor5 = GetLE32(rec + 788);
    m_crColor6 = GetLE32(rec + 792);
    m_crColor7 = GetLE32(rec + 796);
    m_crColor8 = GetLE32(rec + 800);
    m_crColor9 = GetLE32(rec + 804);
    m_crColor10 = GetLE32(rec + 808);
    m_crTieSlur = GetLE32(rec + 812);
    for (int i = 0; i < 16; ++i) m_crTable[i] = GetLE32(rec + 816 + 4 * i);
    for (int i = 0; i < 11; ++i) m_wBrace[i] = Get16(rec, 880 + 2 * i);
    m_wTieSlur[0] = Clamp16(Get16(rec, 902), -99, 99);
    m_wTieSlur[1] = Clamp16(Get16(rec, 904), -99, 99);
    m_wTieSlur[2] = Clamp16(Get16(rec, 906), 1, 48);
    m_wTieSlur[3] = Clamp16(Get16(rec, 908), 0, 16);
    m_wClefGap = Get16(rec, 910);
    m_wKeyGap = Get16(rec, 912);
    m_wKeyGap2 = Get16(rec, 914);
    m_wSetting9 = Get16(rec, 916);
    m_wSetting10 = Get16(rec, 918);
    m_wAcciColumn = Get16(rec, 920);
    m_wSetting13 = Get16(rec, 922);
    m_wSetting12 = Get16(rec, 924);
    m_wSetting14 = Get16(rec, 926);
    m_wSetting15 = Get16(rec, 928);
    m_wSetting17 = Get16(rec, 930);
    m_wVoiceMask = GetLE16(rec + 932);
    m_sizePaper.cx = Get32(rec, 936);
    m_sizePaper.cy = Get32(rec, 940);
    m_rcMargin.left = Get32(rec, 944);
    m_rcMargin.top = Get32(rec, 948);
    m_rcMargin.right = Get32(rec, 952);
    m_rcMargin.bottom = Get32(rec, 956);
    m_wSetting32 = Get16(rec, 960);
    m_wSetting33 = Get16(rec, 962);
    m_wSetting34 = Get16(rec, 964);
    m_crColor1 = GetLE32(rec + 968);
    m_wSetting16 = Get16(rec, 972);
    m_lSetting18 = Get32(rec, 976);
    m_bShowStaffName = Get32(rec, 980);
    m_bStaffNameFirstPage = Get32(rec, 984);
    m_lSetting19 = Get32(rec, 988);
    m_wSetting20 = Get16(rec, 992);
    std::memcpy(m_byNoteDirection, rec + 994, 8);
    m_wSetting23 = Get16(rec, 1002);
    m_lSetting24 = Get32(rec, 1004);
    m_lSetting25 = Get32(rec, 1008);
    m_lSetting26 = Get32(rec, 1012);
    m_wSetting27 = Get16(rec, 1016);
    m_lDpiX = Get32(rec, 1020);
    m_lDpiY = Get32(rec, 1024);
    m_wSetting11 = Get16(rec, 1028);
    GetLogFontRecord(rec + kFont3At, m_lfFont3);
    m_crColor4 = GetLE32(rec + 1092);
    m_bySetting38 = rec[1096];
    m_bySetting39 = 0;
    m_byMarkNewNotes = 0;
    m_bySetting40 = rec[1099];
    m_wSetting41 = Get16(rec, 1100);
    m_bySetting43 = 0;
    m_bySetting44 = rec[1103] ? rec[1103] : 100;
    m_bShowMeasNum = rec[1104];
    m_dwMeasNumStyle = GetLE32(rec + 1108);
    m_dwMeasNumPlace = GetLE32(rec + 1112);
    m_lMeasNumOffset = Get16(rec, 1116);
    m_lMeasNumStep = Get16(rec, 1118);
    m_bShowRhythm = rec[1120];
    m_bySetting45 = rec[1121];
    for (int i = 0; i < 8; ++i) m_byLevel[i] = rec[1122 + i] ? rec[1122 + i] : kLevels[i];
    m_bySetting46 = rec[1130] ? rec[1130] : 40;
    m_bySetting47 = rec[1131];
    m_bySetting49 = rec[1132];
    for (int i = 0; i < 5; ++i) m_bySetting48[i] = rec[1133 + i] ? rec[1133 + i] : 40;
    m_bySetting50 = rec[1138];
}

int CQNCtrlTool::Write(CFile* pFile) {
    if (!pFile) return 0;
    BYTE out[2 + kRecordSize];
    PutLE16(out, static_cast<WORD>(kRecordSize));
    BYTE* rec = out + 2;
    BuildRecord(rec);
    if (m_bRecordRead && !m_bWriteCurrentFaces) {
        for (const int at : kFontOffsets)
            std::memcpy(rec + at + kLogFontFaceOffset, m_byLastRecord + at + kLogFontFaceOffset, LF_FACESIZE);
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
