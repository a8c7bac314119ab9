// The editing report: the host clicks into a drawn score as a user would (a note head,
// a symbol's handle, a measure, an ending's handle), prints what each hit test found,
// adds and deletes symbols through the document's one road in and out of the score,
// and writes the page before and after side by side.
#include "EditDemo.h"
#include "PagePicture.h"
#include "PagesDemo.h"
#include "Written.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "Afxgdi.h"
#include "Gdi.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/ScoreView.h"

namespace {

constexpr int kMeasures = 8;

// The name of a MIDI key 0..127, as C4 for 60.
std::string PitchName(int key) {
    static const char* const names[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    key = std::clamp(key, 0, 127);
    return names[key % 12] + std::to_string(key / 12 - 1);
}

const char* KindName(const CQNMsg* p) {
    if (!p) return "nothing";
    switch (p->m_byKind) {
        case QNMSG_NOTE: return "note";
        case QNMSG_REST: return "rest";
        case QNMSG_DYNAMIC: return "dynamic mark";
        case QNMSG_CODA: return "coda";
        case QNMSG_MEASREPEAT: return "measure-repeat sign";
        default: return "symbol";
    }
}

// A note of voice 1 into a measure of a staff at a tick, half line spacings above the
// bottom line, through the document's note entry.
CQNMsg* Enter(CQNDoc& doc, short staff, LONG meas, WORD code, int tick, int step) {
    CQNMeas* m = doc.GetStaff(staff, 0)->GetMeas(meas);
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = code;
    proto.m_nX = static_cast<short>(tick * 256 / m->WholeCount);
    proto.m_nY = static_cast<short>(-step * doc.m_nLineSpace / 2);
    return doc.InsertNewNoteMsg(staff, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

// The page point at which a symbol of a shown measure is drawn: the measure's place in
// its line, the symbol's x in the measure, its y at the staff's size.
POINT PointOf(CQNBlock& line, int staff, int col, CQNMsg& msg, int dx, int dy) {
    CQNMeas* m = line.GetStaff(static_cast<short>(staff))->GetMeas(line.m_nFirstMeas + col);
    return POINT{line.m_rcBlock.left + line.MeasX(col) + m->GetRealPosX(&msg) + dx,
                 line.m_rcBlock.top + line.StaffY(staff) + msg.ConvertYbyZoom(msg.m_nY) + dy};
}


}  // namespace

void WriteEditDemo(const std::string& outDir) {
    auto doc = NewTwoStaffScore(kMeasures, "edit");
    if (!doc) return;
    // Measure 1: a rising line; measure 2: a chord and a half note; the bass in halves.
    for (int q = 0; q < 4; ++q) Enter(*doc, 0, 0, 3, q * 240, 2 + q);
    Enter(*doc, 0, 1, 3, 0, 4);
    Enter(*doc, 0, 1, 3, 0, 8);  // joins the note above into a chord
    Enter(*doc, 0, 1, 3, 240, 6);
    Enter(*doc, 0, 1, 2, 480, 5);
    for (LONG m = 0; m < 4; ++m)
        for (int h = 0; h < 2; ++h) Enter(*doc, 1, m, 2, h * 480, 4 - 2 * h);
    // A quiet start, under the first measure.
    CQNMsg p;
    p.m_byKind = QNMSG_DYNAMIC;
    p.m_wLengthCode = 3;
    p.m_nX = 8;
    p.m_nY = static_cast<short>(3 * doc->m_nLineSpace);
    CQNMsg* piano = doc->AddMsg(doc->GetStaff(0, 0)->GetMeas(0), &p, 1, 0);
    // A first ending over measure 4, closed by a repeat, through the ending and bar
    // commands (the ending goes on the current staff: the caret stands on the first).
    doc->JumpToMeas(4);
    doc->SetEndingRepeat(3, 3, 0, "1.", 0);
    doc->SetMeasBarType(3, 3, -1, 2, 0);
    CQNMeas* ending = doc->GetStaff(0, 0)->GetMeas(3);

    // The first drawing lays the page out and gives every symbol its handles.
    EmptyScreenPass(*doc);
    CQNPage* page = doc->GetPage(0);
    LONG bottom = 0, right = 0;
    for (short b = 0; b < page->GetBlockNum(); ++b) {
        bottom = std::max<LONG>(bottom, page->GetBlock(b)->m_rcBlock.bottom);
        right = std::max<LONG>(right, page->GetBlock(b)->m_rcBlock.right);
    }
    const int width = static_cast<int>(right + page->m_rcPage.left + 40);
    const int height = static_cast<int>(bottom + page->m_rcPage.top + 40);
    HDC before = DrawPageRaster(*doc, *doc->GetPage(0), width, height);

    std::printf("editing: clicks into the drawn score, as page points of page 1 (origin %ld, %ld)\n",
                static_cast<long>(page->m_rcPage.left), static_cast<long>(page->m_rcPage.top));
    CQNBlock& line = *page->GetBlock(0);
    CQNMeas* second = doc->GetStaff(0, 0)->GetMeas(1);
    CQNMsg* chord = second->GetMsg(0);
    CQNMsg* upper = chord && chord->m_byKind == QNMSG_CHORD ? chord->GetMsg(chord->GetMsgNum() - 1) : nullptr;

    // 1. The upper head of the chord.
    CQNMsg* hit = nullptr;
    if (upper) {
        const POINT pt = PointOf(line, 0, 1, *upper, 3, 0);
        hit = doc->GetPointedNoteMsg(pt, 0);
        std::printf("  note head at (%ld, %ld): %s %s, in a chord: %s, measure %d staff %d\n", static_cast<long>(pt.x),
                    static_cast<long>(pt.y), KindName(hit), hit ? PitchName(hit->GetMidiKey()).c_str() : "-",
                    doc->m_pPointedChord ? "yes" : "no", doc->m_nCaretMeasNo, doc->m_nCurStaff + 1);
    }
    // 2. The handle of the dynamic mark.
    CQNMsg* handleHit = nullptr;
    if (piano) {
        const POINT pt = PointOf(line, 0, 0, *piano, 3, -3);
        handleHit = doc->GetCtrlPointedMsg(pt, 0, 1, POINT{0, 0});
        std::printf("  handle at (%ld, %ld): %s, handle %d\n", static_cast<long>(pt.x), static_cast<long>(pt.y),
                    KindName(handleHit), handleHit ? handleHit->m_byCurCtrlPoint : -1);
    }
    // 3. Into measure 3 of the bass staff, on its middle line.
    {
        const POINT pt{line.m_rcBlock.left + (line.MeasX(2) + line.MeasX(3)) / 2,
                       line.m_rcBlock.top + line.StaffY(1) - 2 * doc->m_nLineSpace};
        POINT rel{0, 0};
        CQNMeas* m = doc->GetPointedNearMeas(pt, &rel, 1, nullptr);
        std::printf("  measure at (%ld, %ld): %s, measure %d staff %d, %ld px from its bottom line, pitch there %s\n",
                    static_cast<long>(pt.x), static_cast<long>(pt.y), m ? "found" : "none", doc->m_nCaretMeasNo,
                    doc->m_nCurStaff + 1, static_cast<long>(rel.y), PitchName(doc->GetMidiKey(pt)).c_str());
    }
    // 4. The ending's left corner (its handles are kept from the staff's top line).
    if (ending->m_arrCtrlPoint.GetSize() > 0) {
        const RECT& r = ending->m_arrCtrlPoint.GetAt(0)->m_rect;
        const POINT pt{line.m_rcBlock.left + line.MeasX(3) + (r.left + r.right) / 2,
                       line.m_rcBlock.top + line.StaffY(0) - 4 * doc->m_nLineSpace + (r.top + r.bottom) / 2};
        short part = -1;
        CQNMeas* m = doc->GetCtrlPointedEnding(pt, &part, 0);
        std::printf("  ending handle at (%ld, %ld): %s, part %d\n", static_cast<long>(pt.x), static_cast<long>(pt.y),
                    m == ending ? "the ending of measure 4" : "nothing", part);
    }

    // Edits: the chord note goes (the chord gives way to the note left), the
    // clicked dynamic goes, the last quarter of measure 1 goes; a forte, a coda and a
    // measure-repeat sign come.
    if (hit && hit == upper) {
        // Clicked again: the later hit tests have moved the hit chord on.
        doc->GetPointedNoteMsg(PointOf(line, 0, 1, *upper, 3, 0), 0);
        doc->DeleteMsg(hit, 1);
        doc->GetReDrawRect();
        RECT r{};
        doc->GetInvalidateRect(&r);
        std::printf("  deleted the chord's upper note: measure 2 now starts with a %s; repaint (%ld, %ld)-(%ld, %ld)\n",
                    second->GetMsg(0) ? (second->GetMsg(0)->m_byKind == QNMSG_CHORD ? "chord" : "single note") : "-",
                    static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                    static_cast<long>(r.bottom));
    }
    if (handleHit) doc->DeleteMsg(handleHit, 0);
    // The last quarter of measure 1, clicked and deleted: the hit test tells the
    // deletion which beam or chord lists it.
    CQNMeas* first = doc->GetStaff(0, 0)->GetMeas(0);
    CQNMsg* last = nullptr;
    ForEachMsg(first, [&last](CQNMsg* q) {
        if (q->m_byKind == QNMSG_NOTE) last = q;
    });
    if (last && doc->GetPointedNoteMsg(PointOf(line, 0, 0, *last, 3, 0), 0) == last) doc->DeleteMsg(last, 1);
    CQNMsg f;
    f.m_byKind = QNMSG_DYNAMIC;
    f.m_wLengthCode = 6;
    f.m_nX = 8;
    f.m_nY = static_cast<short>(3 * doc->m_nLineSpace);
    if (!doc->AddMsg(doc->GetStaff(0, 0)->GetMeas(2), &f, 1, 0)) std::printf("  the forte could not be added\n");
    CQNMsg coda;
    coda.m_byKind = QNMSG_CODA;
    coda.m_wLengthCode = 3;
    coda.m_nValue = 2;  // the sign alone, no text
    coda.m_nX = 128;
    coda.m_nY = static_cast<short>(-6 * doc->m_nLineSpace);
    if (!doc->AddMsg(doc->GetStaff(0, 0)->GetMeas(2), &coda, 1, 0)) std::printf("  the coda could not be added\n");
    CQNMsg repeat;
    repeat.m_byKind = QNMSG_MEASREPEAT;
    repeat.m_wLengthCode = 1;
    CQNMsg* sign = doc->AddMsg(doc->GetStaff(1, 0)->GetMeas(4), &repeat, 1, 1);
    std::printf("  added a forte, a coda and a %s at x %d\n", KindName(sign), sign ? sign->m_nX : 0);
    int staff = -1, meas = -1;
    const int error = doc->FindError(staff, meas, 0, -1);
    std::printf("  voices that do not fill their measure: %s, staff %d measure %d\n",
                error == -1 ? "too short" : error == -2 ? "too long" : "none", staff + 1, meas + 1);

    EmptyScreenPass(*doc);
    HDC after = DrawPageRaster(*doc, *doc->GetPage(0), width, height);
    const std::string path = outDir + "/edit.png";
    const SIZE size{width, height};
    if (before && after && WriteSideBySide(before, size, after, size, path, "edit"))
        Wrote(path, "the page before (left) and after (right) the edits: the chord's upper note, the piano mark "
                    "and the last quarter of measure 1 deleted; a forte, a coda and a measure-repeat sign added");
    else if (!before || !after)
        std::printf("edit: no surface for the pictures\n");
    for (HDC h : {before, after})
        if (h) ::DeleteDC(h);
}
