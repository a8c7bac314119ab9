// Byte-order primitives of the importers: the fields of a big-endian file are turned
// around in place, one field at a time.
#pragma once

// Swaps the two bytes of the 16-bit field at p; returns p.
void* SwapWORD(void* p);
// Reverses the four bytes of the 32-bit field at p.
void SwapDWORD(void* p);

// Reads of big-endian fields that leave the bytes as they are: a reader that must not
// change its caller's buffer takes its values through these.
inline unsigned short GetBE16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<unsigned short>((b[0] << 8) | b[1]);
}
inline unsigned int GetBE32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return (static_cast<unsigned int>(b[0]) << 24) | (static_cast<unsigned int>(b[1]) << 16) |
           (static_cast<unsigned int>(b[2]) << 8) | b[3];
}
