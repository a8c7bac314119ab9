// The ossia picture: the host changes the score's resolution and staff size as a
// printer set-up and a size menu would, then makes an ossia of three measures of the
// upper staff and places it above the first line.
#include "OssiaDemo.h"
#include "PagePicture.h"
#include "Written.h"

#include <cstdio>
#include <memory>
#include <string>

#include "model/QNBlock.h"
#include "model/QNDoc.h"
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

}  // namespace

void WriteOssiaDemo(const std::string& outDir) {
    std::unique_ptr<CQNDoc> doc = NewTwoStaffScore(8, "ossia");
    if (!doc) return;
    for (LONG m = 0; m < 8; ++m)
        for (int beat = 0; beat < 4; ++beat) EnterQuarter(*doc, 0, m, beat, 2 + (beat + m) % 5);
    if (!RepaintFirstPage(*doc, "ossia")) return;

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
    const std::string path = outDir + "/ossia.png";
    if (WriteFirstPagePicture(*doc, path, 100, "ossia"))
        Wrote(path, "page 1 after rescaling to 144 dpi and a smaller staff, with an ossia over measures 2-4");
}
