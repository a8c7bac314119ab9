// Pixel arithmetic shared by drawing and blits: the raster operations as bitwise
// functions on 24-bit pixels. Internal to the layer.
#pragma once

#include <cstdint>

#include "wintypes.h"

namespace platform {

constexpr uint32_t kRgbMask = 0x00FFFFFF;

// ROP2: code - 1 is a truth table indexed by (pen bit << 1) | destination bit.
constexpr uint32_t ApplyRop2(int code, uint32_t p, uint32_t d) {
    const unsigned table = static_cast<unsigned>(code - 1) & 0xF;
    uint32_t r = 0;
    if (table & 1) r |= ~p & ~d;
    if (table & 2) r |= ~p & d;
    if (table & 4) r |= p & ~d;
    if (table & 8) r |= p & d;
    return r & kRgbMask;
}

// ROP3: bits 16..23 of the code are a truth table indexed by
// (pattern bit << 2) | (source bit << 1) | destination bit.
constexpr uint32_t ApplyRop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
    const unsigned table = (rop >> 16) & 0xFF;
    switch (table) {  // the common ones without the general loop
        case 0xCC: return s & kRgbMask;
        case 0xF0: return p & kRgbMask;
        case 0x00: return 0;
        case 0xFF: return kRgbMask;
        default: break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((table >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & kRgbMask;
}

constexpr bool Rop3UsesSource(DWORD rop) {
    const unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}
constexpr bool Rop3UsesDest(DWORD rop) {
    const unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 1) & 0x55) != (t & 0x55);
}
constexpr bool Rop3UsesPattern(DWORD rop) {
    const unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

}  // namespace platform
