// Drawing adapters: symbol classes that add nothing to a symbol's fields and only
// draw it their own way. One is built on the stack from a symbol by assignment and
// drawn; the symbol itself stays a plain CQNMsg.
#pragma once

#include "model/QNMsg.h"

class CQNTextMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
};

class CQNLyricMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
};

class CQNMetronomMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
};

class CQNDynamicMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
};

class CQNStaffNameMsg : public CQNMsg {
public:
    using CQNMsg::operator=;
};

// The 16-byte header at the start of a lyric's head block; the text follows it. Read
// and written field by field (little-endian), never by copying the struct.
struct tagLYRICSUNIT {
    static constexpr int kSize = 16;
    WORD wFont;       // font number
    WORD wStyle;      // style bits
    DWORD dwPoint;    // point size, 0 meaning 13
    DWORD dwColor;
    DWORD dwLength;   // text length; only the low byte counts

    static tagLYRICSUNIT FromBytes(const BYTE* p);
    void ToBytes(BYTE* p) const;
};
