// The document: construction and destruction, staff metrics and glyph sizes, a new
// score, and the layout of measures into lines and pages.
#include "model/QNDoc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "model/BlockArena.h"
#include "model/ErrorHandling.h"
#include "model/Library.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/PassCopy.h"
#include "model/ScreenAside.h"
#include "model/SharedHelpers.h"

short g_nLineSpacing = 0;

CQNDoc::CQNDoc()
    : m_nStaffPoint(0),
      m_nStaffHeight(0),
      m_nLineSpace(0),
      m_nFontSize(0),
      m_pHostCtrlTool(nullptr),
      m_pHostCtrlToolTemp(nullptr),
      m_nCurPage(0),
      m_nCurBlock(0),
      m_nCurSystem(0),
      m_nCurStaff(0),
      m_nCurMeas(0),
      m_pCurSystem(nullptr),
      m_pCurPage(nullptr),
      m_pCurBlock(nullptr),
      m_pCurStaff(nullptr),
      m_pCurMeas(nullptr),
      m_bBackupTaken(0),
      m_bHostFlag1(0),
      m_bHasSelection(0),
      m_bSelectAllPages(0),
      m_rcInvalid{0, 0, 0, 0},
      m_bInvalid(0),
      m_bModified(0),
      m_bSpaceDone(0),
      m_bHostFlag2(0),
      m_bUndoEnabled(1),
      m_pPointedBeam(nullptr),
      m_pPointedChord(nullptr),
      m_ptCaret{0, 0},
      m_nCaretMeasNo(1),
      m_nCaretX(0),
      m_pDragBlob(nullptr),
      m_hBackupFile(nullptr),
      m_szBackupFile{},
      m_ptLastHit{0, 0},
      m_lLoadSize(0),
      m_lLoadPos(0),
      m_hProgressWnd(nullptr),
      m_sizeGlyph{} {
    // The three document symbols belong to the document and to no page; the page
    // marker says so to whoever walks symbols.
    const struct {
        CQNMsg* pMsg;
        BYTE byKind;
    } symbols[] = {{&m_FooterMsg, QNMSG_FOOTER}, {&m_HeaderMsg, QNMSG_HEADER}, {&m_TitleMsg, QNMSG_TITLE}};
    for (const auto& s : symbols) {
        s.pMsg->Initialize(nullptr, QNOBJ_MSG);
        s.pMsg->m_pPage = DocumentSymbolPage();
        s.pMsg->m_byKind = s.byKind;
    }
    OpenBackupFile();
}

namespace {

void FreeEntries(CTypedPtrArray<CPtrArray, tagSelRect*>& list) {
    for (int i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
    list.RemoveAll();
}

}  // namespace

CQNDoc::~CQNDoc() {
    // What BackupPoisition set aside goes with the document, unused: the routines below
    // would put the whole score back only to delete it. A copy drawn for passes at another
    // resolution goes once no pass holds it.
    m_pScreenAside.reset();
    m_pPassCopy.reset();
    // The selection goes first: every page, line, staff and measure that goes after it
    // then finds nothing to take out of it.
    FreeSelection();
    FreeEntries(m_arrSelRectSnap);
    // The shadows go before the objects their records name. No key of this score is
    // handed out again: the walk that takes keys back is left out.
    LetGoOfStep(false);
    FreeRetiredStep();
    CloseArena();
    DeleteSystemsAndPages();
    FreeDragBlob();
    DeleteBackupData();
    CloseBackupFile();
    m_Arena.Reset();
}

void CQNDoc::CloseArena() {
    BlockArena* arena = m_Arena.Get();
    if (!arena) return;
    // A marked symbol holds something from outside the arena: it is deleted whole, as
    // its system would have, while the systems are alive. One that no map of this
    // document holds (a page's symbol) is left to whoever holds it.
    for (void* p : arena->Close()) {
        if (!arena->HoldsSymbol(p)) continue;  // went with one deleted before
        auto* pMsg = static_cast<CQNMsg*>(p);
        for (int i = 0; i < m_arrSystem.GetSize(); ++i) {
            CQNSystem* pSystem = m_arrSystem.GetAt(i);
            if (pMsg->m_pSystem == pSystem && pSystem->GetMsgFromMap(pMsg->m_dwKey) == pMsg) {
                pSystem->RemoveMsgFromMap(pMsg->m_dwKey);
                break;
            }
        }
    }
}

void CQNDoc::DeleteSystemsAndPages() {
    // Every entry names something that goes (or nothing): the list is emptied, and the
    // snapshot's entries made to name nothing, at once rather than searched for each
    // object deleted (see ForgetDeleted).
    FreeEntries(m_arrSelRect);
    m_bHasSelection = 0;
    for (int i = 0; i < m_arrSelRectSnap.GetSize(); ++i) *m_arrSelRectSnap.GetAt(i) = tagSelRect{};
    // Nothing current survives the objects it pointed at.
    m_pCurSystem = nullptr;
    m_pCurPage = nullptr;
    m_pCurBlock = nullptr;
    m_pCurStaff = nullptr;
    m_pCurMeas = nullptr;
    m_pPointedBeam = nullptr;
    m_pPointedChord = nullptr;
    m_CursorInfo.pBlock = nullptr;
    m_CursorInfo.pMeas = nullptr;
    m_CursorInfo.pStaff = nullptr;
    for (int i = 0; i < m_arrSystem.GetSize(); ++i) delete m_arrSystem.GetAt(i);
    m_arrSystem.RemoveAll();
    for (int i = 0; i < m_arrPage.GetSize(); ++i) delete m_arrPage.GetAt(i);
    m_arrPage.RemoveAll();
}

void CQNDoc::FreeSelection() {
    FreeEntries(m_arrSelRect);
    for (int i = 0; i < m_arrSelRectBackup.GetSize(); ++i) delete m_arrSelRectBackup.GetAt(i);
    m_arrSelRectBackup.RemoveAll();
    m_bHasSelection = 0;
}

// ---- objects that go -----------------------------------------------------------------------

namespace {

bool Names(const tagSelRect& e, const void* pObject) {
    return e.m_pPage == pObject || e.m_pBlock == pObject || e.m_pStaff == pObject || e.m_pMeas == pObject;
}

// The selection's entries naming an object that goes are taken out. The snapshot's
// keep their place, naming nothing and of no kind (matching no entry), so that the next
// IsSelChanged still sees the selection changed.
void ForgetEntries(CQNDoc& doc, const void* pObject) {
    auto& live = doc.m_arrSelRect;
    bool bDropped = false;
    for (int i = live.GetSize() - 1; i >= 0; --i) {
        if (!Names(*live.GetAt(i), pObject)) continue;
        delete live.GetAt(i);
        live.RemoveAt(i);
        bDropped = true;
    }
    if (bDropped) doc.m_bHasSelection = live.GetSize() > 0 ? 1 : 0;
    for (int i = 0; i < doc.m_arrSelRectSnap.GetSize(); ++i) {
        tagSelRect* e = doc.m_arrSelRectSnap.GetAt(i);
        if (Names(*e, pObject)) *e = tagSelRect{};
    }
}

// Whether a symbol is a child of the object, at any depth, as the system's map resolves
// the child entries; nothing is repaired on the way, as the object is going.
bool HoldsSymbol(const CQNSystem& system, const CQNObject& owner, const CQNMsg* pMsg, int nDepth) {
    if (nDepth > kMaxChildDepth) return false;
    for (int i = 0; i < owner.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* pEntry = owner.m_arrMsgEntry.GetAt(i);
        bool bStale = false;
        const CQNMsg* pChild = pEntry ? system.PeekMsgInMap(pEntry->dwKey, bStale) : nullptr;
        if (pChild && (pChild == pMsg || HoldsSymbol(system, *pChild, pMsg, nDepth + 1))) return true;
    }
    return false;
}

}  // namespace

void CQNDoc::ForgetDeleted(const CQNPage* pPage) {
    ForgetEntries(*this, pPage);
    ForgetStepsNaming(pPage);
    if (m_pCurPage == pPage) m_pCurPage = nullptr;
}

void CQNDoc::ForgetDeleted(const CQNBlock* pBlock) {
    ForgetEntries(*this, pBlock);
    ForgetStepsNaming(pBlock);
    if (m_pCurBlock == pBlock) m_pCurBlock = nullptr;
    if (m_CursorInfo.pBlock == pBlock) m_CursorInfo.pBlock = nullptr;
}

void CQNDoc::ForgetDeleted(const CQNStaff* pStaff) {
    ForgetEntries(*this, pStaff);
    ForgetStepsNaming(pStaff);
    if (m_pCurStaff == pStaff) m_pCurStaff = nullptr;
    if (m_CursorInfo.pStaff == pStaff) m_CursorInfo.pStaff = nullptr;
}

void CQNDoc::ForgetDeleted(const CQNMeas* pMeas) {
    ForgetEntries(*this, pMeas);
    ForgetStepsNaming(pMeas);
    if (m_pCurMeas == pMeas) m_pCurMeas = nullptr;
    if (m_CursorInfo.pMeas == pMeas) m_CursorInfo.pMeas = nullptr;
    // The measure's symbols go with it.
    if (!pMeas->m_pSystem) return;
    const CQNSystem& system = *pMeas->m_pSystem;
    if (m_pPointedBeam && HoldsSymbol(system, *pMeas, m_pPointedBeam, 0)) m_pPointedBeam = nullptr;
    if (m_pPointedChord && HoldsSymbol(system, *pMeas, m_pPointedChord, 0)) m_pPointedChord = nullptr;
}

void CQNDoc::OpenBackupFile() {
    // Numbers are handed out per process and the name is created exclusively, so two
    // documents never share a work file, in this process or another; a number another
    // process took is skipped and counting goes on after the one used.
    char szDir[MAX_PATH] = {};
    if (szTempDirPath[0]) {
        std::snprintf(szDir, sizeof szDir, "%s", szTempDirPath);
    } else {
        // Before start-up: the system's temporary folder, never the current directory.
        const DWORD n = GetTempPathA(MAX_PATH, szDir);
        if (n == 0 || n >= MAX_PATH) return;
    }
    ++nAttachCounter;
    HANDLE hFile = nullptr;
    const UINT used = platform::CreateUniqueTempFile(szDir, "QNC", static_cast<UINT>(static_cast<int>(nAttachCounter)),
                                                     m_szBackupFile, &hFile);
    if (used == 0 || !hFile || hFile == INVALID_HANDLE_VALUE) {
        m_szBackupFile[0] = '\0';
        m_hBackupFile = nullptr;
        return;
    }
    nAttachCounter = static_cast<SHORT>(used);
    m_hBackupFile = hFile;
}

void CQNDoc::CloseBackupFile() {
    if (!m_hBackupFile) return;
    CloseHandle(m_hBackupFile);
    m_hBackupFile = nullptr;
    DeleteFileA(m_szBackupFile);
    m_szBackupFile[0] = '\0';
}

void CQNDoc::Initialize() {
    ResetBackup();
    FreeRetiredStep();
    DeleteSystemsAndPages();
    FreeDragBlob();
    FreeSelection();
    DeleteBackupData();
    CloseBackupFile();
}

int CQNDoc::Open() {
    m_nCurPage = 0;
    m_nCurBlock = 0;
    m_nCurSystem = 0;
    m_nCurStaff = 0;
    m_nCurMeas = 0;
    m_nCaretMeasNo = 1;
    return 1;
}

// ---- staff metrics and glyph sizes ------------------------------------------------------

short StaffPixels(short nPoints, LONG lDpiY) {
    int px = MulDiv(nPoints, lDpiY, 72);
    px = ((px + 4) / 8) * 8;
    if (px <= 0) px = 8;
    return static_cast<short>(px);
}

void CQNDoc::SetScoreFontSize(short nSizeMm) {
    m_nStaffPoint = static_cast<short>(MulDiv(720, nSizeMm, 254));
    m_nStaffHeight = StaffPixels(m_nStaffPoint, m_CtrlTool.m_lDpiY);
    m_nLineSpace = static_cast<short>(m_nStaffHeight >> 2);
    m_nFontSize = static_cast<short>(MulDiv(28, m_nStaffHeight, 32));
    for (SIZE& s : m_sizeGlyph) s = SIZE{m_nLineSpace, m_nLineSpace};
}

void CQNDoc::SetSymbolSize() {
    HDC hdc = GetDC(nullptr);
    if (!hdc) return;
    LOGFONTA lf{};
    lf.lfHeight = -StaffPixels(m_nStaffPoint, GetDeviceCaps(hdc, LOGPIXELSY));
    ZelkovaLogFontProc(lf, nullptr);
    // Without the music face the sizes of another face would only mislead the handle
    // layout: the tables then keep the line-spacing defaults.
    if (std::strcmp(lf.lfFaceName, kMusicFontFace) != 0) {
        ReleaseDC(nullptr, hdc);
        return;
    }
    HFONT hFont = CreateFontIndirectA(&lf);
    if (!hFont) {
        ReleaseDC(nullptr, hdc);
        return;
    }
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    FillSymbolSize([hdc](BYTE code) -> LONG {
        const char c = static_cast<char>(code);
        SIZE size{0, 0};
        GetTextExtentPoint32A(hdc, &c, 1, &size);
        return size.cx;
    });
    SelectObject(hdc, hOld);
    DeleteObject(hFont);
    ReleaseDC(nullptr, hdc);
}

// ---- a new score -------------------------------------------------------------------------

int CQNDoc::CreateDocument(short nStaves, LONG nMeasures, unsigned char byClef, short nNumerator,
                           short nDenominator) {
    auto* pSystem = new (std::nothrow) CQNSystem;
    if (!pSystem) {
        ShowErrorMessage(1);
        return 0;
    }
    pSystem->m_pDoc = this;
    if (!pSystem->Create(nStaves, nMeasures, byClef, nNumerator, nDenominator)) {
        delete pSystem;
        return 0;
    }
    const int nPagesBefore = GetPageNum();
    if (!MakeEndPage(pSystem, 0, nMeasures)) {
        // The lines made so far show the staves of this system: they go with it.
        while (GetPageNum() > nPagesBefore) {
            delete m_arrPage.GetAt(GetPageNum() - 1);
            m_arrPage.RemoveAt(GetPageNum() - 1);
        }
        delete pSystem;
        return 0;
    }

    m_TitleMsg.m_nX = static_cast<short>(m_FileInfo.m_lPrintWidth >> 2);
    m_TitleMsg.m_nY = static_cast<short>(m_FileInfo.m_nFirstBlockTop >> 2);
    m_TitleMsg.m_nCx = static_cast<short>(m_FileInfo.m_lPrintWidth >> 1);
    m_TitleMsg.m_nCy = static_cast<short>(m_FileInfo.m_nFirstBlockTop >> 1);
    m_TitleMsg.MakeMsgCtrlPoint();

    g_nLineSpacing = m_nLineSpace;
    m_arrSystem.Add(pSystem);
    m_nCurPage = m_nCurBlock = m_nCurSystem = m_nCurStaff = m_nCurMeas = 0;
    m_nCaretMeasNo = 1;

    m_pCurPage = GetPage(0);
    m_pCurBlock = nullptr;
    if (m_pCurPage && m_pCurPage->GetBlockNum() > 0) {
        m_pCurBlock = m_pCurPage->GetBlock(0);
        m_pCurBlock->UpdateStaffLeftIndent(m_FileInfo.m_nLeftIndent, 0);
    }
    m_pCurSystem = pSystem;
    m_pCurStaff = m_pCurBlock && m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(0) : nullptr;
    m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas) : nullptr;

    if (nStaves == 2) {
        if (CQNMeas* pMeas = pSystem->GetMeas(1, 0)) UpdateClefType(pMeas, 2, 0);
    }

    m_bModified = 0;
    m_bSpaceDone = 0;
    if (m_pHostCtrlTool) *m_pHostCtrlTool = m_CtrlTool;
    m_FileInfoBackup = m_FileInfo;
    return 1;
}

// ---- pages and layout --------------------------------------------------------------------

CQNPage* CQNDoc::NewPage() {
    auto* pPage = new (std::nothrow) CQNPage;
    if (!pPage) {
        ShowErrorMessage(1);
        return nullptr;
    }
    pPage->m_pDoc = this;
    pPage->Create(&m_FileInfo);
    AddPage(pPage);
    return pPage;
}

int CQNDoc::AddPage(CQNPage* pPage) {
    if (!pPage) return 0;
    pPage->m_pDoc = this;
    m_arrPage.Add(pPage);
    m_bModified = 1;
    return 1;
}

CQNPage* CQNDoc::GetPage(short nIndex) const {
    // No put-back here: a host printing page by page asks for each page between the
    // passes, and the pages of a print stay at its resolution from the first to the last.
    if (nIndex < 0 || nIndex >= m_arrPage.GetSize()) return nullptr;
    return m_arrPage.GetAt(nIndex);
}

void CQNDoc::UpdateMeasXY(short nPage) {
    if (nPage >= 0) {
        if (CQNPage* pPage = GetPage(nPage)) pPage->UpdateMeasXY();
        return;
    }
    for (int i = 0; i < m_arrPage.GetSize(); ++i) m_arrPage.GetAt(i)->UpdateMeasXY();
}

int CQNDoc::MakeEndPage(CQNSystem* pSystem, LONG nFirst, LONG nCount) {
    CQNPage* pPage = GetPageNum() > 0 ? GetPage(static_cast<short>(GetPageNum() - 1)) : NewPage();
    if (!pPage) return 0;
    // Counts read from a file may be 0 or negative; a line of no measures would never
    // take the remaining ones.
    const LONG nPerBlock = m_FileInfo.UsableMeasPerBlock();
    const LONG nPerPage = m_FileInfo.UsableBlockPerPage();
    while (nCount > 0) {
        CQNBlock* pLast = pPage->GetBlockNum() > 0 ? pPage->GetBlock(static_cast<short>(pPage->GetBlockNum() - 1))
                                                   : nullptr;
        if (pLast && pLast->m_nMeasCount < nPerBlock) {
            const LONG n = std::min(nCount, nPerBlock - pLast->m_nMeasCount);
            for (LONG i = 0; i < n; ++i) pLast->AddMeas(1);
            nFirst += n;
            nCount -= n;
            continue;
        }
        if (pPage->GetBlockNum() >= nPerPage) {
            pPage = NewPage();
            if (!pPage) return 0;
        }
        const LONG n = std::min(nCount, nPerBlock);
        // A line the page refuses would be asked for again forever.
        if (!pPage->AddBlock(pSystem, nFirst, n)) return 0;
        nFirst += n;
        nCount -= n;
    }
    UpdateMeasXY(-1);
    return 1;
}

int CQNDoc::MakeAddPage(int nLaidOut, int bFlag) {
    CQNSystem* pSystem = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pSystem) return 0;
    LONG n = pSystem->GetMeasNum() - nLaidOut;
    if (n <= 0) return 1;
    CQNPage* pPage = nullptr;
    for (int i = GetPageNum() - 1; i >= 0 && !pPage; --i)
        if (m_arrPage.GetAt(i)->GetBlockNum() > 0) pPage = m_arrPage.GetAt(i);
    // No line shows a measure (every measure was deleted, and the pages with them):
    // none is laid out, so all are, on the last page or a new one. Without a page
    // the measures would have nowhere to show.
    if (!pPage) return MakeEndPage(pSystem, 0, pSystem->GetMeasNum());
    const LONG nPerBlock = m_FileInfo.UsableMeasPerBlock();
    const LONG nPerPage = m_FileInfo.UsableBlockPerPage();
    bool bFirstPass = true;
    while (n > 0) {
        CQNBlock* pLast = pPage->GetBlock(static_cast<short>(pPage->GetBlockNum() - 1));
        const LONG nRoom = (bFirstPass && bFlag) ? 0 : nPerBlock - pLast->m_nMeasCount;
        bFirstPass = false;
        LONG k;
        if (nRoom > 0) {
            k = std::min(n, nRoom);
            pLast->AddMeas(static_cast<short>(k));
        } else {
            const LONG nNext = pLast->m_nFirstMeas + pLast->m_nMeasCount;
            if (pPage->GetBlockNum() >= nPerPage) {
                pPage = NewPage();
                if (!pPage) return 0;
            }
            k = std::min(n, nPerBlock);
            if (!pPage->AddBlock(pSystem, nNext, k)) return 0;
        }
        n -= k;
    }
    UpdateMeasXY(-1);
    return 1;
}

int CQNDoc::AddMeas(LONG n, short nSystem) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem >= m_arrSystem.GetSize()) return 0;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (!pSystem || n <= 0) return 0;
    if (pSystem->AddMeas(n) <= 0) return 0;
    // No undo step of its own: an earlier pending one would put back lines that no
    // longer fit the measures.
    DropObjectBackups();
    // The new measures follow those the last line of any page shows: pages inserted
    // after it hold no line, and a line begun at measure 0 there would show the first
    // measures a second time.
    LONG nFirst = 0;
    for (short p = static_cast<short>(GetPageNum() - 1); p >= 0; --p) {
        const CQNPage* pPage = GetPage(p);
        if (!pPage || pPage->GetBlockNum() < 1) continue;
        if (const CQNBlock* pLast = pPage->GetBlock(static_cast<short>(pPage->GetBlockNum() - 1)))
            nFirst = pLast->m_nFirstMeas + pLast->m_nMeasCount;
        break;
    }
    const int r = MakeEndPage(pSystem, nFirst, n);
    m_bModified = 1;
    return r;
}

int CQNDoc::AddStaff(short nCount, short nSystem) {
    if (nSystem < 0) nSystem = m_nCurSystem;
    if (nSystem >= m_arrSystem.GetSize()) return 0;
    CQNSystem* pSystem = m_arrSystem.GetAt(nSystem);
    if (!pSystem || nCount <= 0) return 0;
    const short nOld = pSystem->GetStaffNum();
    const short nNew = pSystem->AddStaff(nCount, 1002);
    if (nNew < 0) return 0;
    DropObjectBackups();  // as AddMeas
    // Each line grows by the offsets its new staves take; the lines below it on the
    // page move down by everything gained above them, so no two lines overlap.
    for (int p = 0; p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        int nShift = 0;
        for (short b = 0; b < pPage->GetBlockNum(); ++b) {
            CQNBlock* pBlock = pPage->GetBlock(b);
            if (pBlock->m_pSystem != pSystem) continue;
            OffsetRect(&pBlock->m_rcBlock, 0, nShift);
            const int nBefore = pBlock->m_arrStaffY.GetSize() > 0
                                    ? static_cast<short>(pBlock->m_arrStaffY[pBlock->m_arrStaffY.GetSize() - 1])
                                    : 0;
            for (short s = nOld; s < pSystem->GetStaffNum(); ++s)
                if (pBlock->AddStaff(pSystem->GetStaff(s)) < 0) return 0;
            const int nAfter = static_cast<short>(pBlock->m_arrStaffY[pBlock->m_arrStaffY.GetSize() - 1]);
            pBlock->m_rcBlock.bottom += nAfter - nBefore;
            nShift += nAfter - nBefore;
            pBlock->UpdateMeasXY(1, 0, 1);
        }
    }
    m_bModified = 1;
    return 1;
}
