// Printer-like DCs writing PDF or SVG files, and the document/page calls.
//
// A PDF DC draws straight into a cairo PDF surface; each EndPage starts a new page. An
// SVG file holds one page, so each page of an SVG DC is a file of its own: the given
// path for the first, "name-2.svg" and so on after it.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "detail/DeviceContext.h"
#include "Gdi.h"

namespace platform {
namespace {

std::string SvgPagePath(const std::string& path, int page) {
    if (page <= 1) return path;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? path.substr(0, dot) : path;
    const std::string ext = hasExt ? path.substr(dot) : std::string();
    return stem + "-" + std::to_string(page) + ext;
}

cairo_surface_t* NewSvgPage(const std::string& path, int page, double widthPt, double heightPt) {
    return cairo_svg_surface_create(SvgPagePath(path, page).c_str(), widthPt, heightPt);
}

}  // namespace

bool DeviceContext::EndVectorPage() {
    if (!vector || docEnded) return false;
    DrawHeld();
    if (vectorFormat == VectorFormat::Pdf) {
        cairo_surface_show_page(vector);
    } else {
        // The next page goes to a file of its own, started now so that drawing always
        // has a surface; FinishVector removes it again if nothing is drawn on it.
        cairo_surface_finish(vector);
        cairo_surface_destroy(vector);
        vector = NewSvgPage(vectorPath, pagesDone + 2, paperWidthPt, paperHeightPt);
    }
    ++pagesDone;
    pageDirty = false;
    return true;
}

void DeviceContext::FinishVector() {
    if (!vector || docEnded) return;
    DrawHeld();
    cairo_surface_finish(vector);
    docEnded = true;
    if (vectorFormat == VectorFormat::Svg && !pageDirty && pagesDone > 0)
        std::remove(SvgPagePath(vectorPath, pagesDone + 1).c_str());
}

HDC CreateVectorDC(const std::string& path, VectorFormat format, double widthPt, double heightPt, int dpi) {
    if (path.empty() || !std::isfinite(widthPt) || !std::isfinite(heightPt) || widthPt <= 0 || heightPt <= 0 ||
        widthPt > 14400 || heightPt > 14400 || dpi <= 0 || dpi > 9600)
        return nullptr;
    cairo_surface_t* surface = nullptr;
    if (format == VectorFormat::Pdf) {
        surface = cairo_pdf_surface_create(path.c_str(), widthPt, heightPt);
    } else {
        surface = NewSvgPage(path, 1, widthPt, heightPt);
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto* dc = new DeviceContext();
    dc->dpiX = dpi;
    dc->dpiY = dpi;
    dc->Select(StockObject(BLACK_PEN));
    dc->Select(StockObject(WHITE_BRUSH));
    if (GdiObject* font = StockObject(SYSTEM_FONT)) dc->Select(font);
    dc->vector = surface;
    dc->vectorFormat = format;
    dc->vectorPath = path;
    dc->paperWidthPt = widthPt;
    dc->paperHeightPt = heightPt;
    return dc->Handle();
}

}  // namespace platform

using platform::DeviceContext;

namespace {

DeviceContext* VectorDc(HDC hdc) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc && dc->vector && !dc->docEnded ? dc : nullptr;
}

}  // namespace

int StartDocA(HDC hdc, const DOCINFOA*) { return VectorDc(hdc) ? 1 : SP_ERROR; }

int EndDoc(HDC hdc) {
    DeviceContext* dc = VectorDc(hdc);
    if (!dc) return SP_ERROR;
    dc->FinishVector();
    return 1;
}

int AbortDoc(HDC hdc) { return EndDoc(hdc); }

int StartPage(HDC hdc) { return VectorDc(hdc) ? 1 : SP_ERROR; }

int EndPage(HDC hdc) {
    DeviceContext* dc = VectorDc(hdc);
    return dc && dc->EndVectorPage() ? 1 : SP_ERROR;
}
