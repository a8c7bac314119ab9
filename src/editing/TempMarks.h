// Cursor temporaries of the symbols that run along a measure (clefs, time and key
// signatures, bar lines and measure repeats) and of the marks that sit on notes or in
// measures (articulations and ornaments, single-glyph marks, dynamics, pedal marks,
// fingering). The message part's kind names the family and its head style the member;
// neither makes a symbol: the host applies the choice with the document's commands.
#pragma once

#include "TempMsg.h"

class CQNCtrlTool;

// Kind 131 clef (index = clef number - 1, 8 the tablature clef), 138 time signature
// (numerator in the high byte, denominator in bits 0 to 6, bit 7 the symbol form), 139
// key signature (0 to 14, 7 none), any other kind bar lines and measure repeats (0 to 8).
// Drawn at the size of the score's first staff.
class CTempMsgAlongMeas : public CQNMsg, public CTempMsg {
public:
    CTempMsgAlongMeas();
    ~CTempMsgAlongMeas() override;
    CTempMsgAlongMeas& operator=(const CTempMsgAlongMeas& other);

    void DrawDraging(CDC* pDC) override;
};

// Kind 133 articulation and ornament marks (MarkTB[index + 1]), 134 single-glyph marks,
// 135 dynamics (CodeDyn[index + 1]), 136 pedal marks, 137 fingering letters and digits.
// It can borrow the look of an existing symbol and give the saved choice back.
class CTempMsgBelongNoteMeas : public CQNMsg, public CTempMsg {
public:
    CTempMsgBelongNoteMeas();
    ~CTempMsgBelongNoteMeas() override;
    CTempMsgBelongNoteMeas& operator=(const CTempMsgBelongNoteMeas& other);

    // Saves the choice, clears the sprite-valid flag and takes the picture of the
    // symbol by its kind (a kind without a picture keeps the choice).
    using CQNMsg::Initialize;
    virtual void Initialize(CQNMsg* pMsg);
    // Saves the choice and clears the sprite-valid flag; the record is not read.
    virtual void Initialize(CQNCtrlTool* pTool);
    // Back to the saved choice; the sprite-valid flag stays as it is.
    virtual void Restore();

    void DrawDraging(CDC* pDC) override;
    // The sprite follows the mouse during a drag.
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;

    WORD m_wSavedKind;
    short m_nSavedIndex;
};
