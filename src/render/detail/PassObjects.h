// A pass at another resolution draws a copy of its document (see CQNDoc::
// DocumentForPass). A host that hands the pass a page, line, measure or symbol of its
// document meets here the same object of the copy, found where the original stands:
// by page and line index, by staff and measure index, by a symbol's way down from the
// measure or page symbol above it (through the chord or beam that lists a member).
// Objects of the copy, and objects of no document, are their own.
#pragma once

class CQNDoc;
class CQNPage;
class CQNBlock;
class CQNMeas;
class CQNMsg;
struct PassCopy;

namespace passobjects {

// The object of `to` that stands where `object` stands in `from`; the object itself when
// it is not `from`'s; null when `to` has nothing there.
CQNPage* Page(CQNDoc& from, CQNDoc& to, CQNPage& page);
CQNBlock* Line(CQNDoc& from, CQNDoc& to, CQNBlock& line);
CQNMeas* Measure(CQNDoc& from, CQNDoc& to, CQNMeas& meas);
CQNMsg* Symbol(CQNDoc& from, CQNDoc& to, CQNMsg& msg);

}  // namespace passobjects

// Whether what page nPage of the document draws from (its own record, the measures its
// lines show and those beside them, the start of an ending it continues, the measures
// of the notes its curves join) is what the copy was made from (render/PagesShare.cpp).
bool PassPageAsCopied(CQNDoc& doc, const PassCopy& copy, int nPage);

namespace passobjects {
// The page of the document a page, line, measure or symbol of it stands on (the first
// that shows a measure); -1 for none.
int PageOf(CQNDoc& doc, CQNPage& page);
int PageOf(CQNDoc& doc, CQNBlock& line);
int PageOf(CQNDoc& doc, CQNMeas& meas);
int PageOf(CQNDoc& doc, CQNMsg& msg);
}  // namespace passobjects
