// One symbol of a score (the engine calls a symbol a message): notes, rests, chords,
// beams, ties, slurs, tuplets, clefs, marks, lines, texts and the other kinds.
#pragma once

#include "QNObject.h"
#include "RecordLayout.h"

class CDC;
class CQNCtrlTool;
class CFontDatas;
class CQNMeas;
class CQNStaff;
struct tagFRETDATA;

// Symbol kinds (m_byKind) the engine tells apart.
enum QNMsgKind : BYTE {
    QNMSG_NOTE = 1,
    QNMSG_REST = 3,
    QNMSG_TITLE = 4,
    QNMSG_METRONOME = 5,
    QNMSG_RICHTEXT = 6,
    QNMSG_RICHTEXT2 = 7,
    QNMSG_MARK = 8,
    QNMSG_TIE = 9,
    QNMSG_SLUR = 10,
    QNMSG_CODA = 12,
    QNMSG_ARPEGGIO = 13,
    QNMSG_OCTAVE = 16,
    QNMSG_PEDAL = 17,
    QNMSG_TUPLET = 18,
    QNMSG_HAIRPIN = 19,
    QNMSG_BEAM = 20,
    QNMSG_KEYSIGN = 21,
    QNMSG_OLDFRET = 22,
    QNMSG_OLDCHORD = 23,
    QNMSG_LINE = 24,
    QNMSG_LYRIC = 25,
    QNMSG_DYNAMIC = 27,
    QNMSG_CLEF = 31,
    QNMSG_TRILL = 33,
    QNMSG_CHORD = 37,
    QNMSG_ELLIPSE = 38,
    QNMSG_RECTANGLE = 39,
    QNMSG_ROUNDRECT = 40,
    QNMSG_NLINE = 41,
    QNMSG_GLYPH = 42,
    QNMSG_MLINE = 43,
    QNMSG_LONGREST = 44,
    QNMSG_TIMED = 45,
    QNMSG_FREESLUR = 46,
    QNMSG_BREATH = 47,
    QNMSG_FLOWER = 48,
    QNMSG_CAESURA = 52,
    QNMSG_MEASREPEAT = 53,
    QNMSG_FOOTER = 63,
    QNMSG_HEADER = 64,
    QNMSG_OLDMARK = 65,
    QNMSG_MIDIEVENT = 66,
    QNMSG_MIDIEVENT2 = 67,
    QNMSG_BENTLINE = 68,
    QNMSG_CHORDSYMBOL = 69,
    QNMSG_FRETBOARD = 70,
    QNMSG_RHYTHM = 71,
    QNMSG_STAFFNAME = 73,
    QNMSG_BEZIER = 74,
    QNMSG_CUSTOM = 80,
};

// The kinds that take time in a measure's tree: notes and rests, and the chords and
// beams that hold them.
constexpr bool IsRhythmicKind(BYTE kind) {
    return kind == QNMSG_NOTE || kind == QNMSG_REST || kind == QNMSG_CHORD || kind == QNMSG_BEAM;
}

// The kinds that link two notes by key (their first and last linked keys): ties, slurs
// and tuplets.
constexpr bool IsLinkKind(BYTE kind) { return kind == QNMSG_TIE || kind == QNMSG_SLUR || kind == QNMSG_TUPLET; }

// Bits of m_wFlags.
enum : WORD {
    QNFLAG_TIE_FIRST = 0x0001,
    QNFLAG_TIE_LAST = 0x0002,
    QNFLAG_TAIL = 0x0004,
    QNFLAG_BEAMED = 0x0008,
    QNFLAG_GRACE = 0x0010,
    QNFLAG_CHORD_MEMBER = 0x0020,
    QNFLAG_DOT_DISPLACED = 0x0080,
    QNFLAG_SUBBEAM_BREAK = 0x0100,
    QNFLAG_ON_STAFF_ABOVE = 0x0200,
    QNFLAG_ON_STAFF_BELOW = 0x0400,
    QNFLAG_SLUR_FIRST = 0x1000,
    QNFLAG_SLUR_LAST = 0x2000,
    QNFLAG_FORCED_ACCIDENTAL = 0x4000,
    QNFLAG_MARKED_NEW = 0x8000,
};

// The 12-byte MIDI data block of a note, held as its head block.
struct MidiNoteData {
    BYTE byKey = 0;
    BYTE byVelocity = 100;
    BYTE byValue2 = 64;
    BYTE byVoice = 0;
    DWORD dwDuration = 0;
    LONG lOffset = 0;

    static constexpr int kSize = 12;
    void ToBytes(BYTE out[kSize]) const;
    static MidiNoteData FromBytes(const BYTE in[kSize]);
};

// Size of the old symbol record that follows the old object record.
constexpr int kOldMsgRecordSize = MsgHeaderLayout::kRecordSize;

// 1 while the note being inserted still fits its voice (or fitting is not asked for);
// a beam then takes a note that lands on none of its members.
extern int g_bNoteFitsVoice;

class CQNMsg : public CQNObject {
public:
    // ---- the symbol and its children (model/QNMsg.cpp) ------------------------------
    CQNMsg();
    explicit CQNMsg(CQNObject* pParent);
    // From main fields: notes and rests. lengthAndDots holds the length code in its low
    // byte and the dot count in its high byte.
    CQNMsg(CQNMeas* pMeas, tagPOINT pt, short nKind, unsigned short wHeadType, unsigned short wLengthAndDots,
           unsigned char byVoice, DWORD dwColor, LONG lNoteHeight, unsigned short wTupletRatio, LONG lTupletField);
    // From another symbol: its fields, not its key, children, head block or handles.
    explicit CQNMsg(CQNMsg* pSource);
    ~CQNMsg() override;
    CQNMsg& operator=(const CQNMsg& other);

    // Symbols come from a pool of blocks of their size (see BlockPool.h), which also
    // answers whether a pointer is a live symbol; kinds of another size use the heap.
    static void* operator new(size_t n);
    static void* operator new(size_t n, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, size_t n) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;

    // The sorted insert of a child (by x, then y).
    [[nodiscard]] short AddMsg(CQNMsg* pMsg, unsigned char byOwned, int bParent) override;
    // Where a symbol goes among this chord's or beam's members: -1 for another voice or
    // a note on a place a member note holds already.
    short GetSortedIndex(CQNMsg* pMsg);
    // Frees the child entry at an index; the child symbol stays alive.
    void RemoveAt(short nIndex);
    // Gives the symbol a new parent; a beam or chord takes its members along (they keep
    // the measure as parent) and drops member chords left without notes.
    void ChangeParent(CQNObject* pParent);

    // The base draws nothing; the drawing adapters override it.
    virtual CSize DrawMsg(CDC* pDC, CRect* pRect, CQNCtrlTool* pCtrlTool, CFontDatas* pFontDatas, short nValue,
                          int bValue);

    // Whether a pointer is a live symbol of that system (never reads freed memory).
    int IsValidMsg(CQNSystem* pSystem) const;
    static int IsValidMsg(const CQNMsg* pMsg, CQNSystem* pSystem);
    // The same check on a symbol known to be alive (its fields are read directly). The
    // last part of the test, a handle list with a count not below zero, always holds:
    // the list keeps its count so (CCtrlPointArray), and reading it would cost every
    // look-up of the map a visit to the list's own block.
    static int IsValidFields(const CQNMsg* pMsg, const CQNSystem* pSystem) {
        if (pMsg->m_pSystem != pSystem) return 0;
        if (pMsg->m_byObjectType > 10) return 0;
        if (pMsg->m_byKind < 1 || pMsg->m_byKind > 100) return 0;
        return 1;
    }
    // How many symbols are alive in the process: tests and fuzz targets compare it
    // around an operation to find symbols that nothing owns or frees.
    static size_t LiveCount();

    // Attribute accessors (other kinds: no change, getters -1).
    void SetNoteHeight(short h);
    short GetNoteHeight() const;
    void SetTemporarySymbolGap(short n);
    short GetTemporarySymbolGap() const;
    void SetNoteHeadType(short t);
    short GetNoteHeadType() const;
    void SetTail(int bOn);
    void SetRestType(short t);
    short GetRestType() const;
    void SetToilThick(short t);
    short GetToilThick() const;

    void GetMemorySize(DWORD& n);

    // The old file record, kept for the host.
    short Save(CFile* pFile);
    short Load(CFile* pFile);
    short CopyToBuff(unsigned char* pBuff);
    virtual short SaveMsg(CFile* pFile);
    virtual short LoadMsg(CFile* pFile);

    // ---- score stream record (model/StreamRecords.cpp) ---------------------------------
    // Appends the 44-byte message header and the object record (and, for an owned
    // chord-symbol child, the writer of its owner appends the chord record). With
    // bNameFlag 0 a page's rich text carries its fonts by face name; its head block in
    // memory stays as it is. 1, or 0 on failure.
    [[nodiscard]] int Write(BYTE*& pBuffer, DWORD* pUsed, DWORD* pCapacity, int bNameFlag);
    // Reads a message record into this symbol, whose system (or page) and parent the
    // caller has set: 1, or 0 for a damaged record.
    [[nodiscard]] int Read(const BYTE* pBuffer, DWORD* pPos, DWORD* pEnd);
    // Called by the reader for every symbol it reads; nothing to do.
    void LabelCopy() {}

    // ---- deep copies (model/DeepCopy.cpp) -------------------------------------------------
    // A deep copy of a symbol: object part, fields, chord-symbol extras; registers the
    // copy in its system (its source's key while bKeepCopyId is 1 and that key names no
    // symbol of the copy's map, else a fresh one: a copy never replaces a symbol) and
    // points its own ties, slurs and tuplets at it. 1, or 0 when memory runs out.
    [[nodiscard]] int CreateFrom(CQNMsg* pSource);

    // ---- clipboard blobs (model/Clipboard.cpp) ---------------------------------------------
    // A deep copy under the parent, in the parent's system (owned), or, for a tie or
    // slur reference (byOwned 0), the copy made already; null when nothing was copied:
    // for an owned symbol, when memory ran out (reported) or the map is full, and then
    // nothing of the copy stays under the parent.
    [[nodiscard]] CQNMsg* CopyToParent(CQNObject* pParent, BYTE byOwned);
    // Moves the symbol right by dx, a beam or chord with its members.
    void OffsetX(short dx);

    // ---- undo backups (model/ObjectBackup.cpp) ---------------------------------------------
    // Bytes a copy of the symbol with everything under it takes, as estimated before a
    // backup.
    int GetMsgMemSize();

    // ---- handles (model/MsgCtrlPoint.cpp) ------------------------------------------------
    void MakeMsgCtrlPoint();
    void MakeNoteCtrlPoint();
    void MakeNoteMarkCtrl();
    // A note's head handle at the head's standard place, moved right by dx.
    void NoteCtrlOffset(short dx);

    // ---- structure check and column moves (commands/ViewAttributes.cpp,
    //      commands/ColumnMoves.cpp) -----------------------------------------------------------
    // A beam or chord keeps only notes, rests and chords as children (checked in turn).
    void TestMsgStruct();
    // Moves a note or rest for a column drag from oldX to newX at start time nTime; a
    // beam or chord moves its members and spans from the first to the last.
    void ChangeX(short nOldX, short nNewX, int bByTime, short nTime);

    // ---- place in the measure (model/QNMeas.cpp) ------------------------------------------
    // Re-expresses a symbol placed left of its measure's content start for a new
    // content start and width, so that it keeps its device position.
    void MinusPosCorrect(short nNewLeft, short nNewWidth);

    // ---- drawn positions across a print pass (model/PositionBackup.cpp) --------------------
    // Saves the drawn position (x, y, extents, stem length, accidental and dot gaps) of
    // the symbol and of everything under it, and puts the saved values back.
    void BackupPosition();
    void FeedBackPosition();

    // ---- head blocks of chord texts, fret boards, rich texts, custom symbols
    //      (model/SymbolData.cpp) ---------------------------------------------------------
    // Parses a chord name such as F#m7(9,11)/A into an old-form chord text (kind 23):
    // 1, or 0 for an empty text.
    short TextToQNMsg(CString strText);
    // Makes the symbol an old-form fret board (kind 22) from the host's record.
    void FretDataToMsg(tagFRETDATA fretData);
    // Rich texts (kinds 6, 7): the text into str and the largest font size (0 without
    // any); -1 for other kinds, str untouched.
    int GetTextInfo(CString& str);
    // Refits a custom symbol (kind 80) to its size m_nCx x m_nCy and moves its drawing
    // to the origin.
    void ModifyCustomSymbol(int nMode);

    // ---- time in ticks (notation/TimeModel.cpp) ------------------------------------------
    void CalcPlayTime();
    short GetPlayTime();
    double GetPlayTimeDouble();
    // Notes, rests, chords: the stored start; a beam: its earliest member's; 32767
    // for anything else.
    short GetStartTime();
    // Sets the start (and, outside MIDI-file mode, the second time) of the symbol and
    // of the members of a chord or beam.
    void UpdateStartTime(short nStart, int nMode, int bKeepOffset);
    // Start time from the x position, clamped to the measure.
    void SetStartTimeByXPos();
    // Play time again, with the MIDI duration kept in proportion.
    void SetPlayTime();

    // ---- time order (notation/TimeOrder.cpp) ---------------------------------------------
    // Adds the symbol, and what hangs under it, to its measure's time-order list.
    void ResetGetNextMsg(int nMode, int bCross);

    // ---- note values from durations (notation/RestGuess.cpp) --------------------------------
    // The nearest note value (with up to two dots) of a duration rounded to a grid of
    // a whole note / nDivisor: 1, or -1 when none fits (see CQNMeas::PrepGuess).
    short CalcNoteRestKind(unsigned long dwBase, unsigned long dwDuration, short nDivisor);

    // ---- spacing (notation/Spacing.cpp) ----------------------------------------------------
    // Places a note, rest or chord, and what lies inside it, at the x its start time
    // gives; a beam then spans its first to its last member.
    void NoteSpaceOrder();
    // Room a note, rest or chord needs left and right of its x (0 for other kinds).
    void GetNoteLeftWidth(WORD& wLeft, WORD& wRight);
    // Places a note, rest, chord or beam from the spacing slots; a symbol between two
    // slots is interpolated and becomes a slot itself.
    void SetNotePosByStartTime();
    // Moves the symbol (x in 1/256 of the content width) with what it contains.
    void SetNotePos(short x);

    // ---- chord layout (notation/ChordLayout.cpp) -------------------------------------------
    // A chord's notes sorted by height, the lowest (largest y) first; ChordYOrder marks
    // the chord as the document's hit chord while ChordSort sorts.
    void ChordYOrder();
    void ChordSort();
    // Moves the heads a second displaces to the far side of the stem (chords only).
    void ChordCtrlPointMove();
    // Sets flag 0x80 on the notes whose dot takes the displaced place (dotted chords).
    void ChordDotOrder();
    // Stacks the chord's accidentals in columns: writes each one's offset m_nAcciGap.
    void ChordKeyOrder();
    // Sorts a beam's members by x, spans the beam over them and re-times its voice.
    void BeamXsort(int bTime);
    // 1 when a tie of this note comes from a note of another measure that shows no
    // accidental.
    int IsTieEndNoteInDiffMeas();

    // ---- symbol operations (model/SymbolOperations.cpp) -----------------------------------
    // A chord drops its rests (and becomes a rest when nothing else is left); a beam
    // tidies its chords and hands its leading rests back to the measure.
    void UpdateChord();
    // Stem direction of a note or chord: 0 automatic, 1 up, 2 down, 3 the voice's
    // default. Grace notes and chords only with bGrace.
    void ChangeNoteDirection(int nMode, int bGrace);
    // A note's stem length for a direction mode.
    void CalcNoteHeight(short nMode);
    // Moves a note's marks to the other side after its stem side changed.
    void UpdateNoteMarkPos();
    // Applies the attributes the mask selects: 0x01 stem length, 0x02 mark gap, 0x04
    // head type, 0x08 beam thickness, 0x10 rest type, 0x40 / 0x80 tail on / off.
    void ChangeNoteAttr(unsigned long dwMask, int nHeight, int nGap, int nHeadType, int nThick, int nRestType);
    // New dots and (with bSetLength) length from a code of 0 or more; play time, the
    // voice's start times and the MIDI duration (nPercent of the play time, all of it
    // when negative) follow. 1 for a note or rest; 0 for a chord (its notes change).
    int ChangeDurationSelNote(int nLengthCode, int bSetLength, unsigned long dwDots, int nPercent);
    // The plain form: automatic stem, standard head (members of a beam or chord too).
    void ChangeToRaw(int nValue);
    // The nearest position at or right of x (left of x) of a note or rest, or of the
    // members of a beam or chord; -1 when none.
    short GetMsgOfRightPos(short x);
    short GetMsgOfLeftPos(short x);
    // Index of a note's, beam's or chord's measure in its staff; -1.
    short GetMeasIndex();
    // The ties, slurs and tuplet brackets of a note or rest laid out again (a, b, c:
    // inset, rise and arch of the curves).
    void TupletSlurPosOrder(short a, short b, short c);
    // Staves an arpeggio spans: its own and those below it that it reaches; 0.
    short GetAlpegioInfo();
    // Marks every tuplet bracket below the symbol for layout.
    void TupletReset();
    // Moves a note's marks of the kind and head type of pMark apart by 2.
    void NoteMarkUpDown(int nMode, CQNMsg* pMark);
    // A drum note's head from its place, then the MIDI block from the place.
    void SetMidiKeyAndHeadByY();
    // The tuplet type into the high word of m_lValue (members of a beam or chord too).
    void SetTupletType(unsigned short wType);
    // The sounding ticks of a note with the notes its ties reach in the measure; the
    // rest of the measure when the chain does not close there; the play time of a
    // note without MIDI block.
    unsigned long GetRealNoteDur();
    // The chord of the measure (or of one of its beams) that lists this note or rest.
    CQNMsg* GetChord();
    // 0 when a note or rest of the chord has a lyric with text on that line, else 1.
    int IsNoneLyricChord(int nLine);

    // ---- measure operations (model/MeasureOperations.cpp) -----------------------------------
    // Moves a note by an interval (quality 1 dim .. 4 aug; 0 the scale's steps) and
    // octaves; with bApply the place and key change. The semitones, negative downward.
    short Transpose(int bUp, short nQuality, short nSteps, short nOctaves, int bApply);
    // Deletes the notes, rests and chords among the children starting in [t0, t1].
    void DeleteTimeRange(short t0, short t1);
    // The play time of a note, rest or chord lying left of x by more than a line
    // spacing (a beam: of its members); else 0.
    short GetTimeFromPos(short x);

    // ---- pitch and MIDI keys (notation/Pitch.cpp) -----------------------------------------
    // Pitch of the note's position under a clef, its step (0 C .. 6 B) with bStep, its
    // own accidental applied with bAccidental; 255 for a non-note.
    short GetDoReMiFromPosY(short nClef, int bStep, int bAccidental);
    // Sounding key in the measure the note is shown in (key signature, accidentals
    // earlier in the measure); the step and the accidental in force go to the outputs.
    // -1 for a non-note.
    short GetMidiKeyFromPosY(short* pStep = nullptr, short* pAccidental = nullptr);
    // y and a provisional accidental from a MIDI key (head type and y on clef 8); the
    // note's old accidental is the spelling hint.
    void SetParamFromMidiKey(short nClef, unsigned char byKey, CQNStaff* pStaff);
    // y and accidental from the stored key, spelled with sharps or with flats.
    void OtherSetParamFromMidiKey(int bSharp);
    // A sharp becomes a flat where the context calls for one; needless accidentals go.
    void CorrectKeySign();
    // Enharmonic respelling: 1 to the sharp side, 2 to the flat side, 3 the other
    // spelling. 1 for a note, 0 otherwise.
    int ChangeOtherName(unsigned char byMode);
    // (Re)writes the MIDI block from the position.
    void MakeMidiMsgFromY(int bRefresh);
    // Rewrites the key byte of an existing MIDI block.
    void UpdateMidiMsg();
    unsigned char GetMidiKey();
    // 0 for a non-note; 1 for a note, writing only when it has a MIDI block.
    int SetMidiKey(unsigned char byKey);
    unsigned char GetVelocity();
    // 1 when written (a note with a MIDI block), else 0.
    int SetVelocity(unsigned char byVelocity);
    void MakeGraceNote();
    int IsGraceNote();

    // ---- key signatures and accidentals (notation/Accidentals.cpp) ------------------------
    // Makes the written pitch equal the stored key (the repair table; bMove lets the
    // note move where an accidental alone cannot do it). 1 when they differed.
    int UpdateNoteKeySignature(int bNormalise, int bMove);
    // Accidental code in force at the note, its step to pStep; -1 for a non-note or a
    // percussion clef.
    short WhatIsAccidental(short* pStep = nullptr);
    // Pitch from the position, key signature and accidentals left of the note only.
    short GetMidiKeyFromOnlyPosY();

    // ---- cross-staff notes (notation/CrossStaff.cpp) --------------------------------------
    // Re-places a note or rest for the staff it is shown on.
    void SetPosByUpDownStaff(int bApply, int bKeepOwnY);

    // ---- ties and slurs (notation/TiesSlurs.cpp) -----------------------------------------
    // Lays out a tie or slur from its notes (and turns it into the other kind when the
    // notes call for it): insets, end offsets and curve heights in sixteenths of a line
    // spacing; the keep flags put saved offsets, heights or the two further values back.
    // nSide 0 lets a tie's start note decide its side, 1 puts it above, others below.
    void SlurPosOrder(short nInset, short nRise, short nArch, int bSetInsets, int bKeepOffsets, int bKeepHeights,
                      int bKeepExtra, int nSide);
    // Appends every note reached through ties (this one included) not yet listed.
    void GetMsgBindedByTie(CPtrArray& list);
    // Takes every tie of the note off both of its notes (the tie flags stay).
    void DeleteTieMsg();
    // Along the note's ties whose notes differ in key: with bCarry the far note takes
    // this note's place, accidental and key, and so on along the chain (not into
    // pExcept); without, those ties go and their notes lose the tie marks.
    void TieMsgOrder(int bCarry, CQNMsg* pExcept);
    // The voice of the symbol and everything it holds; notes, rests, chords and beams
    // take the document's colour of that voice.
    void ChangeVoice(unsigned char byVoice);
    // Lays out the ties and slurs of a note, or of the members of a chord or beam, with
    // the settings' curve values.
    void AutoAdjustTieSlur();

    // ---- trees of notes, rests, chords and beams (commands/MessageTree.cpp) ---------------
    // Sets or clears the secondary-beam break of a note, rest, beam or chord (a chord
    // passes it to its notes).
    void MakeSubBeam(int bSet);

    // ---- chords and beams (notation/ChordsBeams.cpp) ----------------------------------------
    // The symbol's kind when it stands at x (1/256 of the measure) in that voice, else -1.
    short PtInRect(short x, unsigned char byVoice);
    // A note joins this chord: its index, -1 refused, -2 a member has its place.
    [[nodiscard]] short AddMsgToChord(CQNMsg* pNote);
    // A note joins this beam (a member hit at its x becomes a chord): index, -1, -2.
    [[nodiscard]] short AddMsgToBeam(CQNMsg* pNote);
    // A new chord (beam) holding this note (note or chord) as its first member; the
    // container itself for a chord (beam); null for other kinds or without memory.
    [[nodiscard]] CQNMsg* CreateChord();
    [[nodiscard]] CQNMsg* CreateBeam();
    // Topmost and lowest y of the symbol with its members.
    void GetUpDownPos(short* pTop, short* pBottom);
    // A rest's place on the staff by its value; with bRefresh by its voice's side too.
    void UpdateRestPosY(int bRefresh);
    // Sets (or, given again without flags, removes) a note's accidental symbol and
    // re-derives its key and the measure's shown accidentals. 1, 0 for a non-note.
    int SetSymbol(unsigned char byAccidental, int nFlags, int nGap);
    short GetTieIndex(unsigned char byOwned);
    short GetSlurIndex(unsigned long dwKey, unsigned char byOwned);
    // Edge rests leave a beam of a measure; a beam left with one member gives it back.
    // The members left, -1 when not a beam of a measure.
    int BeamOrder();

    // ---- tuplets (notation/Tuplets.cpp) ----------------------------------------------------
    // Sets the ratio (high byte n, low byte m: n in the time of m) and the tuplet type
    // word on a note, rest or chord (and a chord's notes); recomputes the play time.
    void SetTuplet(unsigned short wRatio, unsigned short wType);
    // Lays out a bracket from its first and last note (nothing when either is gone).
    void TupletPosOrder();
    // The same from the heights of the two notes' stem tips as given (a view gives those
    // its drawing of the notes gives them).
    void TupletPosOrder(int nFirstHeight, int nLastHeight);
    // Marks the brackets of a symbol and of its members for layout.
    void TupletPosOrderOfNote();
    // Lays out the brackets of a note, or of the members of a chord or beam.
    void AutoAdjustTuplet();
    // Takes the brackets off the symbol and its members: a bracket that another note
    // holds moves on to it, else it is deleted. While g_bTupletDelete is 0 the first
    // bracket met stops it and sets g_bTupletFound.
    void DeleteTuplet();
    // On a bracket: hands it on from a first or last note that leaves it to the next
    // holder in the measure's time-order list. 1 when handed on.
    int DeleteTupletProc(CQNMsg* pNote);
    // Drops the symbol's entry for the bracket and its ratio: 1 when it held it.
    int RemoveTuplet(CQNMsg* pBracket);

    // ---- placement from time (notation/Placement.cpp) ---------------------------------------
    // Re-places a note, rest, chord or beam (x from its start time with bFromTime).
    void UpdatePos(int bFromTime);

    // ---- beam orientation (commands/BeamOrientation.cpp) ------------------------------------
    // Sets the stem side of a beam's members, its ends and its slope.
    void BeamDirection(int bRespace, int bSetHeights, int bAutomatic, int bDown);
    // The highest (lowest) stem end of a note, rest, chord or beam: 1 found, 0 none.
    int GetNoteSteamUpMaxPoint(tagPOINT& pt);
    int GetNoteSteamDownMaxPoint(tagPOINT& pt);

    // ---- measure extent (commands/MeasureExtent.cpp) ---------------------------------------
    // Widens top and bottom by the vertical extent of a note, beam or chord.
    void GetTopBottom(int& nTop, int& nBottom, int bSkipBeamEnds);

    // ---- marks of an imported note (import/EncNotes.cpp) -----------------------------
    // The mark above (UpMark) or below (DownMark) of the file's 18-byte note data, as a
    // child of this inserted note: 1, 0 when the note reaches no document or the mark
    // was refused. A code neither special nor in the mark table adds nothing.
    int EncNoteUpToQncNoteUp(void* pNoteData);
    int EncNoteDownToQncNoteDown(void* pNoteData);

    // ---- start time (editing/RedrawQueries.cpp) -----------------------------------------
    void SetStartTime(short nTicks);

    DWORD m_dwColor;
    short m_nX;
    short m_nY;
    short m_nCx;
    short m_nCy;
    short m_nSaveX;
    short m_nSaveY;
    short m_nSaveCx;
    short m_nSaveCy;
    LONG m_lSaveNoteHeight;
    short m_nSaveAcciGap;
    short m_nSaveDotGap;
    // The saved apex and opening of a free slur or hairpin, which hold sizes there.
    short m_nSaveValue;
    LONG m_lSaveValue;
    WORD m_wSize;
    short m_nSecondTime;
    short m_nHeadType;
    WORD m_wLengthCode;
    short m_nStemDraw;
    short m_nMarkGap;
    short m_nDotGap;
    short m_nAcciGap;
    BYTE m_byKind;
    BYTE m_byVoice;
    short m_nPlayTime;
    short m_nStartTime;
    WORD m_wFlags;
    LONG m_lNoteHeight;
    DWORD m_dwHostData;
    BYTE m_byMark1;
    BYTE m_byMark2;
    BYTE m_byAccidental;
    BYTE m_byDots;
    BYTE m_byParen;

protected:
    // model/QNMsg.cpp
    short SaveMask(CFile* pFile);
    short LoadMask(CFile* pFile);

private:
    // model/QNMsg.cpp
    // The document's line spacing, 0 when the symbol reaches no document.
    short DocLineSpace() const;
    // model/MsgCtrlPoint.cpp
    void UpdateMsgCtrlPointers(const short* pTemplate);
    // commands/BeamOrientation.cpp
    int StemExtreme(tagPOINT& pt, bool bUp);
    // notation/TimeModel.cpp
    // Ticks of the length code with dots and tuplet ratio, integer rule.
    short NominalPlayTime() const;
    LONG TimeBase() const;

    // The map slot the symbol was last placed in. The map answers a slot only for the
    // symbol placed there, so a slot left behind by a symbol deleted elsewhere never
    // resolves to a later symbol that happens to get the same address.
    friend class CQNSystem;
    DWORD m_dwSlot = 0;
    CQNSystem* m_pSlotSystem = nullptr;
};
