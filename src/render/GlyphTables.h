// The character codes of the music font "ZelkovaA", in constant tables that the engine
// exports as data: the drawing routines, the drag temporaries, fret diagrams and the host
// all name a glyph by table and index, never by a literal code. Nothing writes them.
//
// A code of 0 stands for "no glyph": drawing it shows nothing and callers treat the
// entry as none (index 0 of the flag, accidental, coda, dynamics, clef and mark tables).
#pragma once

#include <cstddef>

#include "../platform/wintypes.h"

// One entry of the clef and mark tables: a glyph and an optional second glyph drawn with
// it (the small 8 of an octave clef), 6 bytes as hosts read them.
struct STMARK {
    BYTE byCode;        // glyph code, 0 = none
    BYTE bySecondCode;  // second glyph code, 0 = none
    short nOffsetX;     // x of the second glyph
    short nOffsetY;     // y of the second glyph, negative upward (clefs scale it by line spacing / 8)
};
static_assert(sizeof(STMARK) == 6, "STMARK is a 6-byte record");

// ---- single glyphs --------------------------------------------------------------------------
extern const unsigned char code5Line;           // five-line staff; its em is the staff height
extern const unsigned char codeOneLine;         // one-line staff
extern const unsigned char codeLongRestBar;     // bar of a multi-measure rest
// The parentheses stand next to each other in one array, so that "()" can be drawn as
// the two characters codeParenth[0..1]; the single names refer into it.
extern const unsigned char codeParenth[2];
extern const unsigned char& codeParenthLeft;
extern const unsigned char& codeParenthRight;
extern const unsigned char codeUpBar;            // stem up
extern const unsigned char codeDownBar;          // stem down
extern const unsigned char codeUpShortBar;       // stem pieces
extern const unsigned char codeUpLongBar;
extern const unsigned char codeUpShortBarRight;
extern const unsigned char codeShortLine;        // ledger line
extern const unsigned char codeDot;              // augmentation and repeat dot
extern const unsigned char codeDblDot;           // not drawn by the engine
extern const unsigned char codeRestSlash;        // not drawn by the engine
extern const unsigned char codeTupletDoubleDot;  // colon of a tuplet ratio
extern const unsigned char codeMinus;            // twice, one above the other: an equals sign
extern const unsigned char codeRoll;             // arpeggio wave
extern const unsigned char codeFlowerMark;
extern const unsigned char codeCesura;
extern const unsigned char codeBreath;
extern const unsigned char codeCircleUp;
extern const unsigned char codeCircleDown;
extern const unsigned char codeBigCircleDown;
extern const unsigned char codeMeasRepeat;
extern const unsigned char codeMeasOneRepeat;

// ---- glyph arrays -----------------------------------------------------------------------------
extern const unsigned char codeStdHead[9];     // by note length code (0 breve .. 8)
extern const unsigned char codeBoxHead[9];     // [1] head style 4, [0] head style 5
extern const unsigned char codeCrossHead[9];   // [3] head style 2
extern const unsigned char codeSlashHead[9];   // head style 3
extern const unsigned char codeDrumHead[21];   // head style - 6 (styles 6..26)
extern const unsigned char codeCustomHead[16];
extern const unsigned char codeUpTail[9];      // flags by length code; 0 = no flag
extern const unsigned char codeDownTail[9];
extern const unsigned char codeRest[9];        // by length code
extern const unsigned char codeGraceAdd[2];    // grace-note strokes
extern const unsigned char codeAcci[6];        // 1 sharp, 2 flat, 3 natural, 4 double sharp, 5 double flat
extern const unsigned char chordAcci[4];       // chord-symbol accidentals 1 sharp, 2 flat, 3 natural
extern const char chordRoot[8];                // chord roots 0..7: the letters "CDEFGAB" and a blank
extern const unsigned char codeNote[10];       // note values of a metronome mark
extern const unsigned char codeTuplet[10];     // tuplet digits '0'..'9'
extern const unsigned char codeTime[4];        // by time-signature display kind
extern const unsigned char codeTrill[2];
extern const unsigned char codeCoda[8];        // coda and segno signs
extern const unsigned char codeSmallDigit[8];  // digits 0..5
extern const unsigned char codeBracket[2][3];  // two bracket forms of three glyphs
extern const unsigned char codeBrace[2];       // not drawn by the engine: braces are filled curves
extern const unsigned char codeBarLine[2][7];  // bar-line forms
extern const unsigned char codePedal[4];       // pedal and octave-line signs 1..3
extern const unsigned char codeSlid[4];        // slide marks 0..3
extern const unsigned char codeBoard[2];       // fret-board grids
extern const unsigned char codeFr[8];          // fret-position marks 2..7
extern const unsigned char codeArc[8];         // barre arcs 1..5
extern const unsigned char codeOX[3];          // string marks
extern const unsigned char CodeDyn[16];        // dynamics 1..15

// By clef number: 1 treble, 2 bass, 3 alto, 4 tenor, 5 treble with 8 above, 6 treble with
// 8 below, 7 bass with 8 below, 8 percussion, 9 a second treble form.
extern const STMARK ClefTB[10];
// By the mark number a note keeps in its up and down mark bytes.
extern const STMARK MarkTB[52];

// Places of key-signature accidentals in half line spacings from the staff's bottom line,
// negative upward: [key kind - 1 (0 sharps, 1 flats)][clef - 1][order in the signature].
extern const short nKeyPos[2][8][7];
// For the host; the engine does not read it.
extern const short nTuplRest[10];

// Entry i of a glyph table, 0 (no glyph) for an index the table does not have: indices
// come from stored scores and from the host.
template <std::size_t N>
BYTE TableGlyph(const unsigned char (&table)[N], long nIndex) {
    return nIndex >= 0 && static_cast<unsigned long>(nIndex) < N ? table[nIndex] : 0;
}
