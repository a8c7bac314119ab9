// Passes at another resolution than the screen's (a print, a picture) draw from a copy
// of the score brought to their resolution: the document itself keeps the screen's
// places, handles, settings and metrics, so that every routine and every host reading
// the objects straight after such a pass meets the screen's score, and nothing a pass
// writes while drawing reaches it. The copy is kept for the passes at that resolution
// that follow (one pass a page of a print, pages on threads, the next print), so that a
// print costs one copy and not one a page, and a score printed again unchanged none; it
// is made again once the score, its settings, page setup, fonts or metrics changed.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "File.h"
#include "model/PassCopy.h"
#include "model/QNDoc.h"
#include "model/ContentHash.h"
#include "model/QNBlock.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/StreamRecords.h"

namespace {

// The buffer records are written into for a hash, reused.
StreamBuffer& HashBuffer() {
    thread_local StreamBuffer buffer(1u << 16);
    return buffer;
}

// The hash of what a record writer appends to an empty buffer; 0 when it cannot write.
template <class Write>
uint64_t HashOfRecord(Write write) {
    StreamBuffer& work = HashBuffer();
    work.Clear();
    if (!work.Ok() || !write(work)) return 0;
    return RecordBytesHash(work.m_pData, work.m_dwUsed);
}

// What of the document besides its pages and measures every page draws from: the
// fonts as their buffer is, the metrics, the glyph sizes, the page count, the
// document's header and own symbols, the score's own record and each staff's own record
// (its symbols and settings, the measure count among them) without its measures.
uint64_t SharedHash(CQNDoc& doc) {
    ContentHash hash;
    const LONG fonts = doc.m_FontDatas.GetBufferSize();
    if (fonts > 0) {
        std::vector<char> buffer(static_cast<size_t>(fonts));
        hash.Add(buffer.data(), static_cast<size_t>(doc.m_FontDatas.SaveBuffer(buffer.data(), fonts)));
    }
    const short metrics[] = {doc.m_nStaffPoint,       doc.m_nStaffHeight,       doc.m_nLineSpace,
                             doc.m_nFontSize,         doc.m_nAccidentalWidth,   doc.m_nOpenedStaffHeight,
                             doc.GetPageNum(),        g_nLineSpacing,           g_nPrevLineSpacing};
    hash.AddValue(metrics);
    hash.AddValue(static_cast<LONG>(doc.m_bSpaceDone));
    hash.AddValue(doc.m_sizeGlyph);
    hash.AddValue(HashOfRecord([&](StreamBuffer& w) {
        BYTE header[kDocHeaderSize];
        PutDocHeader(doc, header);
        if (!AppendStreamBytes(w.m_pData, &w.m_dwUsed, &w.m_dwCapacity, header, sizeof header)) return false;
        for (CQNMsg* pMsg : {&doc.m_FooterMsg, &doc.m_HeaderMsg, &doc.m_TitleMsg})
            if (!pMsg->Write(w.m_pData, &w.m_dwUsed, &w.m_dwCapacity, 0)) return false;
        return true;
    }));
    CQNSystem* pScore = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    hash.AddValue(doc.m_arrSystem.GetSize());
    if (pScore) {
        hash.AddValue(HashOfRecord([&](StreamBuffer& w) { return WriteSystemHead(*pScore, w.m_pData, &w.m_dwUsed, &w.m_dwCapacity) != 0; }));
        for (const auto* pList : {&pScore->m_arrStaff, &pScore->m_arrOssiaStaff}) {
            hash.AddValue(pList->GetSize());
            for (int i = 0; i < pList->GetSize(); ++i) {
                CQNStaff* pStaff = pList->GetAt(i);
                hash.AddValue(pStaff ? HashOfRecord([&](StreamBuffer& w) { return WriteStaffHead(*pStaff, w.m_pData, &w.m_dwUsed, &w.m_dwCapacity) != 0; })
                                     : uint64_t{0});
            }
        }
    }
    return hash.Value();
}

bool SameSource(CQNDoc& doc, const PassCopy& copy) {
    return copy.settings && *copy.settings == doc.m_CtrlTool && copy.setup && *copy.setup == doc.m_FileInfo &&
           copy.setupBackup && *copy.setupBackup == doc.m_FileInfoBackup && copy.nShared == SharedHash(doc);
}

// The program-wide state a settings object's construction sets: a copy made for a pass
// leaves it as the host had it.
class ProgramStateKept {
public:
    ProgramStateKept()
        : m_bMeasErrorCheck(CQNCtrlTool::m_bIsMeasErrorCheck),
          m_nLineSpacing(g_nLineSpacing),
          m_nPrevLineSpacing(g_nPrevLineSpacing) {
        std::memcpy(m_szTempDir, CQNCtrlTool::m_szTempDir, sizeof m_szTempDir);
        std::memcpy(m_szWorkDir, CQNCtrlTool::m_szWorkDir, sizeof m_szWorkDir);
    }
    ~ProgramStateKept() {
        CQNCtrlTool::m_bIsMeasErrorCheck = m_bMeasErrorCheck;
        g_nLineSpacing = m_nLineSpacing;
        g_nPrevLineSpacing = m_nPrevLineSpacing;
        std::memcpy(CQNCtrlTool::m_szTempDir, m_szTempDir, sizeof m_szTempDir);
        std::memcpy(CQNCtrlTool::m_szWorkDir, m_szWorkDir, sizeof m_szWorkDir);
    }
    ProgramStateKept(const ProgramStateKept&) = delete;
    ProgramStateKept& operator=(const ProgramStateKept&) = delete;

private:
    LONG m_bMeasErrorCheck;
    short m_nLineSpacing;
    short m_nPrevLineSpacing;
    char m_szTempDir[sizeof CQNCtrlTool::m_szTempDir];
    char m_szWorkDir[sizeof CQNCtrlTool::m_szWorkDir];
};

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

uint64_t PassMeasureHash(CQNMeas& meas) {
    // With the content width the copy takes besides the record (TakeContentWidths), as
    // the score's write tells it for the copy (WrittenRecordHashes).
    StreamBuffer& work = HashBuffer();
    work.Clear();
    if (!work.Ok() || !meas.Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity)) return 0;
    return MeasureRecordHash(meas, work.m_pData, work.m_dwUsed);
}

uint64_t PassPageHash(CQNPage& page) {
    return HashOfRecord([&](StreamBuffer& w) { return page.Write(w.m_pData, &w.m_dwUsed, &w.m_dwCapacity) != 0; });
}

std::vector<PassPlace> PassPageReads(CQNDoc& doc, CQNPage& page) {
    std::vector<PassPlace> places;
    CQNSystem* pScore = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (!pScore || !CQNSystem::IsLive(pScore)) return places;
    // Where each staff of the score stands.
    std::vector<std::pair<const CQNStaff*, std::pair<int, int>>> staves;
    int list = 0;
    for (const auto* pList : {&pScore->m_arrStaff, &pScore->m_arrOssiaStaff}) {
        for (int i = 0; i < pList->GetSize(); ++i) staves.push_back({pList->GetAt(i), {list, i}});
        ++list;
    }
    auto add = [&](CQNStaff* pStaff, LONG index) {
        for (const auto& [pPlaced, at] : staves)
            if (pPlaced == pStaff) {
                places.push_back(PassPlace{at.first, at.second, index});
                return;
            }
    };
    // The measure of a note a curve names by key (as a measure's child), if any.
    auto noteMeas = [&](LONG lKey) -> CQNMeas* {
        bool bStale = false;
        const CQNMsg* pNote = pScore->PeekMsgInMap(static_cast<DWORD>(lKey), bStale);
        return pNote && pNote->m_byParentType == QNOBJ_MEAS ? static_cast<CQNMeas*>(pNote->m_pParent) : nullptr;
    };
    auto curves = [&](auto& self, CQNObject* pOwner, int nDepth) -> void {
        if (nDepth > 8) return;
        ForEachMsg(pOwner, [&](CQNMsg* p) {
            if (p->m_byKind == QNMSG_TIE || p->m_byKind == QNMSG_SLUR)
                for (const LONG lKey : {p->m_lValue, p->m_lNoteHeight})
                    if (CQNMeas* pMeas = noteMeas(lKey))
                        if (CQNStaff* pStaff = pMeas->GetParentStaff()) add(pStaff, pStaff->GetMeasIndex(pMeas));
            self(self, p, nDepth + 1);
        });
    };
    for (const auto* pList : {&page.m_arrBlock, &page.m_arrOssiaBlock}) {
        for (int i = 0; i < pList->GetSize(); ++i) {
            CQNBlock* pLine = pList->GetAt(i);
            if (!pLine) continue;
            const LONG first = static_cast<WORD>(pLine->m_nFirstMeas);
            for (short s = 0; s < pLine->GetStaffNum(); ++s) {
                CQNStaff* pStaff = pLine->GetStaff(s);
                if (!pStaff) continue;
                for (LONG m = first - 1; m <= first + pLine->m_nMeasCount; ++m) {
                    CQNMeas* pMeas = m >= 0 ? pStaff->GetMeas(m) : nullptr;
                    if (!pMeas) continue;
                    add(pStaff, m);
                    curves(curves, pMeas, 0);
                }
                for (LONG m = first - 1; m > 0; --m) {
                    const CQNMeas* pMeas = pStaff->GetMeas(m);
                    if (!pMeas || (pMeas->m_byEndingPos != kEndingMiddle && pMeas->m_byEndingPos != kEndingEnd)) break;
                    add(pStaff, m - 1);
                }
            }
        }
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    return places;
}

const std::vector<PassPlace>& PassCopyReads(const PassCopy& copy, int nPage) {
    static const std::vector<PassPlace> none;
    CQNDoc* pDoc = copy.doc.get();
    CQNPage* pPage = pDoc && nPage >= 0 && nPage < pDoc->m_arrPage.GetSize() ? pDoc->m_arrPage.GetAt(nPage) : nullptr;
    if (!pPage) return none;
    const auto page = static_cast<size_t>(nPage);
    if (copy.reads.size() <= page) copy.reads.resize(page + 1);
    if (!copy.reads[page]) {
        // Other threads' pages of the copy are drawn meanwhile: the lists are only read.
        const ReadOnlyLookups listsUnchanged;
        copy.reads[page] = PassPageReads(*pDoc, *pPage);
    }
    return *copy.reads[page];
}

CQNDoc* CQNDoc::DocumentForPass(POINT ptDpi, int bPrint, std::shared_ptr<PassCopy>* pHold, bool bAfresh) {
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
    // What every page draws from is checked here; each page's own measures and symbols
    // as the page is drawn (CScoreView::PassShowsPage), which asks afresh when they
    // changed.
    if (!bAfresh && m_pPassCopy && m_pPassCopy->ptDpi.x == ptDpi.x && m_pPassCopy->ptDpi.y == ptDpi.y &&
        SameSource(*this, *m_pPassCopy)) {
        if (pHold) *pHold = m_pPassCopy;
        return m_pPassCopy->doc.get();
    }
    m_pPassCopy.reset();

    // Nothing program-wide changes for a copy: the settings it is made with are
    // constructed, and its reading sets the program's line spacings.
    const ProgramStateKept programState;
    auto pCopy = std::shared_ptr<PassCopy>(new (std::nothrow) PassCopy);
    if (!pCopy) return nullptr;
    pCopy->ptDpi = ptDpi;
    pCopy->settings.emplace(m_CtrlTool);
    pCopy->setup.emplace(m_FileInfo);
    pCopy->setupBackup.emplace(m_FileInfoBackup);
    pCopy->nShared = SharedHash(*this);
    // The copy reads the score as saved, with the records a host keeps beside it, and
    // takes the rest of what drawing reads of the document as it stands.
    // A document without a score yet (nothing to draw but its settings) has no stream.
    const bool bScore = m_arrSystem.GetSize() > 0;
    // Grown a megabyte at a time: a large score is written without thousands of moves.
    CMemFile stream(1u << 20);
    {
        // The hashes of the pages' and measures' records as the stream has them.
        WrittenRecordHashes written;
        if (bScore && WriteScore(&stream) != 1) return nullptr;
        pCopy->pages = std::move(written.pages);
        if (CQNSystem* pScore = bScore ? m_arrSystem.GetAt(0) : nullptr) {
            // Staff by staff as written: the staves, then the ossia staves.
            const auto staves = static_cast<size_t>(pScore->m_arrStaff.GetSize());
            if (written.staves.size() != staves + static_cast<size_t>(pScore->m_arrOssiaStaff.GetSize()))
                return nullptr;
            pCopy->measures[0].assign(written.staves.begin(), written.staves.begin() + static_cast<std::ptrdiff_t>(staves));
            pCopy->measures[1].assign(written.staves.begin() + static_cast<std::ptrdiff_t>(staves), written.staves.end());
        }
    }
    // Pages the stream does not hold (no score yet) are told by their records alone.
    for (int p = static_cast<int>(pCopy->pages.size()); p < m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = m_arrPage.GetAt(p);
        pCopy->pages.push_back(pPage ? PassPageHash(*pPage) : 0);
    }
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
    const short nRead = bScore ? copy.ReadScore(&stream, true) : 1;
    if (nRead != 1) return nullptr;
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
    m_pPassCopy = std::move(pCopy);
    if (pHold) *pHold = m_pPassCopy;
    return pDoc;
}

int CQNDoc::SetScreenResolution(POINT ptDpi) {
    if (ptDpi.x <= 0 || ptDpi.y <= 0) return 0;
    m_pPassCopy.reset();
    m_ptScreenDpi = ptDpi;
    SetResolution(ptDpi);
    return 1;
}
