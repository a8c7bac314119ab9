// One level of undo. A command discards the previous step, backs up what it is about to
// change and changes it; Feedback exchanges every backed-up object with its backup and
// registers the exchanged objects again, so the next Feedback redoes. The whole
// document is backed up into the document's work file:
//   u32 L (these 4 bytes included) | system record | 10-byte document header |
//   12-byte caret record | footer, header and title symbols | page records
// Bytes after L are leftovers of earlier, longer backups. The first undo reads it; the
// score it replaces is then held in memory for redo, and redo and undo exchange the two.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "File.h"
#include "Kernel.h"
#include "model/BlockArena.h"
#include "model/ByteOrder.h"
#include "model/CopyIdMap.h"
#include "model/ErrorHandling.h"
#include "model/LineCopies.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/StreamRecords.h"
#include "model/Switches.h"

namespace {

constexpr DWORD kLengthSize = 4;
constexpr DWORD kCaretRecordSize = 12;
// The room the document header, caret record and document symbols need besides their
// head blocks.
constexpr DWORD kDocRecordsRoom = 190;

CQNSystem* ScoreOf(const CQNDoc& doc) { return doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr; }

template <class T>
int IndexIn(const CTypedPtrArray<CPtrArray, T*>& arr, const T* p) {
    if (!p) return -1;
    for (int i = 0; i < arr.GetSize(); ++i)
        if (arr.GetAt(i) == p) return i;
    return -1;
}

template <class T>
void DeleteAll(CTypedPtrArray<CPtrArray, T*>& arr) {
    for (int i = 0; i < arr.GetSize(); ++i) delete arr.GetAt(i);
    arr.RemoveAll();
}

// A line by position: (1 + page index) << 16 | (1 + index in that page's lines); 0
// when the line is on no page of the document.
DWORD PackLine(const CQNDoc& doc, const CQNBlock* pBlock) {
    if (!pBlock) return 0;
    const int p = IndexIn(doc.m_arrPage, pBlock->m_pPage);
    if (p < 0) return 0;
    const int b = IndexIn(doc.m_arrPage.GetAt(p)->m_arrBlock, pBlock);
    if (b < 0) return 0;
    return (static_cast<DWORD>(p + 1) << 16) | static_cast<DWORD>(b + 1);
}

CQNBlock* UnpackLine(const CQNDoc& doc, DWORD dwPacked) {
    const CQNPage* pPage = doc.GetPage(static_cast<short>(static_cast<int>(dwPacked >> 16) - 1));
    return pPage ? pPage->GetBlock(static_cast<short>(static_cast<int>(dwPacked & 0xFFFF) - 1)) : nullptr;
}

void FreeLiveSelection(CQNDoc& doc) {
    DeleteAll(doc.m_arrSelRect);
    doc.m_bHasSelection = 0;
}

// The selection in saved form. An entry whose measure or staff is not in the score's
// staves (an ossia staff) is left out, as is a staff entry whose line is on no page.
void SaveSelection(CQNDoc& doc) {
    DeleteAll(doc.m_arrSelRectBackup);
    const CQNSystem* pScore = ScoreOf(doc);
    for (int i = 0; i < doc.m_arrSelRect.GetSize(); ++i) {
        const tagSelRect* e = doc.m_arrSelRect.GetAt(i);
        if (!e) continue;
        tagSelRectSaved s;
        s.m_nKind = e->m_nKind;
        s.m_rect = e->m_rect;
        s.m_dwPage = static_cast<DWORD>(IndexIn(doc.m_arrPage, e->m_pPage) + 1);
        if (e->m_pMeas) {
            const CQNStaff* pStaff = e->m_pMeas->GetParentStaff();
            const int m = pStaff ? pStaff->GetMeasIndex(e->m_pMeas) : -1;
            const int st = pScore ? IndexIn(pScore->m_arrStaff, pStaff) : -1;
            if (m < 0 || st < 0) continue;
            s.m_dwMeas = static_cast<DWORD>(m + 1);
            s.m_dwStaff = static_cast<DWORD>(st + 1);
            // By position, like a staff entry's line: a whole-document restore replaces
            // every line.
            s.m_dwBlock = PackLine(doc, e->m_pBlock);
        } else if (e->m_pStaff) {
            const int st = pScore ? IndexIn(pScore->m_arrStaff, e->m_pStaff) : -1;
            if (st < 0) continue;
            s.m_dwStaff = static_cast<DWORD>(st + 1);
            if (e->m_pBlock) {
                s.m_dwBlock = PackLine(doc, e->m_pBlock);
                if (s.m_dwBlock == 0) continue;
            }
        }
        auto* pSaved = new (std::nothrow) tagSelRectSaved(s);
        if (!pSaved) {
            ShowErrorMessage(1);
            return;
        }
        doc.m_arrSelRectBackup.Add(pSaved);
    }
}

// The saved entries as live ones, objects found by position; an entry whose measure or
// staff no longer exists is dropped.
void RestoreSelection(CQNDoc& doc, CTypedPtrArray<CPtrArray, tagSelRectSaved*>& saved) {
    FreeLiveSelection(doc);
    const CQNSystem* pScore = ScoreOf(doc);
    for (int i = 0; i < saved.GetSize(); ++i) {
        const tagSelRectSaved* s = saved.GetAt(i);
        if (!s) continue;
        tagSelRect e;
        e.m_nKind = s->m_nKind;
        e.m_rect = s->m_rect;
        if (s->m_dwPage) e.m_pPage = doc.GetPage(static_cast<short>(static_cast<int>(s->m_dwPage) - 1));
        const CQNStaff* pStaff =
            s->m_dwStaff && pScore ? pScore->GetStaff(static_cast<short>(static_cast<int>(s->m_dwStaff) - 1)) : nullptr;
        if (s->m_dwMeas) {
            e.m_pMeas = pStaff ? pStaff->GetMeas(static_cast<LONG>(s->m_dwMeas) - 1) : nullptr;
            if (!e.m_pMeas) continue;
            if (s->m_dwBlock) e.m_pBlock = UnpackLine(doc, s->m_dwBlock);
        } else if (s->m_dwStaff) {
            e.m_pStaff = const_cast<CQNStaff*>(pStaff);
            if (!e.m_pStaff) continue;
            if (s->m_dwBlock) e.m_pBlock = UnpackLine(doc, s->m_dwBlock);
        }
        auto* pEntry = new (std::nothrow) tagSelRect(e);
        if (!pEntry) {
            ShowErrorMessage(1);
            break;
        }
        doc.m_arrSelRect.Add(pEntry);
    }
    doc.m_bHasSelection = doc.m_arrSelRect.GetSize() > 0;
}

bool WriteAll(HANDLE hFile, const BYTE* p, DWORD n) {
    if (n == 0) return true;
    DWORD written = 0;
    return WriteFile(hFile, p, n, &written, nullptr) && written == n;
}

// The work file as a CFile, so the score goes out staff by staff and measure by measure
// through one small buffer: building the whole score record in memory first copied
// the growing buffer over and over, which on a large score took longer than the
// change being backed up. The records are gathered into blocks before they are
// written: a write per measure record cost more than making the records.
class WorkFile : public CFile {
public:
    explicit WorkFile(HANDLE hFile) : m_h(hFile), m_pBlock(new (std::nothrow) BYTE[kBlockSize]) {}
    void Write(const void* lpBuf, UINT nCount) override {
        const auto* p = static_cast<const BYTE*>(lpBuf);
        if (m_dwUsed + nCount > kBlockSize) Flush();
        if (!m_pBlock || nCount > kBlockSize) {
            if (!WriteAll(m_h, p, nCount)) m_bError = TRUE;
            return;
        }
        if (nCount) std::memcpy(m_pBlock.get() + m_dwUsed, p, nCount);
        m_dwUsed += nCount;
    }
    // Writes what is gathered (a failed write raises the error flag).
    void Flush() override {
        if (m_dwUsed && !WriteAll(m_h, m_pBlock.get(), m_dwUsed)) m_bError = TRUE;
        m_dwUsed = 0;
    }

private:
    static constexpr DWORD kBlockSize = 1 << 18;
    HANDLE m_h;
    std::unique_ptr<BYTE[]> m_pBlock;  // null: written as it comes
    DWORD m_dwUsed = 0;
};

// Passes the buffer's used bytes on to the file's blocks, adds them to L and empties the
// buffer; false once a write has failed.
bool GatherWork(WorkFile& file, StreamBuffer& work, DWORD& dwTotal) {
    file.Write(work.m_pData, work.m_dwUsed);
    dwTotal += work.m_dwUsed;
    work.Clear();
    return !file.HasError();
}

// The caret as the work file keeps it.
struct CaretRecord {
    short nPage, nBlock, nSystem, nStaff, nMeas, nCaretMeasNo;
};

// Reads everything after L into a fresh document: 1, or 0 for damaged data.
int ReadWorkRecords(CQNDoc& doc, const BYTE* pData, DWORD n, CaretRecord& caret) {
    auto* pScore = new (std::nothrow) CQNSystem;
    if (!pScore) {
        ShowErrorMessage(1);
        return 0;
    }
    pScore->m_pDoc = &doc;
    pScore->Initialize(pScore, QNOBJ_SYSTEM);
    doc.m_arrSystem.Add(pScore);
    pScore->ReleaseKey();
    DWORD pos = 0;
    DWORD end = n;
    if (!pScore->Read(pData, &pos, &end, 0)) return 0;
    if (!CanReadStream(&pos, &end, kDocHeaderSize + kCaretRecordSize)) return 0;
    const int nPages = GetDocHeader(pData + pos, doc);
    pos += kDocHeaderSize;
    if (nPages < 0) return 0;
    const BYTE* c = pData + pos;
    caret = CaretRecord{static_cast<short>(GetLE16(c)),     static_cast<short>(GetLE16(c + 2)),
                        static_cast<short>(GetLE16(c + 4)), static_cast<short>(GetLE16(c + 6)),
                        static_cast<short>(GetLE16(c + 8)), static_cast<short>(GetLE16(c + 10))};
    pos += kCaretRecordSize;
    for (CQNMsg* pMsg : {&doc.m_FooterMsg, &doc.m_HeaderMsg, &doc.m_TitleMsg}) {
        // The document's own symbols outlive its arena (they are its members).
        const BlockArena::Scope heap(nullptr, false);
        pMsg->Initialize(nullptr, QNOBJ_MSG);
        pMsg->m_pPage = DocumentSymbolPage();
        if (!pMsg->Read(pData, &pos, &end)) return 0;
    }
    for (int i = 0; i < nPages; ++i) {
        auto* pPage = new (std::nothrow) CQNPage;
        if (!pPage) {
            ShowErrorMessage(1);
            return 0;
        }
        pPage->m_pDoc = &doc;
        pPage->Create(&doc.m_FileInfo);
        doc.AddPage(pPage);
        if (!pPage->Read(pData, &pos, &end, &doc)) return 0;
    }
    return 1;
}

// The document symbol of another document, as this document's own.
void TakeDocSymbol(CQNMsg& to, CQNMsg& from) {
    to.DeleteAllCtrlPoints();
    to = from;
    to.m_pSystem = nullptr;
    to.m_pParent = nullptr;
    to.m_pPage = DocumentSymbolPage();
}

}  // namespace

// ---- the undo list --------------------------------------------------------------------------

// A step set aside: its records, each with the shadow taken out of its object (so that
// nothing the next command does to the object reaches it), and what else the step held.
struct CQNDoc::RetiredStep {
    struct Item {
        UndoRecord* pRecord = nullptr;
        void* pShadow = nullptr;  // a measure's, staff's or line's shadow
        bool bOssia = false;      // the measure's or staff's of an ossia staff
        RECT rcPage{0, 0, 0, 0};  // a page's shadows
        CTypedPtrArray<CPtrArray, CQNBlock*> lines, ossiaLines;
        CTypedPtrArray<CPtrArray, CQNMsg*> symbols;
    };
    std::vector<std::unique_ptr<Item>> items;
    CTypedPtrArray<CPtrArray, tagSelRectSaved*> selection;
    std::unique_ptr<CQNDoc> whole;
    LONG bBackupTaken = 0;
};

namespace {

template <class T>
void SwapShadow(T*& pShadow, void*& pHeld) {
    T* pOwn = pShadow;
    pShadow = static_cast<T*>(pHeld);
    pHeld = pOwn;
}

// Moves the shadows of a record between its object and a set-aside item.
void SwapShadows(UndoRecord& record, CQNDoc::RetiredStep::Item& item) {
    auto swapList = [](auto& a, auto& b) {
        std::remove_reference_t<decltype(a)> t;
        t.Append(a);
        a.RemoveAll();
        a.Append(b);
        b.RemoveAll();
        b.Append(t);
    };
    switch (record.nType) {
        case 2: SwapShadow(static_cast<CQNMeas*>(record.pObject)->m_pShadow, item.pShadow); break;
        case 3: SwapShadow(static_cast<CQNStaff*>(record.pObject)->m_pShadow, item.pShadow); break;
        case 6: SwapShadow(static_cast<CQNBlock*>(record.pObject)->m_pShadow, item.pShadow); break;
        case 7: {
            auto* pPage = static_cast<CQNPage*>(record.pObject);
            std::swap(pPage->m_rcPageShadow, item.rcPage);
            swapList(pPage->m_arrBlockShadow, item.lines);
            swapList(pPage->m_arrOssiaBlockShadow, item.ossiaLines);
            swapList(pPage->m_arrMsgShadow, item.symbols);
            break;
        }
        default: break;
    }
}

// Frees a set-aside item's shadows without reaching its object, which the commands since
// may have deleted.
void FreeRetiredItem(CQNDoc& doc, CQNDoc::RetiredStep::Item& item) {
    switch (item.pRecord->nType) {
        case 2: delete static_cast<CQNMeas*>(item.pShadow); break;
        case 3: delete static_cast<CQNStaff*>(item.pShadow); break;
        case 6: DeleteLineCopy(&doc, static_cast<CQNBlock*>(item.pShadow)); break;
        case 7:
            for (auto* pCopies : {&item.lines, &item.ossiaLines}) {
                for (int i = 0; i < pCopies->GetSize(); ++i) DeleteLineCopy(&doc, pCopies->GetAt(i));
                pCopies->RemoveAll();
            }
            for (int i = 0; i < item.symbols.GetSize(); ++i) delete item.symbols.GetAt(i);
            item.symbols.RemoveAll();
            break;
        default: break;
    }
    item.pShadow = nullptr;
    delete item.pRecord;
    item.pRecord = nullptr;
}

// Whether the next command's copies might not find keys in the score's map once the
// pending step has gone: they may take as many as the map holds, besides the keys kept
// for the command's own symbols. Only then is the pending step set aside, not freed.
bool KeysMayRunShort(const CQNDoc& doc) {
    const CQNSystem* pScore = ScoreOf(doc);
    if (!pScore) return false;
    return static_cast<uint64_t>(pScore->KeyRoom()) <
           static_cast<uint64_t>(pScore->m_arrMsgMap.GetSize()) + 2 * uint64_t{kCopyKeyReserve};
}

}  // namespace

void CQNDoc::FreeRetiredStep() {
    RetiredStep* pStep = m_pRetiredStep;
    if (!pStep) return;
    m_pRetiredStep = nullptr;
    for (auto& pItem : pStep->items) FreeRetiredItem(*this, *pItem);
    DeleteAll(pStep->selection);
    delete pStep;
}

namespace {

// Whether a measure's or staff's record names an object of an ossia staff (the object is
// reached: only while it lives).
bool OfOssia(const UndoRecord& record) {
    const CQNObject* pStaff = record.nType == 2   ? static_cast<const CQNMeas*>(record.pObject)->m_pParent
                              : record.nType == 3 ? static_cast<const CQNStaff*>(record.pObject)
                                                  : nullptr;
    return pStaff && pStaff->m_byObjectType == QNOBJ_OSSIA;
}

}  // namespace

void CQNDoc::WalkStepCopies(const StepCopyWalk& walk) {
    // A measure's, staff's or line's shadow.
    auto shadow = [&walk](short nType, void* pShadow, bool bOssia) {
        if (!pShadow) return;
        if (nType == 2) walk.meas(*static_cast<CQNMeas*>(pShadow), bOssia);
        if (nType == 6) walk.line(*static_cast<CQNBlock*>(pShadow));
        if (nType == 3) {
            auto* pCopy = static_cast<CQNStaff*>(pShadow);
            for (int i = 0; i < pCopy->m_arrMeas.GetSize(); ++i)
                if (CQNMeas* pMeas = pCopy->m_arrMeas.GetAt(i)) walk.meas(*pMeas, bOssia);
        }
    };
    // A page's shadows.
    auto page = [&walk](RECT& rcPage, std::initializer_list<CTypedPtrArray<CPtrArray, CQNBlock*>*> lines,
                        CTypedPtrArray<CPtrArray, CQNMsg*>& symbols) {
        walk.pageFrame(rcPage);
        for (auto* pList : lines)
            for (int i = 0; i < pList->GetSize(); ++i)
                if (CQNBlock* pLine = pList->GetAt(i)) walk.line(*pLine);
        for (int i = 0; i < symbols.GetSize(); ++i)
            if (CQNMsg* pMsg = symbols.GetAt(i)) walk.pageSymbol(*pMsg);
    };
    for (int i = 0; i < m_arrBackup.GetSize(); ++i) {
        const UndoRecord& record = *m_arrBackup.GetAt(i);
        switch (record.nType) {
            case 2: shadow(2, static_cast<CQNMeas*>(record.pObject)->m_pShadow, OfOssia(record)); break;
            case 3: shadow(3, static_cast<CQNStaff*>(record.pObject)->m_pShadow, OfOssia(record)); break;
            case 6: shadow(6, static_cast<CQNBlock*>(record.pObject)->m_pShadow, false); break;
            case 7: {
                auto* pPage = static_cast<CQNPage*>(record.pObject);
                page(pPage->m_rcPageShadow, {&pPage->m_arrBlockShadow, &pPage->m_arrOssiaBlockShadow}, pPage->m_arrMsgShadow);
                break;
            }
            default: break;
        }
    }
    if (m_pWholeOther) walk.whole(*m_pWholeOther);
    // A step set aside holds its shadows itself; the objects of its records may have gone
    // with a command since, and are not reached.
    if (RetiredStep* pStep = m_pRetiredStep) {
        for (const auto& pItem : pStep->items) {
            if (pItem->pRecord->nType == 7)
                page(pItem->rcPage, {&pItem->lines, &pItem->ossiaLines}, pItem->symbols);
            else
                shadow(pItem->pRecord->nType, pItem->pShadow, pItem->bOssia);
        }
        if (pStep->whole) walk.whole(*pStep->whole);
    }
}

void CQNDoc::ResetBackup() { LetGoOfStep(true); }

void CQNDoc::LetGoOfStep(bool bReclaimKeys) {
    m_bHostFlag1 = 0;
    const LONG bBackupTaken = m_bBackupTaken;
    m_bBackupTaken = 0;
    RemoveAllCopyIdMap();
    FreeRetiredStep();
    if (m_arrBackup.GetSize() > 0 && KeysMayRunShort(*this)) {
        auto* pStep = new (std::nothrow) RetiredStep;
        if (pStep) {
            for (int i = 0; i < m_arrBackup.GetSize(); ++i) {
                auto pItem = std::make_unique<RetiredStep::Item>();
                pItem->pRecord = m_arrBackup.GetAt(i);
                pItem->bOssia = OfOssia(*pItem->pRecord);
                SwapShadows(*pItem->pRecord, *pItem);
                pStep->items.push_back(std::move(pItem));
            }
            m_arrBackup.RemoveAll();
            pStep->selection.Append(m_arrSelRectBackup);
            m_arrSelRectBackup.RemoveAll();
            pStep->whole = std::move(m_pWholeOther);
            pStep->bBackupTaken = bBackupTaken;
            m_pRetiredStep = pStep;
        }
    }
    DeletePendingStep();
    // The keys of the symbols that went with the step, and of any deleted since, are
    // handed out again once nothing names them: the undo copy of a long staff, made for
    // each edit and let go at the next, would otherwise use up the map within an hour of
    // editing. A step set aside still holds its copies' keys and names others.
    bool bDue = false;
    for (int i = 0; bReclaimKeys && i < m_arrSystem.GetSize(); ++i)
        if (CQNSystem* pSystem = m_arrSystem.GetAt(i)) {
            pSystem->GiveBackEmptyTail();
            bDue = bDue || pSystem->ReclaimDue();
        }
    CDWordArray named;
    std::vector<const CQNObject*> held;
    if (bDue) named.Copy(m_arrSelKey);
    if (bDue && m_pRetiredStep) {
        for (const auto& pItem : m_pRetiredStep->items) {
            const UndoRecord& record = *pItem->pRecord;
            if (record.nType == 2 && pItem->pShadow) held.push_back(static_cast<CQNMeas*>(pItem->pShadow));
            if (record.nType == 3 && pItem->pShadow) held.push_back(static_cast<CQNStaff*>(pItem->pShadow));
            for (const auto& [from, to] : record.named) {
                named.Add(from);
                named.Add(to);
            }
        }
    }
    for (int i = 0; bDue && i < m_arrSystem.GetSize(); ++i)
        if (CQNSystem* pSystem = m_arrSystem.GetAt(i)) pSystem->ReclaimKeys(named, held);
    m_bHostFlag2 = 1;
    m_CursorInfo.pMeas = nullptr;
    m_CursorInfo.pStaff = nullptr;
}

void CQNDoc::RefuseForWantOfKeys() {
    // A step set aside means that no copy of this command has been made yet, so nothing
    // of the score has changed: the command's records give way to it.
    if (RetiredStep* pStep = m_pRetiredStep) {
        DeletePendingStep();
        m_pRetiredStep = nullptr;
        for (auto& pItem : pStep->items) {
            SwapShadows(*pItem->pRecord, *pItem);
            m_arrBackup.Add(pItem->pRecord);
            pItem->pRecord = nullptr;
        }
        m_arrSelRectBackup.Append(pStep->selection);
        pStep->selection.RemoveAll();
        m_pWholeOther = std::move(pStep->whole);
        m_bBackupTaken = pStep->bBackupTaken;
        delete pStep;
    }
    ShowErrorMessage(1);
}

namespace {

void FreeShadow(const UndoRecord& record) {
    switch (record.nType) {
        case 2: {
            auto* pMeas = static_cast<CQNMeas*>(record.pObject);
            delete pMeas->m_pShadow;
            pMeas->m_pShadow = nullptr;
            break;
        }
        case 3: {
            auto* pStaff = static_cast<CQNStaff*>(record.pObject);
            delete pStaff->m_pShadow;
            pStaff->m_pShadow = nullptr;
            break;
        }
        case 6: {
            auto* pBlock = static_cast<CQNBlock*>(record.pObject);
            DeleteLineCopy(pBlock->GetDoc(), pBlock->m_pShadow);
            pBlock->m_pShadow = nullptr;
            break;
        }
        case 7: {
            auto* pPage = static_cast<CQNPage*>(record.pObject);
            for (auto* pCopies : {&pPage->m_arrBlockShadow, &pPage->m_arrOssiaBlockShadow}) {
                for (int i = 0; i < pCopies->GetSize(); ++i) DeleteLineCopy(pPage->m_pDoc, pCopies->GetAt(i));
                pCopies->RemoveAll();
            }
            DeleteAll(pPage->m_arrMsgShadow);
            break;
        }
        default: break;
    }
}

}  // namespace

void CQNDoc::DeleteBackupData() {
    FreeRetiredStep();
    DeletePendingStep();
}

void CQNDoc::DeletePendingStep() {
    // The records leave the list before any shadow goes: a shadow's objects tell the
    // document as they are deleted (ForgetDeleted), which reads the list.
    CTypedPtrArray<CPtrArray, UndoRecord*> records;
    records.Append(m_arrBackup);
    m_arrBackup.RemoveAll();
    for (int i = 0; i < records.GetSize(); ++i) {
        UndoRecord* pRecord = records.GetAt(i);
        if (!pRecord) continue;
        FreeShadow(*pRecord);
        delete pRecord;
    }
    DeleteAll(m_arrSelRectBackup);
    m_pWholeOther.reset();
    if (m_hBackupFile) {
        FlushFileBuffers(m_hBackupFile);
        SetFilePointer(m_hBackupFile, 0, nullptr, FILE_BEGIN);
    }
}

void CQNDoc::DeleteBackupOfLaterParts(int nSystems, int nPages) {
    FreeRetiredStep();
    auto laterSystem = [&](const CQNSystem* pSystem) {
        for (int k = nSystems; k < m_arrSystem.GetSize(); ++k)
            if (m_arrSystem.GetAt(k) == pSystem) return true;
        return false;
    };
    auto laterPage = [&](const CQNPage* pPage) {
        for (int k = nPages; k < m_arrPage.GetSize(); ++k)
            if (m_arrPage.GetAt(k) == pPage) return true;
        return false;
    };
    for (int i = 0; i < m_arrBackup.GetSize();) {
        UndoRecord* pRecord = m_arrBackup.GetAt(i);
        bool bGoes = false;
        if (pRecord) {
            switch (pRecord->nType) {
                case 2: bGoes = laterSystem(static_cast<CQNMeas*>(pRecord->pObject)->m_pSystem); break;
                case 3: bGoes = laterSystem(static_cast<CQNStaff*>(pRecord->pObject)->m_pSystem); break;
                case 6: bGoes = laterPage(static_cast<CQNBlock*>(pRecord->pObject)->m_pPage); break;
                case 7: bGoes = laterPage(static_cast<CQNPage*>(pRecord->pObject)); break;
                default: break;
            }
        }
        if (!bGoes) {
            ++i;
            continue;
        }
        m_arrBackup.RemoveAt(i);
        FreeShadow(*pRecord);
        delete pRecord;
    }
}

void CQNDoc::DropObjectBackups() {
    if (m_arrBackup.GetSize() == 0) return;
    for (int i = 0; i < m_arrBackup.GetSize(); ++i)
        if (m_arrBackup.GetAt(i) && m_arrBackup.GetAt(i)->nType == 5) return;
    ResetBackup();
}

void CQNDoc::ForgetStepsNaming(const void* pObject) {
    if (RetiredStep* pStep = m_pRetiredStep)
        for (const auto& pItem : pStep->items)
            if (pItem->pRecord && pItem->pRecord->pObject == pObject) {
                FreeRetiredStep();
                break;
            }
    for (int i = 0; i < m_arrBackup.GetSize(); ++i)
        if (m_arrBackup.GetAt(i) && m_arrBackup.GetAt(i)->pObject == pObject) {
            DeletePendingStep();
            return;
        }
}

namespace {

// A step holds each object once, as it was when the step first took it: restoring two
// copies of one object taken at different times would give neither. A record holds an
// object offered (type, object) when it names the object or holds the whole document,
// or when it is the record of the measure's staff or of the line's page.
bool Holds(const UndoRecord& record, short nType, const void* pObject) {
    if (record.pObject == pObject || record.nType == 5) return true;
    if (nType == 2 && record.nType == 3) return static_cast<const CQNMeas*>(pObject)->GetParentStaff() == record.pObject;
    if (nType == 6 && record.nType == 7) return static_cast<const CQNBlock*>(pObject)->m_pPage == record.pObject;
    return false;
}

// The other way round: a staff offered holds its measures' records, a page its lines'.
// Their records give way to the new one, whose shadow takes over their shadows (the
// state before the step) first: CQNStaff::ObjectBackup and CQNPage::Backup.
bool HeldByOffer(const UndoRecord& record, short nType, const void* pObject) {
    if (nType == 3 && record.nType == 2) return static_cast<const CQNMeas*>(record.pObject)->GetParentStaff() == pObject;
    if (nType == 7 && record.nType == 6) return static_cast<const CQNBlock*>(record.pObject)->m_pPage == pObject;
    return false;
}

}  // namespace

int CQNDoc::AddBackup(short nType, void* pObject) {
    if (!m_bUndoEnabled || g_bMidiFileRead) return 0;
    m_bBackupTaken = 1;
    if (m_arrBackup.GetSize() == 0) SaveSelection(*this);
    for (int i = 0; i < m_arrBackup.GetSize();) {
        UndoRecord* pRecord = m_arrBackup.GetAt(i);
        if (Holds(*pRecord, nType, pObject)) return 0;
        if (HeldByOffer(*pRecord, nType, pObject)) {
            // Out of the list before its shadow goes (whose objects tell the document).
            m_arrBackup.RemoveAt(i);
            FreeShadow(*pRecord);
            delete pRecord;
            continue;
        }
        ++i;
    }
    auto* pRecord = new (std::nothrow) UndoRecord{nType, pObject, m_bModified, {}, {}};
    if (!pRecord) {
        ShowErrorMessage(1);
        return 0;
    }
    m_arrBackup.Add(pRecord);
    // The whole document needs no keys: the step set aside cannot be wanted back.
    if (nType == 5) FreeRetiredStep();
    m_bBackupTaken = 1;
    return 1;
}

int CQNDoc::TakeWholeBackup() {
    if (g_bMidiFileRead || !m_hBackupFile) return 1;
    return Backup(1);
}

int CQNDoc::RegisterBackup(short nType, void* pObject) {
    if (AddBackup(nType, pObject)) return 1;
    if (!m_bUndoEnabled || g_bMidiFileRead) return 0;
    for (int i = 0; i < m_arrBackup.GetSize(); ++i)
        if (Holds(*m_arrBackup.GetAt(i), nType, pObject)) return 0;
    return -1;
}

int CQNSystem::Backup(short nType, void* pObject) {
    if (!m_pDoc) return 0;
    m_pDoc->m_bBackupTaken = 1;
    return m_pDoc->AddBackup(nType, pObject);
}

// ---- the whole document -----------------------------------------------------------------

int CQNDoc::Backup(int bFlag) {
    if (g_bMidiFileRead || !m_hBackupFile) return 0;
    CQNSystem* pScore = ScoreOf(*this);
    if (!pScore || m_arrPage.GetSize() > 32767) return 0;
    m_ptWorkFileDpi = POINT{m_CtrlTool.m_lDpiX, m_CtrlTool.m_lDpiY};
    HANDLE h = m_hBackupFile;
    FlushFileBuffers(h);
    if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return 0;
    BYTE field[kLengthSize] = {};
    if (!WriteAll(h, field, sizeof field)) return 0;
    DWORD dwTotal = kLengthSize;

    auto headLen = [](const CQNMsg& m) -> DWORD { return m.m_pHead ? m.m_wHeadLen : 0; };
    StreamBuffer work(headLen(m_FooterMsg) + headLen(m_HeaderMsg) + headLen(m_TitleMsg) + kDocRecordsRoom);
    if (!work.Ok()) return 0;
    WorkFile file(h);
    if (!pScore->Write(&file, dwTotal)) return 0;

    BYTE records[kDocHeaderSize + kCaretRecordSize];
    PutDocHeader(*this, records);
    const short caret[6] = {m_nCurPage, m_nCurBlock, m_nCurSystem, m_nCurStaff, m_nCurMeas, m_nCaretMeasNo};
    for (int i = 0; i < 6; ++i) PutLE16(records + kDocHeaderSize + 2 * i, static_cast<WORD>(caret[i]));
    if (!AppendStreamBytes(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, records, sizeof records)) return 0;
    for (CQNMsg* pMsg : {&m_FooterMsg, &m_HeaderMsg, &m_TitleMsg})
        if (!pMsg->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, 0)) return 0;
    // The pages go into the same blocks as the score: a write per page cost as much again.
    if (!GatherWork(file, work, dwTotal)) return 0;
    for (short i = 0; i < GetPageNum(); ++i) {
        if (!GetPage(i)->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity)) return 0;
        if (!GatherWork(file, work, dwTotal)) return 0;
    }
    file.Flush();
    if (file.HasError()) return 0;

    PutLE32(field, dwTotal);
    if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !WriteAll(h, field, sizeof field))
        return 0;
    SetFilePointer(h, static_cast<LONG>(dwTotal), nullptr, FILE_BEGIN);

    ResetBackup();
    // Without its record the step would have no way back: the command must not go on.
    if (RegisterBackup(5, this) < 0) return 0;
    if (bFlag) {
        m_FileInfoBackup = m_FileInfo;
        if (m_pHostCtrlTool) *m_pHostCtrlTool = m_CtrlTool;
    }
    return 1;
}

int CQNDoc::MyFeedBack() {
    if (!m_hBackupFile) return 0;
    // The other side of the step, when this document holds it: the score an undo
    // replaced (kept for redo), or the one a redo replaced, and so back and forth. Only
    // the first undo after a backup reads the work file.
    std::unique_ptr<CQNDoc> other = std::move(m_pWholeOther);
    CaretRecord caret{};
    if (other) {
        caret = CaretRecord{other->m_nCurPage, other->m_nCurBlock, other->m_nCurSystem,
                            other->m_nCurStaff,  other->m_nCurMeas,  other->m_nCaretMeasNo};
    } else {
        HANDLE h = m_hBackupFile;
        if (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return 0;
        BYTE field[kLengthSize];
        DWORD got = 0;
        if (!ReadFile(h, field, sizeof field, &got, nullptr) || got != sizeof field) return 0;
        const DWORD dwTotal = GetLE32(field);
        // L counts its own 4 bytes and cannot reach past the file.
        const DWORD dwFileSize = GetFileSize(h, nullptr);
        if (dwTotal < kLengthSize || dwTotal > dwFileSize) return 0;
        const DWORD n = dwTotal - kLengthSize;
        std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[n ? n : 1]);
        if (!data) {
            ShowErrorMessage(1);
            return 0;
        }
        if (n && (!ReadFile(h, data.get(), n, &got, nullptr) || got != n)) return 0;

        // The backup is rebuilt beside this document first: a damaged work file then
        // leaves the document as it is. It is read into an arena of its own, as a load is.
        other = std::make_unique<CQNDoc>();
        other->m_FileInfo = m_FileInfo;
        other->m_CtrlTool = m_CtrlTool;
        other->m_nLineSpace = m_nLineSpace;
        // Read at the resolution it was written at, then brought to this document's:
        // drawing passes at other resolutions may have come between.
        other->m_CtrlTool.m_lDpiX = m_ptWorkFileDpi.x;
        other->m_CtrlTool.m_lDpiY = m_ptWorkFileDpi.y;
        const BlockArena::Scope arena(other->m_Arena.Make(sizeof(CQNMsg)), true);
        if (!ReadWorkRecords(*other, data.get(), n, caret)) return 0;
        other->SetResolution(POINT{m_CtrlTool.m_lDpiX, m_CtrlTool.m_lDpiY});
    }

    // The current document is kept for redo, in memory rather than written to the work
    // file and read back: the step now holds it alone. Without its record (no memory)
    // nothing changes.
    ResetBackup();
    const int nRecord = RegisterBackup(5, this);
    if (nRecord < 0) return 0;

    // The two documents exchange their systems and pages, the arenas they were read
    // into, their metrics, document symbols and caret: the replaced score stays with the
    // other document, which the step keeps (and which goes, as a closing document does,
    // when the step goes). Nothing of this document names it any more.
    CTypedPtrArray<CPtrArray, CQNSystem*> systems;
    CTypedPtrArray<CPtrArray, CQNPage*> pages;
    systems.Append(m_arrSystem);
    pages.Append(m_arrPage);
    m_arrSystem.RemoveAll();
    m_arrPage.RemoveAll();
    DeleteSystemsAndPages();  // none left to delete: the selection and the caret let go
    for (int i = 0; i < other->m_arrSystem.GetSize(); ++i) {
        CQNSystem* pSystem = other->m_arrSystem.GetAt(i);
        pSystem->m_pDoc = this;
        m_arrSystem.Add(pSystem);
    }
    other->m_arrSystem.RemoveAll();
    for (int i = 0; i < other->m_arrPage.GetSize(); ++i) AddPage(other->m_arrPage.GetAt(i));
    other->m_arrPage.RemoveAll();
    for (int i = 0; i < systems.GetSize(); ++i) {
        systems.GetAt(i)->m_pDoc = other.get();
        other->m_arrSystem.Add(systems.GetAt(i));
    }
    for (int i = 0; i < pages.GetSize(); ++i) other->AddPage(pages.GetAt(i));
    m_Arena.Swap(other->m_Arena);
    std::swap(m_nLineSpace, other->m_nLineSpace);
    std::swap(m_nStaffPoint, other->m_nStaffPoint);
    std::swap(m_nStaffHeight, other->m_nStaffHeight);
    std::swap(m_nFontSize, other->m_nFontSize);
    for (auto [pMine, pTheirs] : {std::pair{&m_FooterMsg, &other->m_FooterMsg}, std::pair{&m_HeaderMsg, &other->m_HeaderMsg},
                                  std::pair{&m_TitleMsg, &other->m_TitleMsg}}) {
        CQNMsg held;
        TakeDocSymbol(held, *pMine);
        TakeDocSymbol(*pMine, *pTheirs);
        TakeDocSymbol(*pTheirs, held);
    }
    g_nLineSpacing = m_nLineSpace;
    other->m_nCurPage = m_nCurPage;
    other->m_nCurBlock = m_nCurBlock;
    other->m_nCurSystem = m_nCurSystem;
    other->m_nCurStaff = m_nCurStaff;
    other->m_nCurMeas = m_nCurMeas;
    other->m_nCaretMeasNo = m_nCaretMeasNo;
    // Undo off, the step took no record: nothing comes back to the replaced score.
    if (nRecord == 1) m_pWholeOther = std::move(other);

    m_nCurPage = caret.nPage;
    m_nCurBlock = caret.nBlock;
    m_nCurSystem = caret.nSystem;
    m_nCurStaff = caret.nStaff;
    m_nCurMeas = caret.nMeas;
    m_nCaretMeasNo = caret.nCaretMeasNo;
    m_pCurSystem = ScoreOf(*this);
    m_pCurPage = GetPage(m_nCurPage);
    m_pCurBlock = nullptr;
    m_pCurStaff = nullptr;
    m_pCurMeas = nullptr;
    if (m_pCurPage && m_pCurPage->GetBlockNum() > 0) {
        // A caret record that names no line or staff of the page (a damaged or older
        // file) leaves the caret without them rather than pointing anywhere.
        m_pCurBlock = m_pCurPage->GetBlock(m_nCurBlock);
        if (m_pCurBlock && m_nCurStaff >= 0 && m_nCurStaff < m_pCurBlock->GetStaffNum())
            m_pCurStaff = m_pCurBlock->GetStaff(m_nCurStaff);
        if (m_pCurBlock) {
            const LONG nMeas = m_pCurBlock->m_nFirstMeas + m_nCurMeas;
            m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(nMeas) : nullptr;
            m_nCaretMeasNo = static_cast<short>(nMeas + 1);
        }
    } else {
        m_nCaretMeasNo = 0;
    }

    m_bModified = 1;
    m_bSpaceDone = 1;
    const CQNFileInfo info = m_FileInfo;
    m_FileInfo = m_FileInfoBackup;
    m_FileInfoBackup = info;
    if (m_pHostCtrlTool && m_pHostCtrlToolTemp) {
        // The resolution is the device's, which the exchanged score has been brought to.
        const POINT ptDpi{m_CtrlTool.m_lDpiX, m_CtrlTool.m_lDpiY};
        *m_pHostCtrlToolTemp = m_CtrlTool;
        m_CtrlTool = *m_pHostCtrlTool;
        *m_pHostCtrlTool = *m_pHostCtrlToolTemp;
        m_CtrlTool.m_lDpiX = ptDpi.x;
        m_CtrlTool.m_lDpiY = ptDpi.y;
    }
    return 1;
}

// ---- pages ----------------------------------------------------------------------------------

int CQNPage::Backup() {
    if (g_bMidiFileRead) return 1;
    // The copies are made aside: a page short of memory keeps the shadows it had (so
    // that a record the step holds already still restores it) and registers nothing.
    CTypedPtrArray<CPtrArray, CQNBlock*> lines[2];
    CTypedPtrArray<CPtrArray, CQNMsg*> symbols;
    auto drop = [&]() {
        DeleteAll(lines[0]);
        DeleteAll(lines[1]);
        DeleteAll(symbols);
        return 0;
    };
    const CTypedPtrArray<CPtrArray, CQNBlock*>* from[2] = {&m_arrBlock, &m_arrOssiaBlock};
    for (int l = 0; l < 2; ++l) {
        for (int i = 0; i < from[l]->GetSize(); ++i) {
            auto* pCopy = new (std::nothrow) CQNBlock;
            if (!pCopy) {
                ShowErrorMessage(1);
                return drop();
            }
            lines[l].Add(pCopy);
            if (!pCopy->CreateFrom(from[l]->GetAt(i))) return drop();
            pCopy->m_pPage = this;
        }
    }
    for (int i = 0; i < m_arrMsg.GetSize(); ++i) {
        auto* pCopy = new (std::nothrow) CQNMsg;
        if (!pCopy) {
            ShowErrorMessage(1);
            return drop();
        }
        pCopy->Initialize(nullptr, QNOBJ_MSG);
        symbols.Add(pCopy);
        if (!pCopy->CreateFrom(m_arrMsg.GetAt(i))) return drop();
        pCopy->m_pPage = this;
    }
    // Lines of this page the step holds already: their shadows (the state before the
    // step) stand in the page's shadow instead of copies of what they hold now, and the
    // page's record replaces theirs. (Undo off, the page registers nothing.)
    std::vector<std::pair<CQNBlock*, CQNBlock*>> earlier;  // a line, its shadow
    for (int r = 0; m_pDoc && m_pDoc->m_bUndoEnabled && r < m_pDoc->m_arrBackup.GetSize(); ++r) {
        const UndoRecord* pRecord = m_pDoc->m_arrBackup.GetAt(r);
        auto* pLine = pRecord->nType == 6 ? static_cast<CQNBlock*>(pRecord->pObject) : nullptr;
        if (!pLine || !pLine->m_pShadow) continue;
        for (int l = 0; l < 2; ++l) {
            const int i = IndexIn(*from[l], pLine);
            if (i < 0) continue;
            delete lines[l].GetAt(i);
            lines[l].SetAt(i, pLine->m_pShadow);
            earlier.emplace_back(pLine, pLine->m_pShadow);
            pLine->m_pShadow = nullptr;
            break;
        }
    }
    if (m_pDoc && m_pDoc->RegisterBackup(7, this) < 0) {
        // The lines keep their shadows, and their records the step.
        for (auto& [pLine, pShadow] : earlier) {
            for (auto& list : lines)
                for (int i = 0; i < list.GetSize(); ++i)
                    if (list.GetAt(i) == pShadow) list.RemoveAt(i--);
            pLine->m_pShadow = pShadow;
        }
        return drop();
    }
    m_rcPageShadow = m_rcPage;
    DeleteAll(m_arrBlockShadow);
    DeleteAll(m_arrOssiaBlockShadow);
    DeleteAll(m_arrMsgShadow);
    m_arrBlockShadow.Append(lines[0]);
    m_arrOssiaBlockShadow.Append(lines[1]);
    m_arrMsgShadow.Append(symbols);
    if (m_pDoc) m_pDoc->m_bModified = 1;
    return 1;
}

int BackupPageOnce(CQNDoc& doc, CQNPage& page) {
    for (int i = 0; i < doc.m_arrBackup.GetSize(); ++i) {
        const UndoRecord* pRecord = doc.m_arrBackup.GetAt(i);
        if (pRecord->nType == 7 && pRecord->pObject == &page) return 1;
    }
    return page.Backup();
}

void CQNPage::Feedback() {
    if (g_bMidiFileRead) return;
    const RECT rc = m_rcPage;
    m_rcPage = m_rcPageShadow;
    m_rcPageShadow = rc;
    auto swap = [](CTypedPtrArray<CPtrArray, CQNBlock*>& a, CTypedPtrArray<CPtrArray, CQNBlock*>& b) {
        CTypedPtrArray<CPtrArray, CQNBlock*> t;
        t.Append(a);
        a.RemoveAll();
        a.Append(b);
        b.RemoveAll();
        b.Append(t);
    };
    swap(m_arrBlock, m_arrBlockShadow);
    swap(m_arrOssiaBlock, m_arrOssiaBlockShadow);
    CTypedPtrArray<CPtrArray, CQNMsg*> t;
    t.Append(m_arrMsg);
    m_arrMsg.RemoveAll();
    m_arrMsg.Append(m_arrMsgShadow);
    m_arrMsgShadow.RemoveAll();
    m_arrMsgShadow.Append(t);
    for (int i = 0; i < m_arrMsg.GetSize(); ++i) {
        m_arrMsg.GetAt(i)->m_byParentType = QNOBJ_PAGE;
        m_arrMsg.GetAt(i)->m_pPage = this;
    }
    UpdateMeasXY();
    if (m_pDoc) m_pDoc->AddBackup(7, this);
}

// ---- undo and redo -----------------------------------------------------------------------------

int CQNDoc::Feedback() {
    CTypedPtrArray<CPtrArray, UndoRecord*> records;
    records.Append(m_arrBackup);
    m_arrBackup.RemoveAll();
    CTypedPtrArray<CPtrArray, tagSelRectSaved*> saved;
    saved.Append(m_arrSelRectBackup);
    m_arrSelRectBackup.RemoveAll();

    // Page restores first: a line record of a page restored in the same step then no
    // longer finds its line in the page and changes nothing.
    int f = 0;
    for (int i = 0; i < records.GetSize(); ++i) {
        if (records.GetAt(i)->nType != 7) continue;
        if (i != f) {
            UndoRecord* t = records.GetAt(i);
            records.SetAt(i, records.GetAt(f));
            records.SetAt(f, t);
        }
        ++f;
    }
    // The names ossia staves give to restored symbols, old key to new.
    std::vector<std::pair<DWORD, DWORD>> renamed;
    // Lines put back, laid out again once every measure of the step is back: a measure
    // restored after its line keeps the places of the line it was copied under.
    std::vector<CQNBlock*> restoredLines;
    for (int i = 0; i < records.GetSize(); ++i) {
        UndoRecord* pRecord = records.GetAt(i);
        bool bRestored = true;
        void* pRestored = nullptr;
        switch (pRecord->nType) {
            case 2:
                pRestored = static_cast<CQNMeas*>(pRecord->pObject)->m_pShadow;
                static_cast<CQNMeas*>(pRecord->pObject)->ObjectFeedback();
                break;
            case 3:
                pRestored = static_cast<CQNStaff*>(pRecord->pObject)->m_pShadow;
                static_cast<CQNStaff*>(pRecord->pObject)->ObjectFeedback();
                break;
            case 6:
                if (CQNBlock* pLine = static_cast<CQNBlock*>(pRecord->pObject)->m_pShadow) restoredLines.push_back(pLine);
                static_cast<CQNBlock*>(pRecord->pObject)->ObjectFeedback();
                break;
            // A work file that cannot be read leaves the document as it is, and so its
            // modified flag: a changed score must not pass for a saved one.
            case 5: bRestored = MyFeedBack() == 1; break;
            case 7: static_cast<CQNPage*>(pRecord->pObject)->Feedback(); break;
            default: break;
        }
        if (bRestored) m_bModified = pRecord->bModified;
        if (!pRecord->named.empty()) {
            renamed.insert(renamed.end(), pRecord->named.begin(), pRecord->named.end());
            // The redo step names them back.
            for (int k = m_arrBackup.GetSize() - 1; pRestored && k >= 0; --k) {
                UndoRecord* pRedo = m_arrBackup.GetAt(k);
                if (pRedo->pObject != pRestored || pRedo->nType != pRecord->nType) continue;
                for (const auto& [from, to] : pRecord->named) pRedo->named.emplace_back(to, from);
                break;
            }
        }
        delete pRecord;
    }
    records.RemoveAll();
    for (CQNBlock* pLine : restoredLines) {
        const CQNPage* pPage = pLine->m_pPage;
        if (pPage && (IndexIn(pPage->m_arrBlock, pLine) >= 0 || IndexIn(pPage->m_arrOssiaBlock, pLine) >= 0))
            pLine->UpdateMeasXY(1, 0, 0);
    }
    if (CQNSystem* pScore = ScoreOf(*this)) RenameOutsideNames(*pScore, renamed);

    // The caret follows what was restored; indices that no longer name a line or a
    // staff leave the caret without one.
    const bool bCurPage = m_pCurPage && IndexIn(m_arrPage, m_pCurPage) >= 0;
    if (bCurPage && m_pCurPage->GetBlockNum() > 0) {
        m_pCurBlock = m_pCurPage->GetBlock(m_nCurBlock);
        m_pCurStaff = m_pCurBlock && m_nCurStaff >= 0 && m_nCurStaff < m_pCurBlock->GetStaffNum()
                          ? m_pCurBlock->GetStaff(m_nCurStaff)
                          : nullptr;
        if (m_pCurBlock) {
            const LONG nMeas = m_pCurBlock->m_nFirstMeas + m_nCurMeas;
            m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(nMeas) : nullptr;
            m_nCaretMeasNo = static_cast<short>(nMeas + 1);
        } else {
            m_pCurMeas = nullptr;
        }
    } else if (m_pCurBlock && (!bCurPage || IndexIn(m_pCurPage->m_arrOssiaBlock, m_pCurBlock) < 0)) {
        // On a page without lines the caret keeps only one of the page's ossia lines: a
        // restored page holds copies, and the line the caret named waits among the
        // backups to be freed.
        m_pCurBlock = nullptr;
        m_pCurStaff = nullptr;
        m_pCurMeas = nullptr;
    }

    RestoreSelection(*this, saved);
    DeleteAll(saved);
    return 1;
}
