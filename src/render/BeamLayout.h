// The geometry of one beam: its primary line from the first to the last stem, the
// secondary lines of sixteenths and shorter (levels 1 to 4) and the stubs of lone
// short notes. A layout lives on the stack for one drawing or adjusting call; it reads
// the collected notes and the parameters, and never touches a device context except
// to measure a glyph (CalculateOnDC) and to fill its polygons (Draw).
#pragma once

#include <algorithm>
#include <vector>

#include "../platform/wintypes.h"

class CDC;
class CQNMsg;

// What every layout step is given; all 32-bit, in this order.
struct tagBEAMPARAM {
    int nContentWidth = 0;  // content width of the beam's measure
    int nOrgX = 0;          // the view's drawing origin
    int nOrgY = 0;
    int nColor = 0;         // COLORREF of the beam
    int nLineSpace = 8;     // s, scaled to the shown staff
    int nThick = 4;         // t: s / 2, a grace beam s / 4 but at least 2
    int nLevelGap = 6;      // d = t + (t - t / 2)
    int nHeadWidth = 7;     // w
    int nStubLength = 8;    // s
    int nPercent = 100;     // size percent of the staff the beam is shown on
    int bPrint = 0;         // the view's print flag: no quarter-pixel grid

    // Line spacing, thickness, level distance and stub length for a line spacing s;
    // a grace beam is half as thick.
    void SetLineSpace(int s, bool bGrace) {
        nLineSpace = s;
        nThick = bGrace ? (s / 4 < 2 ? 2 : s / 4) : s / 2;
        nLevelGap = nThick + (nThick - nThick / 2);
        nStubLength = s;
    }
};

// One beam line: its centre line (x absolute, y staff-relative and scaled) and whether a
// full secondary segment was placed for an up-stem note.
struct tagBEAMSEG {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int bUp = 0;
};

class CBeamLayout {
public:
    CBeamLayout();
    virtual ~CBeamLayout();
    CBeamLayout(const CBeamLayout&) = delete;
    CBeamLayout& operator=(const CBeamLayout&) = delete;

    // The layout of the collected notes; the main line's y0 and y1 must hold the
    // beam's stored (scaled) end heights. Up-stem notes sort later by a bonus of 7 in
    // Calculate, by the width of the quarter head (0xD9) measured on pDC in
    // CalculateOnDC.
    void Calculate(const tagBEAMPARAM& param);
    void CalculateOnDC(CDC* pDC, const tagBEAMPARAM& param);
    // Fills every segment as a four-point polygon in the parameter colour; on screen on
    // a four times finer logical grid (the context's extents are restored).
    virtual void Draw(CDC* pDC, const tagBEAMPARAM& param);

    // y of the main line at x (also outside its ends); y0 when it has no width.
    int GetBeamY(int x) const;
    // The topmost and lowest beam line at x: both start at GetBeamY(x), each segment
    // whose x range holds x widens them. Returns the number of those segments.
    int GetBeamYRange(int x, int& nMin, int& nMax) const;
    // The first sorted index after i whose note lies further right, or -1.
    int NextIndexRight(int i) const;
    // Moves the main line's ends to the nearest multiple of nStep (halves away from 0).
    void SnapEnds(int nStep);
    // Segments that start at x.
    int CountSegmentsAt(int x) const;
    void FreeSegments();

    // Notes in collection order before the layout, sorted after it.
    // A head of a chord under the beam is marked: its chord draws it, and it adds
    // nothing to a run at its chord's x. The note's own flags stay as stored.
    void AddNote(CQNMsg* pNote, bool bChordHead = false) {
        m_arrNotes.push_back(pNote);
        if (bChordHead) m_arrChordHeads.push_back(pNote);
    }
    bool IsChordHead(const CQNMsg* pNote) const {
        return std::find(m_arrChordHeads.begin(), m_arrChordHeads.end(), pNote) != m_arrChordHeads.end();
    }
    int GetNoteCount() const { return static_cast<int>(m_arrNotes.size()); }
    int GetSegmentCount() const { return static_cast<int>(m_arrSegs.size()); }

    // x0, y0, x1, y1 of the primary beam's centre line.
    int m_nMainLine[4] = {0, 0, 0, 0};
    std::vector<CQNMsg*> m_arrNotes;
    std::vector<const CQNMsg*> m_arrChordHeads;
    // Absolute x of each sorted note's head (its left edge).
    std::vector<int> m_arrX;
    // Segment 0 is the primary beam. Growable: a beam may hold any number of notes.
    std::vector<tagBEAMSEG> m_arrSegs;

private:
    void Layout(const tagBEAMPARAM& param, int nUpBonus);
    void SortNotes(const tagBEAMPARAM& param, int nUpBonus);
    void ComputeX(const tagBEAMPARAM& param);
    void MakeLevelSegment(int nLevel, const tagBEAMPARAM& param);
    // y of a beam line at x that lies nOff beyond the outermost line on the notes' side.
    int LevelY(int x, int nOff, bool bUp) const;
};
