// Saving, loading and importing a whole score as the native score stream:
//   u32 L | system record | 10-byte document header | footer, header and title
//   symbols | page records | u32 L
// where L counts the bytes between the two length fields.
#include <memory>
#include <new>

#include "File.h"
#include "Window.h"
#include "model/BlockArena.h"
#include "model/ByteOrder.h"
#include "model/ErrorHandling.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/RichTextNameForm.h"
#include "model/StreamRecords.h"

namespace {

constexpr DWORD kLengthSize = 4;
// The room the document header and the three document symbols need besides their
// head blocks.
constexpr DWORD kDocSymbolsRoom = 46;
// Progress values around a load: shown as 0 and 100.
constexpr int kProgressStart = -1;
constexpr int kProgressEnd = 101;

// The document header: the page count, then the sizes in this table.
constexpr int kDocPagesAt = 0;
constexpr RecordField<CQNDoc, short> kDocHeaderFields[] = {
    {2, &CQNDoc::m_nLineSpace}, {4, &CQNDoc::m_nStaffPoint}, {6, &CQNDoc::m_nStaffHeight}, {8, &CQNDoc::m_nFontSize}};

DWORD HeadLen(const CQNMsg& msg) { return msg.m_pHead ? msg.m_wHeadLen : 0; }

// The number of entries of a font table.
int FontCount(const CFontDatas& fonts) {
    int n = 0;
    for (const tagFONTNODE* p = fonts.m_pFontHead; p; p = p->pNext) ++n;
    return n;
}

// Font numbers of an imported page's rich text: each number, raised by F - n, is looked
// up by its low byte among the first pairs of the host's table; a number without a
// pair becomes 0.
void RemapPageTextFonts(CQNMsg& msg, int nFonts, const BYTE* pPairs, int nPairs) {
    if (!msg.m_pHead) return;
    BYTE* pHead = msg.m_pHead;
    const int len = msg.m_wHeadLen;
    // The host's table holds nPairs pairs: no more are read, however many fonts.
    const int usable = pPairs ? (nFonts < nPairs ? nFonts : nPairs) : 0;
    int at = 0;
    while (at < len) {
        const BYTE tag = pHead[at++];
        const int payload = RichTextPayloadLength(tag);
        if (payload < 0) {
            if (at + 2 > len) return;
            const int textLen = static_cast<short>(GetLE16(pHead + at));
            if (textLen < 0) return;
            at += 2 + textLen;
            continue;
        }
        if (at + payload > len) return;
        if (tag == 2) {
            const WORD number = static_cast<WORD>(GetLE16(pHead + at) + nFonts - nPairs);
            WORD mapped = 0;
            for (int i = 0; i < usable; ++i) {
                if (pPairs[2 * i] == (number & 0xFF)) {
                    mapped = pPairs[2 * i + 1];
                    break;
                }
            }
            PutLE16(pHead + at, mapped);
        }
        at += payload;
    }
}

}  // namespace

void PutDocHeader(const CQNDoc& doc, BYTE out[kDocHeaderSize]) {
    PutLE16(out + kDocPagesAt, static_cast<WORD>(doc.GetPageNum()));
    PutRecordFields(out, doc, kDocHeaderFields);
}

int GetDocHeader(const BYTE in[kDocHeaderSize], CQNDoc& doc) {
    GetRecordFields(in, doc, kDocHeaderFields);
    return static_cast<short>(GetLE16(in + kDocPagesAt));
}

short CQNDoc::Save(CFile* pFile) {
    const short nResult = WriteScore(pFile);
    if (nResult == 1) m_bModified = 0;
    return nResult;
}

short CQNDoc::WriteScore(CFile* pFile) {
    CQNSystem* pScore = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pFile || !pScore || m_arrPage.GetSize() > 32767) return -1;
    DWORD length = 0;
    const DWORD start = pFile->GetPosition();
    BYTE field[kLengthSize] = {};
    pFile->Write(field, sizeof field);
    if (pFile->HasError()) return -1;
    if (!pScore->Write(pFile, length)) return -1;

    StreamBuffer work(HeadLen(m_FooterMsg) + HeadLen(m_HeaderMsg) + HeadLen(m_TitleMsg) + kDocSymbolsRoom);
    if (!work.Ok()) return -1;
    BYTE header[kDocHeaderSize];
    PutDocHeader(*this, header);
    if (!AppendStreamBytes(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, header, sizeof header)) return -1;
    for (CQNMsg* pMsg : {&m_FooterMsg, &m_HeaderMsg, &m_TitleMsg})
        if (!pMsg->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity, 0)) return -1;
    if (!WriteStreamToFile(pFile, work.m_pData, work.m_dwUsed, length)) return -1;
    work.Clear();
    WrittenRecordHashes* pHashes = WrittenRecordHashes::Active();
    for (short i = 0; i < GetPageNum(); ++i) {
        if (!GetPage(i)->Write(work.m_pData, &work.m_dwUsed, &work.m_dwCapacity)) return -1;
        if (pHashes) pHashes->Page(work.m_pData, work.m_dwUsed);
        if (!WriteStreamToFile(pFile, work.m_pData, work.m_dwUsed, length)) return -1;
        work.Clear();
    }

    PutLE32(field, length);
    pFile->Write(field, sizeof field);
    const DWORD end = pFile->GetPosition();
    if (pFile->Seek(static_cast<LONG>(start), CFile::begin) < 0) return -1;
    pFile->Write(field, sizeof field);
    pFile->Seek(static_cast<LONG>(end), CFile::begin);
    if (pFile->HasError()) return -1;
    return 1;
}

void CQNDoc::SetLoadPosInfo(int nValue) {
    if (!m_hProgressWnd) return;
    nValue = nValue < 0 ? 0 : (nValue > 100 ? 100 : nValue);
    SendMessageA(m_hProgressWnd, WM_QN_LOADPROGRESS, static_cast<WPARAM>(nValue), 0);
}

short CQNDoc::Load(CFile* pFile, int) { return ReadScore(pFile, false); }

short CQNDoc::ReadScore(CFile* pFile, bool bPassCopy) {
    SetLoadPosInfo(kProgressStart);
    // The stream goes into a fresh document only.
    if (!pFile || m_arrSystem.GetSize() > 0 || m_arrPage.GetSize() > 0) return -1;
    BYTE field[kLengthSize];
    if (pFile->Read(field, sizeof field) != sizeof field) return -1;
    const DWORD length = GetLE32(field);
    // A length the file cannot hold is refused before anything is allocated for it.
    const DWORD position = pFile->GetPosition();
    const DWORD fileLength = pFile->GetLength();
    if (position > fileLength || length > fileLength - position) return -1;
    const uint64_t needed = uint64_t{length} * 3 / 2;
    if (needed > 0x7FFFFFFF || !IsEnoughMemory(static_cast<LONG>(needed))) return -1;

    // A file in memory is read where its bytes lie (the readers never write to them);
    // any other is copied in first.
    std::unique_ptr<BYTE[]> copy;
    const BYTE* bytes = nullptr;
    if (pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) {
        void* start = nullptr;
        void* max = nullptr;
        if (pFile->GetBufferPtr(CFile::bufferRead, length, &start, &max) != length) return -1;
        bytes = static_cast<const BYTE*>(start);
    } else {
        copy.reset(new (std::nothrow) BYTE[length ? length : 1]);
        if (!copy) {
            ShowErrorMessage(1);
            return -1;
        }
        if (pFile->Read(copy.get(), length) != length) return -1;
        bytes = copy.get();
    }
    m_lLoadSize = static_cast<LONG>(length);

    // The score and its pages come from the document's arena.
    const BlockArena::Scope arena(m_Arena.Make(sizeof(CQNMsg)), true);
    auto* pScore = new (std::nothrow) CQNSystem;
    if (!pScore) {
        ShowErrorMessage(1);
        return -1;
    }
    pScore->m_pDoc = this;
    pScore->Initialize(pScore, QNOBJ_SYSTEM);
    m_arrSystem.Add(pScore);
    DWORD pos = 0;
    DWORD end = length;
    if (!pScore->Read(bytes, &pos, &end, 0)) return -1;

    if (!CanReadStream(&pos, &end, kDocHeaderSize)) return -1;
    const BYTE* header = bytes + pos;
    pos += kDocHeaderSize;
    const int nPages = GetDocHeader(header, *this);
    if (nPages < 0) return -1;

    for (CQNMsg* pMsg : {&m_FooterMsg, &m_HeaderMsg, &m_TitleMsg}) {
        // The document's own symbols outlive its arena (they are its members).
        const BlockArena::Scope heap(nullptr, false);
        pMsg->Initialize(nullptr, QNOBJ_MSG);
        pMsg->m_pPage = DocumentSymbolPage();
        if (!pMsg->Read(bytes, &pos, &end)) return -1;
    }
    for (int i = 0; i < nPages; ++i) {
        auto* pPage = new (std::nothrow) CQNPage;
        if (!pPage) {
            ShowErrorMessage(1);
            return -1;
        }
        pPage->m_pDoc = this;
        pPage->Create(&m_FileInfo);
        AddPage(pPage);
        // A page that cannot be read fails the load: a document missing pages would
        // be saved back without them.
        if (!pPage->Read(bytes, &pos, &end, this)) return -1;
    }
    copy.reset();

    // A title text is kept on the first page; the document's title stays empty. Opening
    // takes no undo step: undo right after it would take the title off an unmodified
    // document, and a save would then lose it.
    // A pass's copy keeps the title where its document has it, to draw it there.
    if (!bPassCopy && m_TitleMsg.m_pHead && m_TitleMsg.m_wHeadLen > 0 && GetPageNum() > 0) {
        m_TitleMsg.m_byKind = QNMSG_RICHTEXT;
        if (AddMsg(GetPage(0), &m_TitleMsg, 1, 0)) m_TitleMsg.ClearHead();
    }

    m_nCurPage = m_nCurBlock = m_nCurSystem = m_nCurStaff = m_nCurMeas = 0;
    m_nCaretMeasNo = 1;
    m_pCurPage = GetPage(0);
    m_pCurBlock = m_pCurPage ? m_pCurPage->GetBlock(0) : nullptr;
    m_pCurSystem = pScore;
    m_pCurStaff = m_pCurBlock && m_pCurBlock->GetStaffNum() > 0 ? m_pCurBlock->GetStaff(0) : nullptr;
    m_pCurMeas = m_pCurStaff ? m_pCurStaff->GetMeas(m_pCurBlock->m_nFirstMeas) : nullptr;
    // The program's line spacing is the shown document's; a pass's copy is never shown.
    if (!bPassCopy) g_nLineSpacing = m_nLineSpace;
    SetLoadPosInfo(kProgressEnd);
    m_bModified = 0;
    m_bSpaceDone = 1;
    if (m_pHostCtrlTool) *m_pHostCtrlTool = m_CtrlTool;
    m_FileInfoBackup = m_FileInfo;
    return 1;
}

short CQNDoc::ImportQNC(CFile* pFile, const BYTE* pFontPairs, unsigned char nPairs) {
    CQNSystem* pScore = m_arrSystem.GetSize() > 0 ? m_arrSystem.GetAt(0) : nullptr;
    if (!pFile || !pScore) return -1;
    auto pOther = std::make_unique<CQNDoc>();
    pOther->m_hProgressWnd = m_hProgressWnd;
    const short nLineSpacing = g_nLineSpacing;
    // Nothing is merged from a file that cannot be read whole.
    const bool bRead = pOther->m_FileInfo.Read(pFile) == CQNFileInfo::kRecordSize && pOther->Load(pFile, 3) == 1;
    g_nLineSpacing = nLineSpacing;  // the other document goes; this one stays current
    if (!bRead) return -1;
    CQNSystem* pOtherScore = pOther->m_arrSystem.GetAt(0);

    const LONG nFirst = pScore->GetMeasNum();
    if (!pScore->Import(pOtherScore, pFontPairs, nPairs)) return -1;
    // No undo step of its own: an earlier pending one would put back lines and pages
    // beside the merged ones.
    DropObjectBackups();
    const int nFonts = FontCount(m_FontDatas);

    for (int p = 0; p < pOther->m_arrPage.GetSize(); ++p) {
        CQNPage* pPage = pOther->m_arrPage.GetAt(p);
        pPage->m_pDoc = this;
        for (int b = 0; b < pPage->m_arrBlock.GetSize(); ++b) {
            CQNBlock* pBlock = pPage->m_arrBlock.GetAt(b);
            pBlock->m_pSystem = pScore;
            for (int s = 0; s < pBlock->m_arrStaff.GetSize(); ++s) {
                CQNStaff* pOld = pBlock->m_arrStaff.GetAt(s);
                CQNStaff* pNew = pScore->GetStaff(pOld ? pOld->GetSelfIndex() : -1);
                pBlock->m_arrStaff.SetAt(s, pNew);
                // The per-staff records name the staves too.
                for (int c = 0; c < pBlock->m_arrChordPos.GetSize(); ++c) {
                    tagCHORDPOS* pPos = pBlock->m_arrChordPos.GetAt(c);
                    if (pPos && pPos->pStaff == pOld) pPos->pStaff = pNew;
                }
            }
            pBlock->m_nFirstMeas = static_cast<short>(pBlock->m_nFirstMeas + nFirst);
            pBlock->UpdateMeasXY(0, 0, 0);  // a line whose measure range changed is laid out again
        }
        // Ossia lines show the ossia staves, which moved into this score as they are
        // (with their own measures): their system changes, and they are laid out again
        // as a read lays them out, under this document's line spacing (the other
        // document's gave their height, and the merged score would not read back to it).
        for (int b = 0; b < pPage->m_arrOssiaBlock.GetSize(); ++b) {
            CQNBlock* pOssia = pPage->m_arrOssiaBlock.GetAt(b);
            pOssia->m_pSystem = pScore;
            pOssia->UpdateMeasXY(0, 0, 0);
        }
        for (int i = 0; i < pPage->GetMsgNum(); ++i) {
            CQNMsg* pMsg = pPage->GetMsg(i);
            if (pMsg && pMsg->m_byKind == QNMSG_RICHTEXT) RemapPageTextFonts(*pMsg, nFonts, pFontPairs, nPairs);
        }
    }
    // The measures belong to this score now.
    for (short s = 0; s < pOtherScore->GetStaffNum(); ++s) pOtherScore->GetStaff(s)->m_arrMeas.RemoveAll();

    for (int p = 0; p < pOther->m_arrPage.GetSize(); ++p) AddPage(pOther->m_arrPage.GetAt(p));
    pOther->m_arrPage.RemoveAll();
    return 1;
}
