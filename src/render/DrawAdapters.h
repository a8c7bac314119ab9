// Drawing adapters: symbol classes that add nothing to a symbol's fields and only
// draw it their own way. One is built on the stack from a symbol by assignment and
// drawn; the symbol itself stays a plain CQNMsg.
#pragma once

#include "../model/QNMsg.h"

// A rich-text block (kinds 4 and 6): the tagged text of the head block laid out in
// the rectangle, framed when the head type's low byte says so (inside the rectangle,
// or outside it for high byte 1), with the page, time and date macros. Returns
// the size taken from the rectangle's top-left; a hidden block (m_nValue not 0)
// draws nothing and returns (0, 0). A damaged item ends the text. The font, size,
// style and colour met last carry over to the next block. (render/RichText.cpp)
class CQNTextMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
    using CQNMsg::DrawMsg;
    virtual CSize DrawMsg(CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas* pFontDatas, short nZoom,
                          int nPageNo, int bValue);
    // The same drawing of any rich-text symbol, read where it stands (no copy is made,
    // so that passes on several threads share no allocation).
    static CSize DrawRichText(const CQNMsg& msg, CDC* pDC, CRect* pRect, CFontDatas* pFontDatas, int nPageNo);
    // Forgets the carried-over font state of the calling thread (a page drawing begins,
    // a new host session, or a test).
    static void ResetRememberedFont();

private:
    // Writes one line's items from the start point; the x where it ended.
    static short RichTextLineOut(const CQNMsg& msg, CDC* pDC, POINT ptStart, const char* pBytes, long nCount,
                                 CFontDatas* pFonts, int nPageNo);
    // Replaces the page, time and date macros.
    static void AnalizeText(CString& strText, int nPageNo);
};

// A lyric syllable: its tagLYRICSUNIT record and text (head block), centred on the
// rectangle's left and hanging from its top, in the record's font (size 0 is 13 pt)
// and colour, or the other-voice colour when the settings filter another voice than
// its note's. Offsets := the drawing point; handle 0 and the drawn box := the text's
// box (-(w >> 1), 0, w >> 1, ascent). A block shorter than the record, or a font that
// cannot be made, draws nothing: (0, 0). (render/TextSymbols.cpp)
class CQNLyricMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
    CSize DrawMsg(CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas* pFontDatas, short nValue,
                  int bValue) override;
    // The same drawing of any lyric symbol, written into it where it stands (no copy is
    // made, so that passes on several threads share no allocation); without bKeep
    // (a staff's own lyric, which every line showing the staff draws) nothing is written.
    static CSize DrawLyric(CQNMsg& msg, CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas* pFontDatas,
                           bool bKeep = true);
};

// ---- render/Metronome.cpp
// A metronome mark: version 1 (flags word 1) takes its fonts and a text from the head
// block, any other flags word is version 0 in the settings' tempo font.
class CQNMetronomMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
    // Draws at the anchor's left x and top (baseline) y with the sizes scaled by
    // nPercent; writes the handles (built first when missing) and, at the first drawing
    // of a version 1 mark with text, the text offsets. The room the mark takes.
    CSize DrawMsg(CDC* pDC, CRect* pAnchor, CQNCtrlTool* pCtrlTool, CFontDatas* pFontDatas, short nPercent,
                  int bUnused) override;

private:
    CSize DrawVersion0(CDC* pDC, CRect* pAnchor, CFontDatas* pFontDatas, short nPercent);
    CSize DrawVersion1(CDC* pDC, CRect* pAnchor, CFontDatas* pFontDatas, short nPercent);
};

// ---- render/GlyphMarks.cpp
class CQNDynamicMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
    using CQNMsg::DrawMsg;
    // The dynamic's glyph at (x, y) on any context in its current font and alignment;
    // records the point as drawn left and top. The glyph's size.
    CSize DrawMsg(CDC* pDC, short x, short y);
};

// A text (the head block) in the staff-name style: right edge at the rectangle's left,
// vertical centre at its top. With bSelectFont the settings' staff-name font, colour
// and a left/top alignment are used and put back; else the context's own. Returns the
// text's extent. (render/StaffNames.cpp)
class CQNStaffNameMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
    CSize DrawMsg(CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas* pFontDatas, short nValue,
                  int bSelectFont) override;
};

// The 16-byte header at the start of a lyric's head block; the text follows it. Read
// and written field by field (little-endian), never by copying the struct.
struct tagLYRICSUNIT {
    static constexpr int kSize = 16;
    WORD wFont;       // font number
    WORD wStyle;      // style bits
    DWORD dwPoint;    // point size, 0 meaning 13
    DWORD dwColor;
    DWORD dwLength;   // text length; only the low byte counts

    static tagLYRICSUNIT FromBytes(const BYTE* p);
    void ToBytes(BYTE* p) const;
};

// One header or footer text's record in the head block of the header or footer
// message; its text (no terminator) follows it. Read field by field (little-endian).
struct tagHEADER_FOOTER {
    static constexpr int kSize = 12;
    short nFont;       // font number in the document's font table
    BYTE byPoint;      // size in points
    BYTE byStyle;      // bold, italic, underline bits
    BYTE byAlign;      // 0 left, 1 centre, 2 right
    BYTE byMirror;     // not 0: left and right swap on even pages
    WORD wFirstPage;   // shown only on pages after this one
    WORD wNumOffset;   // added to the page number shown
    BYTE byTextLen;
    BYTE byReserved;

    static tagHEADER_FOOTER FromBytes(const BYTE* p);
    void ToBytes(BYTE* p) const;
};
