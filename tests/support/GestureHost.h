// The editing test host's gestures: the key state a host would report, a gesture played
// on a temporary in the order the host drives it, and raster surfaces whose pixels the
// preview tests compare.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "EditFixture.h"
#include "Gdi.h"
#include "User.h"
#include "editing/TempMsg.h"

// Alt and Shift as the host reports them while it lives (held: the high bit).
class KeysHeld {
public:
    KeysHeld(bool bAlt, bool bShift) {
        platform::DefaultHost().keyStates[VK_MENU] = static_cast<SHORT>(bAlt ? 0x8000 : 0);
        platform::DefaultHost().keyStates[VK_SHIFT] = static_cast<SHORT>(bShift ? 0x8000 : 0);
    }
    ~KeysHeld() {
        platform::DefaultHost().keyStates.erase(VK_MENU);
        platform::DefaultHost().keyStates.erase(VK_SHIFT);
    }
    KeysHeld(const KeysHeld&) = delete;
    KeysHeld& operator=(const KeysHeld&) = delete;
};

// Button down at the first point, a drag step to each further point, button up at the
// last: EndDrag's result. Points are view points.
inline short PlayGesture(CTempMsg& temp, CQNDoc& doc, CDC* pDC, const std::vector<POINT>& pts,
                         CQNMsg* pEdited = nullptr, int nPart = 0, bool bAlt = false, bool bShift = false) {
    KeysHeld keys(bAlt, bShift);
    EXPECT_EQ(temp.BeginDrag(pts.front(), &doc, 100, pEdited, nPart), 1);
    for (size_t i = 1; i < pts.size(); ++i) temp.Drag(pDC, pts[i]);
    return temp.EndDrag(pts.back());
}

// A white raster of 96 dpi with a grey band and a black diagonal on it, so that the
// NOT-XOR mixes meet every kind of pixel; deleted with the object.
class Raster {
public:
    Raster(int w = 320, int h = 240) {
        hdc = platform::CreateRasterDC(w, h, 96);
        dc.Attach(hdc);
        dc.FillSolidRect(0, h / 3, w, h / 3, RGB(128, 128, 128));
        CPen pen;
        pen.CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
        CPen* pOld = dc.SelectObject(&pen);
        dc.MoveTo(0, 0);
        dc.LineTo(w, h);
        dc.SelectObject(pOld);
    }
    ~Raster() {
        dc.Detach();
        ::DeleteDC(hdc);
    }
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    std::vector<COLORREF> Pixels() const {
        int w = 0, h = 0;
        std::vector<COLORREF> px;
        platform::ReadPixels(hdc, w, h, px);
        return px;
    }

    HDC hdc = nullptr;
    CDC dc;
};

// How many pixels differ between two pictures of one size.
inline int Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}
