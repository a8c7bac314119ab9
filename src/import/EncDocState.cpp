#include "EncDocState.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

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
    const CQNMsg& header = doc.m_HeaderMsg;
    const CQNMsg& footer = doc.m_FooterMsg;
    if (header.m_pHead) m_header.assign(header.m_pHead, header.m_pHead + header.m_wHeadLen);
    if (footer.m_pHead) m_footer.assign(footer.m_pHead, footer.m_pHead + footer.m_wHeadLen);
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
    // A head block that cannot be made again (memory) keeps the one the import gave.
    for (auto [pMsg, pBytes] : {std::pair{&doc.m_HeaderMsg, &m_header}, std::pair{&doc.m_FooterMsg, &m_footer}}) {
        const short n = static_cast<short>(pBytes->size());
        if (pMsg->m_wHeadLen != n || (n && std::memcmp(pMsg->m_pHead, pBytes->data(), pBytes->size()) != 0))
            static_cast<void>(pMsg->SetHead(n, pBytes->data()));
    }
    // They pointed into the symbols just deleted.
    doc.m_pPointedBeam = nullptr;
    doc.m_pPointedChord = nullptr;
}
