// The reader's document of an imported score (here only its byte-order flag). The
// switches the import turns on while it builds a score are the model's
// (model/Switches.h).
#pragma once

#include "wintypes.h"

// The reader's document of an imported score file.
class CEncDoc {
public:
    CEncDoc() = default;
    virtual ~CEncDoc() = default;
    CEncDoc(const CEncDoc&) = delete;
    CEncDoc& operator=(const CEncDoc&) = delete;

    // 1 when the file was of the big-endian kind, else 0.
    LONG m_bBigEndian = 0;
};
