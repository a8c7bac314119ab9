// Undo and redo with drawing at another resolution in between: a print pass or a
// picture at 150, 300 or 600 dpi before a command, between a command and its undo, or between the undo
// and the redo. Whatever came between, the score shown on the screen afterwards is the
// one undo or redo names, and it is the score a fresh load of its saved bytes shows.
#include <functional>
#include <string>

#include "DataScore.h"
#include "Gdi.h"
#include "HostEntry.h"
#include "RandomEditHostCommands.h"
#include "StreamFixture.h"
#include "model/SelRect.h"

namespace {

using Bytes = streambytes::Bytes;
using Pixels = std::vector<COLORREF>;

// The first page as the screen shows it: a screen pass of the document's own view.
Pixels FirstPage(CQNDoc& doc) {
    Pixels pixels;
    HDC hdc = platform::CreateRasterDC(850, 1150, 96);
    if (!hdc) return pixels;
    CDC dc;
    dc.Attach(hdc);
    if (doc.GetPageNum() > 0 && doc.m_View.QNOpen(&dc, &doc, 0) == 1) {
        doc.m_View.QNSetOrgXY(0, 0);
        doc.m_View.QNDrawPage(*doc.GetPage(0), CRect(0, 0, 32767, 32767), 0);
        doc.m_View.QNClose();
        int width = 0, height = 0;
        platform::ReadPixels(hdc, width, height, pixels);
    }
    dc.Detach();
    ::DeleteDC(hdc);
    return pixels;
}

size_t Differing(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

void SelectMeasure(CQNDoc& doc, LONG nMeas, short nStaff) {
    CQNMeas* pMeas = doc.GetMeasure(nMeas, nStaff, 0);
    ASSERT_TRUE(pMeas);
    RECT all{0, 0, 2000, 2000};
    doc.RemoveAllSelRect(1, 0);
    doc.AddSelRect(SELRECT_MEAS, &all, pMeas, nullptr, doc.GetBlockByMeas(pMeas));
}

// The commands, as a host runs them on the score it shows.
struct Command {
    const char* name;
    std::function<void(CQNDoc&)> run;
};

// One measure's step.
const Command kVelocityOfAMeasure{"velocity of measure 2", [](CQNDoc& doc) {
                                      SelectMeasure(doc, 1, 0);
                                      doc.SetVelocitySelNote(0, 33, 0, 1);
                                      doc.RemoveAllSelRect(1, 0);
                                  }};
// A staff's step.
const Command kVelocityOfAStaff{"velocity of staff 1", [](CQNDoc& doc) {
                                    RECT none{0, 0, 0, 0};
                                    doc.RemoveAllSelRect(1, 0);
                                    doc.AddSelRect(SELRECT_STAFF, &none, nullptr, doc.GetStaff(0, 0), nullptr);
                                    doc.SetVelocitySelNote(0, 40, 0, 1);
                                    doc.RemoveAllSelRect(1, 0);
                                }};
// A click on the first note of measure 2 of staff 1 that adds a note to it.
const Command kNoteEntry{"note entry by click", [](CQNDoc& doc) {
                             doc.RemoveAllSelRect(1, 0);
                             CQNMeas* pMeas = doc.GetMeasure(1, 0, 0);
                             CQNBlock* pLine = pMeas ? doc.GetBlockByMeas(pMeas) : nullptr;
                             ASSERT_TRUE(pLine);
                             CQNMsg* pFirst = nullptr;
                             for (short i = 0; i < pMeas->GetMsgNum() && !pFirst; ++i)
                                 if (pMeas->GetMsg(i) && pMeas->GetMsg(i)->m_byKind == QNMSG_NOTE) pFirst = pMeas->GetMsg(i);
                             ASSERT_TRUE(pFirst);
                             doc.JumpToPage(0);
                             // The first place above its head that takes a note of its length.
                             CQNMsg* pAdded = nullptr;
                             for (int step = 2; step < 10 && !pAdded; ++step) {
                                 const POINT p{pLine->m_rcBlock.left + pLine->MeasX(1 - pLine->m_nFirstMeas) +
                                                   pMeas->MeasXToAbsX(pFirst->m_nX),
                                               pLine->m_rcBlock.top + pLine->StaffY(0) - step * doc.m_nLineSpace / 2};
                                 ASSERT_TRUE(doc.GetPointedNearMeas(p, nullptr, 1, nullptr));
                                 pAdded = doc.InsertNewNoteMsg(p, QNMSG_NOTE, 0, pFirst->m_wLengthCode, pFirst->m_byVoice, 0,
                                                               0, 0, 0, 0, 0, 1, 1, 0, 0);
                             }
                             ASSERT_TRUE(pAdded);
                         }};
// Every symbol of measures 1 to 3 of staff 1 deleted.
const Command kDeletion{"deletion over three measures", [](CQNDoc& doc) {
                            doc.RemoveAllSelRect(1, 0);
                            RECT all{0, 0, 2000, 2000};
                            for (LONG m = 0; m < 3; ++m) {
                                CQNMeas* pMeas = doc.GetMeasure(m, 0, 0);
                                ASSERT_TRUE(pMeas);
                                doc.AddSelRect(SELRECT_MEAS, &all, pMeas, nullptr, doc.GetBlockByMeas(pMeas));
                            }
                            EXPECT_EQ(doc.DeleteMsgOnSelRect(0), 1);
                            doc.RemoveAllSelRect(1, 0);
                        }};
// A whole-document step.
const Command kInsertMeasures{"two measures inserted", [](CQNDoc& doc) {
                                  unsigned char staves[2] = {1, 1};
                                  EXPECT_EQ(doc.InsertMeasures(1, 1, 0, 2, staves, 1), 1);
                              }};

// The bar lines of the first line dragged: a step of the line.
const Command kLineDrag{"bar lines of the first line dragged", [](CQNDoc& doc) {
                            CQNPage* pPage = doc.GetPage(0);
                            ASSERT_TRUE(pPage && pPage->GetBlockNum() > 0);
                            EXPECT_EQ(doc.SetMeasPosByDelta(POINT{24, 0}, pPage->GetBlock(0), 1), 1);
                        }};

enum class Pass { Print, Raster300, Raster150, Raster600 };
// Where the pass comes: before the command, between the command and its undo, between
// the undo and the redo; or before the command, with the screen shown after it (the
// command's step then holds copies taken at the pass's resolution).
enum class When { BeforeCommand, BeforeUndo, BeforeRedo, BeforeCommandShownAfter };

void RunPass(CQNDoc& doc, Pass pass) {
    switch (pass) {
        case Pass::Print: ASSERT_TRUE(editfuzz::hostcmd::Print(doc, 300)); break;
        case Pass::Raster300: host::DrawOnce(doc, 300); break;
        case Pass::Raster150: host::DrawOnce(doc, 150); break;
        case Pass::Raster600: host::DrawOnce(doc, 600); break;
    }
}

struct Case {
    const char* stream;
    const Command* command;
    Pass pass;
    When when;
    bool redo;  // ends on the redo after the undo
};

std::string Describe(const Case& c) {
    static const char* const kPass[] = {"a print pass", "a 300 dpi pass", "a 150 dpi pass", "a 600 dpi pass"};
    static const char* const kWhen[] = {"before the command", "before its undo", "between undo and redo",
                                        "before the command, shown after it"};
    return std::string(c.stream) + ", " + c.command->name + ", " + kPass[static_cast<int>(c.pass)] + " " +
           kWhen[static_cast<int>(c.when)] + (c.redo ? ", ending on the redo" : ", ending on the undo");
}

class ResolutionUndoTest : public PlatformTest {};

TEST_F(ResolutionUndoTest, UndoAndRedoGiveTheScoreWhateverResolutionCameBetween) {
    const Case cases[] = {
        // The shortest case: printed, edited, undone.
        {"score.stream", &kVelocityOfAMeasure, Pass::Print, When::BeforeCommand, false},
        {"score.stream", &kVelocityOfAMeasure, Pass::Print, When::BeforeUndo, false},
        {"voice-cello.stream", &kVelocityOfAMeasure, Pass::Print, When::BeforeRedo, true},
        {"score.stream", &kVelocityOfAStaff, Pass::Print, When::BeforeUndo, false},
        {"score.stream", &kNoteEntry, Pass::Print, When::BeforeUndo, false},
        {"score.stream", &kDeletion, Pass::Print, When::BeforeCommand, false},
        {"voice-cello.stream", &kDeletion, Pass::Print, When::BeforeUndo, false},
        {"score.stream", &kInsertMeasures, Pass::Print, When::BeforeCommand, false},
        {"voice-cello.stream", &kInsertMeasures, Pass::Print, When::BeforeRedo, true},
        // A picture at 300 dpi that no screen pass follows.
        {"score.stream", &kVelocityOfAMeasure, Pass::Raster300, When::BeforeUndo, false},
        {"score.stream", &kVelocityOfAMeasure, Pass::Raster300, When::BeforeUndo, true},
        {"voice-cello.stream", &kVelocityOfAMeasure, Pass::Raster300, When::BeforeUndo, false},
        {"score.stream", &kVelocityOfAStaff, Pass::Raster300, When::BeforeRedo, true},
        {"score.stream", &kNoteEntry, Pass::Raster300, When::BeforeUndo, true},
        {"voice-cello.stream", &kDeletion, Pass::Raster300, When::BeforeUndo, false},
        {"score.stream", &kDeletion, Pass::Raster300, When::BeforeRedo, true},
        {"score.stream", &kInsertMeasures, Pass::Raster300, When::BeforeUndo, false},
        {"voice-cello.stream", &kInsertMeasures, Pass::Raster300, When::BeforeUndo, true},
        {"score.stream", &kInsertMeasures, Pass::Raster300, When::BeforeRedo, true},
        {"voice-cello.stream", &kNoteEntry, Pass::Raster300, When::BeforeCommand, true},
        {"voice-cello.stream", &kVelocityOfAStaff, Pass::Raster150, When::BeforeUndo, true},
        {"score.stream", &kInsertMeasures, Pass::Raster600, When::BeforeRedo, true},
        {"voice-cello.stream", &kDeletion, Pass::Raster600, When::BeforeUndo, true},
        // A line's step: its copy shares the staves with the line in the score.
        {"score.stream", &kLineDrag, Pass::Raster600, When::BeforeUndo, false},
        {"voice-cello.stream", &kLineDrag, Pass::Raster300, When::BeforeRedo, true},
        {"score.stream", &kLineDrag, Pass::Print, When::BeforeUndo, true},
        // Copies taken at a picture's resolution, the screen shown before the undo.
        {"score.stream", &kVelocityOfAMeasure, Pass::Raster300, When::BeforeCommandShownAfter, false},
        {"voice-cello.stream", &kDeletion, Pass::Raster300, When::BeforeCommandShownAfter, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c));
        // What the same steps give without the undo and the redo: a command run at
        // another resolution may lay out otherwise (a print pass leaves none behind).
        auto plain = LoadedDataScore(c.stream);
        ASSERT_TRUE(plain);
        host::DrawOnce(*plain);
        plain->ResetBackup();
        const Bytes before = CanonicalBytes(*plain);
        const Pixels shownBefore = FirstPage(*plain);
        const bool bBeforeCommand = c.when == When::BeforeCommand || c.when == When::BeforeCommandShownAfter;
        if (bBeforeCommand && c.pass != Pass::Print) RunPass(*plain, c.pass);
        c.command->run(*plain);
        host::DrawOnce(*plain);
        const Bytes after = CanonicalBytes(*plain);
        const Pixels shownAfter = FirstPage(*plain);
        ASSERT_NE(after, before);

        auto doc = LoadedDataScore(c.stream);
        ASSERT_TRUE(doc);
        host::DrawOnce(*doc);
        doc->ResetBackup();
        if (bBeforeCommand) RunPass(*doc, c.pass);
        c.command->run(*doc);
        if (c.when == When::BeforeCommandShownAfter) host::DrawOnce(*doc);
        if (c.when == When::BeforeUndo) RunPass(*doc, c.pass);
        EXPECT_EQ(doc->Feedback(), 1);
        if (c.redo) {
            if (c.when == When::BeforeRedo) RunPass(*doc, c.pass);
            EXPECT_EQ(doc->Feedback(), 1);
        }
        host::DrawOnce(*doc);
        const Pixels shown = FirstPage(*doc);
        EXPECT_EQ(CanonicalBytes(*doc), c.redo ? after : before);
        EXPECT_EQ(Differing(shown, c.redo ? shownAfter : shownBefore), 0u);

        // Saved as shown: a fresh load of the bytes, drawn once, shows the same and saves
        // the same bytes.
        const Bytes saved = ExpectSaved(*doc);
        auto fresh = Loaded(saved);
        ASSERT_TRUE(fresh);
        host::DrawOnce(*fresh);
        EXPECT_EQ(ExpectSaved(*fresh), saved);
        EXPECT_EQ(Differing(FirstPage(*fresh), shown), 0u);
    }
}

}  // namespace

// A note between a line and a space (an imported score has such notes) in a measure the
// pending step holds: a print pass takes the step's copy to the printer's resolution and
// back with the score, and the undo puts the note back where it was, not on a line.
TEST_F(ResolutionUndoTest, APrintPassLeavesTheStepsCopiesWhereTheyWere) {
    auto doc = LoadedDataScore("score.stream");
    ASSERT_TRUE(doc);
    host::DrawOnce(*doc);
    CQNMeas* pMeas = doc->GetMeasure(1, 0, 0);
    ASSERT_TRUE(pMeas);
    CQNMsg* pNote = nullptr;
    for (short i = 0; i < pMeas->GetMsgNum() && !pNote; ++i)
        if (pMeas->GetMsg(i) && pMeas->GetMsg(i)->m_byKind == QNMSG_NOTE) pNote = pMeas->GetMsg(i);
    ASSERT_TRUE(pNote);
    const short half = static_cast<short>(doc->m_nLineSpace / 2);
    ASSERT_GT(half, 1);
    pNote->m_nY = static_cast<short>(-3 * half - 1);
    host::DrawOnce(*doc);
    doc->ResetBackup();
    const Bytes before = CanonicalBytes(*doc);
    ASSERT_EQ(pNote->m_nY, -3 * half - 1);

    kVelocityOfAMeasure.run(*doc);
    ASSERT_NE(CanonicalBytes(*doc), before);
    ASSERT_TRUE(editfuzz::hostcmd::Print(*doc, 300));
    EXPECT_EQ(doc->Feedback(), 1);
    host::DrawOnce(*doc);
    EXPECT_EQ(CanonicalBytes(*doc), before);
}
