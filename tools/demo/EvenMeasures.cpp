#include "EvenMeasures.h"
#include "PagePicture.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"

LONG NoteRoom(const CQNBlock& line, std::vector<LONG>* pFixed) {
    const short n = line.m_nMeasCount;
    CQNStaff* staff = line.GetStaffNum() > 0 ? line.GetStaff(0) : nullptr;
    if (n < 1 || !staff || line.m_arrMeasX.GetSize() < n + 1) return 0;
    const LONG first = line.m_nFirstMeas;
    LONG room = line.MeasX(n) - line.MeasX(0);
    for (short i = 0; i < n; ++i) {
        const CQNMeas* meas = staff->GetMeas(first + i);
        if (!meas) return 0;
        const LONG fixed = line.MeasX(i + 1) - line.MeasX(i) - meas->m_nWidth;
        if (pFixed) pFixed->push_back(fixed);
        room -= fixed;
    }
    return room;
}

void EvenNoteAreas(CQNBlock& line, const std::vector<LONG>& least) {
    const short n = line.m_nMeasCount;
    if (n < 2) return;
    std::vector<LONG> fixed;
    const LONG room = NoteRoom(line, &fixed);
    if (room <= 0) return;
    std::vector<LONG> area(static_cast<size_t>(n), -1);
    LONG needed = 0;
    for (LONG v : least) needed += std::max<LONG>(v, 1);
    if (least.size() >= area.size() && needed >= room) {
        // The needs do not fit: each measure gets its part of the room by what it needs.
        for (size_t i = 0; i < area.size(); ++i) area[i] = room * std::max<LONG>(least[i], 1) / needed;
    } else {
        // The measures that need more than an equal share take what they need; the
        // others share the rest.
        LONG rest = room, sharing = n;
        for (bool took = true; took && sharing > 0;) {
            took = false;
            const LONG share = rest / sharing;
            for (size_t i = 0; i < area.size(); ++i) {
                if (area[i] >= 0 || i >= least.size() || least[i] <= share) continue;
                area[i] = least[i];
                rest -= least[i];
                --sharing;
                took = true;
            }
        }
        for (LONG i = 0, k = 0; i < n; ++i)
            if (area[i] < 0) {
                area[i] = rest * (k + 1) / sharing - rest * k / sharing;
                ++k;
            }
    }
    // What rounding leaves over goes to the last measure.
    area.back() += room - std::accumulate(area.begin(), area.end(), LONG{0});
    std::vector<LONG> x(static_cast<size_t>(n) + 1);
    x[0] = line.MeasX(0);
    for (short i = 0; i < n; ++i) x[i + 1] = x[i] + fixed[i] + area[i];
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
    for (short b = 0; b < page->GetBlockNum(); ++b) EvenNoteAreas(*page->GetBlock(b), {});
    if (!RepaintFirstPage(doc, pszLabel)) return;
    doc.SetNoteSpace(0, 0, doc.GetMeasCount(0, 0) - 1, 0, 0, 1);
}
