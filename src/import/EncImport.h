// A whole "Ancore" import in one call: the host hands in the open file, an empty file
// object, a fresh document, a device context and view for the brace widths, and an
// optional progress window.
#pragma once

class CDC;
class CDialog;
class CEncDoc;
class CFile;
class CQNDoc;
class CScoreView;

// Reads the file into pEnc and converts it into pDoc: settings for 72 dpi and staff
// size 8, default fonts, page setup and font table from the file, the structure pass,
// a layout pass, the symbol pass, staff names and the title, header, footer and
// copyright texts. 1 when the document holds the score, not modified and with undo
// on. 0 when the file could not be read or converted, or the document was not fresh
// (a score or pages already); the document is then as it was before the call, its
// pending undo step too, and the import switch is cleared. pEnc stays filled for the
// caller.
int ImportAncoreFile(CFile& file, CEncDoc* pEnc, CQNDoc* pDoc, CDC* pDC, CScoreView* pView, CDialog* pProgress);
