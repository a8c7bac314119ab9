// Temporaries that move a symbol already in the score without building a new one: a
// lyric syllable slides sideways under its note, a staff name is dragged anywhere. The
// host copies the symbol into the temporary's message part (parent links included)
// and passes the symbol itself to BeginDrag as the edited one. Both take their undo
// backup at the end and never copy: holding Alt moves as well.
#pragma once

#include "TempMsg.h"
#include "../render/DrawAdapters.h"

// A lyric: the message part's x is both the sprite's x and the value written back, so
// the stored offset from the note changes by the horizontal travel of the mouse.
class CTempLyricMsg : public CQNLyricMsg, public CTempMsg {
public:
    CTempLyricMsg() = default;
    ~CTempLyricMsg() override = default;
    CTempLyricMsg& operator=(const CTempLyricMsg& other);

    // The protocol's start; copy mode off. -1 without a document, else 1.
    short BeginDrag(CPoint point, CQNDoc* pDoc, short nZoom, CQNMsg* pEdited, int nPart) override;
    // The edited lyric takes the message part's x: when that changes it, after the
    // backup of the measure that holds the lyric's note (the gesture's undo step), and
    // the modified flag is set. 1; nothing is added or deleted. 0, with the lyric
    // unchanged, when the backup cannot be taken (memory) or the gesture had ended.
    short EndDrag(CPoint point) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};

// A staff name: the drag only sums the movement into the message part's offsets
// (m_nCx, m_nCy) for the caller, which after EndDrag has the current page backed up to
// change what it wants.
class CTempStaffNameMsg : public CQNStaffNameMsg, public CTempMsg {
public:
    CTempStaffNameMsg() = default;
    ~CTempStaffNameMsg() override = default;
    CTempStaffNameMsg& operator=(const CTempStaffNameMsg& other);

    // The protocol's start; copy mode off. -1 without a document, else 1.
    short BeginDrag(CPoint point, CQNDoc* pDoc, short nZoom, CQNMsg* pEdited, int nPart) override;
    // The backup of the gesture's page (the gesture's undo step); the movement stays in
    // the offsets. 1; 0 when the backup cannot be taken (memory) or the gesture had
    // ended: the caller then changes nothing.
    short EndDrag(CPoint point) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;
};
