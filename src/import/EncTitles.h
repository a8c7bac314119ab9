// The sub-title and copyright records of an "Ancore" title block, as the title
// conversion takes them: views of the block's bytes (little-endian, EncLayout.h names
// their fields).
#pragma once

#include "EncLayout.h"
#include "../platform/wintypes.h"

class CEncDoc;

struct ENC_SUBTITTLE {
    BYTE bytes[EncTitle::kSubtitleSize];
};
struct ENC_COPYRIGHT {
    BYTE bytes[EncTitle::kCopyrightSize];
};

// Record i of the file's title block.
ENC_SUBTITTLE* EncSubtitle(CEncDoc* pEnc, int i);
ENC_COPYRIGHT* EncCopyright(CEncDoc* pEnc, int i);
