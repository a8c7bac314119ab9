#include "PianoDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Afxgdi.h"
#include "Gdi.h"
#include "Host.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "render/ScoreView.h"

namespace {

constexpr int kMeasures = 8;

// A time signature from measure `from` on, shown where it changes, through the
// measure-column command.
void SetTime(CQNDoc& doc, int from, BYTE num, BYTE den) {
    for (int i = from; i < kMeasures; ++i) doc.SetPakToMeas(i, num, den, i == from ? 1 : 0, 0, 1);
}

// A key from measure `from` on, on both staves, through the key command.
void SetKey(CQNDoc& doc, int from, BYTE kind, BYTE count) {
    for (int s = 0; s < 2; ++s) doc.ChangeKeySignature(from, kMeasures - 1, s, kind, count, 0, 0);
}

}  // namespace

void WritePiano(const std::string& outDir) {
    auto doc = NewTwoStaffScore(kMeasures, "piano", 4, 2, true);
    if (!doc) return;
    CQNCtrlTool& settings = doc->m_CtrlTool;
    // The brace stands left of where the staves begin: every line is indented 8 mm for it.
    doc->UpdateStaffLeftIndent(0, MulDiv(80, settings.m_lDpiX, 254));
    // The sharp the new key drops is cancelled after the double bar, before the flats
    // (the settings' default puts cancelling naturals before the bar line).
    settings.m_bySetting38 = 1;
    // G major, then B flat major from the second line; 3/4 from measure 6.
    SetKey(*doc, 0, 1, 1);
    SetKey(*doc, 4, 2, 2);
    SetTime(*doc, 5, 3, 4);
    // A repeat closes the first ending; the second ending ends the piece. The ending
    // command brackets measures of the current staff: the caret stands on the treble.
    doc->SetMeasBarType(6, 6, -1, 2, 0);
    doc->SetMeasBarType(7, 7, -1, 3, 0);
    doc->JumpToMeas(1);
    doc->SetEndingRepeat(6, 6, 0, "1.", 0);
    doc->SetEndingRepeat(7, 7, 0, "2.", 0);
    settings.m_bShowMeasNum = 1;

    const std::string path = outDir + "/piano.png";
    if (WriteFirstPagePicture(*doc, path, 100, "piano"))
        Wrote(path, "a two-line piano score: brace, treble and bass clefs, G major changing to B flat major with "
                    "a courtesy key, 4/4 changing to 3/4, measure numbers, first and second endings");
}
