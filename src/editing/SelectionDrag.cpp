// Moving the selection with the mouse: the drag copies (and with the move flag cuts) the
// selected symbols into a "STAF" blob the document holds; the drop pastes it at the
// caret. The blob is bytes a host may keep and hand back, so the drop trusts nothing in
// it: reads stay within the bytes held, and a blob that does not fit the score is
// discarded with the score untouched.
#include <cstring>
#include <new>

#include "model/ByteOrder.h"
#include "model/ClipboardSystem.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"

namespace {

constexpr BYTE kStafTag[4] = {'S', 'T', 'A', 'F'};
constexpr DWORD kTagAt = 4;
constexpr DWORD kSystemAt = 8;
constexpr DWORD kWorkBufferSize = 1000;

struct SystemOwner {
    CQNSystem* p;
    ~SystemOwner() { delete p; }
};

CQNSystem* ScoreOf(CQNDoc& doc) { return doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr; }

// Whether a read drag system can go into this score: staves of the score's kind, no
// more than it has, timed in its ticks.
bool FitsScore(const CQNSystem& drag, const CQNSystem& score) {
    return drag.GetStaffNum() > 0 && drag.GetStaffNum() <= score.GetStaffNum() && drag.m_arrOssiaStaff.GetSize() == 0 &&
           drag.TimeBase == score.TimeBase;
}

}  // namespace

void CQNDoc::FreeDragBlob() {
    delete[] m_pDragBlob;
    m_pDragBlob = nullptr;
    m_dwDragBlobSize = 0;
}

int CQNDoc::SelRectMouseDrag(BYTE byVoice, int bMove) {
    if (m_arrSelRect.GetSize() == 0) return 0;
    CQNSystem* pScore = ScoreOf(*this);
    if (!pScore) return 0;
    CQNSystem* pDrag = NewClipboardSystem(*this);
    if (!pDrag) return 0;
    SystemOwner owner{pDrag};
    // Copying registers symbols with the document, which marks it modified: a drag that
    // fails leaves the flag as it was.
    const LONG bWasModified = m_bModified;
    auto fail = [&](int result) {
        m_bModified = bWasModified;
        return result;
    };
    // Every key the drag system gives out lies above the score's keys.
    pDrag->m_arrMsgMap.SetSize(pScore->m_arrMsgMap.GetSize());
    RemoveAllCopyIdMap();
    ResetBackup();

    // The first entry alone decides what is copied: a selection that mixes kinds
    // moves only what its first entry describes.
    tagSelRect* pEntry = m_arrSelRect.GetAt(0);
    if (CopySelectionEntry(*this, *pDrag, *pEntry, byVoice) < 0) return fail(-1);
    if (pDrag->GetStaffNum() == 0) {
        // An earlier blob must not be dropped in place of this empty drag. Nothing
        // travels, so nothing is cut either: what the copy could not take stays.
        FreeDragBlob();
        return pEntry->m_nKind == SELRECT_AREA ? 0 : 1;
    }

    // The blob is made whole before anything is cut: a drag that fails leaves the
    // score as it was.
    StreamBuffer work(kWorkBufferSize);
    if (!work.Ok()) return fail(0);
    work.m_dwUsed = kTagAt;
    if (!AppendStreamBytes(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, kStafTag, 4) ||
        !pDrag->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity))
        return fail(0);
    PutLE32(work.m_pData, work.m_dwUsed);
    FreeDragBlob();
    m_pDragBlob = new (std::nothrow) BYTE[work.m_dwUsed];
    if (!m_pDragBlob) {
        ShowErrorMessage(1);
        return fail(0);
    }
    std::memcpy(m_pDragBlob, work.m_pData, work.m_dwUsed);
    m_dwDragBlobSize = work.m_dwUsed;
    // A cut refused (its undo step found no memory) moves nothing: a drop of the blob
    // would paste a copy beside the original.
    if (bMove && !DeleteMsgOnSelRect(byVoice)) {
        FreeDragBlob();
        return fail(-1);
    }
    return 1;
}

int CQNDoc::SelRectMouseDrop(BYTE byVoice, int nOption1, int nOption2) {
    if (!m_pDragBlob) return 0;
    CQNSystem* pScore = ScoreOf(*this);
    CQNSystem* pDrag = NewClipboardSystem(*this);
    if (!pDrag) return 0;
    SystemOwner owner{pDrag};
    // A drop always consumes the blob; it is checked whole before the score is touched.
    const BYTE* pBlob = m_pDragBlob;
    const DWORD dwHeld = m_dwDragBlobSize;
    struct BlobOwner {
        CQNDoc& doc;
        ~BlobOwner() { doc.FreeDragBlob(); }
    } blobOwner{*this};
    if (!pScore || dwHeld < kSystemAt || GetLE32(pBlob) < kSystemAt || GetLE32(pBlob) > dwHeld ||
        std::memcmp(pBlob + kTagAt, kStafTag, 4) != 0)
        return 0;
    // Reading registers the blob's symbols with the document, which marks it modified:
    // a refused blob leaves the flag as it was.
    const LONG bWasModified = m_bModified;
    auto refuse = [&] {
        m_bModified = bWasModified;
        return 0;
    };
    DWORD pos = 0;
    if (pDrag->Construct(pBlob, dwHeld, pos, static_cast<DWORD>(pScore->m_arrMsgMap.GetSize()) + 1) < 0) return refuse();
    if (!FitsScore(*pDrag, *pScore)) return refuse();

    if (!m_pCurBlock && m_pCurPage) m_pCurBlock = m_pCurPage->GetBlock(m_nCurBlock);
    if (!m_pCurBlock) return refuse();
    RemoveAllCopyIdMap();
    const short nFirst = static_cast<short>(m_pCurBlock->m_nFirstMeas + m_nCurMeas);
    g_lLastPasteMeas = nFirst;
    g_nLastPasteX = m_nCaretX;
    if (m_pCurBlock->Paste(pDrag, byVoice, m_nCaretX, m_nCurStaff, nFirst, nOption1, nOption2, 1) < 0) {
        // A paste that failed part-way may have changed measures already (their undo
        // step is taken): the document stays marked as modified.
        m_bModified = 1;
        return 0;
    }

    // The caret goes behind what was pasted, into the next measure when it is full.
    const LONG nLast = g_lLastPasteMeas;
    const short nEndX = g_nLastPasteX;
    if (nEndX >= 256) {
        JumpToMeas(nLast + 2);
        m_nCaretX = 0;
    } else {
        JumpToMeas(nLast + 1);
        m_nCaretX = nEndX;
    }
    m_bInvalid = 0;
    m_bModified = 1;
    return 1;
}
