// Rich texts on a page name their fonts by number in the document's font table. When a
// page-level rich text leaves its document (the clipboard), its text items carry the
// face names instead, so that another document can find or add the same faces.
#pragma once

#include <vector>

#include "../platform/wintypes.h"

class CFontDatas;

// Length of the payload of a rich-text item by its tag; -1 for the text item (tag 6),
// whose payload is a 16-bit length and that many bytes.
int RichTextPayloadLength(BYTE byTag);

// Converts a rich-text head block item by item against a font table and returns the
// new block in `out`:
// - a text item already in the name form (64 bytes or longer, its last 32 bytes zero:
//   an empty text in the name form is the 64 name bytes alone) loses its 64 name bytes, and the font number of the last font item before it
//   becomes the number of the named face (added to the table when missing);
// - any other text item after a font item gains the face name of that font's number
//   (32 bytes, zero-filled) and 32 zero bytes;
// - a text item before any font item, and every other item, is copied unchanged.
// Converting twice gives the block back. A block that ends inside an item keeps that
// rest unchanged. With bTakeBack every text item after a font item of 64 bytes or more
// is taken as the name form, and shorter ones stay as they are (a pasted block comes
// in the name form). 1, or 0 when a text item or the result would grow past the
// largest head block.
int ConvertRichTextNameForm(const BYTE* pHead, int nLen, CFontDatas& fonts, std::vector<BYTE>& out,
                            bool bTakeBack = false);
