#include "EncDocState.h"

#include <algorithm>
#include <iterator>

#include "../model/QNPage.h"
#include "../model/QNSystem.h"

CEncDocState::CEncDocState(const CQNDoc& doc)
    : m_ctrl(doc.m_CtrlTool),
      m_fileInfo(doc.m_FileInfo),
      m_nMetrics{doc.m_nStaffPoint, doc.m_nStaffHeight, doc.m_nLineSpace, doc.m_nFontSize},
      m_nSystems(doc.m_arrSystem.GetSize()),
      m_nPages(doc.m_arrPage.GetSize()),
      m_nCur{doc.m_nCurPage, doc.m_nCurBlock, doc.m_nCurSystem, doc.m_nCurStaff, doc.m_nCurMeas},
      m_pPage(doc.m_pCurPage),
      m_pBlock(doc.m_pCurBlock),
      m_pSystem(doc.m_pCurSystem),
      m_pStaff(doc.m_pCurStaff),
      m_pMeas(doc.m_pCurMeas),
      m_nCaretMeasNo(doc.m_nCaretMeasNo),
      m_bModified(doc.m_bModified),
      m_bSpaceDone(doc.m_bSpaceDone),
      m_bUndoEnabled(doc.m_bUndoEnabled) {
    m_fonts = doc.m_FontDatas;
    std::copy(std::begin(doc.m_sizeGlyph), std::end(doc.m_sizeGlyph), std::begin(m_sizeGlyph));
}

void CEncDocState::Restore(CQNDoc& doc) const {
    doc.DeleteBackupOfLaterParts(m_nSystems, m_nPages);
    while (doc.m_arrPage.GetSize() > m_nPages) {
        delete doc.m_arrPage.GetAt(doc.m_arrPage.GetSize() - 1);
        doc.m_arrPage.RemoveAt(doc.m_arrPage.GetSize() - 1);
    }
    while (doc.m_arrSystem.GetSize() > m_nSystems) {
        delete doc.m_arrSystem.GetAt(doc.m_arrSystem.GetSize() - 1);
        doc.m_arrSystem.RemoveAt(doc.m_arrSystem.GetSize() - 1);
    }
    doc.m_CtrlTool = m_ctrl;
    doc.m_FontDatas = m_fonts;
    doc.m_FileInfo = m_fileInfo;
    doc.m_nStaffPoint = m_nMetrics[0];
    doc.m_nStaffHeight = m_nMetrics[1];
    doc.m_nLineSpace = m_nMetrics[2];
    doc.m_nFontSize = m_nMetrics[3];
    std::copy(std::begin(m_sizeGlyph), std::end(m_sizeGlyph), std::begin(doc.m_sizeGlyph));
    short* cur[5] = {&doc.m_nCurPage, &doc.m_nCurBlock, &doc.m_nCurSystem, &doc.m_nCurStaff, &doc.m_nCurMeas};
    for (int i = 0; i < 5; ++i) *cur[i] = m_nCur[i];
    doc.m_pCurPage = m_pPage;
    doc.m_pCurBlock = m_pBlock;
    doc.m_pCurSystem = m_pSystem;
    doc.m_pCurStaff = m_pStaff;
    doc.m_pCurMeas = m_pMeas;
    doc.m_nCaretMeasNo = m_nCaretMeasNo;
    doc.m_bModified = m_bModified;
    doc.m_bSpaceDone = m_bSpaceDone;
    doc.m_bUndoEnabled = m_bUndoEnabled;
    // They pointed into the symbols just deleted.
    doc.m_pPointedBeam = nullptr;
    doc.m_pPointedChord = nullptr;
}
