#include "EvenMeasures.h"
#include "PagePicture.h"

#include <vector>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"

void EvenNoteAreas(CQNBlock& line) {
    const short n = line.m_nMeasCount;
    CQNStaff* staff = line.GetStaffNum() > 0 ? line.GetStaff(0) : nullptr;
    if (n < 2 || !staff || line.m_arrMeasX.GetSize() < n + 1) return;
    const LONG first = static_cast<WORD>(line.m_nFirstMeas);
    std::vector<LONG> fixed(static_cast<size_t>(n));
    LONG room = line.MeasX(n) - line.MeasX(0);
    for (short i = 0; i < n; ++i) {
        const CQNMeas* meas = staff->GetMeas(first + i);
        if (!meas) return;
        fixed[i] = line.MeasX(i + 1) - line.MeasX(i) - meas->m_nWidth;
        room -= fixed[i];
    }
    if (room <= 0) return;
    std::vector<LONG> x(static_cast<size_t>(n) + 1);
    x[0] = line.MeasX(0);
    for (short i = 0; i < n; ++i) x[i + 1] = x[i] + fixed[i] + room * (i + 1) / n - room * i / n;
    // A bar line cannot be dragged past its neighbour: each round moves what it can.
    for (int round = 0; round < n; ++round) {
        bool placed = true;
        for (short bar = 1; bar < n; ++bar) {
            if (line.MeasX(bar) == x[bar]) continue;
            line.SetMeasPos(bar, POINT{x[bar], 0}, 0);
            placed = placed && line.MeasX(bar) == x[bar];
        }
        if (placed) break;
    }
}

void EvenFirstPageLines(CQNDoc& doc, const char* pszLabel) {
    CQNPage* page = doc.GetPage(0);
    if (!page || !RepaintFirstPage(doc, pszLabel)) return;
    for (short b = 0; b < page->GetBlockNum(); ++b) EvenNoteAreas(*page->GetBlock(b));
    if (!RepaintFirstPage(doc, pszLabel)) return;
    doc.SetNoteSpace(0, 0, doc.GetMeasCount(0, 0) - 1, 0, 0, 1);
}
