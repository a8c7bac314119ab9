// Passes at another resolution than the screen's (a print, a picture) draw from a copy
// of the score brought to their resolution: the document itself keeps the screen's
// places, handles, settings and metrics, so that every routine and every host reading
// the objects straight after such a pass meets the screen's score, and nothing a pass
// writes while drawing reaches it. The copy is kept for the passes at that resolution
// that follow (one pass a page of a print, pages on threads, the next print), so that a
// print costs one copy and not one a page, and a score printed again unchanged none; it
// is made again once the score, its settings, page setup, fonts or metrics changed.
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "File.h"
#include "model/PassCopy.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

void Append(std::vector<BYTE>& out, const void* p, size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n);
}

// What of the document besides its score a pass draws from, as bytes: the settings and
// page setup as their records are written, the text fonts as their buffer is, the
// metrics, the glyph sizes, the page count.
std::vector<BYTE> PassRecords(CQNDoc& doc) {
    std::vector<BYTE> out;
    CMemFile file;
    if (doc.m_CtrlTool.Write(&file) && doc.m_FileInfo.Write(&file)) {
        out.resize(file.GetLength());
        file.SeekToBegin();
        if (file.Read(out.data(), static_cast<UINT>(out.size())) != out.size()) out.clear();
    }
    const LONG fonts = doc.m_FontDatas.GetBufferSize();
    if (fonts > 0) {
        std::vector<char> buffer(static_cast<size_t>(fonts));
        Append(out, buffer.data(), static_cast<size_t>(doc.m_FontDatas.SaveBuffer(buffer.data(), fonts)));
    }
    const short metrics[] = {doc.m_nStaffPoint, doc.m_nStaffHeight, doc.m_nLineSpace, doc.m_nFontSize,
                             doc.m_nAccidentalWidth, doc.m_nOpenedStaffHeight, doc.GetPageNum()};
    Append(out, metrics, sizeof metrics);
    const LONG spaced = doc.m_bSpaceDone;
    Append(out, &spaced, sizeof spaced);
    Append(out, doc.m_sizeGlyph, sizeof doc.m_sizeGlyph);
    return out;
}

// The stream keeps where a measure's content starts, not how wide the screen's layout
// made it: a score read has measures of no width until its first layout, which then has
// nothing to carry their symbols by. The copy takes the document's widths, measure by
// measure of each staff and then each ossia staff, so that its first layout at the
// pass's resolution keeps the symbols that hold their place on the device (those before
// the content, a free slur's end) where a rescale of the document itself keeps them:
// where the screen shows them.
void TakeContentWidths(const CQNDoc& doc, CQNDoc& copy) {
    const CQNSystem* pFrom = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    const CQNSystem* pTo = copy.m_arrSystem.GetSize() > 0 ? copy.m_arrSystem.GetAt(0) : nullptr;
    if (!pFrom || !pTo) return;
    using Staves = CTypedPtrArray<CPtrArray, CQNStaff*>;
    const std::pair<const Staves*, const Staves*> lists[] = {{&pFrom->m_arrStaff, &pTo->m_arrStaff},
                                                             {&pFrom->m_arrOssiaStaff, &pTo->m_arrOssiaStaff}};
    for (const auto& [pFromList, pToList] : lists) {
        for (int i = 0; i < pFromList->GetSize() && i < pToList->GetSize(); ++i) {
            const CQNStaff* pStaff = pFromList->GetAt(i);
            const CQNStaff* pCopy = pToList->GetAt(i);
            if (!pStaff || !pCopy) continue;
            for (LONG m = 0; m < pStaff->GetMeasNum() && m < pCopy->GetMeasNum(); ++m) {
                const CQNMeas* pMeas = pStaff->GetMeas(m);
                CQNMeas* pInto = pCopy->GetMeas(m);
                if (pMeas && pInto) pInto->m_nWidth = pMeas->m_nWidth;
            }
        }
    }
}

}  // namespace

CQNDoc* CQNDoc::DocumentForPass(POINT ptDpi, int bPrint, std::shared_ptr<CQNDoc>* pHold) {
    // A copy draws at the resolution it was brought to.
    if (m_bPassCopy) return this;
    // The first pass without the print flag is the screen's; a print pass before any
    // leaves the screen where the score is.
    if (m_ptScreenDpi.x <= 0 || m_ptScreenDpi.y <= 0) {
        const POINT ptScore{m_CtrlTool.m_lDpiX, m_CtrlTool.m_lDpiY};
        m_ptScreenDpi = bPrint && ptScore.x > 0 && ptScore.y > 0 ? ptScore : ptDpi;
    }
    if (ptDpi.x == m_ptScreenDpi.x && ptDpi.y == m_ptScreenDpi.y) {
        SetResolution(ptDpi);
        return this;
    }
    // Taken once: a copy made now keeps them to be compared with at the next pass.
    std::vector<BYTE> records = PassRecords(*this);
    if (m_pPassCopy && m_pPassCopy->ptDpi.x == ptDpi.x && m_pPassCopy->ptDpi.y == ptDpi.y &&
        m_pPassCopy->nScoreStamp == m_bModified.Stamp() && m_pPassCopy->records == records) {
        if (pHold) *pHold = m_pPassCopy->doc;
        return m_pPassCopy->doc.get();
    }
    m_pPassCopy.reset();

    // The copy reads the score as saved, with the records a host keeps beside it, and
    // takes the rest of what drawing reads of the document as it stands.
    auto pCopy = std::unique_ptr<PassCopy>(new (std::nothrow) PassCopy);
    if (!pCopy) return nullptr;
    pCopy->ptDpi = ptDpi;
    pCopy->nScoreStamp = m_bModified.Stamp();
    pCopy->records = std::move(records);
    // A document without a score yet (nothing to draw but its settings) has no stream.
    const bool bScore = m_arrSystem.GetSize() > 0;
    // Grown a megabyte at a time: a large score is written without thousands of moves.
    CMemFile stream(1u << 20);
    if (bScore && WriteScore(&stream) != 1) return nullptr;
    CQNDoc* pDoc = new (std::nothrow) CQNDoc;
    if (!pDoc) return nullptr;
    pCopy->doc.reset(pDoc);
    CQNDoc& copy = *pDoc;
    copy.m_bPassCopy = true;
    copy.m_bUndoEnabled = 0;
    copy.m_CtrlTool = m_CtrlTool;
    copy.m_FileInfo = m_FileInfo;
    copy.m_FileInfoBackup = m_FileInfoBackup;
    copy.m_FontDatas = m_FontDatas;
    stream.SeekToBegin();
    // The program-wide line spacings stay the shown document's.
    const short nLineSpacing = g_nLineSpacing;
    const short nPrevLineSpacing = g_nPrevLineSpacing;
    const short nRead = bScore ? copy.ReadScore(&stream, true) : 1;
    if (nRead == 1) {
        copy.m_nStaffPoint = m_nStaffPoint;
        copy.m_nStaffHeight = m_nStaffHeight;
        copy.m_nLineSpace = m_nLineSpace;
        copy.m_nFontSize = m_nFontSize;
        copy.m_nAccidentalWidth = m_nAccidentalWidth;
        copy.m_nOpenedStaffHeight = m_nOpenedStaffHeight;
        copy.m_bSpaceDone = m_bSpaceDone;
        std::memcpy(copy.m_sizeGlyph, m_sizeGlyph, sizeof m_sizeGlyph);
        copy.m_ptScreenDpi = m_ptScreenDpi;
        TakeContentWidths(*this, copy);
        copy.SetResolution(ptDpi);
    }
    g_nLineSpacing = nLineSpacing;
    g_nPrevLineSpacing = nPrevLineSpacing;
    if (nRead != 1) return nullptr;
    m_pPassCopy = std::move(pCopy);
    if (pHold) *pHold = m_pPassCopy->doc;
    return pDoc;
}

int CQNDoc::SetScreenResolution(POINT ptDpi) {
    if (ptDpi.x <= 0 || ptDpi.y <= 0) return 0;
    m_pPassCopy.reset();
    m_ptScreenDpi = ptDpi;
    SetResolution(ptDpi);
    return 1;
}
