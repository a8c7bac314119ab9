// Colour and line thickness given to what the selection covers. Unlike the commands on
// the selected notes these decide by geometry: a symbol is covered when the rectangle
// of its handle, moved to page coordinates, meets the selection entry's rectangle.
#include <algorithm>
#include <vector>

#include "editing/SelectionCommand.h"
#include "model/ByteOrder.h"
#include "model/CopyIdMap.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/SelRect.h"
#include "render/DrawAdapters.h"

namespace {

constexpr LONG kPlane = 32767;

bool IsGraphicKind(BYTE kind) {
    switch (kind) {
        case QNMSG_HAIRPIN: case QNMSG_LINE: case QNMSG_ELLIPSE: case QNMSG_RECTANGLE: case QNMSG_ROUNDRECT:
        case QNMSG_NLINE: case QNMSG_MLINE: case QNMSG_FREESLUR: case QNMSG_BENTLINE:
            return true;
        default:
            return false;
    }
}

bool Meets(const RECT& a, const RECT& b) {
    RECT r;
    return IntersectRect(&r, &a, &b) != FALSE;
}

// A handle's rectangle moved by an offset.
RECT Moved(const CQNCtrlPoint* p, LONG dx, LONG dy) {
    RECT r = p->m_rect;
    OffsetRect(&r, dx, dy);
    return r;
}

const CQNCtrlPoint* FirstHandle(const CQNMsg& m) {
    return m.m_arrCtrlPoint.GetSize() > 0 ? m.m_arrCtrlPoint.GetAt(0) : nullptr;
}

// One measure of a line as the walk meets it, with the test rectangle of the entry.
struct MeasPlace {
    const tagSHOWNMEAS& shown;
    RECT test;

    POINT Origin() const {
        const CQNBlock& line = *shown.pBlock;
        return POINT{line.m_rcBlock.left + line.MeasX(shown.nCol), line.m_rcBlock.top + line.StaffY(shown.nStaff)};
    }
    // The page point a symbol of the measure is drawn from.
    POINT Anchor(const CQNMsg& m) const {
        const POINT o = Origin();
        return POINT{o.x + shown.pMeas->GetRealPosX(&m), o.y + m.m_nY};
    }
    // Whether the symbol's first handle, at its anchor, meets the test rectangle.
    bool Hits(const CQNMsg& m) const {
        const CQNCtrlPoint* p = FirstHandle(m);
        if (!p) return false;
        const POINT a = Anchor(m);
        return Meets(Moved(p, a.x, a.y), test);
    }
};

// The test rectangle of a selection entry for one measure; false when the entry does
// not cover the measure at all.
bool TestRect(const tagSelRect& sel, const tagSHOWNMEAS& m, RECT& test) {
    const RECT plane{-kPlane, -kPlane, kPlane, kPlane};
    switch (sel.m_nKind) {
        case SELRECT_AREA:
            test = sel.m_rect;
            return true;
        case SELRECT_MEAS:
            test = plane;
            return sel.m_pMeas == m.pMeas;
        case SELRECT_BLOCK_STAFF:
            test = plane;
            return sel.m_pBlock == m.pBlock && sel.m_pStaff == m.pStaff;
        case SELRECT_STAFF:
            test = plane;
            return sel.m_pStaff == m.pStaff;
        default:
            return false;
    }
}

// The walk both commands share. It starts a fresh undo step with the measures under
// the selection backed up (nothing happens when that fails), then offers every
// page-level symbol of an area entry's page whose handle meets the area, and every
// symbol held by a covered measure of a line or ossia line. Each page whose symbols an
// area meets is backed up before anything changes, and so is every measure a symbol
// changes in: a handle can meet an area outside its measure's rectangle, so the walk
// first runs dry, noting the measures it would change (see Change).
class SelectionPaint {
public:
    explicit SelectionPaint(CQNDoc& doc) : m_doc(doc) {}

    template <class PageSymbol, class MeasSymbol>
    void Run(PageSymbol pageSymbol, MeasSymbol measSymbol) {
        RemoveAllCopyIdMap();
        m_doc.m_arrSelKey.RemoveAll();
        m_doc.ResetBackup();
        if (!m_doc.SelMeasBackup(1) || !BackupPages()) return;
        m_bDry = true;
        Walk(pageSymbol, measSymbol);
        m_bDry = false;
        for (CQNMeas* pMeas : m_changing)
            if (!pMeas->ObjectBackup()) return;
        Walk(pageSymbol, measSymbol);
    }

    // Before a page-level symbol changes (its page is backed up already).
    void Changing(CQNPage&) { m_doc.m_bModified = 1; }
    // Whether a symbol of the place's measure is to change now: false in the dry run,
    // which notes the measure instead.
    bool Change(const MeasPlace& place) {
        if (!m_bDry) return true;
        if (std::find(m_changing.begin(), m_changing.end(), place.shown.pMeas) == m_changing.end())
            m_changing.push_back(place.shown.pMeas);
        return false;
    }

private:
    template <class PageSymbol, class MeasSymbol>
    void Walk(PageSymbol& pageSymbol, MeasSymbol& measSymbol) {
        for (int e = 0; e < m_doc.m_arrSelRect.GetSize(); ++e) {
            const tagSelRect* pSel = m_doc.m_arrSelRect.GetAt(e);
            if (!pSel) continue;
            for (int p = 0; p < m_doc.m_arrPage.GetSize(); ++p) {
                CQNPage* pPage = m_doc.m_arrPage.GetAt(p);
                if (!pPage || (pSel->m_pPage && pSel->m_pPage != pPage)) continue;
                if (pSel->m_nKind == SELRECT_AREA && !m_bDry) PageSymbols(*pPage, pSel->m_rect, pageSymbol);
                ForEachShownMeas(*pPage, [&](const tagSHOWNMEAS& m) {
                    MeasPlace place{m, {}};
                    if (TestRect(*pSel, m, place.test))
                        ForEachMsg(m.pMeas, [&](CQNMsg* pMsg) { measSymbol(*pMsg, place); });
                    return false;
                });
            }
        }
    }

    // The backups of the pages whose symbols an area entry meets, taken before anything
    // changes: false when one cannot be (memory).
    bool BackupPages() {
        for (int e = 0; e < m_doc.m_arrSelRect.GetSize(); ++e) {
            const tagSelRect* pSel = m_doc.m_arrSelRect.GetAt(e);
            if (!pSel || pSel->m_nKind != SELRECT_AREA) continue;
            for (int p = 0; p < m_doc.m_arrPage.GetSize(); ++p) {
                CQNPage* pPage = m_doc.m_arrPage.GetAt(p);
                if (!pPage || (pSel->m_pPage && pSel->m_pPage != pPage)) continue;
                bool bMet = false;
                auto met = [&bMet](CQNMsg&, CQNPage&) { bMet = true; };
                PageSymbols(*pPage, pSel->m_rect, met);
                if (bMet && !BackupPageOnce(m_doc, *pPage)) return false;
            }
        }
        return true;
    }

    template <class PageSymbol>
    void PageSymbols(CQNPage& page, const RECT& area, PageSymbol& visit) {
        for (short i = 0; i < page.GetMsgNum(); ++i) {
            CQNMsg* pMsg = page.GetMsg(i);
            for (int h = 0; pMsg && h < pMsg->m_arrCtrlPoint.GetSize(); ++h) {
                const CQNCtrlPoint* pHandle = pMsg->m_arrCtrlPoint.GetAt(h);
                if (pHandle && Meets(Moved(pHandle, pMsg->m_nX, pMsg->m_nY), area)) visit(*pMsg, page);
            }
        }
    }

    CQNDoc& m_doc;
    bool m_bDry = false;
    std::vector<CQNMeas*> m_changing;
};

// A lyric keeps its colour in the text record that starts its head block; a block too
// short to hold the record is left alone. Whether it took the colour.
bool SetLyricColour(CQNMsg& lyric, DWORD dwColor) {
    if (!lyric.m_pHead || lyric.m_wHeadLen < tagLYRICSUNIT::kSize) return false;
    tagLYRICSUNIT unit = tagLYRICSUNIT::FromBytes(lyric.m_pHead);
    unit.dwColor = dwColor;
    unit.ToBytes(lyric.m_pHead);
    return true;
}

}  // namespace

void CQNDoc::SetColorOfSelElement(short nVoice, DWORD dwColor) {
    SelectionPaint paint(*this);
    CQNPage* pCurrent = GetCurrentPage();
    const POINT current = pCurrent ? POINT{pCurrent->m_rcPage.left, pCurrent->m_rcPage.top} : POINT{0, 0};
    auto colour = [this, dwColor, &paint](CQNMsg& m, const MeasPlace& place) {
        if (!paint.Change(place)) return;
        m.m_dwColor = dwColor;
        m_bModified = 1;
    };
    auto voice = [nVoice](const CQNMsg& m) { return selcmd::PassesVoice(nVoice, m); };
    // What hangs on a note or rest that passed the voice test.
    auto children = [&](CQNMsg& note, const MeasPlace& place) {
        const POINT o = place.Origin();
        const int x = o.x + place.shown.pMeas->GetRealPosX(&note);
        ForEachMsg(&note, [&](CQNMsg* pChild) {
            const CQNCtrlPoint* pHandle = FirstHandle(*pChild);
            if (!pHandle) return;
            RECT r{};
            if (pChild->m_byKind == QNMSG_LYRIC) {
                // Its line's baseline is in the measure's head block, by the lyric's y.
                const CQNMeas& meas = *place.shown.pMeas;
                if (pChild->m_nY < 0 || !meas.m_pHead || meas.m_wHeadLen < 2 * (pChild->m_nY + 1)) return;
                const short base = static_cast<short>(GetLE16(meas.m_pHead + 2 * pChild->m_nY));
                r = Moved(pHandle, x + pChild->m_nX, o.y + base);
                if (Meets(r, place.test) && paint.Change(place) && SetLyricColour(*pChild, dwColor)) m_bModified = 1;
                return;
            }
            if (pChild->m_byKind == QNMSG_TIE || pChild->m_byKind == QNMSG_SLUR)
                r = Moved(pHandle, -current.x, -current.y);  // kept in view coordinates
            else
                r = Moved(pHandle, x + pChild->m_nX, o.y + note.m_nY + pChild->m_nY);
            if (Meets(r, place.test)) colour(*pChild, place);
        });
    };
    // The notes of a chord, and with one hit the chord (and the beam holding it).
    auto chordNotes = [&](CQNMsg& chord, CQNMsg* pBeam, const MeasPlace& place) {
        ForEachMsg(&chord, [&](CQNMsg* pNote) {
            if (!FirstHandle(*pNote) || !voice(*pNote)) return;
            if (place.Hits(*pNote)) {
                if (pBeam) colour(*pBeam, place);
                colour(chord, place);
                colour(*pNote, place);
            }
            children(*pNote, place);
        });
    };
    paint.Run(
        [&](CQNMsg& m, CQNPage& page) {
            paint.Changing(page);
            m.m_dwColor = dwColor;
        },
        [&](CQNMsg& m, const MeasPlace& place) {
            switch (m.m_byKind) {
                case QNMSG_NOTE:
                case QNMSG_REST:
                    if (!voice(m)) return;
                    if (place.Hits(m)) colour(m, place);
                    children(m, place);
                    return;
                case QNMSG_OCTAVE:
                    if (voice(m) && place.Hits(m)) colour(m, place);
                    return;
                case QNMSG_BEAM:
                    ForEachMsg(&m, [&](CQNMsg* pMember) {
                        if (pMember->m_byKind == QNMSG_CHORD) {
                            chordNotes(*pMember, &m, place);
                            return;
                        }
                        if (!voice(*pMember)) return;
                        if (place.Hits(*pMember)) {
                            colour(m, place);
                            colour(*pMember, place);
                        }
                        children(*pMember, place);
                    });
                    return;
                case QNMSG_CHORD:
                    chordNotes(m, nullptr, place);
                    return;
                default:
                    if (place.Hits(m)) colour(m, place);
                    return;
            }
        });
}

void CQNDoc::SetThickOfSelGraph(short, short nThick) {
    SelectionPaint paint(*this);
    // A free slur keeps its thickness in its length-code field, wherever it stands.
    auto setThickness = [nThick](CQNMsg& m) {
        if (m.m_byKind == QNMSG_FREESLUR)
            m.m_wLengthCode = static_cast<WORD>(nThick);
        else
            m.m_lNoteHeight = nThick;
    };
    paint.Run(
        [&](CQNMsg& m, CQNPage& page) {
            if (!IsGraphicKind(m.m_byKind)) return;
            paint.Changing(page);
            setThickness(m);
        },
        [&](CQNMsg& m, const MeasPlace& place) {
            if (!IsGraphicKind(m.m_byKind)) return;
            // Ossia lines test the first handle only.
            const int nHandles = place.shown.bOssia ? 1 : m.m_arrCtrlPoint.GetSize();
            const POINT a = place.Anchor(m);
            for (int h = 0; h < nHandles && h < m.m_arrCtrlPoint.GetSize(); ++h) {
                const CQNCtrlPoint* p = m.m_arrCtrlPoint.GetAt(h);
                if (!p || !Meets(Moved(p, a.x, a.y), place.test)) continue;
                if (!paint.Change(place)) return;
                setThickness(m);
                m_bModified = 1;
                return;
            }
        });
}
