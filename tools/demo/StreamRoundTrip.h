// The check that a score the demo made is one its file keeps: saved, read back and
// saved again, it gives the bytes of its first save.
#pragma once

#include <vector>

#include "wintypes.h"

class CQNDoc;

// The document's score stream as Save writes it; empty when Save refuses.
std::vector<BYTE> SavedStream(CQNDoc& doc);

// Saves the document's score stream, reads it into a fresh document and saves that,
// twice over: every save must give the first one's bytes. A stream that differs (or a
// save or read that fails) is reported through Found() under the next file written,
// with the first byte that differs and the record holding it. The document itself is
// left as it was (its modified flag too); the process's line spacing, which a read
// sets, is put back.
void CheckSavesAlike(CQNDoc& doc);

// While one lives, the scores checked hold old stored forms on purpose (a title in the
// document's title symbol, old chord texts and fret boards), which the engine's reader
// brings into its own forms: the check then asks the second save to be the fixed point.
class OldFormsInScore {
public:
    OldFormsInScore();
    ~OldFormsInScore();
    OldFormsInScore(const OldFormsInScore&) = delete;
    OldFormsInScore& operator=(const OldFormsInScore&) = delete;
};
