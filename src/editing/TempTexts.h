// Temporaries of symbols that sit freely on a measure or on the page: a rich-text box
// and a dynamic mark are placed, an existing metronome mark is moved. During the drag the
// sprite keeps the distance between the mouse and the symbol it had when the drag began
// (the grab, kept in the third point); at the end the position goes back into measure
// or page coordinates.
#pragma once

#include "../render/DrawAdapters.h"
#include "TempMsg.h"

// A rich-text box, kind 6: P its anchor, Q the opposite corner (P plus the box's width
// and height), R the grab. A text of a measure (parent type 2) goes to the measure under
// its new place, any other stays on the page.
class CTempTextMsg : public CQNTextMsg, public CTempMsg {
public:
    CTempTextMsg();
    ~CTempTextMsg() override;
    CTempTextMsg& operator=(const CTempTextMsg& other);

    // Makes the message part a new text box holding text in one font, size (points) and
    // style (bit 0 bold, 1 italic, 2 underline).
    using CQNTextMsg::Initialize;
    virtual void Initialize(const char* pszText, short nFont, short nSize, unsigned char byStyle);

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};

// A dynamic mark, kind 27: CodeDyn[length code] at P; R the grab. It goes to the
// measure under the point, or to the page on a page without lines.
class CTempDynamicMsg : public CQNDynamicMsg, public CTempMsg {
public:
    CTempDynamicMsg();
    ~CTempDynamicMsg() override;
    CTempDynamicMsg& operator=(const CTempDynamicMsg& other);

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};

// Moves the metronome mark passed to BeginDrag: by its body (handle 0) P and Q move
// together; by any other handle only Q, the point its offsets name, follows the mouse.
// The score is not touched before EndDrag: the preview draws a copy of the mark with the
// offsets Q - P, and the new offsets reach the score through the symbol EndDrag adds.
class CTempMetronomMsg : public CQNMsg, public CTempMsg {
public:
    CTempMetronomMsg();
    ~CTempMetronomMsg() override;
    CTempMetronomMsg& operator=(const CTempMetronomMsg& other);

    using CQNMsg::Initialize;
    // Does nothing: the mark comes from the edited symbol.
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};
