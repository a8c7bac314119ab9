// The kind-specific head blocks of old-form chord texts and fret boards, rich texts and
// custom symbols: the records the host hands in and the codes stored in symbols. The
// operations are members of CQNMsg (QNMsg.h).
#pragma once

#include "../platform/wintypes.h"

// An old-form fret board from the host (56 bytes, passed by value).
struct tagFRETDATA {
    short nRoot;        // root letter code: C 0, D 1, E 2, F 3, G 4, A 5, B 6, blank 7
    short nAcci;        // root accidental: 0 none, 1 sharp, 2 flat
    BYTE byFret[8];     // fret-diagram bytes, copied unchanged
    BYTE byTextLen;     // length of the chord text
    char szText[43];    // the chord text
};
static_assert(sizeof(tagFRETDATA) == 56, "the host passes a 56-byte record");

// Longest chord text an old-form fret board holds: its 50-byte block also carries the
// 8 fret bytes.
constexpr int kMaxFretText = 42;
constexpr int kFretBlockSize = 50;

// Item types of a rich-text stream that the summary reads.
enum : BYTE {
    RICHTEXT_SIZE = 4,  // 16-bit font size
    RICHTEXT_TEXT = 6,  // 16-bit length, then the text
};

// The letter code of a chord root or bass ('A'..'G' either case, blank 7); -1 for
// any other character.
int ChordLetterCode(char c);
