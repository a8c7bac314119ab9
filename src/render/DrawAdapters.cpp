#include "render/DrawAdapters.h"

#include "model/ByteOrder.h"

tagLYRICSUNIT tagLYRICSUNIT::FromBytes(const BYTE* p) {
    return tagLYRICSUNIT{GetLE16(p), GetLE16(p + 2), GetLE32(p + 4), GetLE32(p + 8), GetLE32(p + 12)};
}

void tagLYRICSUNIT::ToBytes(BYTE* p) const {
    PutLE16(p, wFont);
    PutLE16(p + 2, wStyle);
    PutLE32(p + 4, dwPoint);
    PutLE32(p + 8, dwColor);
    PutLE32(p + 12, dwLength);
}

tagHEADER_FOOTER tagHEADER_FOOTER::FromBytes(const BYTE* p) {
    return tagHEADER_FOOTER{static_cast<short>(GetLE16(p)), p[2], p[3], p[4], p[5], GetLE16(p + 6), GetLE16(p + 8),
                            p[10], p[11]};
}

void tagHEADER_FOOTER::ToBytes(BYTE* p) const {
    PutLE16(p, static_cast<WORD>(nFont));
    p[2] = byPoint;
    p[3] = byStyle;
    p[4] = byAlign;
    p[5] = byMirror;
    PutLE16(p + 6, wFirstPage);
    PutLE16(p + 8, wNumOffset);
    p[10] = byTextLen;
    p[11] = byReserved;
}
