// Drag temporaries of shapes: rectangles, rounded rectangles, ellipses, the bracket with
// a peak and the zigzag stroke. Each previews its outline with a NOT-XOR pen and stores
// its points in the measure nearest its first point (page pixels on a page without
// lines).
#pragma once

#include "TempMsg.h"

// A rectangle, kind 39: P and Q opposite corners (P the top-left once stored), R the last
// mouse point of a whole move. Handles 0 to 3 are the corners from the top-left
// counter-clockwise, 4 the whole shape.
class CTempRectMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempRectMsg();
    ~CTempRectMsg() override;
    CTempRectMsg& operator=(const CTempRectMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;

protected:
    // The outline's box, normalised; false when it is too small for its pen (w pixels).
    bool PreviewBox(CDC* pDC, CRect& box, int& w) const;
};

// A rounded rectangle, kind 40, whose corner ellipses are a quarter of its shorter side.
class CTempRoundRectMsg : public CTempRectMsg {
public:
    CTempRoundRectMsg();
    ~CTempRoundRectMsg() override;
    CTempRoundRectMsg& operator=(const CTempRoundRectMsg& other);
    void Initialize() override;

    void DrawDraging(CDC* pDC) override;
};

// An ellipse, kind 38, inscribed in the box of corners P and Q. Handles 0 to 3 are its
// top, left, bottom and right edges, 4 the whole shape.
class CTempEllipseMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempEllipseMsg();
    ~CTempEllipseMsg() override;
    CTempEllipseMsg& operator=(const CTempEllipseMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};

// A bracket with a peak, kind 43: a baseline at P.y from P.x to R.x with hooks at both
// ends and a peak at Q.x; F the last mouse point of a whole move (handle 0). Handle 1 is
// the end, 2 the peak, which stays a line spacing (at the staff's size) inside the ends.
class CTempInversMMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempInversMMsg();
    ~CTempInversMMsg() override;
    CTempInversMMsg& operator=(const CTempInversMMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;

    CPoint m_ptF;

private:
    // A line spacing at the current staff's size.
    int PeakInset() const;
};

// A zigzag stroke, kind 41: up from P, a diagonal to Q, down from Q; R the last mouse
// point of a whole move (handle 2).
class CTempInversNMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempInversNMsg();
    ~CTempInversNMsg() override;
    CTempInversNMsg& operator=(const CTempInversNMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};
