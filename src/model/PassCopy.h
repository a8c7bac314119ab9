// The copy of a score that passes at another resolution than the screen's draw from,
// with what it was made of: the document shows the screen's places whatever such a
// pass does, and the passes after the first at that resolution draw from the same copy.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../platform/wintypes.h"

class CQNDoc;

struct PassCopy {
    std::shared_ptr<CQNDoc> doc;
    POINT ptDpi{0, 0};
    // The document's modified flag's stamp when the copy was made: a command since has
    // set the flag again.
    uint64_t nScoreStamp = 0;
    // The document's own records and metrics as written when the copy was made (see
    // PassRecords): a host sets settings, page setup and fonts without a command.
    std::vector<BYTE> records;
};
