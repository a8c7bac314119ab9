// Cursor temporaries of the note, rest and accidental tools: the host keeps one while the
// tool is held and moves it with the mouse (CTempMsg::OnMouseMove); it draws a picture of
// what is about to be entered into its sprite once, and the protocol blits that sprite at
// every new point. Neither makes a symbol: notes and rests are entered by the note-entry
// commands. The host writes the message fields the picture shows and lets the sprite be
// rebuilt (sprite-valid flag cleared, or a new zoom).
#pragma once

#include "TempMsg.h"

// A note (kind 128) or a rest (any other kind). Head style 1 standard, 2 cross, 3 slash,
// 4 and 5 box heads, other values below 100 no head, 100 and above the tablature fret
// number head style - 100. Length code: low byte the length index 0 (breve) to 8, high
// byte the dots.
class CTempNoteMsg : public CQNMsg, public CTempMsg {
public:
    explicit CTempNoteMsg(short nKind = 128);
    ~CTempNoteMsg() override;
    CTempNoteMsg& operator=(const CTempNoteMsg& other);

    // Draws head (or rest), stem, flag and dots around the first point with the music
    // font and sets the bounding rectangle.
    void DrawDraging(CDC* pDC) override;
};

// An accidental, kind 130: head style n pictures codeAcci[n + 1]; length code 6 puts it
// in parentheses. The picture lies wholly left of the point.
class CTempAcciMsg : public CQNMsg, public CTempMsg {
public:
    CTempAcciMsg();
    ~CTempAcciMsg() override;
    CTempAcciMsg& operator=(const CTempAcciMsg& other);

    void DrawDraging(CDC* pDC) override;
};
