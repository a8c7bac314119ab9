// The cursors picture. The host keeps one cursor temporary per tool and moves it with the
// mouse; here each cursor is shown once over a light staff at a point (the red cross), at
// 100 % and at 200 %. Below, on a drawn score, the host places a text box and a dynamic
// and moves a tempo mark by its body and by its corner, as a user's gestures would.
#include "CursorsDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "editing/TempCursors.h"
#include "editing/TempMarks.h"
#include "editing/TempTexts.h"
#include "model/ByteOrder.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"

namespace {

constexpr int kDpi = 96;
constexpr int kSheetWidth = 1240;  // pixels of the sheet, at either zoom
constexpr int kLabelWidth = 112;   // logical units left of the first cell
constexpr int kRowHeight = 84;     // logical units a row of cells takes
constexpr COLORREF kStaffGrey = RGB(196, 196, 196);
constexpr COLORREF kLabel = RGB(40, 60, 160);

using Make = std::function<std::unique_ptr<CTempMsg>()>;

// Where a cursor's point stands on its cell's staff: in line spacings above the bottom
// line, and across the cell (0 centre, 1 near the right edge).
struct Cell {
    Make make;
    int spacesUp;
    bool right = false;
};

struct Row {
    const char* label;
    int width;  // logical units a cell takes
    std::vector<Cell> cells;
};

template <class T>
Make Cursor(BYTE kind, short head, WORD length = 0) {
    return [kind, head, length]() {
        auto t = std::make_unique<T>();
        t->m_byKind = kind;
        t->m_nHeadType = head;
        t->m_wLengthCode = length;
        return std::unique_ptr<CTempMsg>(std::move(t));
    };
}

std::vector<Row> SheetRows() {
    std::vector<Row> rows;
    Row notes{"notes", 46, {}};
    for (WORD len = 0; len <= 8; ++len) notes.cells.push_back({Cursor<CTempNoteMsg>(128, 1, len), 2});
    notes.cells.push_back({Cursor<CTempNoteMsg>(128, 1, 0x0103), 2});
    notes.cells.push_back({Cursor<CTempNoteMsg>(128, 1, 0x0204), 2});
    rows.push_back(notes);
    Row heads{"heads, frets", 46, {}};
    for (short head : {2, 3, 4, 5}) heads.cells.push_back({Cursor<CTempNoteMsg>(128, head, 3), 2});
    for (short head : {100, 103, 109, 110, 112}) heads.cells.push_back({Cursor<CTempNoteMsg>(128, head, 3), 2});
    rows.push_back(heads);
    Row rests{"rests", 46, {}};
    for (WORD len = 0; len <= 8; ++len) rests.cells.push_back({Cursor<CTempNoteMsg>(QNMSG_REST, 1, len), 2});
    rests.cells.push_back({Cursor<CTempNoteMsg>(QNMSG_REST, 1, 0x0103), 2});
    rows.push_back(rests);
    Row accidentals{"accidentals", 46, {}};
    for (WORD mode : {5, 6})
        for (short n = 0; n < 5; ++n) accidentals.cells.push_back({Cursor<CTempAcciMsg>(130, n, mode), 2, true});
    rows.push_back(accidentals);
    Row clefs{"clefs", 56, {}};
    for (short i = 0; i <= 8; ++i) clefs.cells.push_back({Cursor<CTempMsgAlongMeas>(131, i), 0});
    rows.push_back(clefs);
    Row keys{"keys", 150, {}};
    for (short i = 0; i <= 14; ++i) keys.cells.push_back({Cursor<CTempMsgAlongMeas>(139, i), 0});
    rows.push_back(keys);
    Row times{"time", 46, {}};
    const int signatures[][3] = {{2, 2, 0x80}, {4, 4, 0x80}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0},
                                 {5, 4, 0},    {6, 8, 0},    {9, 8, 0}, {12, 8, 0}, {3, 2, 0}};
    // Numbers stand on the bottom line; the symbol form a spacing above its point.
    for (const auto& s : signatures)
        times.cells.push_back({Cursor<CTempMsgAlongMeas>(138, static_cast<short>((s[0] << 8) | s[1] | s[2])), s[2] ? 1 : 0});
    rows.push_back(times);
    Row bars{"bars, repeats", 46, {}};
    for (short i = 0; i <= 8; ++i) bars.cells.push_back({Cursor<CTempMsgAlongMeas>(132, i), 0});
    rows.push_back(bars);
    Row marks{"marks", 40, {}};
    for (short i = 0; i <= 50; ++i) marks.cells.push_back({Cursor<CTempMsgBelongNoteMeas>(133, i), 2});
    rows.push_back(marks);
    Row signs{"signs, dynamics", 46, {}};
    for (short i : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14}) signs.cells.push_back({Cursor<CTempMsgBelongNoteMeas>(134, i), 2});
    for (short i = 0; i <= 14; ++i) signs.cells.push_back({Cursor<CTempMsgBelongNoteMeas>(135, i), 2});
    rows.push_back(signs);
    Row others{"pedal, fingers", 40, {}};
    for (short i : {0, 1}) others.cells.push_back({Cursor<CTempMsgBelongNoteMeas>(136, i), 2});
    for (short i = 0; i <= 15; ++i) others.cells.push_back({Cursor<CTempMsgBelongNoteMeas>(137, i), 2});
    rows.push_back(others);
    return rows;
}

// Cells of a row on one line of the sheet at a zoom.
int PerLine(const Row& row, int zoom) { return std::max(1, (kSheetWidth * 100 / zoom - kLabelWidth) / row.width); }

// Logical height of the sheet at a zoom.
int SheetHeight(const std::vector<Row>& rows, int zoom) {
    int lines = 0;
    for (const Row& row : rows) lines += (static_cast<int>(row.cells.size()) + PerLine(row, zoom) - 1) / PerLine(row, zoom);
    return lines * kRowHeight + 20;
}

void Label(CDC& dc, int x, int y, const char* text, int height = -13) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    const COLORREF oldColour = dc.SetTextColor(kLabel);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, text, static_cast<int>(std::strlen(text)));
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColour);
    if (old) dc.SelectObject(old);
}

// The sheet at a zoom, its top at pixel row y0 of the raster: the staff, then the cursor
// shown by its first mouse move at the point, then the point's cross.
void DrawSheet(HDC raster, CQNDoc& doc, const std::vector<Row>& rows, int zoom, int y0) {
    CDC dc;
    dc.Attach(raster);
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(zoom, zoom);
    dc.SetViewportOrg(0, y0);
    const int ls = doc.m_nLineSpace;
    char title[32];
    std::snprintf(title, sizeof title, "zoom %d %%", zoom);
    Label(dc, 8, 14, title, -12);
    int line = 0;
    for (const Row& row : rows) {
        const int n = PerLine(row, zoom);
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const int col = static_cast<int>(i) % n;
            if (col == 0 && i > 0) ++line;
            const int bottom = 20 + line * kRowHeight + kRowHeight - 22;
            if (col == 0) {
                if (i == 0) Label(dc, 8, bottom - 2 * ls + 4, row.label);
                const int x1 = kLabelWidth + std::min<int>(n, static_cast<int>(row.cells.size() - i)) * row.width;
                for (int k = 0; k < 5; ++k) dc.FillSolidRect(kLabelWidth, bottom - k * ls, x1 - kLabelWidth, 1, kStaffGrey);
            }
            const Cell& cell = row.cells[i];
            const int left = kLabelWidth + col * row.width;
            const CPoint p(cell.right ? left + row.width - 6 : left + row.width / 2, bottom - cell.spacesUp * ls);
            auto cursor = cell.make();
            cursor->OnMouseMove(p, &dc, &doc, static_cast<short>(zoom));
            dc.FillSolidRect(p.x - 3, p.y, 7, 1, RGB(220, 0, 0));
            dc.FillSolidRect(p.x, p.y - 3, 1, 7, RGB(220, 0, 0));
        }
        ++line;
    }
    dc.RestoreDC(saved);
    dc.Detach();
}

// A tempo mark of the newer layout: "Andante", then a quarter note = 76.
void TempoMark(CQNDoc& doc, CQNMsg& m) {
    m.m_byKind = QNMSG_METRONOME;
    std::vector<BYTE> head(10, 0);
    const short font = doc.m_FontDatas.GetFontNumber("DejaVu Serif");
    PutLE16(head.data(), static_cast<WORD>(font));
    PutLE16(head.data() + 2, 12);
    PutLE16(head.data() + 5, static_cast<WORD>(font));
    PutLE16(head.data() + 7, 13);
    head[9] = 0x01;  // bold text
    const char* text = "Andante";
    head.insert(head.end(), text, text + std::strlen(text));
    doc.SetTempoSign(&m, 2, 76, 76, head.data(), static_cast<int>(head.size()), 2 | 8);
}

// The host's mouse on a temporary: press, steps, release, in view points.
void Play(CTempMsg& temp, CQNDoc& doc, CDC* pDC, const std::vector<CPoint>& pts, CQNMsg* pEdited = nullptr,
          int nPart = 0) {
    temp.BeginDrag(pts.front(), &doc, 100, pEdited, nPart);
    for (size_t i = 1; i < pts.size(); ++i) temp.Drag(pDC, pts[i]);
    temp.EndDrag(pts.back());
}

int Count(CQNDoc& doc, BYTE kind) {
    int n = 0;
    for (int p = 0; p < doc.GetPageNum(); ++p) {
        CQNPage* page = doc.GetPage(static_cast<short>(p));
        for (short i = 0; i < page->GetMsgNum(); ++i) n += page->GetMsg(i)->m_byKind == kind;
    }
    for (short s = 0; s < 2; ++s)
        for (LONG m = 0; m < doc.GetStaff(s, 0)->GetMeasNum(); ++m)
            ForEachMsg(doc.GetStaff(s, 0)->GetMeas(m), [&n, kind](CQNMsg* p) { n += p->m_byKind == kind; });
    return n;
}

// The gestures on a score's first line; the line's picture before the release of the
// text box (its preview showing) and after all of them, copied into the raster at y0.
// The height used, 0 when nothing was drawn.
int PlaceByGesture(HDC out, int y0) {
    auto doc = NewTwoStaffScore(8, "cursors");
    if (!doc || !RepaintFirstPage(*doc, "cursors")) return 0;
    CQNPage* page = doc->GetPage(0);
    CQNBlock& line = *page->GetBlock(0);
    const LONG ls = doc->m_nLineSpace;
    const LONG ox = page->m_rcPage.left + line.m_rcBlock.left, oy = page->m_rcPage.top + line.m_rcBlock.top;
    auto bar = [&](int col) { return ox + line.MeasX(col); };
    const LONG bottom = oy + line.StaffY(0), top = bottom - 4 * ls;
    const CRect area(bar(0) - 10, top - 9 * ls, bar(4) + 10, oy + line.StaffY(1) + 3 * ls);

    // The tempo mark enters the first measure through the document, as the tempo dialog
    // leaves it, above the staff.
    CQNMsg tempo;
    TempoMark(*doc, tempo);
    tempo.m_nX = 0;
    tempo.m_nY = static_cast<short>(-6 * ls);
    CQNMsg* mark = doc->AddMsg(doc->GetStaff(0, 0)->GetMeas(0), &tempo, 1, 0);
    if (!mark || !RepaintFirstPage(*doc, "cursors")) return 0;

    HDC raster = DrawFirstPageRaster(*doc, *page, 100, "cursors");
    if (!raster) return 0;
    CDC dc;
    dc.Attach(raster);
    // A text box shown under the mouse over the last measure, dragged up above it; the
    // picture is taken with its last preview on the view.
    CTempTextMsg text;
    text.Initialize("dolce espressivo", doc->m_FontDatas.GetFontNumber("DejaVu Serif"), 11, 2);
    const CPoint textAt(bar(3) - 14, top - 3 * ls);
    const CPoint textFrom(textAt.x + 4, textAt.y + 6 * ls);
    text.m_nCx = 110;
    text.m_nCy = 16;
    // The new box starts at the press, page-relative: the host fills it before the press.
    text.m_byParentType = QNOBJ_PAGE;
    text.m_nX = static_cast<short>(textFrom.x - 4 - page->m_rcPage.left);
    text.m_nY = static_cast<short>(textFrom.y - page->m_rcPage.top);
    text.BeginDrag(textFrom, doc.get(), 100, nullptr, 0);
    text.Drag(&dc, CPoint(textFrom.x, textFrom.y - 3 * ls));
    text.Drag(&dc, CPoint(textAt.x + 4, textAt.y));
    dc.Detach();
    ::BitBlt(out, 0, y0, area.Width(), area.Height(), raster, area.left, area.top, SRCCOPY);
    CDC o;
    o.Attach(out);
    Label(o, area.Width() + 16, y0 + area.Height() / 2, "a text box dragged into place: its preview before the release");
    text.EndDrag(CPoint(textAt.x + 4, textAt.y));
    ::DeleteDC(raster);
    int used = area.Height() + 12;

    // A dynamic (mf) under the first measure's staff, dropped where the mouse lets go.
    CTempDynamicMsg dyn;
    dyn.m_wLengthCode = 5;
    dyn.m_byParentType = QNOBJ_PAGE;
    dyn.m_nX = static_cast<short>(bar(0) + 60 - page->m_rcPage.left);
    dyn.m_nY = static_cast<short>(bottom + 6 * ls - page->m_rcPage.top);
    const CPoint dynFrom(bar(0) + 62, bottom + 6 * ls);
    Play(dyn, *doc, nullptr, {dynFrom, CPoint(dynFrom.x - 10, bottom + 4 * ls), CPoint(bar(0) + 42, bottom + 3 * ls)});

    // The tempo mark grabbed by its body and moved right to the second measure; then by
    // its notes, pulled further from its text.
    for (int step = 0; step < 2; ++step) {
        RepaintFirstPage(*doc, "cursors");
        const int col = step;  // the first measure, then the second where the mark went
        CQNMsg* m = nullptr;
        ForEachMsg(doc->GetStaff(0, 0)->GetMeas(col), [&m](CQNMsg* p) {
            if (p->m_byKind == QNMSG_METRONOME) m = p;
        });
        if (!m || m->m_arrCtrlPoint.GetSize() < 2) break;
        const int part = step;
        const CRect handle = m->m_arrCtrlPoint.GetAt(part)->m_rect;
        // The host's handle hit test at the handle's centre makes the mark's measure current.
        const CQNMeas* owner = static_cast<const CQNMeas*>(m->m_pParent);
        const CPoint at(line.m_rcBlock.left + line.MeasX(col) + owner->MeasXToAbsX(m->m_nX) + handle.CenterPoint().x,
                        line.m_rcBlock.top + line.StaffY(0) + m->m_nY + handle.CenterPoint().y);
        CQNMsg* grabbed = doc->GetCtrlPointedMsg(at, 0, 1, CPoint(at.x + page->m_rcPage.left, at.y + page->m_rcPage.top));
        if (grabbed != m) {
            std::printf("cursors: the tempo mark's handle %d was not found at (%ld, %ld)\n", part, static_cast<long>(at.x),
                        static_cast<long>(at.y));
            break;
        }
        const CPoint press(at.x + page->m_rcPage.left, at.y + page->m_rcPage.top);
        CTempMetronomMsg mover;
        const CPoint to = step == 0 ? CPoint(press.x + line.MeasX(1) - line.MeasX(0) - 20, press.y + ls)
                                    : CPoint(press.x + 3 * ls, press.y);
        Play(mover, *doc, nullptr, {press, CPoint((press.x + to.x) / 2, (press.y + to.y) / 2), to}, m, grabbed->m_byCurCtrlPoint);
    }
    std::printf("cursors: a text box, a dynamic and a moved tempo mark: %d text(s), %d dynamic(s), %d tempo mark(s)\n",
                Count(*doc, QNMSG_RICHTEXT), Count(*doc, QNMSG_DYNAMIC), Count(*doc, QNMSG_METRONOME));
    raster = DrawFirstPageRaster(*doc, *page, 100, "cursors");
    if (!raster) {
        o.Detach();
        return used;
    }
    ::BitBlt(out, 0, y0 + used, area.Width(), area.Height(), raster, area.left, area.top, SRCCOPY);
    Label(o, area.Width() + 16, y0 + used + area.Height() / 2,
          "after: the text, a dynamic dropped under the staff, the tempo mark moved and its notes pulled right");
    o.Detach();
    ::DeleteDC(raster);
    return used + area.Height();
}

}  // namespace

void WriteCursorsPicture(const std::string& outDir) {
    auto doc = NewTwoStaffScore(4, "cursors");
    // A screen pass binds the view: the cursors read its resolution and staff size.
    if (!doc || !RepaintFirstPage(*doc, "cursors")) return;
    const std::vector<Row> rows = SheetRows();
    const int h100 = SheetHeight(rows, 100), h200 = SheetHeight(rows, 200) * 2;
    const int height = h100 + h200 + 1200;  // the score's two strips fit below
    HDC out = platform::CreateRasterDC(kSheetWidth, height, kDpi);
    if (!out) return;
    DrawSheet(out, *doc, rows, 100, 0);
    DrawSheet(out, *doc, rows, 200, h100);
    const int used = PlaceByGesture(out, h100 + h200 + 10);
    HDC cropped = platform::CreateRasterDC(kSheetWidth, h100 + h200 + 10 + used, kDpi);
    if (cropped) {
        ::BitBlt(cropped, 0, 0, kSheetWidth, h100 + h200 + 10 + used, out, 0, 0, SRCCOPY);
        const std::string path = outDir + "/cursors.png";
        if (platform::WritePng(cropped, path))
            Wrote(path, "every note, rest, accidental, clef, key, time-signature, bar and mark cursor at 100 % and "
                        "200 %; a text box dragged into place (its preview), then the line with the text, a dynamic "
                        "and a tempo mark moved by its body and its notes");
        ::DeleteDC(cropped);
    }
    ::DeleteDC(out);
}
