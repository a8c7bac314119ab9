// The custom-symbol temporary: previews, places and moves a user-drawn symbol (kind
// 80), the strokes and texts of its head block. The preview is a sprite rebuilt from
// the head block; a placed custom symbol is always a page-level symbol of the current
// page.
#pragma once

#include "TempMsg.h"

class CTempCustomSymbolMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempCustomSymbolMsg();
    ~CTempCustomSymbolMsg() override = default;
    CTempCustomSymbolMsg& operator=(const CTempCustomSymbolMsg& other);

    // ---- message side ------------------------------------------------------------------
    // The end of a drag with a size: the symbol at the point, its offsets the rectangle's
    // width and height, added to the page (a moved one leaves its old place unless the
    // gesture is a copy). It ends the gesture as EndDrag does. 1 added; 0 without a
    // document, when the add was refused, or once the gesture ended.
    virtual short AddCustomSymbolMsg(CPoint point, CRect rect);
    // The message part placed at the point, relative to the gesture's page, as a symbol
    // of the current page; the measure is left as it is.
    virtual CQNMsg* MakeMsg(CPoint point, CQNMeas*& pMeas);
    using CQNMsg::Initialize;
    // Kind 80; the extra field 0.
    virtual void Initialize();

    // ---- protocol side --------------------------------------------------------------------
    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    // Paints only the sprite surface, never the given context.
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;

    LONG m_lExtra = 0;  // kept and copied, not read
};
