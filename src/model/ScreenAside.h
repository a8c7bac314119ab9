// What BackupPoisition sets aside of a document beyond the fields each symbol, measure,
// line and page keeps for it (m_nSaveX and the like), so that FeedBackPosition gives the
// score back exactly as it was, never by a rescale back.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "CtrlTool.h"
#include "FileInfo.h"
#include "QNDoc.h"
#include "QNObject.h"
#include "../platform/wintypes.h"

// The document's own state a pass and its rescale change with the positions: the
// settings (their dpi, the music-font size), the page setup and its undo copy, the staff
// metrics, the glyph sizes the handles are made from and the height they were measured
// at, whether the lines were spaced, the program-wide line spacings.
struct DocDrawingState {
    CQNCtrlTool ctrlTool;
    CQNFileInfo fileInfo;
    CQNFileInfo fileInfoBackup;
    short nStaffHeight = 0;
    short nLineSpace = 0;
    short nFontSize = 0;
    short nOpenedStaffHeight = -1;
    LONG bSpaceDone = 0;
    SIZE sizeGlyph[kGlyphEntries]{};
    short nGlobalLineSpacing = 0;
    short nGlobalPrevLineSpacing = 0;
};

struct ScreenAside {
    // The document's own state as it was set aside.
    DocDrawingState screen;
    // Head blocks a pass changes in a way no rescale back undoes: the custom symbols'
    // pictures, which a rescale fits to the symbol's box, and the measures' lyric lines,
    // whose far entries overflow 16 bits at a higher resolution.
    std::unordered_map<const CQNObject*, std::vector<BYTE>> heads;
    // What drawing a symbol writes into it, as the screen's last pass left it: where it
    // drew the symbol's top and bottom (m_nStemDraw, m_nMarkGap: a shape too small for
    // the screen is drawn, and recorded, by a pass at a higher resolution only), and what
    // a first drawing fixes of a symbol made since the last screen pass (a chord's height
    // flag, a tie's or slur's head type, the colour a one-member beam gives its note, the
    // measure a one-member chord hands its note to, a tuplet's layout left for its first
    // drawing, how many handles a drawing gave a symbol). The next screen pass writes
    // them where the screen needs them, as it would without the pass.
    struct Drawn {
        short nStemDraw = 0;
        short nMarkGap = 0;
        short nHeadType = 0;
        WORD wFlags = 0;
        DWORD dwColor = 0;
        CQNObject* pParent = nullptr;
        BYTE byParentType = 0;
        BYTE byParen = 0;
        BYTE byCtrlPointNum = 0;
    };
    std::unordered_map<const CQNObject*, Drawn> drawn;
    // The other values of an object a pass changes and it keeps no saved field for (an
    // ending's text place, a line's staff places, a chord symbol's diagram), in the order
    // the walk meets them.
    std::unordered_map<const void*, std::vector<LONG>> values;
};
