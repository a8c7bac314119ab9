// A page of a demo score as a PNG picture.
#pragma once

#include <memory>
#include <string>

class CQNDoc;

// A new score of two staves, treble and bass, nMeasures long in 4/4, four measures a
// line and two lines a page unless asked otherwise, at a 9 mm staff; null (after a line
// printed under the label) when it cannot be made.
std::unique_ptr<CQNDoc> NewTwoStaffScore(int nMeasures, const char* pszLabel, short nMeasPerLine = 4,
                                         int nLinesPerPage = 2);

// Draws the document's first page, down to a little below its last line, in a 96 dpi
// screen pass at a zoom percent and writes it to path. A first pass takes the screen's
// resolution. False, with a line printed under the label, when no surface could be
// made or the file not written.
bool WriteFirstPagePicture(CQNDoc& doc, const std::string& path, int nZoomPercent, const char* pszLabel);
