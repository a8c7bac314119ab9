// Entering a score through the engine's own routines, as a host's editor does: notes
// and rests by place and length (a note at the place of another of its voice joins it
// in a chord, and eighths and shorter are beamed as they come), ties and slurs with the
// settings' curve values, dynamics, lyric syllables and staff names. Shared by the
// tests, the benchmarks and the demo, so that all of them show what a host would get.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace host {

// Ticks of a quarter note: a 4/4 measure is 960 long.
constexpr int kQuarter = 240;

// The x of a time in a measure, in 1/256 of its content width.
inline short TickX(CQNMeas& meas, int tick) {
    return static_cast<short>(meas.WholeCount > 0 ? tick * 256 / meas.WholeCount : 0);
}

// A note (or rest) of a length code at a time of the measure, `step` half line spacings
// above the staff's bottom line; null when the engine refuses it.
inline CQNMsg* Enter(CQNDoc& doc, BYTE kind, short staff, LONG meas, int tick, WORD code, short step, BYTE voice = 1,
                     BYTE dots = 0, bool autoBeam = true) {
    CQNSystem* score = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    CQNMeas* m = score ? score->GetMeas(staff, meas) : nullptr;
    if (!m) return nullptr;
    CQNMsg proto;
    proto.m_byKind = kind;
    proto.m_byVoice = voice;
    proto.m_wLengthCode = code;
    proto.m_byDots = dots;
    proto.m_nX = TickX(*m, tick);
    proto.m_nY = static_cast<short>(-step * (doc.m_nLineSpace / 2));
    return doc.InsertNewNoteMsg(staff, meas, &proto, 0, autoBeam ? 1 : 0, 1, 0, nullptr, 0);
}

inline CQNMsg* Note(CQNDoc& doc, short staff, LONG meas, int tick, WORD code, short step, BYTE voice = 1,
                    BYTE dots = 0) {
    return Enter(doc, QNMSG_NOTE, staff, meas, tick, code, step, voice, dots);
}

// A rest: the engine gives it the place its value takes.
inline CQNMsg* Rest(CQNDoc& doc, short staff, LONG meas, int tick, WORD code, BYTE voice = 1, BYTE dots = 0) {
    return Enter(doc, QNMSG_REST, staff, meas, tick, code, 4, voice, dots);
}

// Ties and slurs take the curve the settings offer for a new one (rise, inset, arch).
inline bool Tie(CQNDoc& doc, CQNMsg* a, CQNMsg* b) {
    const SHORT* v = doc.m_CtrlTool.m_wTieSlur;
    return a && b && doc.BindNoteByTie(a, b, v[2], v[1], v[0], 1, 0, 0) == 1;
}
inline bool Slur(CQNDoc& doc, CQNMsg* a, CQNMsg* b) {
    const SHORT* v = doc.m_CtrlTool.m_wTieSlur;
    return a && b && doc.BindNoteBySlur(a, b, v[2], v[1], v[0], 0) == 1;
}

// A dynamic mark (1 ppp .. 8 fff, 9 sf ..) under the staff at a time of the measure.
inline CQNMsg* Dynamic(CQNDoc& doc, short staff, LONG meas, int tick, WORD index) {
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    CQNMeas* m = score ? score->GetMeas(staff, meas) : nullptr;
    if (!m) return nullptr;
    CQNMsg proto;
    proto.m_byKind = QNMSG_DYNAMIC;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = index;
    proto.m_nX = TickX(*m, tick);
    proto.m_nY = static_cast<short>(4 * doc.m_nLineSpace);
    return doc.InsertNewMsg(staff, meas, &proto);
}

// Where the lyric lines of a measure lie below its staff's bottom line: the first
// `first` line spacings down, each further verse two line spacings below the one before.
// A measure that has its lines keeps them.
inline void GiveLyricLines(CQNDoc& doc, CQNMeas& meas, int first = 3) {
    if (meas.m_pHead && meas.m_wHeadLen >= 2 * kLyricVerses) return;
    BYTE head[2 * kLyricVerses];
    for (int v = 0; v < kLyricVerses; ++v) {
        const short y = static_cast<short>((first + 2 * v) * doc.m_nLineSpace);
        head[2 * v] = static_cast<BYTE>(y & 0xFF);
        head[2 * v + 1] = static_cast<BYTE>((y >> 8) & 0xFF);
    }
    static_cast<void>(meas.SetHead(sizeof head, head));
}

// A syllable of a verse (0 the first) sung on a note, in a font of the document's font
// table (0: its first) at a size in points (0: the default), slid `slide` pixels to the
// right of its place under the note; a measure without lyric lines gets them, the first
// `firstLine` line spacings below the staff.
inline CQNMsg* Lyric(CQNDoc& doc, CQNMsg* note, short verse, const char* text, short font = 0, int firstLine = 3,
                     WORD points = 0, short slide = 0) {
    // A chord member hangs from its chord, which stands in the measure.
    CQNObject* owner = note ? note->m_pParent : nullptr;
    BYTE type = note ? note->m_byParentType : 0;
    while (owner && type == QNOBJ_MSG) {
        type = static_cast<CQNMsg*>(owner)->m_byParentType;
        owner = static_cast<CQNMsg*>(owner)->m_pParent;
    }
    if (!owner || type != QNOBJ_MEAS) return nullptr;
    auto* meas = static_cast<CQNMeas*>(owner);
    const DWORD n = static_cast<DWORD>(std::strlen(text));
    std::vector<BYTE> head(tagLYRICSUNIT::kSize);
    tagLYRICSUNIT{static_cast<WORD>(font), 0, points, 0, n}.ToBytes(head.data());
    head.insert(head.end(), text, text + n);
    auto* lyric = new CQNMsg;
    lyric->m_byKind = QNMSG_LYRIC;
    lyric->m_byVoice = note->m_byVoice;
    lyric->m_nX = slide;
    lyric->m_nY = verse;
    static_cast<void>(lyric->SetHead(static_cast<short>(head.size()), head.data()));
    if (note->AddMsg(lyric, 1, 1) < 0) {
        delete lyric;
        return nullptr;
    }
    GiveLyricLines(doc, *meas, firstLine);
    return lyric;
}

// Names the staves of the score in order and gives every page's first line their name
// points.
inline void NameStaves(CQNDoc& doc, std::initializer_list<const char*> names) {
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    short s = 0;
    for (const char* name : names) {
        if (s >= score->GetStaffNum()) break;
        static_cast<void>(score->GetStaff(s++)->SetStaffNameToMsg(name, "", "", "", 0, 0));
    }
    doc.MakeAllPageStaffName();
}

// A title of centred lines in one face, the first line bold and larger: the formatted
// text of the document's title symbol, which stands in the room above the first line.
struct TitleLine {
    const char* text;
    short points;
    BYTE style;  // bit 0 bold, bit 1 italic
};
// The formatted text of such lines: alignment -2 left, 1 centred, -1 right.
inline std::vector<BYTE> TextLines(CQNDoc& doc, const char* face, std::initializer_list<TitleLine> lines,
                                   int align = 1) {
    std::vector<BYTE> b;
    auto tag16 = [&b](BYTE tag, int v) {
        b.push_back(tag);
        b.push_back(static_cast<BYTE>(v & 0xFF));
        b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
    };
    tag16(1, align);
    tag16(2, doc.m_FontDatas.GetFontNumber(face));
    for (const TitleLine& line : lines) {
        const int n = static_cast<int>(std::strlen(line.text));
        tag16(4, line.points);
        b.push_back(3);
        b.push_back(line.style);
        tag16(6, n);
        b.insert(b.end(), line.text, line.text + n);
        b.push_back(10);  // line break
    }
    return b;
}

inline void Title(CQNDoc& doc, const char* face, std::initializer_list<TitleLine> lines) {
    const std::vector<BYTE> b = TextLines(doc, face, lines);
    doc.m_TitleMsg.m_byKind = QNMSG_TITLE;
    static_cast<void>(doc.m_TitleMsg.SetHead(static_cast<short>(b.size()), b.data()));
}

// A text box of such lines on a page, at (x, y) of the page's printable area and of a
// size, through the document's road for page-level symbols; a hidden box keeps its text
// without drawing it. Null when the page cannot take it.
inline CQNMsg* PageText(CQNDoc& doc, CQNPage& page, RECT box, const char* face,
                        std::initializer_list<TitleLine> lines, int align = 1, bool hidden = false) {
    const std::vector<BYTE> b = TextLines(doc, face, lines, align);
    CQNMsg proto;
    proto.m_byKind = QNMSG_RICHTEXT;
    proto.m_nX = static_cast<short>(box.left);
    proto.m_nY = static_cast<short>(box.top);
    proto.m_nCx = static_cast<short>(box.right - box.left);
    proto.m_nCy = static_cast<short>(box.bottom - box.top);
    proto.m_nValue = hidden ? 1 : 0;
    proto.m_byParentType = QNOBJ_PAGE;
    static_cast<void>(proto.SetHead(static_cast<short>(b.size()), b.data()));
    return doc.AddMsg(&page, &proto, 0, 0);
}

// As many lines to every page as its printable height holds: the count a host asks the
// page flow for once the measures are spread over the lines.
inline int FitLinesToPages(CQNDoc& doc) {
    const CQNPage* page = doc.GetPage(0);
    if (!page || page->GetBlockNum() < 1) return 0;
    const RECT first = page->GetBlock(0)->m_rcBlock;
    const LONG height = first.bottom - first.top;
    // Line tops follow the last staff's bottom line by the line gap.
    const LONG pitch = page->GetBlock(0)->m_arrStaffY.GetSize() > 0
                           ? static_cast<short>(page->GetBlock(0)->m_arrStaffY[page->GetBlock(0)->m_arrStaffY.GetSize() - 1]) +
                                 doc.m_FileInfo.m_nBlockGap * doc.m_nLineSpace
                           : height;
    const LONG room = doc.m_FileInfo.m_lPrintHeight - first.top - height;
    const int n = 1 + static_cast<int>(pitch > 0 ? std::max<LONG>(0, room) / pitch : 0);
    return doc.SetAllPageBlockCount(static_cast<short>(n)) ? n : 0;
}

// Draws every page once on a one-pixel screen surface, as a host's first showing of a
// score does: the first pass gives a new score the settings' line and staff spacing,
// and every measure the head and content widths of its line as drawn. With print, the
// pass is a printer's (at its dpi), which the next screen pass undoes.
inline void DrawOnce(CQNDoc& doc, int dpi = 96, int print = 0) {
    HDC hdc = platform::CreateRasterDC(1, 1, dpi);
    if (!hdc) return;
    CDC dc;
    dc.Attach(hdc);
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        if (doc.m_View.QNOpen(&dc, &doc, print) != 1) break;
        doc.m_View.QNSetOrgXY(0, 0);
        // The whole page is to be drawn (the surface clips it to its one pixel).
        doc.m_View.QNDrawPage(*doc.GetPage(p), CRect(0, 0, 32767, 32767), p);
        doc.m_View.QNClose();
    }
    dc.Detach();
    ::DeleteDC(hdc);
}

// Lays a score out as a host does once its notes are in: shown once (which spaces its
// lines and staves, and so decides how many lines a page holds), then the notes spaced
// and the measures flowed over the lines by what they need (with reflow), as many lines
// to a page as it holds, and the staff names on each page's first line.
inline void LayOut(CQNDoc& doc, bool reflow = true) {
    DrawOnce(doc);
    const int last = doc.GetMeasCount(0, 0) - 1;
    doc.SetNoteSpace(0, 0, last, 1, reflow ? 1 : 0, 1);
    FitLinesToPages(doc);
    doc.MakeAllPageStaffName();
}

}  // namespace host
