// Chord-symbol temporaries: placing a new chord symbol on a note or on a staff's chord
// line, moving an existing one (or only its fret board or its rhythm pattern), and
// the cursor previews of a fret diagram and a rhythm pattern.
#pragma once

#include "TempMsg.h"
#include "../chords/ChordSymbol.h"

class CQNBlock;

// The chord part is the symbol a new placement copies; the host fills it before the
// drag (root, bass, suffix, fret board, shown flags, rhythm). To move a stored chord
// symbol the host copies it in and passes it to BeginDrag with the dragged part: 0 the
// chord, 1 its fret board, 2 its rhythm pattern. P is the chord's anchor throughout.
class CTempChordSymbol : public CChordSymbol, public CTempMsg {
public:
    CTempChordSymbol() = default;
    ~CTempChordSymbol() override = default;
    CTempChordSymbol& operator=(const CTempChordSymbol& other);

    // 1 when placed or moved; -1 when refused (no document, no measure or chord line
    // at the target; a moved measure-level chord also beeps); 0 where the chord's
    // 16-bit places cannot hold the drop, or once the gesture ended.
    short EndDrag(CPoint point) override;
    void DrawDraging(CDC* pDC) override;
    void UpdateDragingParameter(CPoint point) override;
    void InitDragingParameter(CPoint point) override;

    // The y of the chord line of the measure's staff in that line: four line spacings
    // and the staff's chord gap above its bottom line; kNoChordLine when the line is
    // null or keeps no gap for that staff.
    short GetChordPos(CQNBlock* pBlock, CQNMeas* pMeas);
    static constexpr short kNoChordLine = static_cast<short>(0xFFFF);

private:
    // Puts msg at the page point (x, y): on the note of the settings' voice under the
    // point (replacing, in place, a chord symbol the note carries), else on the chord
    // line of the measure under it. The added symbol, or null.
    CQNMsg* MakeChordTextMsg(short x, short y, CQNMsg* pMsg, int bResetUndo);
    // Whether the rhythm pattern of a chord is shown: present, and shown by the
    // program-wide switch or the document's settings.
    bool RhythmShown(const CChordSymbol& chord) const;
    // The moved or copied chord built anew at the target.
    short RebuildEdited(CChordSymbol& edited, CPoint d);
};

// A fret diagram under the mouse.
class CTempFretBoard : public CFretBoard, public CTempMsg {
public:
    explicit CTempFretBoard(short nPointSize = 240, const char* pszFace = kFretFace);
    ~CTempFretBoard() override = default;
    CTempFretBoard& operator=(const CTempFretBoard& other);
    void DrawDraging(CDC* pDC) override;
};

// A rhythm pattern's name under the mouse.
class CTempRhythm : public CRhythm, public CTempMsg {
public:
    CTempRhythm() = default;
    ~CTempRhythm() override = default;
    CTempRhythm& operator=(const CTempRhythm& other);
    void DrawDraging(CDC* pDC) override;
};
