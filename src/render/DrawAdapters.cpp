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
