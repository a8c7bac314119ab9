// Beam geometry: sorting the members, the primary line, secondary lines and stubs, and
// filling them.
#include "render/BeamLayout.h"

#include <algorithm>

#include "Afxgdi.h"
#include "model/QNMsg.h"
#include "render/GlyphTables.h"
#include "render/detail/QuarterGrid.h"

namespace {

int LengthCode(const CQNMsg* pNote) { return pNote->m_wLengthCode & 0xFF; }

// The glyph whose width up-stem notes sort later by on a device context.
constexpr char kQuarterHead = static_cast<char>(0xD9);

}  // namespace

CBeamLayout::CBeamLayout() = default;

CBeamLayout::~CBeamLayout() { FreeSegments(); }

void CBeamLayout::FreeSegments() { m_arrSegs.clear(); }

void CBeamLayout::Calculate(const tagBEAMPARAM& param) { Layout(param, 7); }

void CBeamLayout::CalculateOnDC(CDC* pDC, const tagBEAMPARAM& param) {
    int nBonus = 0;
    if (pDC && pDC->m_hDC) nBonus = pDC->GetTextExtent(&kQuarterHead, 1).cx;
    Layout(param, nBonus);
}

void CBeamLayout::Layout(const tagBEAMPARAM& param, int nUpBonus) {
    FreeSegments();
    SortNotes(param, nUpBonus);
    ComputeX(param);
    if (m_arrNotes.empty()) return;

    const int t = param.nThick;
    const int nFirstY = MulDiv(m_arrNotes.front()->m_nY, param.nPercent, 100);
    const int nLastY = MulDiv(m_arrNotes.back()->m_nY, param.nPercent, 100);
    // The stored heights are the outer edge at the stem tips; the main line is the
    // beam's centre line.
    m_nMainLine[0] = m_arrX.front();
    m_nMainLine[2] = m_arrX.back();
    if (nFirstY < m_nMainLine[1]) {
        m_nMainLine[1] -= t - t / 2;
    } else {
        m_nMainLine[0] += param.nHeadWidth;
        m_nMainLine[1] += t / 2;
    }
    if (nLastY < m_nMainLine[3]) {
        m_nMainLine[3] -= t - t / 2;
    } else {
        m_nMainLine[2] += param.nHeadWidth;
        m_nMainLine[3] += t / 2;
    }
    m_arrSegs.push_back(tagBEAMSEG{m_nMainLine[0], m_nMainLine[1], m_nMainLine[2], m_nMainLine[3], 0});

    if (m_arrNotes.size() < 2) return;
    for (int nLevel = 1; nLevel <= 4; ++nLevel) MakeLevelSegment(nLevel, param);
}

void CBeamLayout::SortNotes(const tagBEAMPARAM& param, int nUpBonus) {
    const auto key = [&](const CQNMsg* p) {
        return ((param.nContentWidth * p->m_nX) >> 8) + (p->m_lNoteHeight < 0 ? nUpBonus : 0);
    };
    std::stable_sort(m_arrNotes.begin(), m_arrNotes.end(), [&](const CQNMsg* a, const CQNMsg* b) {
        const int ka = key(a), kb = key(b);
        if (ka != kb) return ka < kb;
        return a->m_nY > b->m_nY;
    });
}

void CBeamLayout::ComputeX(const tagBEAMPARAM& param) {
    m_arrX.clear();
    m_arrX.reserve(m_arrNotes.size());
    for (const CQNMsg* p : m_arrNotes) m_arrX.push_back(param.nOrgX + ((param.nContentWidth * p->m_nX) >> 8));
}

int CBeamLayout::LevelY(int x, int nOff, bool bUp) const {
    int nMin = 0, nMax = 0;
    GetBeamYRange(x, nMin, nMax);
    return bUp ? nMin + nOff : nMax - nOff;
}

void CBeamLayout::MakeLevelSegment(int nLevel, const tagBEAMPARAM& param) {
    const int nOff = nLevel * param.nLevelGap;
    const int w = param.nHeadWidth;
    const int nCount = static_cast<int>(m_arrNotes.size());
    const auto scaledY = [&](int k) { return MulDiv(m_arrNotes[static_cast<size_t>(k)]->m_nY, param.nPercent, 100); };
    const auto qualifies = [&](int k) { return LengthCode(m_arrNotes[static_cast<size_t>(k)]) >= nLevel + 4; };
    // A note with a secondary-beam break counts as an eighth when stubs compare their
    // neighbours.
    const auto compareCode = [&](int k) {
        const CQNMsg* p = m_arrNotes[static_cast<size_t>(k)];
        return (p->m_wFlags & QNFLAG_SUBBEAM_BREAK) ? 4 : LengthCode(p);
    };
    // The segments made at this level go after the walk: the range look-ups see the
    // lines of the levels before only.
    std::vector<tagBEAMSEG> made;

    const auto emit = [&](int nFirst, int nLast, int nSize) {
        tagBEAMSEG seg;
        if (nSize >= 2) {
            const bool bUp = scaledY(nFirst) > m_nMainLine[1];
            seg.x0 = m_arrX[static_cast<size_t>(nFirst)] + (bUp ? w : 0);
            seg.y0 = LevelY(seg.x0, nOff, bUp);
            seg.bUp = bUp ? 1 : 0;
            seg.x1 = m_arrX[static_cast<size_t>(nLast)] + (scaledY(nLast) > m_nMainLine[3] ? w : 0);
            seg.y1 = LevelY(seg.x1, nOff, bUp);
        } else {
            const int k = nFirst;
            const CQNMsg* pNote = m_arrNotes[static_cast<size_t>(k)];
            bool bLeft = (pNote->m_wFlags & QNFLAG_TAIL) != 0;
            const int nNext = NextIndexRight(k);
            if (nNext < 0) bLeft = true;
            if (!bLeft && k > 0 && k < nCount - 1 && !(pNote->m_wFlags & QNFLAG_SUBBEAM_BREAK) &&
                compareCode(k - 1) > compareCode(nNext))
                bLeft = true;
            const bool bUp = scaledY(k) > m_nMainLine[1];
            seg.x0 = m_arrX[static_cast<size_t>(k)] + (bUp ? w : 0);
            seg.y0 = LevelY(seg.x0, nOff, bUp);
            seg.x1 = bLeft ? seg.x0 - param.nStubLength : seg.x0 + param.nStubLength;
            seg.y1 = LevelY(seg.x1, nOff, bUp);
        }
        made.push_back(seg);
    };

    int nRunFirst = -1, nRunLast = -1, nRunSize = 0;
    const auto close = [&]() {
        if (nRunSize > 0) emit(nRunFirst, nRunLast, nRunSize);
        nRunFirst = nRunLast = -1;
        nRunSize = 0;
    };
    for (int k = 0; k < nCount; ++k) {
        const CQNMsg* pNote = m_arrNotes[static_cast<size_t>(k)];
        // Further heads of a chord at the run opener's x add nothing to the run.
        if (nRunSize > 0 && IsChordHead(pNote) && pNote->m_nX == m_arrNotes[static_cast<size_t>(nRunFirst)]->m_nX)
            continue;
        if (!qualifies(k)) {
            close();
            continue;
        }
        if (nRunSize > 0 && (pNote->m_wFlags & QNFLAG_SUBBEAM_BREAK)) close();
        if (nRunSize == 0) nRunFirst = k;
        nRunLast = k;
        ++nRunSize;
    }
    close();
    m_arrSegs.insert(m_arrSegs.end(), made.begin(), made.end());
}

int CBeamLayout::GetBeamY(int x) const {
    const int x0 = m_nMainLine[0], y0 = m_nMainLine[1], x1 = m_nMainLine[2], y1 = m_nMainLine[3];
    if (x1 == x0) return y0;
    return y0 + MulDiv(y1 - y0, x - x0, x1 - x0);
}

int CBeamLayout::GetBeamYRange(int x, int& nMin, int& nMax) const {
    nMin = nMax = GetBeamY(x);
    int nCount = 0;
    for (const tagBEAMSEG& s : m_arrSegs) {
        const int lo = std::min(s.x0, s.x1), hi = std::max(s.x0, s.x1);
        if (x < lo || x > hi) continue;
        const int y = s.x1 == s.x0 ? s.y0 : s.y0 + MulDiv(s.y1 - s.y0, x - s.x0, s.x1 - s.x0);
        nMin = std::min(nMin, y);
        nMax = std::max(nMax, y);
        ++nCount;
    }
    return nCount;
}

int CBeamLayout::NextIndexRight(int i) const {
    const int nCount = static_cast<int>(m_arrNotes.size());
    if (i < 0 || i >= nCount) return -1;
    const short x = m_arrNotes[static_cast<size_t>(i)]->m_nX;
    for (int k = i + 1; k < nCount; ++k)
        if (m_arrNotes[static_cast<size_t>(k)]->m_nX > x) return k;
    return -1;
}

void CBeamLayout::SnapEnds(int nStep) {
    if (nStep <= 0) return;
    for (int i : {1, 3}) m_nMainLine[i] = MulDiv(m_nMainLine[i], 1, nStep) * nStep;
}

int CBeamLayout::CountSegmentsAt(int x) const {
    return static_cast<int>(std::count_if(m_arrSegs.begin(), m_arrSegs.end(), [x](const tagBEAMSEG& s) { return s.x0 == x; }));
}

void CBeamLayout::Draw(CDC* pDC, const tagBEAMPARAM& param) {
    if (!pDC || !pDC->m_hDC || m_arrSegs.empty()) return;
    const COLORREF colour = static_cast<COLORREF>(param.nColor);
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    {
        ScopedExtents extents(param.bPrint ? nullptr : pDC);
        const int f = param.bPrint ? 1 : 4;
        if (f != 1) {
            pDC->SetWindowExt(extents.Window().cx * f, extents.Window().cy * f);
            pDC->SetViewportExt(extents.Viewport().cx, extents.Viewport().cy);
        }
        const int t = param.nThick, oy = param.nOrgY;
        for (const tagBEAMSEG& s : m_arrSegs) {
            const int top0 = oy + s.y0 - t / 2, top1 = oy + s.y1 - t / 2;
            const POINT pts[4] = {{s.x0 * f, top0 * f}, {s.x1 * f, top1 * f}, {s.x1 * f, (top1 + t) * f}, {s.x0 * f, (top0 + t) * f}};
            pDC->Polygon(pts, 4);
        }
    }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}
