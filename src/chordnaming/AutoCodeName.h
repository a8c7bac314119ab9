// The automatic chord namer of a document: it harmonises the melody of the first staff.
// The host binds it to a document with Open and runs it with Process; each run builds a
// private model of the staff, analyses it and frees it again, so between runs the
// namer holds nothing but the document pointer.
#pragma once

class CAutoStaff;
class CQNDoc;

class CQNAutoCodeName {
public:
    CQNAutoCodeName();
    CQNAutoCodeName(const CQNAutoCodeName&) = default;
    CQNAutoCodeName& operator=(const CQNAutoCodeName&) = default;
    virtual ~CQNAutoCodeName();

    // Binds the document: 1, or 0 for null.
    int Open(CQNDoc* pDoc);
    // One naming run: the first staff's chord symbols are replaced by the chords the
    // namer finds; the value is handed to the progression linking. 1, or 0 (nothing
    // touched) when no document is bound, or when memory ran out for a chord symbol
    // (the writing stopped there).
    int Process(int nValue);
    int Close();
    int GetProgress();
    int GetVariantNum();
    // Deletes every chord symbol of the first staff; during a run the first rhythm
    // pattern of each measure is kept for the measure's first new symbol. 1, or 0
    // without a document.
    unsigned char DeleteChordCode();

    CAutoStaff* m_pAutoStaff;  // the model, only while Process runs; owned
    CQNDoc* m_pDoc;            // not owned

protected:
    // The pipeline, each step over every measure; each returns 1.
    unsigned char Preprocess1();
    unsigned char Preprocess2();
    unsigned char DecideCenterLevel();
    unsigned char ThinkHarmonyAB();
    unsigned char DecideNonChordNode();
    unsigned char RegisterPresentNode();
    unsigned char ProduceCandNote();
    unsigned char ProduceCode(int nValue);
    unsigned char InsertChordCode();
    unsigned char DeleteContents();
    // Builds the model and decides the chords: everything a run does before it touches
    // the score. 1, or 0 without a document. The model stays until DeleteContents.
    unsigned char Analyse(int nValue);
};
