// A page of a demo score as a PNG picture.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "wintypes.h"

class CDC;
class CQNDoc;
class CQNMsg;
class CQNPage;
class CRect;
class CScoreView;

// A new score of two staves, treble and bass, nMeasures long in 4/4, four measures a
// line and two lines a page unless asked otherwise, at a 9 mm staff; with bGrandStaff
// the two are a piano's grand staff, split from one staff. Null (after a line printed
// under the label) when it cannot be made.
std::unique_ptr<CQNDoc> NewTwoStaffScore(int nMeasures, const char* pszLabel, short nMeasPerLine = 4,
                                         int nLinesPerPage = 2, bool bGrandStaff = false);

// Indents the first line of every page by the page setup (in 0.1 mm), as a host's page
// setup dialog does: the staff names stand left of a line's staves, and without an
// indent they would fall into the margin.
void IndentFirstLines(CQNDoc& doc, short nIndent = 150);

// Gives the first line of every page that starts left of the page setup's indent that
// indent again, as a new score's
// first line gets it. Commands that lay lines out anew at the page's left edge (a
// re-flow, aligning the lines) leave it out, and the staff names with it.
void IndentFirstLinesAgain(CQNDoc& doc);

// Draws a page with an open view, as QNDrawPage does, and then checks that all its ink
// lies inside the page's printable area (its page rectangle, where the page setup's
// margins leave it). Pixels outside are reported under the next file written. A context
// without pixels (a PDF) is not checked here. Before drawing, the view's score is
// checked to save, read back, to the bytes of its first save (CheckSavesAlike).
void DrawCheckedPage(CScoreView& view, CQNPage& page, const CRect& update, int nPageIndex);

// The same check for a page of a print pass: the page drawn again, as printed, into a
// raster at the printer's resolution.
void CheckPrintedPage(CQNDoc& doc, CQNPage& page, int nPageIndex, int nDpi);

// A page drawn in a 96 dpi screen pass at a zoom percent into a new raster of the given
// size; null when no surface could be made. The caller deletes it.
HDC DrawPageRaster(CQNDoc& doc, CQNPage& page, int width, int height, int nZoomPercent = 100);

// A page drawn in a 96 dpi screen pass into a new raster reaching a little below its
// last line, at a zoom percent; null (after a line under the label) when no surface
// could be made. The caller deletes it.
HDC DrawFirstPageRaster(CQNDoc& doc, CQNPage& page, int nZoomPercent, const char* pszLabel);

// Draws the document's first page, down to a little below its last line, in a 96 dpi
// screen pass at a zoom percent and writes it to path. A first pass takes the screen's
// resolution. False, with a line printed under the label, when no surface could be
// made or the file not written.
bool WriteFirstPagePicture(CQNDoc& doc, const std::string& path, int nZoomPercent, const char* pszLabel);

// The first two pages side by side, each drawn as WriteFirstPagePicture draws the first
// (the first alone when there is one page). False, with a line printed under the label,
// when no surface could be made or the file not written.
bool WriteTwoPagesPicture(CQNDoc& doc, const std::string& path, int nZoomPercent, const char* pszLabel);

// The size of a picture of the first page down to a little below its last line.
SIZE FirstPageExtent(CQNDoc& doc);

// Two pictures side by side with a grey gap between, written to path. False (after a
// line under the label) when no surface could be made or the file not written.
bool WriteSideBySide(HDC left, SIZE leftSize, HDC right, SIZE rightSize, const std::string& path,
                     const char* pszLabel);

// Draws the first page as a host's repaint does, into a surface that is then dropped:
// the drawing lays the measures out and gives the symbols their handles, which hit
// tests and entry at page points read. False when no surface could be made.
bool RepaintFirstPage(CQNDoc& doc, const char* pszLabel);

// Selects measures, one entry each in the line that shows it, as clicks on them would
// (the selection before is dropped).
void SelectMeasures(CQNDoc& doc, short staff, std::initializer_list<int> measures);

// The page point of a note's head (its x at the head's left, its y on the head's
// staff place) in a laid-out line; false for a note outside one.
bool NotePoint(CQNDoc& doc, const CQNMsg* note, POINT& pt);

// Selects the area around a note's head, as dragging a small frame around it would
// (the selection before is dropped). Nothing for a note outside a laid-out line.
void SelectNote(CQNDoc& doc, CQNMsg* note);

// Prints a line under the label for every measure whose longest voice does not fill
// its time signature (the engine's own check); returns how many there are.
int ReportDurationErrors(CQNDoc& doc, const char* pszLabel);
