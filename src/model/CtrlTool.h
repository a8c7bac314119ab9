// The settings record of a document: fonts, colours, page and margin defaults, drawing
// metrics, measure-number options, per-voice stem directions and editing switches,
// with the program-wide switches, folders and tables every document shares.
//
// The host stores the record in its score file container as a 16-bit length followed
// by 1,144 bytes (Write/Read). Fields named m_xSettingN are carried, copied and stored
// for the host; the engine itself does not interpret them.
#pragma once

#include "../platform/Geometry.h"
#include "../platform/wintypes.h"

class CFile;

// One entry of the default-font table: the face is a string number of the host's
// string table. 20 bytes, fields in this order.
struct DEFAULT_FONT {
    DWORD nFaceStringID;
    LONG lHeight;  // only the low 16 bits count, sign-extended
    LONG bBold;
    LONG bItalic;
    LONG bUnderline;
};

// The eight default fonts the record's nine fonts are built from.
extern DEFAULT_FONT pDefaultFonts[8];

// Fills *lf from a default-font entry: face from the host's string table, weight 700
// when bold else 300, default character set, roman family.
void GetDefaultFont(LOGFONTA* lf, DEFAULT_FONT* entry);

// One key of the host's MIDI keyboard picture. The engine only keeps the table for the
// host; its 20 bytes are the host's business.
struct SMidiKeyboardKeysInfo {
    BYTE byData[20];
};

class CQNCtrlTool {
public:
    // Size of the stored record, without its 16-bit length word.
    static constexpr int kRecordSize = 1144;

    CQNCtrlTool();
    CQNCtrlTool(const CQNCtrlTool&) = default;
    CQNCtrlTool& operator=(const CQNCtrlTool&) = default;
    // Every field, those no record holds among them (a copy drawn for a print compares
    // the settings it was made with so).
    bool operator==(const CQNCtrlTool&) const = default;
    virtual ~CQNCtrlTool();

    // Writes the length word 1144 and the record; returns 1146, or 0 when the file
    // is missing or refused the bytes.
    [[nodiscard]] int Write(CFile* pFile);
    // Reads a record of any length (the first 1,144 bytes count, a longer record is
    // consumed whole, a shorter one reads as zero-filled); returns 1144, or 0 and
    // changes nothing when the length word is missing, not positive, or the file ends
    // before the record does.
    int Read(CFile* pFile);

    // Default stem direction of a voice (0 automatic, 1 up, 2 down); voices outside
    // 1..8 count as voice 1.
    int GetNoteDirection(short nVoice) const;

    void SetRavelinVersion(DWORD dwVersion) { m_dwVersion = dwVersion; }
    DWORD GetRavelinVersion() const { return m_dwVersion; }

    // Smallest margins SetMargin accepts (left, top, right, bottom).
    void SetMarginLimit(short nLeft, short nTop, short nRight, short nBottom);
    // Each margin becomes the larger of the value and its limit.
    void SetMargin(short nLeft, short nTop, short nRight, short nBottom);

    // ---- per-document settings, in declared order ----------------------------------------
    SHORT m_wSetting1 = 1;
    SHORT m_wSetting2 = 1;
    LONG m_lSetting3 = 1;
    LONG m_lSetting4 = 1;
    SHORT m_wCurVoice = 0;  // 0: all voices; else other voices use the other-voice colour
    LONG m_lSetting5 = 1;
    WORD m_wCtrlRectMode = 0;  // how measure handles are shown (1, 2)
    LONG m_bShowMeasNum = 0;
    DWORD m_dwMeasNumPlace = 0x00010001;  // two 16-bit placement values (low, high)
    LONG m_lMeasNumOffset = 5;            // quarter line spacings
    LONG m_lMeasNumStep = -1;             // negative: the renderer's own interval
    DWORD m_dwMeasNumStyle = 0;           // style bits 0x01, 0x02, 0x04
    COLORREF m_crTieSlur = 0;             // colour of new ties and slurs
    COLORREF m_crTable[16];
    SHORT m_wSetting6 = 1;
    SHORT m_wSetting7 = 100;
    SHORT m_wSetting8 = 0;
    COLORREF m_crVoice[9];  // [0] other-voice colour, [1..8] voice colours
    COLORREF m_crPaper = 0xFFFFFF;
    COLORREF m_crOssia = 0;
    LONG m_lTable[64] = {};
    COLORREF m_crColor1 = 0;
    COLORREF m_crColor2 = 0;
    COLORREF m_crColor3 = 0;
    COLORREF m_crColor4 = 0;
    COLORREF m_crColor5 = 0;  // staff names
    COLORREF m_crColor6 = 0;  // measure numbers
    COLORREF m_crColor7 = 0;
    COLORREF m_crColor8 = 0;
    COLORREF m_crColor9 = 0;
    COLORREF m_crColor10 = 0;  // multi-measure-rest numbers
    LOGFONTA m_lfFont1{};
    LOGFONTA m_lfFont2{};  // chord symbols
    LOGFONTA m_lfFont3{};
    LOGFONTA m_lfFont4{};  // staff names
    LOGFONTA m_lfFont5{};  // measure numbers
    LOGFONTA m_lfFont6{};  // coda texts
    LOGFONTA m_lfFont7{};  // tempo numbers
    LOGFONTA m_lfFont8{};
    LOGFONTA m_lfFont9{};  // multi-measure-rest numbers
    SHORT m_wBrace[11];    // [0] divides the other ten
    SHORT m_wTieSlur[4];   // three curve values, then the line width
    SHORT m_wClefGap = 2;
    SHORT m_wKeyGap = 4;
    SHORT m_wKeyGap2 = 1;
    SHORT m_wSetting9 = 4;
    SHORT m_wSetting10 = 4;
    SHORT m_wAcciColumn = 2;  // quarter line spacings
    SHORT m_wSetting11 = 3;
    SHORT m_wSetting12 = 4;
    SHORT m_wSetting13 = 0;
    SHORT m_wSetting14 = 28;
    SHORT m_wSetting15 = 10;
    SHORT m_wSetting16 = 0;
    SHORT m_wSetting17 = 8;
    LONG m_lSetting18 = 0;
    LONG m_bShowStaffName = 1;
    LONG m_bStaffNameFirstPage = 1;
    LONG m_lSetting19 = 1;
    SHORT m_wSetting20 = 4;
    WORD m_wVoiceMask = 255;    // bit v-1 shows voice v
    BYTE m_byNoteDirection[8];  // low 4 bits: 0 automatic, 1 up, 2 down
    LONG m_lSetting21 = 1;
    SHORT m_wSetting23 = 0;
    LONG m_lSetting24 = 1;
    LONG m_lSetting25 = 0;
    LONG m_lSetting26 = 0;
    SHORT m_wSetting27 = 0;
    LONG m_lSetting28 = 1;
    SHORT m_wSetting29 = 0;
    SHORT m_wSetting30 = 1;
    SHORT m_wSetting31 = 1;
    char m_szSetting[64] = {};
    CSize m_sizePaper{1820, 2570};  // 0.1 mm
    RECT m_rcMargin{220, 200, 220, 250};  // 0.1 mm: left, top, right, bottom
    SHORT m_wSetting32 = 100;
    SHORT m_wSetting33 = 200;
    SHORT m_wSetting34 = 6;
    LONG m_lDpiX = 96;  // the resolution the score's pixel values refer to
    LONG m_lDpiY = 96;
    DWORD m_dwVersion = 0;
    LONG m_lSetting35 = 1;
    LONG m_lSetting36 = 0;
    LONG m_lSetting37 = 0;
    BYTE m_bySetting38 = 0;
    BYTE m_bySetting39 = 0;
    BYTE m_byMarkNewNotes = 0;  // new notes get flag 0x8000
    BYTE m_bySetting40 = 1;
    SHORT m_wSetting41 = 7;
    LONG m_lSetting42 = 0;
    BYTE m_bySetting43 = 0;
    BYTE m_bySetting44 = 100;  // stored as 1 when 0, read as 100 when 0
    BYTE m_byLastRecord[kRecordSize] = {};  // image of the last record read
    LONG m_bWriteCurrentFaces = 0;  // 0: a record read keeps its face names on write
    LONG m_bRecordRead = 0;
    BYTE m_bySetting45 = 1;
    BYTE m_byLevel[8];  // eight rising levels
    BYTE m_bySetting46 = 40;
    BYTE m_bySetting47 = 15;
    BYTE m_bySetting48[5];
    LONG m_lMarginLimit[4] = {};  // left, top, right, bottom
    BYTE m_bySetting49 = 0;
    BYTE m_bySetting50 = 1;  // consulted when a measure is read from the score stream
    LONG m_bShowRhythmDoc = 0;

    // ---- program-wide settings ------------------------------------------------------------
    static WORD m_wEditCtrlGroupID;
    static WORD m_wEditPushButtonID;
    static WORD m_wTuplet;
    static SHORT m_nAutoSaveTime;
    static SHORT m_nWorkFileList;
    static LONG m_fIsSplit;
    static BYTE m_bSplitKey;
    static LONG m_fIsRecordNote;
    static LONG m_fIsRecodePichBand;
    static LONG m_fIsRecordProgram;
    static LONG m_fIsRecordChannelPress;
    static LONG m_fIsRecordControl;
    static LONG m_fIsRecordModulation;
    static LONG m_fIsRecordThirdIgnore;
    static SHORT m_nChannelToStaff;
    static SHORT m_nRecordNoteKind;
    static LONG m_fIsAutoBeam;
    static LONG m_fIsAutoPos;
    static LONG m_fIsAutoLenCheck;
    static LONG m_fGuitarVisible;
    static LONG m_fPageLineVisible;
    static LONG m_fIsPlayFollowing;
    static LONG m_fIsThru;
    static LONG m_fIsEditSound;
    static LONG m_bShowRhythm;  // its low byte travels in the record
    static LONG m_bShowMidiEvent;
    static LONG m_bShowRuler;
    static LONG m_fAutoPageJump;
    static LONG m_fIsMidiPlayPak;
    static WORD* m_wMidiPlayPakDuration;
    static BYTE* m_bMidiPlayPakVelocity;
    static BYTE* m_bMidiPlayPakKey;
    static SHORT* m_nMidiPlayPakChannel;
    static char m_szModelDir[256];
    static char m_szInstrIniDir[256];
    static char m_szTempDir[256];  // host folder + "Temp" after a construction
    static char m_szWorkDir[256];  // host folder + "Scores" after a construction
    static char m_szBackExt[8];
    static SMidiKeyboardKeysInfo m_KeyInfos[88];
    static LONG m_fPlaying;
    static LONG m_fRecording;
    static DWORD m_dwEditStatus;
    static WORD m_wEditButtonStatus;
    static LONG m_fAutoSave;  // the three are cleared by Read
    static LONG m_fIsMakeBackFile;
    static LONG m_fAutoLoad;
    static LONG m_fIsPlayPrep;
    static LONG m_fControlVisible;
    static LONG m_fOneSystemVisible;
    static LONG m_fIsMidiPlayBack;
    static LONG m_bIsMeasErrorCheck;  // cleared by every construction

private:
    void BuildRecord(BYTE* rec) const;
    void TakeRecord(const BYTE* rec);
};
