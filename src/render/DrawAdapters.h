// Drawing adapters: symbol classes that add nothing to a symbol's fields and only
// draw it their own way. One is built on the stack from a symbol by assignment and
// drawn; the symbol itself stays a plain CQNMsg.
#pragma once

#include "model/QNMsg.h"

class CQNTextMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
};

class CQNLyricMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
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

class CQNStaffNameMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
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
