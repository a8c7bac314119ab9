// What an "Ancore" import changes in a document outside the objects it adds: taken
// before the import, put back when it fails, so that a refused file leaves the
// document as it was (no system, page or font of the file kept, settings, metrics,
// caret and switches as before).
#pragma once

#include <vector>

#include "../model/CtrlTool.h"
#include "../model/FileInfo.h"
#include "../model/FontDatas.h"
#include "../model/QNDoc.h"

class CEncDocState {
public:
    explicit CEncDocState(const CQNDoc& doc);
    CEncDocState(const CEncDocState&) = delete;
    CEncDocState& operator=(const CEncDocState&) = delete;

    // Deletes the systems and pages added since, and puts every value back.
    void Restore(CQNDoc& doc) const;

private:
    CQNCtrlTool m_ctrl;
    CFontDatas m_fonts;
    CQNFileInfo m_fileInfo;
    short m_nMetrics[4];
    SIZE m_sizeGlyph[kGlyphEntries];
    int m_nSystems;
    int m_nPages;
    short m_nCur[5];
    CQNPage* m_pPage;
    CQNBlock* m_pBlock;
    CQNSystem* m_pSystem;
    CQNStaff* m_pStaff;
    CQNMeas* m_pMeas;
    short m_nCaretMeasNo;
    LONG m_bModified;
    LONG m_bSpaceDone;
    LONG m_bUndoEnabled;
    // The header's and footer's head blocks, which the page texts replace.
    std::vector<BYTE> m_header;
    std::vector<BYTE> m_footer;
};
