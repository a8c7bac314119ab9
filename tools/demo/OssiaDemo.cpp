// The ossia picture: the host changes the score's resolution and staff size as a
// printer set-up and a size menu would, then makes an ossia of three measures of the
// upper staff and places it above the first line.
#include "OssiaDemo.h"
#include "EvenMeasures.h"
#include "PagePicture.h"
#include "Written.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace {

constexpr WORD kQuarter = 3;

// A quarter note of voice 1 at a beat, half line spacings above the bottom line,
// through the document's note entry.
void EnterQuarter(CQNDoc& doc, short staff, LONG meas, int beat, int step) {
    CQNMsg proto;
    proto.m_byKind = QNMSG_NOTE;
    proto.m_byVoice = 1;
    proto.m_wLengthCode = kQuarter;
    proto.m_nX = static_cast<short>(16 + beat * 56);
    proto.m_nY = static_cast<short>(-step * doc.m_nLineSpace / 2);
    doc.InsertNewNoteMsg(staff, meas, &proto, 0, 1, 1, 0, nullptr, 0);
}

// Drags the bar lines of an ossia line onto those of the line it stands over, from the
// line's column `column` on, as a user drags the ossia's handles: the ossia's clef and
// time stand left of the passage, so that the notes of each of its measures start and
// end where those of the measure below do. Both lines are laid out (drawn) first.
void AlignOssia(CQNBlock& ossia, const CQNBlock& line, short column) {
    CQNStaff* ossiaStaff = ossia.GetStaffNum() > 0 ? ossia.GetStaff(0) : nullptr;
    CQNStaff* mainStaff = line.GetStaffNum() > 0 ? line.GetStaff(0) : nullptr;
    const short n = ossia.m_nMeasCount;
    if (!ossiaStaff || !mainStaff || column + n > line.m_nMeasCount) return;
    const CQNMeas* ossiaFirst = ossiaStaff->GetMeas(0);
    const CQNMeas* below = mainStaff->GetMeas(static_cast<WORD>(line.m_nFirstMeas) + column);
    if (!ossiaFirst || !below) return;
    // Page x of the bar lines below, and how far left of its bar line the ossia starts.
    const auto barX = [&](int k) { return line.m_rcBlock.left + line.MeasX(column + k); };
    const LONG left = barX(0) - (ossiaFirst->m_nContentX - below->m_nContentX);
    ossia.SetMeasPos(0, POINT{left - ossia.m_rcBlock.left, 0}, 0);
    ossia.SetMeasPos(n, POINT{barX(n) - ossia.m_rcBlock.left, 0}, 0);
    for (short bar = 1; bar < n; ++bar) ossia.SetMeasPos(bar, POINT{barX(bar) - ossia.m_rcBlock.left, 0}, 0);
}

}  // namespace

void WriteOssiaDemo(const std::string& outDir) {
    std::unique_ptr<CQNDoc> doc = NewTwoStaffScore(8, "ossia");
    if (!doc) return;
    for (LONG m = 0; m < 8; ++m)
        for (int beat = 0; beat < 4; ++beat) EnterQuarter(*doc, 0, m, beat, 2 + (beat + m) % 5);
    // The notes spaced in their measures, as the host does once they are entered.
    EvenFirstPageLines(*doc, "ossia");

    doc->UpdatePosLogicDot(POINT{96, 96}, POINT{144, 144});
    std::printf("ossia: at 144 dpi the staff is %d high, line spacing %d\n", doc->m_nStaffHeight, doc->m_nLineSpace);
    doc->UpdatePosYA(doc->m_nStaffHeight - 8);
    std::printf("ossia: a smaller staff: %d high, line spacing %d\n", doc->m_nStaffHeight, doc->m_nLineSpace);
    doc->UpdatePosLogicDot(POINT{144, 144}, POINT{96, 96});

    doc->JumpToPage(0);
    CQNBlock* first = doc->GetPage(0)->GetBlock(0);
    // Above the second measure of the first line, one staff height over it.
    const POINT at{first->m_rcBlock.left + first->MeasX(1), first->m_rcBlock.top - 3 * doc->m_nStaffHeight};
    const int made = doc->InsertOssia(at, 0, 0, 2, 4, 0x0F, 0, 75);
    std::printf("ossia: measures 2-4 of the upper staff -> %d, %d ossia line(s)\n", made,
                static_cast<int>(doc->GetPage(0)->m_arrOssiaBlock.GetSize()));
    CQNPage* page = doc->GetPage(0);
    if (made == 1 && RepaintFirstPage(*doc, "ossia"))
        AlignOssia(*page->m_arrOssiaBlock.GetAt(page->m_arrOssiaBlock.GetSize() - 1), *first, 1);
    const std::string path = outDir + "/ossia.png";
    if (WriteFirstPagePicture(*doc, path, 100, "ossia"))
        Wrote(path, "page 1 after rescaling to 144 dpi and a smaller staff, with an ossia over measures 2-4");
}
