#include "PianoDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

void SetTime(CQNDoc& doc, int from, short num, short den) {
    for (int s = 0; s < 2; ++s)
        for (int i = from; i < kMeasures; ++i) {
            CQNMeas* m = doc.GetStaff(s, 0)->GetMeas(i);
            m->m_nNumerator = num;
            m->m_nDenominator = den;
        }
}

void SetKey(CQNDoc& doc, int from, BYTE kind, BYTE count) {
    for (int s = 0; s < 2; ++s)
        for (int i = from; i < kMeasures; ++i) {
            CQNMeas* m = doc.GetStaff(s, 0)->GetMeas(i);
            m->m_byKeyKind = kind;
            m->m_byKeyCount = count;
            // The change shows with its cancelling naturals and a courtesy key.
            if (i == from && from > 0) m->m_byViewAttr = static_cast<BYTE>((m->m_byViewAttr | 0x02) & ~0x20);
        }
}

void SetEnding(CQNDoc& doc, int first, int last, const char* text) {
    CQNStaff* staff = doc.GetStaff(0, 0);
    for (int i = first; i <= last; ++i) {
        CQNMeas* m = staff->GetMeas(i);
        m->m_byEndingPos = first == last ? 4 : i == first ? 1 : i == last ? 2 : 3;
        m->m_byEndingStyle = 0;
    }
    std::strncpy(staff->GetMeas(first)->m_szEndingText, text, sizeof staff->GetMeas(first)->m_szEndingText - 1);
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
    CQNStaff* upper = doc->GetStaff(0, 0);
    CQNStaff* lower = doc->GetStaff(1, 0);
    // G major, then B flat major from the second line; 3/4 from measure 6.
    SetKey(*doc, 0, 1, 1);
    SetKey(*doc, 4, 2, 2);
    SetTime(*doc, 5, 3, 4);
    // A repeat closes the first ending; the second ending ends the piece.
    for (CQNStaff* s : {upper, lower}) {
        s->GetMeas(6)->m_byEndBar = 2;
        s->GetMeas(7)->m_byEndBar = 3;
    }
    SetEnding(*doc, 6, 6, "1.");
    SetEnding(*doc, 7, 7, "2.");
    settings.m_bShowMeasNum = 1;

    const std::string path = outDir + "/piano.png";
    if (WriteFirstPagePicture(*doc, path, 100, "piano"))
        Wrote(path, "a two-line piano score: brace, treble and bass clefs, G major changing to B flat major with "
                    "a courtesy key, 4/4 changing to 3/4, measure numbers, first and second endings");
}
