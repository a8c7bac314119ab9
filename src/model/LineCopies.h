// An undo step's copy of a line goes: the page it was copied on may be gone before it,
// so it is not asked for its document; the document of the line or page that holds it
// is told instead (model/QNBlock.cpp).
#pragma once

class CQNBlock;
class CQNDoc;

// Tells pDoc (when not null) to forget the copy, makes the copy forget its page and
// deletes it. Null is let be.
void DeleteLineCopy(CQNDoc* pDoc, CQNBlock* pCopy);
