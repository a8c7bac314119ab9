// The fret-board record (CFretBoard::ReadFromMem: a message record, then the 16-byte
// fret pattern), read as a chord symbol reads it, without a system: 1, or 0; the
// position never passes the end. A board that was read is written again, and that
// record reads whole; it also draws, whatever frets, barres, base fret and point size
// the bytes gave it, and frees the fonts it made.
#include "Afxgdi.h"
#include "RecordChecks.h"
#include "RecordingDC.h"
#include "chords/FretBoard.h"

namespace {

void DrawsAndFreesItsFonts(const uint8_t* data, size_t size) {
    CFretBoard board;
    DWORD pos = 0;
    DWORD end = static_cast<DWORD>(size);
    if (board.ReadFromMem(data, &pos, &end) != 1) return;
    HDC hdc = platform::CreateRecordingDC(96);
    fuzzcheck::Expect(hdc != nullptr, "no recording device");
    CDC dc;
    dc.Attach(hdc);
    const int objects = platform::LiveGdiObjectCount();
    const CRect rc = board.Draw(&dc, 100, 0, 0);
    fuzzcheck::Expect(platform::LiveGdiObjectCount() == objects, "drawing a fret board left a font behind");
    fuzzcheck::Expect(rc.left == 0 && rc.top == 0 && rc.right >= 0 && rc.bottom >= 0,
                      "a fret board's rectangle does not start at its origin");
    dc.Detach();
    ::DeleteDC(hdc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzcheck::Run([&] {
        fuzzcheck::MemRecordReadsBack<CFretBoard>(data, size, false);
        DrawsAndFreesItsFonts(data, size);
    });
}
