// The objects behind GDI handles: pens, brushes, bitmaps and fonts.
//
// A handle (HPEN, HBRUSH, HBITMAP, HFONT, HGDIOBJ) is the address of a GdiObject. Every
// live object is entered in a registry, so a handle that was never made or whose object
// is gone is recognised and refused instead of being followed.
//
// Lifetime: an object starts with one reference held by its creator; DeleteObject gives
// that reference up, and each device context holding the object selected holds another.
// So an object deleted while still selected lives on until the last DC lets it go; its
// handle is refused for new selections from the moment it was deleted. Stock objects
// are never freed and deleting one does nothing.
//
// Internal to the layer: the engine sees only handles and the wrapper classes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "wintypes.h"

namespace platform {

enum class GdiKind { Pen, Brush, Font, Bitmap };

class GdiObject {
public:
    explicit GdiObject(GdiKind kind);
    virtual ~GdiObject();
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    // What GetObject copies out: with a null buffer the size needed; otherwise the bytes
    // written, at most `size`; 0 when the buffer is too small for the record.
    virtual int Describe(int size, void* out) const = 0;

    GdiKind Kind() const { return kind_; }
    HGDIOBJ Handle() const { return reinterpret_cast<HGDIOBJ>(const_cast<GdiObject*>(this)); }

    // The live object a handle names, or null (never made, freed, or null).
    static GdiObject* FromHandle(const void* handle);

    void AddRef() {
        if (!stock_) ++refs_;
    }
    // Drops a reference; the object deletes itself at zero (stock objects never reach it).
    void Release();

    bool IsStock() const { return stock_; }
    void MarkStock() { stock_ = true; }
    // DeleteObject does nothing on it, but it is freed with its last reference (the
    // default bitmap of a memory DC).
    void MarkUndeletable() { undeletable_ = true; }
    // True once DeleteObject was called: no new selections.
    bool IsDeleted() const { return deleted_; }
    // DeleteObject: gives up the creator's reference. FALSE when already deleted.
    BOOL Delete();

    // Device contexts the object is selected into (bitmaps allow one).
    int selections = 0;

    // Called with every object just before it is freed; the class-library wrappers use
    // it to drop the temporary wrappers they made for the handle.
    using FreedHook = void (*)(GdiObject*);
    static void AddFreedHook(FreedHook hook);

private:
    GdiKind kind_;
    int refs_ = 1;
    bool stock_ = false;
    bool undeletable_ = false;
    bool deleted_ = false;
};

class PenObject : public GdiObject {
public:
    PenObject() : GdiObject(GdiKind::Pen) {}
    int Describe(int size, void* out) const override;

    UINT style = PS_SOLID;     // full style word: type | end cap | join | line style
    LONG width = 0;            // logical units; 0 = one device pixel
    COLORREF colour = 0;
    std::vector<DWORD> dashes;  // PS_USERSTYLE lengths, logical units, on/off alternating
    bool extended = false;     // made by ExtCreatePen

    UINT LineStyle() const { return style & PS_STYLE_MASK; }
    bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

class BrushObject : public GdiObject {
public:
    BrushObject() : GdiObject(GdiKind::Brush) {}
    int Describe(int size, void* out) const override;

    UINT style = BS_SOLID;
    COLORREF colour = 0;
    uintptr_t hatch = 0;

    bool Hollow() const { return style == BS_NULL; }
};

// A bitmap's pixels live in a cairo RGB24 image surface, also for monochrome bitmaps:
// those hold only 0x000000 and 0xFFFFFF, because everything drawn into them has its
// colours reduced to black or white first. Fresh pixels are black, as on the platform.
class BitmapObject : public GdiObject {
public:
    // A bitmap of w x h pixels; a zero or negative size gives an empty bitmap without
    // pixels (valid handle, nothing to draw on). Returns null when cairo cannot make it.
    static BitmapObject* Create(int w, int h, bool mono);
    ~BitmapObject() override;
    int Describe(int size, void* out) const override;

    int width = 0;
    int height = 0;
    bool mono = false;
    cairo_surface_t* surface = nullptr;  // null when width or height is 0

    // Pixel access in cairo's native order (0x00RRGGBB); callers check bounds and call
    // cairo_surface_flush before reading, cairo_surface_mark_dirty after writing.
    uint32_t* Row(int y) const;

private:
    BitmapObject() : GdiObject(GdiKind::Bitmap) {}
};

// COLORREF (0x00BBGGRR) <-> cairo RGB24 pixel (0x00RRGGBB): the red and blue bytes swap.
constexpr uint32_t ToPixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF FromPixel(uint32_t p) {
    return ((p & 0xFF0000u) >> 16) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
// The colour a monochrome surface stores for a colour: white for light colours (at
// least half luminance), black otherwise.
COLORREF MonoColour(COLORREF c);
// Sets a cairo source colour from a COLORREF.
void SetSourceColour(cairo_t* cr, COLORREF c);

// The stock object of a GetStockObject index, made on first use; null for an unknown
// index. Fonts come from CreateStockFontObject.
GdiObject* StockObject(int index);

// Made by the fonts module: the stock font for a stock index (SYSTEM_FONT,
// DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT, SYSTEM_FIXED_FONT,
// DEVICE_DEFAULT_FONT), a fresh object of kind Font; StockObject marks it stock and
// keeps it. Returns null when it cannot make one.
GdiObject* CreateStockFontObject(int index);

// The fonts module derives its font object from GdiObject with kind Font:
//     class FontObject : public GdiObject { ... };  (in detail/FontObjects.h)
class FontObject;

}  // namespace platform
