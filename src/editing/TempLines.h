// Drag temporaries of line-like symbols: straight lines, elbow and octave or pedal
// lines, free slurs, hairpins, trill lines and arpeggios. Each previews its outline with
// a NOT-XOR pen and stores its points in the measure nearest its first point (page
// pixels on a page without lines).
#pragma once

#include "TempMsg.h"

// A straight line, kind 24: P start, Q end, R the last mouse point of a whole move
// (handle 2); handle 0 moves the start. Shift snaps the moving end to the horizontal,
// the vertical or 45 degrees.
class CTempLineMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempLineMsg();
    ~CTempLineMsg() override;
    CTempLineMsg& operator=(const CTempLineMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};

// An elbow line, kind 68, or (variant m_lValue 1 to 4, set by the host) an octave or
// pedal line, kind 16: P start, Q the end of the hook, the corner at (Q.x, P.y).
class CTempCurvedLineMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempCurvedLineMsg();
    ~CTempCurvedLineMsg() override;
    CTempCurvedLineMsg& operator=(const CTempCurvedLineMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};

// A free slur, kind 46: P and R its ends, Q its apex, F the last mouse point of a whole
// move. Its thickness lives in the length-code word.
class CTempPageSlurMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempPageSlurMsg();
    ~CTempPageSlurMsg() override;
    CTempPageSlurMsg& operator=(const CTempPageSlurMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;

    CPoint m_ptF;
};

// A crescendo or decrescendo hairpin, kind 19: P the apex, Q and R the open ends, F the
// last mouse point of a whole move.
class CTempDeCreMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempDeCreMsg();
    ~CTempDeCreMsg() override;
    CTempDeCreMsg& operator=(const CTempDeCreMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;

    CPoint m_ptF;
};

// A horizontal trill line, kind 33, from P to Q; the host's variant (m_lValue) picks the
// trill glyph.
class CTempTrillsMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempTrillsMsg();
    ~CTempTrillsMsg() override;
    CTempTrillsMsg& operator=(const CTempTrillsMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};

// A vertical arpeggio, kind 13, from P to Q; a length-code word other than 0 (set by the
// host) makes its waves heavy.
class CTempRollChordMsg : public CQNMsg, public CTempGraphMsg {
public:
    CTempRollChordMsg();
    ~CTempRollChordMsg() override;
    CTempRollChordMsg& operator=(const CTempRollChordMsg& other);
    using CQNMsg::Initialize;
    virtual void Initialize();

    void MakeMsg(CPoint point, CQNMsg* pMsg, CQNMeas*& pMeas) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};
