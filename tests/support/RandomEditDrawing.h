// Drawing between commands as a host repaints: a page or two at a random zoom (now and
// then with x and y zoomed apart), drawn by the document's own view and then at once on
// two threads, each through a view and a raster of its own. A page comes out the same
// each time it is drawn alone, and the same on a thread as alone; a pass at the zoom
// leaves the score a pass at 100 % leaves; the command names what differs. The rasters
// are small windows of the pages, each placed over some of their music, so that a pass
// stays cheap at any zoom.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Gdi.h"
#include "model/FileInfo.h"
#include "RandomEditContext.h"
#include "render/ScoreView.h"

namespace editfuzz {

namespace drawing {

using Pixels = std::vector<COLORREF>;

constexpr int kWidth = 96;
constexpr int kHeight = 128;
constexpr int kDpi = 96;

// What a pass shows of a page: its zoom across and down, the window extent the zoom is
// given through (100 for the two-argument form), and the page point at the raster's
// top left.
struct Window {
    short page;
    short zoom, zoomY;
    short extent;
    LONG left, top;
    std::string Zoom() const {
        return std::to_string(zoom) + (zoomY != zoom ? " x " + std::to_string(zoomY) : "") + " %";
    }
};

// One page in a pass of a view on a raster of its own (kWidth x kHeight unless told):
// its pixels (none when the pass could not open). The view's zoom goes back to 100 %
// before the pass closes, as a host's next pass at its own zoom would set it anyway. A
// view that does not keep the origin it was given puts its fault into problem.
inline Pixels Draw(CScoreView& view, CQNDoc& doc, const Window& w, std::string* problem = nullptr, int width = kWidth,
                   int height = kHeight) {
    Pixels pixels;
    CQNPage* page = doc.GetPage(w.page);
    HDC hdc = page ? platform::CreateRasterDC(width, height, kDpi) : nullptr;
    if (!hdc) return pixels;
    CDC dc;
    dc.Attach(hdc);
    if (view.QNOpen(&dc, &doc, 0) == 1) {
        // As a host does after a change of the score's font size.
        view.UpdatePosY(doc.m_nFontSize);
        if (w.extent == 100 && w.zoomY == w.zoom)
            view.QNSetExpandTimes(w.zoom, w.zoom);
        else
            view.QNSetExpandTimes(w.extent, w.extent, static_cast<short>(w.zoom * w.extent / 100),
                                  static_cast<short>(w.zoomY * w.extent / 100));
        view.QNSetOrgXY(-w.left, -w.top);
        LONG x = 0, y = 0;
        view.QNGetOrgXY(x, y);
        if (problem && (x != -w.left || y != -w.top))
            *problem = "the view's origin set to (" + std::to_string(-w.left) + ", " + std::to_string(-w.top) +
                       ") reads back as (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        view.QNDrawPage(*page, CRect(0, 0, 32767, 32767), w.page);
        view.QNSetExpandTimes(100, 100);
        view.QNSetOrgXY(0, 0);
        view.QNClose();
        int readWidth = 0, readHeight = 0;
        platform::ReadPixels(hdc, readWidth, readHeight, pixels);
    }
    dc.Detach();
    ::DeleteDC(hdc);
    return pixels;
}

// A whole page at 100 %, on a raster of the paper's size: its pixels (none when the
// paper is empty or too large for a raster).
inline Pixels DrawPage(CScoreView& view, CQNDoc& doc, short page) {
    const CQNFileInfo& info = doc.m_FileInfo;
    const LONG width = info.m_nLeftMargin + info.m_lPrintWidth + info.m_nRightMargin;
    const LONG height = info.m_nTopMargin + info.m_lPrintHeight + info.m_nBottomMargin;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return {};
    return Draw(view, doc, Window{page, 100, 100, 100, 0, 0}, nullptr, width, height);
}

inline size_t Differing(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// 1 % to 3200 %, evenly over the powers between; now and then the plain 100 %.
inline short Zoom(Rng& rng) {
    if (rng.Chance(15)) return 100;
    return static_cast<short>(std::clamp(std::lround(std::pow(3200.0, rng.Int(0, 1000) / 1000.0)), 1L, 3200L));
}

// A window of the page at the zoom, centred on a point of its music (now and then on
// any point of the page).
inline Window Place(Ctx& c, short page, short zoom, short zoomY, short extent) {
    const POINT at = c.PointOnPage(page);
    return Window{page, zoom, zoomY, extent, at.x - kWidth * 50 / zoom, at.y - kHeight * 50 / zoomY};
}

}  // namespace drawing

inline void AddDrawingCommands(std::vector<Command>& v) {
    v.push_back({"draw pages at a zoom, alone and on threads", Undo::View, [](Ctx& c) {
        using namespace drawing;
        const short pages = static_cast<short>(c.doc.GetPageNum());
        if (pages < 1) return Result::Void;
        // The zoom, and now and then x and y zoomed apart through another window extent,
        // come from the step's own seed, which nothing the score decides moves: a step
        // keeps its zoom whichever steps before it stay, as shrinking a finding needs.
        Rng apart(~c.seed);
        const short zoom = Zoom(apart);
        const bool zoomedApart = apart.Chance(30);
        const short zoomY = zoomedApart ? Zoom(apart) : zoom;
        const short extent = zoomedApart ? static_cast<short>(apart.Pick(std::vector<int>{100, 50, 300})) : 100;
        std::vector<Window> windows;
        const short first = c.Page();
        windows.push_back(Place(c, first, zoom, zoomY, extent));
        if (pages > 1 && c.rng.Chance(70)) {
            const short second = static_cast<short>((first + c.rng.Int(1, pages - 1)) % pages);
            windows.push_back(Place(c, second, zoom, zoomY, extent));
        }
        const std::string at = " at " + windows[0].Zoom();
        // A pass at 100 % first, twice (the first after a command may lay the score out):
        // the score it leaves is the one a pass at any zoom leaves.
        for (int round = 0; round < 2; ++round)
            for (Window w : windows) {
                w.zoom = w.zoomY = w.extent = 100;
                Draw(c.doc.m_View, c.doc, w);
            }
        const streambytes::Bytes atFull = Canonical(c.doc);
        // Alone: the first pass at the zoom draws what the pass at 100 % left; a second
        // draws it the same, and a third too.
        for (const Window& w : windows) Draw(c.doc.m_View, c.doc, w, &c.problem);
        if (!c.problem.empty()) return Result::Void;
        if (const streambytes::Bytes zoomed = Canonical(c.doc); zoomed != atFull) {
            c.problem = "a pass" + at + " left another score than a pass at 100 %: " + Parting(atFull, zoomed);
            return Result::Void;
        }
        std::vector<Pixels> alone;
        for (const Window& w : windows) alone.push_back(Draw(c.doc.m_View, c.doc, w));
        for (size_t i = 0; i < windows.size(); ++i) {
            const Pixels again = Draw(c.doc.m_View, c.doc, windows[i]);
            if (const size_t n = Differing(again, alone[i])) {
                c.problem = "page " + std::to_string(windows[i].page) + at + " drawn alone a third time: " +
                            std::to_string(n) + " pixels differ";
                return Result::Void;
            }
        }
        // At once on two threads, a page each (the second idle with one page).
        std::vector<Pixels> threaded(windows.size());
        std::vector<std::thread> threads;
        for (size_t t = 0; t < 2; ++t)
            threads.emplace_back([&, t] {
                CScoreView view;
                if (t < windows.size()) threaded[t] = Draw(view, c.doc, windows[t]);
            });
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < windows.size(); ++i)
            if (const size_t n = Differing(threaded[i], alone[i])) {
                c.problem = "page " + std::to_string(windows[i].page) + at + " drawn on a thread beside " +
                            std::to_string(windows.size() - 1) + " other: " + std::to_string(n) +
                            " pixels differ from the page drawn alone";
                return Result::Void;
            }
        return Result::Void;
    }});
}

}  // namespace editfuzz
