// Measuring passes of a line: the view works out the line's heads on a surface of one
// pixel at the document's own resolution (so nothing is converted), in a view of its
// own (so a pass open on the document's view is left alone).
#include "render/MeasurePass.h"

#include <cstring>
#include <utility>
#include <vector>

#include "Gdi.h"
#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "render/ScoreView.h"

namespace {

// Runs QNDrawBlock on the line in the given measuring kind; whether it ran, and the
// line's head width (-1 without a first measure on the first staff).
bool RunMeasuringPass(CQNBlock& block, int nKind, short& head) {
    head = -1;
    CQNDoc* pDoc = block.GetDoc();
    const int n = block.GetStaffNum();
    const int M = block.m_nMeasCount;
    if (!pDoc || n == 0 || M <= 0 || block.m_arrMeasX.GetSize() < M + 1) return false;
    const CQNCtrlTool& settings = pDoc->m_CtrlTool;
    HDC hdc = platform::CreateRasterDC(1, 1, settings.m_lDpiX, settings.m_lDpiY);
    if (!hdc) return false;
    // The heads pass the place they draw at through the measure's draw x, which a
    // measuring pass gives back.
    std::vector<std::pair<CQNMeas*, short>> places;
    for (int i = 0; i < n; ++i) {
        CQNStaff* pStaff = block.GetStaff(static_cast<short>(i));
        for (int j = 0; pStaff && j < M; ++j)
            if (CQNMeas* pMeas = pStaff->GetMeas(static_cast<WORD>(block.m_nFirstMeas) + j))
                places.emplace_back(pMeas, pMeas->m_nMeasX);
    }
    bool bRan = false;
    CDC dc;
    dc.Attach(hdc);
    {
        CScoreView view;
        view.m_nMeasuring = nKind;
        if (view.QNOpen(&dc, pDoc, 0) == 1) {
            // Clefs, keys and time signatures of another face would give widths that
            // only mislead.
            if (std::strcmp(view.m_lfMusic.lfFaceName, kMusicFontFace) == 0 && view.QNDrawBlock(block) == 1) {
                bRan = true;
                head = view.m_nMeasuredHead;
            }
            view.QNClose();
        }
    }
    dc.Detach();
    ::DeleteDC(hdc);
    for (const auto& [pMeas, x] : places) pMeas->m_nMeasX = x;
    return bRan;
}

}  // namespace

short MeasureHeadWidth(CQNBlock& block) {
    short head = -1;
    return RunMeasuringPass(block, CScoreView::kMeasuringHeads, head) ? head : -1;
}

short LayOutBlockMeasures(CQNBlock& block) {
    short head = -1;
    return RunMeasuringPass(block, CScoreView::kLayingOut, head) ? 1 : 0;
}
