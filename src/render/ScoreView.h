// The renderer of one document. Every document holds exactly one view by value; the
// view registers the music font for the document's lifetime and owns its selection
// pen. A drawing pass binds a device context (QNOpen), may zoom and move the origin,
// draws, and unbinds (QNClose); the font cache lives exactly that long.
//
// Threads: different pages of one document may be drawn at once on several threads,
// each through a view of its own (a CScoreView the host makes for the thread) on a
// device context of its own, all passes at one resolution; the output is the same as
// drawn one at a time. The same page on two threads, a screen and a print pass at once,
// or any edit, load or save of the document meanwhile are not supported.
//
// A pass at another resolution than the screen's draws a copy of the document. Every
// public routine below that takes a page, line, measure or symbol, handed the host's
// own during such a pass, works on the copy's object that stands in its place (and
// does nothing, returning 0, when the copy has none there): it draws what the pass
// draws, and the host's document keeps the screen's geometry. Left to the object
// handed in: the routines that answer with objects (GetChordStatus, GetNoteViewStaff),
// those that read only what the copy holds alike (GetColorByVoice, IsVoiceHidden,
// IsConnectStaff, ChangeKeySign), CorrectSubMsgPos, which sets the value handed in,
// those that draw nothing (DrawCtrlRectOfBlock, DrawBezierLine) and VirtualDrawBlock,
// a pass of its own on the line's document.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "../platform/Afxgdi.h"
#include "../platform/String.h"
#include "../platform/wintypes.h"

class CDC;
class CQNDoc;
struct PassCopy;
class CQNCtrlTool;
class CQNPage;
class CQNMsg;
class CQNMeas;
class CQNBlock;
class CQNCtrlPoint;
class CQNStaff;
class CQNSystem;
class CFontDatas;

// The music font file the view registers; its face is "ZelkovaA".
constexpr const char* kMusicFontFile = "ZelkovaA.ttf";
constexpr const char* kMusicFontFace = "ZelkovaA";

// One cached music font (render/detail/ViewInternals.h).
struct tagFONTCACHE;
struct tagHEADER_FOOTER;

// The off-screen text surface: a memory DC with a bitmap selected into it, at least
// twice as large as any text drawn through it. The host may create it; otherwise the
// first off-screen text output does, and it grows when a text needs more room.
extern CDC memTextDC;
extern CBitmap bmpText;

// The width of the note head drawn last on this thread in the page being drawn (0
// before any), for texts centred under notes.
extern thread_local int g_nLastHeadWidth;

class CScoreView {
public:
    // ---- the view's lifetime and a beam's handles (render/ScoreView.cpp) ----------------
    // Registers the music font file (a refusal is not reported: drawing then uses
    // whatever face the font mapper gives for "ZelkovaA") and makes the blue
    // selection pen.
    CScoreView();
    // Deletes the selection pen and gives up the font registration.
    virtual ~CScoreView();
    CScoreView(const CScoreView&) = delete;
    CScoreView& operator=(const CScoreView&) = delete;

    // A beam's own three handles (kind 11): handle 1 at its start, 0 at its middle, 2
    // at its end, squares one line spacing wide relative to the beam's origin, after
    // the beam's x and end x are taken from its first and last member. *pX receives
    // the beam's x in device units and *pY its y. A beam without members is left as
    // it is; when its first or last member does not resolve, the handles are only
    // created. A beam that came with fewer than three handles keeps its list and gets
    // those it has placed.
    void MakeControlPointOfBeam(CQNMsg* pBeam, int* pX, int* pY, int nStartX, int nEndX);

    // ---- Drawing pass: binding, metrics, zoom and origin (render/ViewOpen.cpp) ----------
    // Binds the pass to a device context and a document: converts the document to the
    // device's resolution when it differs from the settings' (a print pass takes a
    // position backup first, and the next screen pass restores it), brings the
    // document's staff height, line spacing and music-font size to its staff size at the
    // device's resolution, makes the five standard music fonts at that height, sets the
    // context up for drawing, derives the metrics and refills the document's glyph-size
    // table when the staff height changed (never on a print pass). 1, or -1 with the
    // context untouched when the font cache cannot be made.
    short QNOpen(CDC* pDC, CQNDoc* pDoc, int bPrint);
    // Takes a new music-font size into the view's metrics; applies the settings' line
    // and staff spacing to a document that has not had them yet. 1.
    short UpdatePosY(short nFontSize);
    // Restores the context's font, raster operation, background mode, map mode and text
    // alignment and deletes the font cache; after a pass at another resolution the view
    // is bound to its document again with the metrics it had before. 1 (also outside a
    // pass).
    short QNClose();
    // Zoom through the anisotropic mapping: window extent (wx, wy), viewport extent (vx,
    // vy); the zoom percent becomes vy * 100 / wy. 1; 0 and nothing changed for a zero
    // window extent or outside a pass.
    short QNSetExpandTimes(short wx, short wy, short vx, short vy);
    short QNSetExpandTimes(short nXPercent, short nYPercent);
    void QNGetOrgXY(LONG& x, LONG& y) const;
    short QNSetOrgXY(LONG x, LONG y);

    // ---- Font cache, text output and colours (render/ViewText.cpp) -----------------------
    // Selects a font into the output context and, when it is another one, into the
    // attribute context; returns the font the last selection replaced (null outside a
    // pass).
    HFONT SelectFontObject(HFONT hFont);
    // Writes text with its reference point at (x, y) under the context's alignment:
    // directly, or with bOffscreen through memTextDC, painting the glyphs in the
    // context's text colour. The direct form returns what TextOutA returns, the
    // off-screen form 1; 0 outside a pass.
    int DrawTextOut(int x, int y, const char* pszText, int nCount, unsigned char bOffscreen);
    int DrawTextOut(int x, int y, CString strText, unsigned char bOffscreen);
    // Width and height of a text in the current font at 1:1 scale, whatever the zoom;
    // (0, 0) outside a pass.
    CSize GetTextExtent(char c);
    CSize GetTextExtent(const char* pszText, int nCount);
    CSize GetTextExtent(CString& strText);
    // The colour a symbol is drawn in: the other-voice colour under a voice filter, red
    // for a note in a measure whose length is wrong while that check is on, else its own.
    COLORREF GetColorByVoice(CQNMsg& msg);

    // ---- Selection handles (render/ViewHandles.cpp) -----------------------------------------
    // Handles are a screen aid: nothing is drawn when printing, while
    // CQNCtrlTool::m_fControlVisible is off, or outside a drawing pass. They are drawn
    // with the selection pen, and the pen found is selected back.
    //
    // A symbol's handles, offset by (dx, dy), the origin of its reference point. Rests,
    // marks, dynamics, clefs, free slurs and the glyph symbols show none, nor does a
    // symbol of another voice than the settings' voice filter. A tie or slur shows the
    // handles of the piece the current line draws; a note its mark and accidental
    // handles only when it has those; a Bezier curve also its two control arms.
    void DrawCtrlRectOfMsg(CQNMsg* pMsg, int dx, int dy);
    // The outline of a handle's rectangle offset by (dx, dy), in the pen selected; the
    // last argument has no effect.
    void DrawCtrlRect(CQNCtrlPoint* pCtrl, int dx, int dy, int nUnused);
    void DrawCtrlPoint(CQNCtrlPoint* pCtrl, int dx, int dy);
    // A line has no handles of its own to draw.
    void DrawCtrlRectOfBlock(CQNBlock& block);

    // ---- Page drawing (render/ViewPage.cpp) ----------------------------------------------
    // Draws one page: paper (not when printing), dotted border, the first page's title,
    // lines, ossia lines, page-level symbols, staff names, header and footer. While
    // playing, lines outside the update rectangle are skipped. Always 1.
    short QNDrawPage(CQNPage& page, CRect rcUpdate, int nPageIndex);

    // ---- Lyrics and text symbols (render/TextSymbols.cpp) ---------------------------------
    // A rich-text box (kinds 4, 6) at its place, its handle 0 sized to the text: 1 for a
    // symbol without text, else 0.
    short DrawMultiText(CQNMsg& msg);
    // A lyric syllable on its line of the current measure, centred under the note head
    // drawn last; a line the measure does not place draws nothing. 1.
    short DrawTextMsg(CQNMsg& msg);

    // ---- Old chord symbols and fret boards (render/OldChords.cpp) ------------------------
    // An old chord symbol (kind 23) in heavy chord-symbol fonts: root, accidental on the
    // accidental line, suffix (or a suffix column with parenthesised tensions stacked
    // upward), slash bass with its accidental; handle 0 gets the box. The width drawn.
    // Parts whose index or bytes the symbol does not hold are left out.
    short DrawChordText(CQNMsg& msg);
    // An old fret board (kind 22): its chord name, and with bShowGrid the grid with the
    // base-fret mark, barres, open and muted strings and dots. The symbol's x and y are
    // as before; the alignment is left at left/baseline. 1.
    short DrawFretboard(CQNMsg& msg, int bShowGrid);

    // ---- Custom symbols (render/CustomSymbols.cpp) ----------------------------------------
    // A user-drawn symbol (kind 80): its picture, read from the head block, at its place
    // on the current page (page rectangle plus x and y); its box goes to the handle
    // drawing and to its drawn fields. A block that does not read draws no picture. 1.
    short DrawCustomSymbolMsg(CQNMsg& msg);

    // ---- Staff names (render/StaffNames.cpp) ----------------------------------------------
    // The names of the staves beside the page's first line (only on the first page with
    // lines when the settings say so), each right-aligned before the brace room and
    // centred on its point; every named staff's handle gets the name's rectangle in view
    // coordinates, also when the name, too far left (x < 10), is not written.
    void QNDrawStaffName(CQNPage& page, int nPageIndex);

    // ---- Headers and footers (render/HeaderFooter.cpp) ------------------------------------
    // The two texts of the header (bHeader 1) or footer message's head block, at the
    // page rectangle's top or bottom plus the origin. A block under 24 bytes draws
    // nothing; a record or text that does not lie inside the block is not drawn.
    void DrawHeaderFooterMsg(CQNPage& page, CQNMsg& msg, int bHeader);
    // One text with its page-number, time and date macros (local clock), on pages after
    // the record's first page; left, centre or right (mirrored on even pages).
    void DrawHeaderFooter(CQNPage& page, tagHEADER_FOOTER* pRecord, const char* pszText, int nLength, int bHeader);

    // ---- Block drawing (render/ViewBlock.cpp) ---------------------------------------------
    // Draws one laid-out line and finishes its horizontal layout: every measure's draw x
    // and y, content start and width, the last measures' right edge, and a courtesy
    // column when the next line changes key or time. 1; -1 for a line without staves or
    // measures.
    short QNDrawBlock(CQNBlock& block);

    // ---- Measure drawing and symbol dispatch (render/ViewMeas.cpp) -------------------------
    // One measure of one staff: ending bracket, symbols, and a whole rest when nothing
    // rhythmic is in it. 1; 0 when culled while playing.
    short QNDrawMeas(CQNMeas& meas, short nColumn, int bEndingsOnly);
    // One symbol by its kind; the origin is left as found. Always 1.
    short QNDrawMsg(CQNMsg& msg, unsigned char bOffscreen);

    // ---- Staff lines, bar lines and time signatures (render/StaffLines.cpp) ----------------
    // A staff's lines from left to right x at its bottom line y (all relative to the
    // origin). 1.
    short Draw5Line(LONG nLeft, LONG nRight, LONG y, COLORREF cr, BYTE byLineType, BYTE byReserved,
                    WORD wPercent, BYTE byLines);
    // A dashed line between two device points (no origin added), pen width in 1/288 inch.
    void DrawThickDash(LONG x1, LONG y1, LONG x2, LONG y2, COLORREF cr, int nWidth);
    // The measure's end bar line at nEndX, and its start bar line with bStart. 0.
    short DrawBarLine(CQNMeas& meas, WORD wPercent, short nEndX, int bStart);
    // The measure's time signature at the origin's y; the room it took, 0 for none.
    short DrawTimeSig(CQNMeas& meas);
    // The older measure head: clef, key and time as m_byHeadParts selects. 1.
    short DrawMeasHead(CQNMeas& meas, short nUnused);
    // Fills the normalised rectangle, at least one unit wide, with the current pen and
    // brush. 1.
    int DrawRectangle(int nLeft, int nTop, int nRight, int nBottom);

    // ---- Clefs and key signatures (render/ClefsKeys.cpp) ------------------------------------
    // The clef of a measure head at the measure's draw x on the origin's bottom line: the
    // room taken (clef lead + glyph width), 1 on a tablature staff ("TAB"), 0 for none.
    short DrawMeasClef(CQNMeas& meas);
    // A clef-change symbol at three quarters size; the glyph's width, -1 for no clef.
    short DrawClef(CQNMsg& msg);
    // A key-signature symbol of one accidental, optionally in parentheses. 1.
    short DrawKeysign(CQNMsg& msg);
    // The key area of the older measure head against the measure context: naturals for
    // the key left, then the key; advances the draw x. 0 for a measure without clef, 1.
    short DrawMeasKey(CQNMeas& meas);
    // A key-signature symbol met inside a measure changes the context's key count. 1.
    short ChangeKeySign(CQNMsg& msg);
    // The room of the measure's key area as reserved by CalcMaxKey.
    short CalcKeyOffset(CQNMeas* pMeas);
    // Reserves key room (count and glyph width) in every measure of the line's columns.
    void CalcMaxKey(CQNBlock* pBlock);

    // ---- Line-start heads (render/LineHeads.cpp) ---------------------------------------------
    // Each head routine returns the room it took at the line start or a change. The
    // origin is on the staff's bottom line at the column's start.
    // The start bar line at x, drawn right of x (types 1, 2, 3, 4, 6, 16).
    short DrawMeasLeftBarA(CQNMeas* pMeas, short x);
    // At a line start the measure's clef (its number goes to *pClefState); elsewhere a
    // line-start clef symbol of the measure.
    short DrawMeasClefA(CQNMeas* pMeas, BYTE* pClefState, short x, int bFirst);
    // The key signature against the previous column's key (*pKeyKind, *pKeyCount, reset
    // at a line start and updated), with cancelling naturals by the settings' mode;
    // *pExtra receives the room the naturals take before the bar line.
    short DrawMeasKeySignA(CQNMeas* pMeas, BYTE* pKeyKind, short* pKeyCount, short x, int bFirst, short* pExtra);
    short DrawMeasTimeSignA(CQNMeas* pMeas, LONG nFirstMeas, short nColumn, short x);

    // ---- Connectors, brackets, braces and measure numbers (render/Connectors.cpp) -----------
    // Braces, brackets and second brackets of the line's staff groups, left of the staves
    // (origin at the line's top-left). 1.
    int DrawConnect(CQNBlock& block);
    // A brace whose right end is at x, from top to bottom, filled. 1.
    int DrawBrace(int x, int nTop, int nBottom, COLORREF cr);
    // A square bracket, or the second bracket form, of glyph columns. 1.
    int DrawBracket(int x, int nTop, int nBottom, COLORREF cr);
    int DrawDoubleBracket(int x, int nTop, int nBottom, COLORREF cr);
    // The room the line's groups take left of the staves (for staff names); 0 without.
    short GetDispXByBrace(CQNBlock& block);
    // How far the line's widest brace reaches left of the x it is drawn at (its tip, at
    // the height where a name centred beside it stands); 0 without a brace.
    short GetBraceReach(CQNBlock& block);
    // Whether the staff group of that bit closes at staff nStaff of the line.
    int IsConnectStaff(CQNBlock& block, short nStaff, BYTE byBit);
    // The line's measure numbers by the settings. 0 for an ossia line, else 1.
    int DrawMeasNum(CQNBlock& block);


    // ---- Notes: heads, stems, flags, ledger lines and dots (render/NoteDraw.cpp) ---------------
    // A drawing-mode byte runs through these: 0 draws directly, any other value through
    // the off-screen text surface, and 2 also leaves out stem, flag and grace slash.
    //
    // One note at the origin (the measure's content start, the staff's bottom line):
    // head, ledger lines, dots, parentheses, with bStem its stem and, unless bNoFlag, its
    // flag or grace slash; then its marks and, in mode 0, its attached symbols. A
    // displaced head (a second in a chord) goes across the stem. Writes the note height
    // (unless a chord fixed it). The stem length as drawn; 0 for a hidden voice.
    short DrawNote(CQNMsg& note, int nPass, unsigned char byMode, int bStem, int bNoFlag, int bDisplaced);
    // Head, ledger lines, dots and parentheses at the reference point (x, y) under the
    // context's alignment; moves the head handle. The head width; 0 when the note's
    // measure has no staff.
    short DrawHead(CQNMsg& note, short x, short y, short nStem, int bNotDisplaced, unsigned char byMode);
    // Stem, grace slash and flag of a head nHeadWidth wide at (x, y). 1.
    short DrawNoteBar_Tail(CQNMsg& note, short x, short y, short nHeadWidth, short nStem, int nUnused,
                           unsigned char byMode, int bNoFlag);
    // A stem of stem characters from (x, y), nLength < 0 up: the baseline of the tip
    // character, or (-1, -1) for none or a stem shorter than one character (drawn as
    // a line stem).
    CPoint DrawNoteFontBar(short x, short y, short nLength, unsigned char byMode);
    // A line stem from (x, y); returns (x, y).
    CPoint DrawNoteBar(short x, short y, short nLength, unsigned char byMode, COLORREF cr);
    // A vertical line of stem pieces at x1 from y1 to y2 in that colour.
    void DrawFontLine(int x1, int y1, int x2, int y2, unsigned char byUnused, COLORREF cr, int nUnused);
    // The extent of the standard half-note head in the selected font.
    CSize GetNoteHeadSize();
    // The staff a note is shown on: the staff above or below for a cross-staff note
    // when that exists, else its own; null outside a measure.
    CQNStaff* GetNoteViewStaff(const CQNMsg& note);
    // Whether the settings hide the symbol's voice (and it is not the voice filter).
    bool IsVoiceHidden(const CQNMsg& msg) const;

    // ---- Chords (render/ChordDraw.cpp) --------------------------------------------------------
    // The member notes on one stem: seconds displaced across it, note heights from the
    // common stem, one stem column joining the outer heads (none with bStem 0). 1 when
    // nothing is drawn; the lone member's DrawNote result; else the joining stem's
    // length when one was drawn, or the chord's stem length.
    short DrawChord(CQNMsg& chord, int nPass, int bStem, int nUnused1, int nUnused2);
    // The outer notes of a chord (first: the one at the stem's start) or a note twice;
    // the member count (1 for a note, 0 for other kinds).
    short GetChordStatus(CQNMsg& msg, CQNMsg** ppFirst, CQNMsg** ppLast);

    // ---- Note marks, accidentals and attached symbols (render/NoteMarks.cpp) ------------------
    // Marks above and below, and for a note its accidental, at the origin (the head's
    // left edge and the note's y). 1.
    short DrawNoteMarks(CQNMsg& note, short nHeadWidth, unsigned char byMode);
    // The note's child symbols; nShift undoes a displaced head's move. 1.
    short DrawSubMsgs(CQNMsg& note, unsigned char bDrawLinks, int nShift);
    // Sets the note height.
    void CorrectSubMsgPos(CQNMsg& note, int nUnused1, int nUnused2, int nValue);

    // ---- Rests, multi-measure rests and previews (render/RestDraw.cpp) -------------------------
    // A rest with its dots, ledger stroke and marks. 1; -1 for a length code of 9 or more.
    short DrawRest(CQNMsg& rest, unsigned char byMode);
    // A slash rest: a filled slanted bar from (x, y).
    void DrawSlashRest(int x, int y, COLORREF cr, unsigned char byMode);
    // A multi-measure rest: bar, end strokes and the measure count above the staff. 1.
    short DrawLongrest(CQNMsg& rest);
    // A note or rest at the origin plus its x and y taken as pixels, outside any measure.
    short DrawPreviewNoteEx(CQNMsg& note);
    short DrawPreviewRestEx(CQNMsg& rest);

    // ---- Stem offsets (render/StemOffsets.cpp) ------------------------------------------------
    // The offset of a glyph stem's start from the head's reference point.
    CSize GetFontBarPos(CQNMsg& note, short nHeadWidth, short nStem);
    // The offset of a line stem's start from the left edge of a head nHeadWidth wide, by
    // the note's stem-connection mode and its stem direction (nStem < 0 up). Not used
    // inside the engine: the host's own stem drawing asks for it.
    CSize GetBarPos(CQNMsg& note, short nHeadWidth, short nStem);

    // ---- Beams (render/Beams.cpp) ------------------------------------------------------------
    // A beam with its members: the beam lines, every member's stem up or down to them,
    // heads, marks and attached symbols, chords last without stems. -1 for a beam without
    // members, else 1 (also when a member's voice is hidden: nothing more is drawn).
    short DrawBeam(CQNMsg& beam);
    // The stem lengths and note heights of a beam's members, as drawing would leave them,
    // without drawing. Nothing for fewer than two members.
    void AdjustBeam(CQNMsg& beam);

    // ---- Ties and slurs (render/TiesSlurs.cpp) ------------------------------------------------
    // The piece of a tie or slur the current line shows, from the note being drawn
    // (bOwned: it is the start note): the whole curve from the owner when both notes lie
    // in the line (while QNDrawBlock draws the line, once its staves are drawn), else
    // the piece to the line's end or from its start. 1; -1 when a note is missing, is
    // not a note or lies in no measure.
    short DrawTieSlur(CQNMsg& link, int bOwned);
    // A horizontal curve from x1 to x2 at y1 of stacked quarter-ellipse arcs; its handles
    // follow the segment type. 1; -1 when it has no width.
    short DrawTie(CQNMsg& link, int x1, int y1, int x2, int w1, int w2);
    // A curve between two points of different height through an apex: an in-line slur
    // (bInLine) or a free slur (its own geometry). 1; -1 when it has no width.
    short DrawSlur(CQNMsg& link, int bInLine, int x1, int y1, int x2, int y2, int w1, int w2);

    // ---- Tuplets (render/Tuplets.cpp) ---------------------------------------------------------
    // A tuplet's number (or ratio) and bracket or arcs between its first and last notes'
    // stem tips, with the origin at its last note; its handles. 1; -1 when a note is
    // missing or the pen cannot be made.
    short DrawMeasTuplet(CQNMsg& tuplet);

    // ---- Endings (render/Endings.cpp) ---------------------------------------------------------
    // The current measure's piece of its volta bracket, with the ending text in the start
    // measure, from the geometry SettleEndings gave it; moves the measure's own handles to
    // the drawn corners. The origin is on the staff's bottom line at the piece's left.
    // 1; -1 when the pen cannot be made.
    short DrawEndings(short nUnused);
    // Within a pass, before its pages are drawn (QNOpen does it): the geometry of the
    // staff's new endings, from the ending font, and the start's height and hook on the
    // measures each ending spans, which may stand on later pages. The metrics are measured
    // at the first ending that needs them and kept in `metrics` for the next staves.
    void SettleEndings(CQNStaff& staff, std::optional<TEXTMETRICA>& metrics);
    // The start's height and hook on the measures each ending of the staff spans (the
    // second half of SettleEndings): at every opening, whoever set them, since the page
    // of a later measure draws from them. Writes only what differs.
    void PassOnEndings(CQNStaff& staff);

    // ---- Lines, hairpins and shapes (render/GraphicSymbols.cpp) ------------------------------
    // Each draws one symbol at its place in the pass and records in its drawn-geometry
    // fields (m_nAcciGap, m_nStemDraw, m_nDotGap, m_nMarkGap) where it went, in view
    // coordinates, for hit tests and drag previews.
    // A straight line: dashed for thickness 0 (then 0), else a band as thick as the
    // line, on a grid four times finer on screen. 1.
    short DrawMsgLine(CQNMsg& msg);
    // A hairpin from its apex to its open end; the apex y goes into offset x. 1.
    short DrawCDCrescendo(CQNMsg& msg);
    // An elbow line: across, then up or down; dashed for thickness 0. 1.
    short DrawCurvedLine(CQNMsg& msg);
    // Outlines of boxes; -1 with nothing drawn or recorded when the box is narrower or
    // lower than twice its thickness.
    short DrawEllipse(CQNMsg& msg);
    short DrawRectangle(CQNMsg& msg);
    short DrawRoundRectangle(CQNMsg& msg);
    // A Bezier line symbol has no drawing of its own. 1.
    short DrawBezierLine(CQNMsg& msg);

    // ---- Octave and pedal lines, trills, arpeggios, bracket lines (render/ExtendedLines.cpp)
    // Octave and pedal lines: the sign (head style 0), a dashed line and a dashed hook;
    // writes handles 0 to 2. 1.
    short DrawVabPedal(CQNMsg& msg);
    // A row of trill waves as long as offset x; handle 1 after the last wave. 1.
    short DrawTrills(CQNMsg& msg);
    // An arpeggio: a column of wave glyphs, or a run along a slant in a turned font. 1.
    short DrawRolled_chord(CQNMsg& msg);
    // A slanted line with a hook up at its start and one down at its end. 1.
    short DrawN(CQNMsg& msg);
    // A bracket with hooks up at both ends and a peak; raises offset x to one line
    // spacing and offset y to two for good. 1, or -1 when too short to draw.
    short DrawInversM(CQNMsg& msg);

    // ---- Glyph marks, dynamics, codas and MIDI events (render/GlyphMarks.cpp) -------------
    // One music glyph each. An index out of its glyph table draws no glyph.
    short DrawSingle_Msg(CQNMsg& msg);
    short DrawMark(CQNMsg& msg);
    short DrawDynamic(CQNMsg& msg);
    // A fingering digit 0..5; -1 for another index.
    short DrawGerneralFont(CQNMsg& msg);
    // Coda and segno with their text; -1 when neither part is asked for.
    short DrawCoda(CQNMsg& msg);
    // The newer coda: glyph and a text in a font of the document's table. 1.
    short DrawCodaEx(CQNMsg& msg);
    // The marker of a stored MIDI event, on screen only. 1.
    short DrawMidiShortMsg(CQNMsg& msg);

    // ---- Metronome marks (render/Metronome.cpp) --------------------------------------------
    // Draws a kind-5 mark at 100 % through a CQNMetronomMsg copy, and keeps the handles
    // and text offsets the drawing wrote. 1.
    short DrawMetronome(CQNMsg& msg);

    // ---- Off-screen layout pass (render/MemoryDC.cpp) --------------------------------------
    // Draws one line into a 1 x 1 bitmap of the main window's context: nothing visible,
    // but the line's measures get their layout values. The view's document is kept.
    short VirtualDrawBlock(CQNBlock& block, CFontDatas* pFonts, int nUnused);

    // ---- state of a drawing pass (bound by the pass; unset between passes) --------------
    // A view that measures lines instead of drawing them (render/MeasurePass.h):
    // kDrawing draws; kMeasuringHeads works out the heads of a line and changes nothing
    // of it; kLayingOut also gives the line's measures their content start and width.
    // Neither measuring kind draws the staves or changes the document's settings,
    // metrics, spacing or glyph sizes when the pass is opened.
    enum { kDrawing = 0, kMeasuringHeads = 1, kLayingOut = 2 };
    int m_nMeasuring = kDrawing;
    // The head width the last measuring pass found for the first measure of the line's
    // first staff (-1: none).
    short m_nMeasuredHead = -1;
    CDC* m_pDC = nullptr;
    // The document the pass draws: the host's, or for a pass at another resolution the
    // copy it draws from (m_pHostDoc is the host's then).
    CQNDoc* m_pDoc = nullptr;
    CQNDoc* m_pHostDoc = nullptr;
    CQNCtrlTool* m_pCtrlTool = nullptr;
    int m_bPrint = 0;
    int m_nLogPixelsX = 0;
    int m_nLogPixelsY = 0;
    int m_nZoomPercent = 100;
    int m_nSaveMapMode = MM_TEXT;
    HFONT m_hSaveFont = nullptr;
    short m_nSaveRop2 = 0;
    short m_nSaveBkMode = 0;
    short m_nSaveTextAlign = 0;
    LONG m_lOrgX = 0;
    LONG m_lOrgY = 0;
    RECT m_rcUpdate{0, 0, 0, 0};
    CPen m_penSelect;
    LOGFONTA m_lfMusic{};
    tagFONTCACHE* m_pFontCache = nullptr;
    short m_nFontCacheCount = 0;
    short m_nStaffHeight = 32;
    short m_nLineSpace = 8;
    short m_nFontSize = 0;
    short m_nLastStaffHeight = -1;
    short m_nStaffSizePercent = 100;
    // The staff's percent while a small note's head is drawn at its own size (0: the
    // current percent); a head's dots follow its place on the staff.
    short m_nHeadStaffPercent = 0;
    short m_nLineSizePercent = 100;
    int m_nPageNo = 1;
    CQNPage* m_pCurPage = nullptr;
    short m_nFixedGap1 = 8;
    short m_nFixedGap2 = 4;
    int m_bBeam = 0;
    // The piece of the tie or slur being drawn (1 whole, 2 on to the line's end, 3 from
    // the line's start; 0 none: the link's own head type says). Kept in the pass, not in
    // the link, which the pages on both sides of a break may draw at once.
    short m_nCurvePiece = 0;
    // The key and time-signature leads in effect (quarter line spacings) while a line
    // draws a courtesy column with halved leads; kNoLead: the settings' own. Kept in
    // the pass, not written into the settings, which other passes read.
    static constexpr int kNoLead = -1000000;
    int m_nKeyLead = kNoLead;
    int m_nTimeLead = kNoLead;
    // Line-drawing state, written by the line and measure drawing while a line is drawn.
    short m_nCurStaffIndex = 0;     // staff index in the system
    CQNMeas* m_pCurMeas = nullptr;  // measure being drawn and the one before it
    CQNMeas* m_pPrevMeas = nullptr;
    LONG m_lMeasOrgX = 0;  // their origin
    LONG m_lMeasOrgY = 0;
    LONG m_lFirstMeasNo = 0;  // first and last measure number of the line
    LONG m_lLastMeasNo = 0;
    int m_bLastMeasOfLine = 0;
    CQNMeas* m_pUpMeas = nullptr;  // the measures of the staves above and below
    CQNMeas* m_pDownMeas = nullptr;
    short m_nUpStaffY = 0;  // their y and size percent
    short m_nDownStaffY = 0;
    short m_nUpStaffPercent = 100;
    short m_nDownStaffPercent = 100;
    LONG m_lBarTop = 0;
    COLORREF m_crStaff = 0;
    int m_bCourtesy = 0;
    int m_bNoRhythm = 0;
    // Measure context: the head drawn last.
    BYTE m_byCtxClef = 0;
    short m_nCtxKeyCount = 0;
    short m_nCtxKeyKind = 0;
    BYTE m_byCtxTimeSigKind = 0;
    short m_nCtxDenominator = 0;
    short m_nCtxNumerator = 0;
    char m_szCtxTimeSig[16] = {};
    // Head-part switches of the older measure head: bits 0, 1, 2 clef, key and time.
    BYTE m_byHeadParts = 0;

protected:
    // render/ScoreView.cpp
    // 1 when the system accepted the music font file, -1 when it did not.
    int CreateCustomFont();
    // render/ViewText.cpp
    // Selects the music font at a percent of the view's staff height through the font
    // cache; returns the font it replaced (null outside a pass).
    HFONT SelectFont(short nPercent);

private:
    friend struct ScoreViewTestAccess;
    // render/ViewOpen.cpp
    // Fills the document's glyph-size table with the selected 100 % music font.
    void FillGlyphSizeTable();
    // render/StaffSymbols.cpp
    // The symbols of a staff itself (its own list), which every line that shows the
    // staff draws, brought to what their drawing reads back of them, as the pass opens:
    // a note's height and head handle, a lone chord member's parent. Their drawing then
    // writes nothing into them (m_bStaffSymbols). The system's form does it for its
    // staves and its ossia staves.
    void SettleStaffSymbols(CQNSystem& system);
    void SettleStaffSymbols(CQNStaff& staff);
    // While a line draws the symbols of a staff itself: the drawing keeps what it works
    // out (a lyric's drawn origin and box, a metronome mark's handles) in the pass.
    bool m_bStaffSymbols = false;
    // render/NoteDraw.cpp
    // Whether drawing the note (DrawNote) gives it its note height (m_nStemDraw).
    bool DrawingGivesNoteHeight(const CQNMsg& note) const;
    // render/PagesShare.cpp
    // What the drawing of one page reads that belongs to measures and symbols of other
    // pages, brought to what drawing would make it, as the pass opens and before any page
    // is drawn: the geometry of endings, the parent of a lone chord member, the handle
    // list of a curve between two lines. Pages then draw in any order, and on threads,
    // writing nothing another page reads. Done once for a state of the score.
    void SettleWhatPagesShare();
    // render/Endings.cpp
    // The ending font's metrics at the document's scale, on the pass's context.
    TEXTMETRICA EndingFontMetrics();
    // Deletes the cached fonts and frees the cache.
    void FreeFontCache();
    // render/ViewText.cpp
    // An elliptic arc of the box from (x1, y1) to (x2, y2), counter-clockwise; a
    // zero-height box gives the straight line, a zero-width box nothing.
    void DrawArc(LONG left, LONG top, LONG right, LONG bottom, LONG x1, LONG y1, LONG x2, LONG y2);
    // render/TiesSlurs.cpp
    // A curve that lies in one line, as its start note's drawing found it: the pass's
    // origins and sizes at that note, to draw it with once the line's notes are drawn.
    struct PendingCurve {
        CQNMsg* pLink;
        LONG lOrgX, lOrgY, lMeasOrgX, lMeasOrgY;
        short nStaffSizePercent, nLineSpace;
    };
    // While a line draws its staves: the curves within it, drawn when they are all drawn
    // (null: a curve is drawn at once).
    std::vector<PendingCurve>* m_pPendingCurves = nullptr;
    // The curve of a tie or slur between two notes of the line being drawn, from the
    // start note's origin (the pass's origin) to where the end note's head was drawn.
    short DrawCurveInLine(CQNMsg& link, CQNMsg& start, CQNMsg& end, CQNMeas& endMeas);
    // Draws the pending curves, each with the origins and sizes it was found with, and
    // forgets them; the pass's own are put back.
    void DrawPendingCurves();
    // render/Tuplets.cpp
    // A tuplet's drawing reads the heights its end notes' drawing gives them. While a
    // line draws its staves, a tuplet met before the line drew both its ends (its last
    // note listed before its first, or a tuplet of the measure's own list) waits with
    // the pass's origin and sizes where it was met, and is drawn once the staff's notes
    // are; an end the line does not draw gives the height the score gives it. So the
    // first pass after a change draws it as every later one, and no page reads what
    // another page's drawing wrote.
    struct PendingTuplet {
        CQNMsg* pTuplet;
        LONG lOrgX, lOrgY;
        short nStaffSizePercent, nLineSpace;
    };
    struct LineTuplets {
        std::vector<const CQNMsg*> firstsDrawn, lastsDrawn;  // tuplets whose end the line drew
        std::vector<PendingTuplet> waiting;
    };
    // While a line draws its staves (null: a tuplet is drawn at once).
    LineTuplets* m_pLineTuplets = nullptr;
    // A tuplet met at one of its notes (pEnd; null: met in a measure's list): drawn now
    // when the line drew both ends, else left waiting.
    void DrawTupletWhenEndsAre(CQNMsg& tuplet, const CQNMsg* pEnd);
    // Draws the waiting tuplets, each with the origin and sizes it was met with, and
    // forgets them; the pass's own are put back.
    void DrawPendingTuplets();
    // DrawMeasTuplet with an end's height from the score where the pass has not drawn
    // that end (bFirstDrawn, bLastDrawn false).
    short DrawMeasTuplet(CQNMsg& tuplet, bool bFirstDrawn, bool bLastDrawn);
    // The height of a tuplet's end as the score gives it, without its drawing.
    short TupletEndHeight(const CQNMsg& end) const;
    // The quarter of the ellipse centred at (apex x, end y) that joins the end and the
    // apex, drawn counter-clockwise with DrawArc.
    void DrawQuarterArc(LONG xEnd, LONG yEnd, LONG xApex, LONG yApex);
    // A curve's body on the quarter-pixel grid: T pixels of arcs stacked from the apex,
    // both halves, in the link's colour (dotted: a dotted pen); b16 keeps the grid's
    // coordinates to 16 bits.
    void DrawStackedArcs(CQNMsg& link, LONG x1, LONG y1, LONG x2, LONG y2, LONG ax, LONG ay, int T, bool bDotted,
                         bool b16);

    // render/NoteDraw.cpp
    // Augmentation dots, narrowest drawn: below this a dot can vanish between pixels.
    static constexpr LONG kMinDotWidth = 2;
    // The gap before a head's or rest's first dot: the symbol's own gap, but at least a
    // third of the spacing s (and a pixel), so that the dot stands clear of the head and
    // of an up-stem at its right edge.
    static LONG DotGap(short nGap, short s);
    // nCount dots from x on the baseline y, two dot widths apart, each also drawn
    // nSecondDy lower when that is not 0; from a larger music font when the selected
    // one is too small to show a dot.
    void DrawDots(LONG x, LONG y, int nCount, unsigned char byMode, LONG nSecondDy = 0);

    // The copy a pass at another resolution draws from, held while the pass lasts, and
    // what the view held before it bound it (render/ViewOpen.cpp).
    std::shared_ptr<PassCopy> m_pPassCopy;
    // The pages of the host's document this pass found as its copy has them (by index).
    std::vector<bool> m_arrPassPagesChecked;
    // The document a pass draws brought to the device's resolution and staff size, and
    // then readied for its pages (font size, spacing, glyph sizes, what pages share).
    void BringToDevice(CQNDoc& doc);
    void ReadyForPages(CQNDoc& doc);
    // Before a page of the host's document is drawn from the copy: what the page draws
    // from is checked against what the copy was made from, and the copy made again
    // (and the view bound to it) when it differs. Once a page a pass. False when the page
    // differs and no copy can be made (the page is then not drawn).
    bool PassReadsPage(int nPage);
    template <class T>
    T* OfPassObject(T& object, T* (*find)(CQNDoc&, CQNDoc&, T&));
    struct ScreenState {
        CQNDoc* pDoc;
        CQNCtrlTool* pCtrlTool;
        int bPrint, nLogPixelsX, nLogPixelsY, nZoomPercent;
        LONG lOrgX, lOrgY;
        RECT rcUpdate;
        LOGFONTA lfMusic;
        short nStaffHeight, nLineSpace, nFontSize, nLastStaffHeight, nStaffSizePercent, nLineSizePercent;
        int nPageNo;
        CQNPage* pCurPage;
        CQNMeas *pCurMeas, *pPrevMeas, *pUpMeas, *pDownMeas;
    };
    ScreenState m_screenState{};
    void KeepScreenState();
    void BackToScreenState();
    // The object of the pass's copy a host hands in from its document (itself otherwise;
    // null when the copy has none there). The one way the public routines find what
    // they draw: each re-enters itself with the copy's object when this gives another,
    // and the pass's own calls, which hand in the copy's objects, pay an ownership check.
    CQNPage* OfPass(CQNPage& page);
    CQNBlock* OfPass(CQNBlock& line);
    CQNMeas* OfPass(CQNMeas& meas);
    CQNMsg* OfPass(CQNMsg& msg);

    // Whether this view's registration of the font file is held (and must be given up).
    bool m_bFontAdded = false;
    // Cache fonts dropped while still selected: deleted at QNClose.
    std::vector<HFONT> m_arrDroppedFonts;

    // ---- Selection handles (render/ViewHandles.cpp) -----------------------------------------
    // A measure's handles, raised four document line spacings above its origin, as the
    // settings' measure-handle mode says: 0 all, 1 the first only, 2 none.
    void DrawCtrlRectOfMeas(CQNMeas* pMeas);
    // Tests reach the private drawing routines through this class.
    friend class CScoreViewProbe;
};
