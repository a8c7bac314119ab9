// Byte-order primitives of the importers: the fields of a big-endian file are turned
// around in place, one field at a time.
#pragma once

// Swaps the two bytes of the 16-bit field at p; returns p.
void* SwapWORD(void* p);
// Reverses the four bytes of the 32-bit field at p.
void SwapDWORD(void* p);
