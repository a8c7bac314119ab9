// The saved drawing positions of a document: taken before a pass at another resolution
// changes them, put back when the positions of the screen are wanted again.
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/Switches.h"

namespace {

// Visits every measure of the score system's staves, then of its ossia staves,
// then for every page; a staff's walk ends at its first missing measure.
template <class MeasureVisit, class PageVisit>
void WalkPositions(CQNDoc& doc, MeasureVisit onMeasure, PageVisit onPage) {
    CQNSystem* pSystem = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    if (pSystem) {
        auto staff = [&](CQNStaff* pStaff) {
            if (!pStaff) return;
            for (LONG m = 0;; ++m) {
                CQNMeas* pMeas = pStaff->GetMeas(m);
                if (!pMeas) break;
                onMeasure(*pMeas);
            }
        };
        for (short i = 0; i < pSystem->GetStaffNum(); ++i) staff(pSystem->GetStaff(i));
        for (int i = 0; i < pSystem->m_arrOssiaStaff.GetSize(); ++i) staff(pSystem->m_arrOssiaStaff.GetAt(i));
    }
    for (int p = 0; p < doc.m_arrPage.GetSize(); ++p)
        if (CQNPage* pPage = doc.m_arrPage.GetAt(p)) onPage(*pPage);
}

// Copies a live value into its saved copy, or the saved copy back.
template <class T>
void Transfer(T& live, T& saved, bool bRestore) {
    if (bRestore)
        live = saved;
    else
        saved = live;
}
void Transfer(CWordArray& live, CWordArray& saved, bool bRestore) {
    if (bRestore)
        live.Copy(saved);
    else
        saved.Copy(live);
}

// A head block the rescale changes for good, kept in the document's list: a custom
// symbol's picture, which a rescale fits to the symbol's box and the rescale back fits
// again (another picture wherever the two did not fit exactly), and a measure's lyric
// lines, whose far entries overflow 16 bits at a higher resolution. Only objects the
// walk meets are looked up, so one deleted meanwhile is never touched.
using Heads = std::unordered_map<const CQNObject*, std::vector<BYTE>>;
void TransferHead(CQNObject& object, bool bRestore, Heads& heads) {
    BYTE* pHead = nullptr;
    const short len = object.GetHead(pHead);
    if (!bRestore) {
        if (pHead && len > 0) heads[&object].assign(pHead, pHead + len);
        return;
    }
    const auto saved = heads.find(&object);
    if (saved == heads.end()) return;
    const std::vector<BYTE>& bytes = saved->second;
    if (len != static_cast<short>(bytes.size()) || !pHead || std::memcmp(pHead, bytes.data(), bytes.size()) != 0)
        static_cast<void>(object.SetHead(static_cast<short>(bytes.size()), bytes.data()));
}

// A symbol's drawn top and bottom, kept in the document's list as the head blocks are.
using Drawn = std::unordered_map<const CQNObject*, std::pair<short, short>>;
void TransferDrawn(CQNMsg& m, bool bRestore, Drawn& drawn) {
    if (!bRestore) {
        drawn[&m] = {m.m_nStemDraw, m.m_nMarkGap};
        return;
    }
    const auto saved = drawn.find(&m);
    if (saved == drawn.end()) return;
    m.m_nStemDraw = saved->second.first;
    m.m_nMarkGap = saved->second.second;
}

// The lists a document's pass keeps beside the symbols' saved fields.
struct Kept {
    Heads& heads;
    Drawn& drawn;
};

void TransferMsg(CQNMsg& m, bool bRestore, Kept* pKept = nullptr) {
    ForEachMsg(&m, [bRestore, pKept](CQNMsg* p) { TransferMsg(*p, bRestore, pKept); });
    if (pKept && m.m_byKind == QNMSG_CUSTOM) TransferHead(m, bRestore, pKept->heads);
    if (pKept) TransferDrawn(m, bRestore, pKept->drawn);
    Transfer(m.m_nX, m.m_nSaveX, bRestore);
    Transfer(m.m_nY, m.m_nSaveY, bRestore);
    Transfer(m.m_nCx, m.m_nSaveCx, bRestore);
    Transfer(m.m_nCy, m.m_nSaveCy, bRestore);
    Transfer(m.m_lNoteHeight, m.m_lSaveNoteHeight, bRestore);
    Transfer(m.m_nAcciGap, m.m_nSaveAcciGap, bRestore);
    Transfer(m.m_nDotGap, m.m_nSaveDotGap, bRestore);
    // A free slur's apex and a hairpin's opening are sizes a rescale scales too (in
    // other symbols these values are keys and links, which no pass changes).
    if (m.m_byKind == QNMSG_FREESLUR || m.m_byKind == QNMSG_HAIRPIN) {
        Transfer(m.m_nValue, m.m_nSaveValue, bRestore);
        Transfer(m.m_lValue, m.m_lSaveValue, bRestore);
    }
}

void TransferDoc(CQNDoc& doc, bool bRestore) {
    Heads& heads = doc.m_mapPrintSavedHeads;
    Drawn& drawn = doc.m_mapPrintSavedDrawn;
    if (!bRestore) {
        heads.clear();
        drawn.clear();
    }
    Kept kept{heads, drawn};
    WalkPositions(
        doc,
        [bRestore, &heads, &kept](CQNMeas& meas) {
            ForEachMsg(&meas, [bRestore, &kept](CQNMsg* p) { TransferMsg(*p, bRestore, &kept); });
            Transfer(meas.m_nMeasX, meas.m_nSaveMeasX, bRestore);
            Transfer(meas.m_nStaffY, meas.m_nSaveStaffY, bRestore);
            Transfer(meas.m_rcMeas, meas.m_rcSaveMeas, bRestore);
            Transfer(meas.m_nContentX, meas.m_nSaveContentX, bRestore);
            Transfer(meas.m_nWidth, meas.m_nSaveWidth, bRestore);
            TransferHead(meas, bRestore, heads);
        },
        [bRestore, &kept](CQNPage& page) {
            Transfer(page.m_rcPage, page.m_rcSavePage, bRestore);
            for (short i = 0; i < page.GetMsgNum(); ++i)
                if (CQNMsg* p = page.GetMsg(i)) TransferMsg(*p, bRestore, &kept);
            for (short i = 0; i < page.GetBlockNum(); ++i) {
                CQNBlock* pBlock = page.GetBlock(i);
                if (!pBlock) continue;
                Transfer(pBlock->m_rcBlock, pBlock->m_rcSaveBlock, bRestore);
                Transfer(pBlock->m_nIndent, pBlock->m_nSaveIndent, bRestore);
                Transfer(pBlock->m_arrMeasX, pBlock->m_arrSaveMeasX, bRestore);
            }
        });
    // What the undo step holds of the score goes to the other resolution and back with
    // it, and its positions come back as the score's do: a rescale there and back would
    // move a note between a line and a space onto one in the copy, and the undo would put
    // that back. (No copy is made while the positions are saved: every copy is taken
    // where the screen's positions are.)
    CQNDoc::StepCopyWalk copies;
    copies.meas = [bRestore](CQNMeas& meas, bool) {
        ForEachMsg(&meas, [bRestore](CQNMsg* p) { TransferMsg(*p, bRestore); });
        Transfer(meas.m_nMeasX, meas.m_nSaveMeasX, bRestore);
        Transfer(meas.m_nStaffY, meas.m_nSaveStaffY, bRestore);
        Transfer(meas.m_rcMeas, meas.m_rcSaveMeas, bRestore);
        Transfer(meas.m_nContentX, meas.m_nSaveContentX, bRestore);
        Transfer(meas.m_nWidth, meas.m_nSaveWidth, bRestore);
    };
    copies.line = [bRestore](CQNBlock& line) {
        Transfer(line.m_rcBlock, line.m_rcSaveBlock, bRestore);
        Transfer(line.m_nIndent, line.m_nSaveIndent, bRestore);
        Transfer(line.m_arrMeasX, line.m_arrSaveMeasX, bRestore);
    };
    copies.pageFrame = [](RECT&) {};  // scaled there and back exactly
    copies.pageSymbol = [bRestore](CQNMsg& msg) { TransferMsg(msg, bRestore); };
    copies.whole = [bRestore](CQNDoc& other) { TransferDoc(other, bRestore); };
    doc.WalkStepCopies(copies);
    if (bRestore) {
        Heads().swap(heads);
        Drawn().swap(drawn);
    }
}

}  // namespace

void CQNMsg::BackupPosition() { TransferMsg(*this, false); }
void CQNMsg::FeedBackPosition() { TransferMsg(*this, true); }
void CQNDoc::BackupPoisition() {
    m_ptPrintSavedDpi = POINT{m_CtrlTool.m_lDpiX, m_CtrlTool.m_lDpiY};
    TransferDoc(*this, false);
}
void CQNDoc::FeedBackPosition() { TransferDoc(*this, true); }

void CQNDoc::PutBackScreenPositions() {
    if (!m_bPrintPositionsSaved) return;
    // The saved values are the score at the resolution the print pass found it at: the
    // score goes back there first, so that what they do not cover fits them.
    SetResolution(m_ptPrintSavedDpi);
    FeedBackPosition();
    m_bPrintPositionsSaved = false;
}

void CQNDoc::MeetUndoStep() {
    if (!m_bUndoEnabled || g_bMidiFileRead) return;
    // A step's copies keep the positions of the score they were taken from: copies of
    // a print pass's positions would lose what it set aside for the screen (kept by
    // object, in objects the exchange takes out), and the next screen pass would scale
    // copies taken on the screen a second time.
    PutBackScreenPositions();
}
