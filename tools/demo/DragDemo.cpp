// The drag report and picture: the host plays mouse gestures on drag temporaries as a
// user would (draw a hairpin, a free slur and a rectangle; draw a line, then grab it by
// its middle and move it, then copy it with Alt held) and pictures the preview frames of
// the hairpin and the score after each gesture, one strip of the first line each.
#include "DragDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "Host.h"
#include "User.h"
#include "editing/TempLines.h"
#include "editing/TempShapes.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"

namespace {

constexpr int kDpi = 96;
constexpr int kGap = 12;  // between two strips

// One strip of the picture: the part of a page raster around the first line.
struct Strip {
    std::vector<COLORREF> pixels;
    int width = 0, height = 0;
};

Strip Cut(HDC raster, const RECT& area) {
    Strip s;
    int w = 0, h = 0;
    std::vector<COLORREF> all;
    if (!platform::ReadPixels(raster, w, h, all)) return s;
    const int x0 = std::clamp<int>(area.left, 0, w), x1 = std::clamp<int>(area.right, 0, w);
    const int y0 = std::clamp<int>(area.top, 0, h), y1 = std::clamp<int>(area.bottom, 0, h);
    s.width = x1 - x0;
    s.height = y1 - y0;
    for (int y = y0; y < y1; ++y)
        s.pixels.insert(s.pixels.end(), all.begin() + y * w + x0, all.begin() + y * w + x1);
    return s;
}

// The press, the steps and the release of one gesture, in view points; a step's frame
// is cut after each drag step when frames are asked for.
void Play(CTempMsg& temp, CQNDoc& doc, CDC* pDC, const std::vector<POINT>& pts, CQNMsg* pEdited, int nPart, bool bAlt,
          const std::function<void()>& afterStep) {
    platform::DefaultHost().keyStates[VK_MENU] = static_cast<SHORT>(bAlt ? 0x8000 : 0);
    temp.BeginDrag(pts.front(), &doc, 100, pEdited, nPart);
    for (size_t i = 1; i < pts.size(); ++i) {
        temp.Drag(pDC, pts[i]);
        if (afterStep) afterStep();
    }
    temp.EndDrag(pts.back());
    platform::DefaultHost().keyStates.erase(VK_MENU);
}

int CountKind(CQNDoc& doc, BYTE kind) {
    int n = 0;
    for (short s = 0; s < 2; ++s)
        for (LONG m = 0; m < doc.GetStaff(s, 0)->GetMeasNum(); ++m)
            ForEachMsg(doc.GetStaff(s, 0)->GetMeas(m), [&n, kind](CQNMsg* p) { n += p->m_byKind == kind; });
    return n;
}

}  // namespace

void WriteDragDemo(const std::string& outDir) {
    auto doc = NewTwoStaffScore(8, "drag");
    if (!doc) return;
    doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(RGB(0, 0, 0));  // new symbols: black,
    doc->m_CtrlTool.m_wSetting1 = 1;                                // one point thick
    CQNPage* page = doc->GetPage(0);
    std::vector<Strip> strips;
    HDC raster = DrawFirstPageRaster(*doc, *page, 100, "drag");
    if (!raster) return;
    CQNBlock& line = *page->GetBlock(0);
    const LONG ls = doc->m_nLineSpace;
    // View points of the first line: x at a measure's bar line, y on the treble staff.
    const LONG ox = page->m_rcPage.left + line.m_rcBlock.left, oy = page->m_rcPage.top + line.m_rcBlock.top;
    auto bar = [&](int col) { return ox + line.MeasX(col); };
    const LONG bottom = oy + line.StaffY(0), top = bottom - 4 * ls;
    const RECT area{static_cast<LONG>(bar(0) - 10), static_cast<LONG>(top - 9 * ls), static_cast<LONG>(bar(4) + 10),
                    static_cast<LONG>(oy + line.StaffY(1) + 3 * ls)};
    auto repaint = [&]() {
        ::DeleteDC(raster);
        raster = DrawFirstPageRaster(*doc, *page, 100, "drag");
        return raster != nullptr;
    };
    CDC dc;

    // 1. A crescendo under the first two measures: its preview frames, then the score.
    std::printf("drag: gestures played on the first line of a drawn score\n");
    {
        CTempDeCreMsg hairpin;
        dc.Attach(raster);
        const LONG y = bottom + 4 * ls;
        Play(hairpin, *doc, &dc, {{bar(0) + 40, y}, {bar(0) + 90, y - ls / 2}, {bar(0) + 150, y - ls}, {bar(2) - 20, y - ls}},
             nullptr, 0, false, [&]() { strips.push_back(Cut(raster, area)); });
        dc.Detach();
        if (!repaint()) return;
        strips.push_back(Cut(raster, area));
        std::printf("  hairpin drawn under measures 1-2: %d hairpin(s) in the score\n", CountKind(*doc, QNMSG_HAIRPIN));
    }
    // 2. A free slur over measure 3 and a rectangle round the start of measure 4.
    {
        CTempPageSlurMsg slur;
        dc.Attach(raster);
        Play(slur, *doc, &dc, {{bar(2) + 30, top - 2 * ls}, {bar(3) - 30, top - 2 * ls}}, nullptr, 0, false, nullptr);
        dc.Detach();
        CTempRectMsg rect;
        dc.Attach(raster);
        Play(rect, *doc, &dc, {{bar(3) + 20, top - ls}, {bar(3) + 90, bottom + ls}}, nullptr, 0, false, nullptr);
        dc.Detach();
        if (!repaint()) return;
        strips.push_back(Cut(raster, area));
        std::printf("  free slur over measure 3, rectangle in measure 4: %d slur(s), %d rectangle(s)\n",
                    CountKind(*doc, QNMSG_FREESLUR), CountKind(*doc, QNMSG_RECTANGLE));
    }
    // 3. A line above measure 2, then grabbed by its middle and moved right and up; then
    //    copied with Alt held, to the right and down.
    {
        CTempLineMsg line1;
        dc.Attach(raster);
        const POINT a{bar(1) + 20, top - 3 * ls}, b{bar(1) + 100, top - 3 * ls};
        Play(line1, *doc, &dc, {a, b}, nullptr, 0, false, nullptr);
        dc.Detach();
        if (!repaint()) return;
        strips.push_back(Cut(raster, area));
        for (bool alt : {false, true}) {
            // The host finds the symbol under the mouse with the handle hit test, which
            // also makes its measure current, and passes the handle it found.
            POINT mid{(a.x + b.x) / 2 + (alt ? 40 : 0), a.y - (alt ? 2 * ls : 0)};
            const POINT pagePt{mid.x - page->m_rcPage.left, mid.y - page->m_rcPage.top};
            CQNMsg* grabbed = doc->GetCtrlPointedMsg(pagePt, 0, 1, mid);
            if (!grabbed || grabbed->m_byKind != QNMSG_LINE) {
                std::printf("  %s: nothing grabbed at (%ld, %ld)\n", alt ? "copy" : "move", static_cast<long>(mid.x),
                            static_cast<long>(mid.y));
                continue;
            }
            const int part = grabbed->m_byCurCtrlPoint;
            CTempLineMsg mover;
            dc.Attach(raster);
            Play(mover, *doc, &dc, {mid, {mid.x + 20, mid.y - ls}, {mid.x + 40, mid.y - 2 * ls}}, grabbed, part, alt,
                 nullptr);
            dc.Detach();
            if (!repaint()) return;
            strips.push_back(Cut(raster, area));
            std::printf("  line grabbed by handle %d and %s: %d line(s) in the score\n", part,
                        alt ? "copied with Alt" : "moved", CountKind(*doc, QNMSG_LINE));
        }
    }
    ::DeleteDC(raster);

    // The strips one under the other.
    int width = 0, height = 0;
    for (const Strip& s : strips) {
        width = std::max(width, s.width);
        height += s.height + kGap;
    }
    HDC out = width > 0 ? platform::CreateRasterDC(width, height, kDpi) : nullptr;
    if (!out) return;
    int y = 0;
    for (const Strip& s : strips) {
        for (int r = 0; r < s.height; ++r)
            for (int x = 0; x < s.width; ++x) ::SetPixelV(out, x, y + r, s.pixels[static_cast<size_t>(r * s.width + x)]);
        y += s.height;
        CDC o;
        o.Attach(out);
        o.FillSolidRect(0, y + kGap / 2 - 1, width, 2, RGB(160, 160, 160));
        o.Detach();
        y += kGap;
    }
    const std::string path = outDir + "/drag.png";
    if (platform::WritePng(out, path))
        Wrote(path, "drag gestures: hairpin preview frames, then the score after a hairpin, a slur and a rectangle, a "
                    "line, the line moved, the line copied with Alt");
    ::DeleteDC(out);
}
