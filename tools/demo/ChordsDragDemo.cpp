// The chord-drag demo: a host plays the mouse gestures of a lead sheet on the engine's
// drag temporaries. It drops chord symbols with their fret boards onto the melody's
// notes and drags each fret board up above its chord name, slides a lyric under its
// note, drags a staff name, and places a custom "Fine" sign at the end of the line.
#include "ChordsDragDemo.h"
#include "EvenMeasures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "Afxgdi.h"
#include "ChordNamesDemo.h"
#include "Gdi.h"
#include "Host.h"
#include "PagePicture.h"
#include "TextDemo.h"
#include "User.h"
#include "Written.h"
#include "chords/ChordSymbol.h"
#include "chords/CustomSymbol.h"
#include "editing/TempChords.h"
#include "editing/TempCustomSymbol.h"
#include "editing/TempMovers.h"
#include "model/QNBlock.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "render/DrawAdapters.h"

namespace {

constexpr int kMeasures = 4;
constexpr int kZoomPercent = 150;
// The Fine sign's size as the host's symbol editor made it.
constexpr LONG kFineWidth = 63, kFineHeight = 31;

const char* const kCatalogue[][2] = {{" (major)", "43"}, {"m", "34"}, {"7", "433"}};

// Per measure: the chord dropped on its first note with the fret pattern the host's
// chord dialog shows for it, and the melody as (half line spacings above the bottom
// line, beats, syllable).
struct Bar {
    const char* chord;
    const char* frets;
    struct {
        int step, beats;
        const char* syllable;
    } notes[3];
};
const Bar kBars[kMeasures] = {
    {"C", "154232,00000000,0", {{0, 2, "Stars"}, {2, 2, "at"}}},
    {"Am", "124432,00000000,0", {{5, 1, "eve-"}, {4, 1, "ning"}, {2, 2, "glow"}}},
    {"F", "355433,00050000,0", {{3, 2, "qui-"}, {1, 2, "et"}}},
    {"G7", "542223,00000000,0", {{4, 4, "night"}}},
};

// A syllable on the first lyric line of the melody's note.
void AddLyric(CQNDoc& doc, CQNMsg& note, const char* text) {
    std::vector<BYTE> b(tagLYRICSUNIT::kSize);
    tagLYRICSUNIT{0, 0, 10, 0, static_cast<DWORD>(std::strlen(text))}.ToBytes(b.data());
    b.insert(b.end(), text, text + std::strlen(text));
    CQNMsg lyric;
    lyric.m_byKind = QNMSG_LYRIC;
    lyric.m_byVoice = note.m_byVoice;
    if (lyric.SetHead(static_cast<short>(b.size()), b.data()) == 0)
        std::printf("  a symbol's bytes could not be stored\n");
    if (!doc.AddMsg(&note, &lyric, 1, 0)) std::printf("  the lyric \"%s\" could not be added\n", text);
}

// The picture of a "Fine" sign: the word in a rounded frame, as the host's symbol
// editor writes it.
std::vector<BYTE> FineSign() {
    CCustomSymbol picture;
    auto* frame = new CCustomSymbolObject(1, RGB(0, 0, 0), CUSTOM_RECTANGLE, 0, 1, 0, 0, 0, 0, 0);
    frame->m_arrPoint.Add(POINT{0, 0});
    frame->m_arrPoint.Add(POINT{kFineWidth - 1, kFineHeight - 1});
    picture.m_listObject.AddTail(frame);
    picture.m_listObject.AddTail(FineWord(8, 3));
    CByteArray block;
    if (!picture.WriteDataBlock(block)) return {};
    return std::vector<BYTE>(block.GetData(), block.GetData() + block.GetSize());
}

// Button down, the steps and button up of one gesture, with Alt as given.
short Play(CTempMsg& temp, CQNDoc& doc, CDC* pDC, const std::vector<POINT>& pts, CQNMsg* pEdited, int nPart,
           bool bAlt = false) {
    platform::DefaultHost().keyStates[VK_MENU] = static_cast<SHORT>(bAlt ? 0x8000 : 0);
    temp.BeginDrag(pts.front(), &doc, 100, pEdited, nPart);
    for (size_t i = 1; i < pts.size(); ++i) temp.Drag(pDC, pts[i]);
    const short result = temp.EndDrag(pts.back());
    platform::DefaultHost().keyStates.erase(VK_MENU);
    return result;
}

class Host {
public:
    Host(CQNDoc& doc, HDC raster) : doc_(doc), page_(*doc.GetPage(0)), line_(*page_.GetBlock(0)) { dc_.Attach(raster); }
    ~Host() { dc_.Detach(); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The view point of a place in a measure of the first line, staff s.
    POINT At(int s, int col, short x, short y) const {
        const CQNMeas* m = line_.GetStaff(static_cast<short>(s))->GetMeas(line_.m_nFirstMeas + col);
        return POINT{page_.m_rcPage.left + line_.m_rcBlock.left + line_.MeasX(col) + m->MeasXToAbsX(x),
                     page_.m_rcPage.top + line_.m_rcBlock.top + line_.StaffY(s) + y};
    }
    POINT PagePoint(POINT view) const { return POINT{view.x - page_.m_rcPage.left, view.y - page_.m_rcPage.top}; }

    CQNDoc& doc_;
    CQNPage& page_;
    CQNBlock& line_;
    CDC dc_;
};

// A melody note with the beat it starts on.
struct Sung {
    CQNMsg* note;
    int beat;
};

// The note room (drawing pixels) each measure of the melody needs so that its syllables,
// as last drawn, stand `gap` apart: notes stand where their time falls, so syllables a
// beats apart in a measure of four need a room of 4 / a times their half widths and the
// gap; the last one keeps that room to the bar line.
std::vector<LONG> LyricRoom(const std::vector<std::vector<Sung>>& melody, LONG gap) {
    auto halfWidth = [](const CQNMsg* note) -> LONG {
        const CQNMsg* lyric = FindMsg(const_cast<CQNMsg*>(note), [](CQNMsg* p) { return p->m_byKind == QNMSG_LYRIC; });
        return lyric ? (lyric->m_nDotGap - lyric->m_nAcciGap) / 2 : 0;
    };
    std::vector<LONG> room;
    for (const auto& bar : melody) {
        LONG need = 0;
        for (size_t i = 0; i < bar.size(); ++i) {
            const int next = i + 1 < bar.size() ? bar[i + 1].beat : 4;
            const LONG span = halfWidth(bar[i].note) + (i + 1 < bar.size() ? halfWidth(bar[i + 1].note) : 0) + gap;
            need = std::max<LONG>(need, span * 4 / std::max(next - bar[i].beat, 1));
        }
        room.push_back(need);
    }
    return room;
}

CChordSymbol* ChordOf(CQNMsg* note) {
    return dynamic_cast<CChordSymbol*>(FindMsg(note, [](CQNMsg* p) { return p->m_byKind == QNMSG_CHORDSYMBOL; }));
}

}  // namespace

void WriteChordsDragDemo(const std::string& outDir) {
    const char* label = "chords-drag";
    std::printf("\nchord drags: a lead sheet made with the mouse\n");
    procChordSurfix.DeleteAllSurfixes();
    AddSuffixes(procChordSurfix, kCatalogue);
    auto doc = NewTwoStaffScore(kMeasures, label, kMeasures, 1);
    if (!doc) return;
    IndentFirstLines(*doc);
    doc->m_CtrlTool.m_lSetting3 = static_cast<LONG>(RGB(0, 0, 0));  // new symbols: black
    doc->m_CtrlTool.m_lfFont2.lfHeight = 13;                         // chord names, points
    if (!doc->GetStaff(0, 0)->SetStaffNameToMsg("Voice", "", "", "", 0, 0))
        std::printf("  a staff name could not be stored\n");
    if (!doc->GetStaff(1, 0)->SetStaffNameToMsg("Bass", "", "", "", 0, 0))
        std::printf("  a staff name could not be stored\n");
    doc->MakeAllPageStaffName();

    // The melody with its lyrics, and a whole note a measure in the bass.
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    const short ls = doc->m_nLineSpace;
    std::vector<CQNMsg*> firstNotes;
    std::vector<std::vector<Sung>> melody(kMeasures);
    CQNMsg* slid = nullptr;
    for (int m = 0; m < kMeasures; ++m) {
        const BYTE lyricLines[] = {static_cast<BYTE>(3 * ls), 0};
        if (score->GetMeas(0, static_cast<short>(m))->SetHead(sizeof lyricLines, lyricLines) == 0)
            std::printf("  a symbol's bytes could not be stored\n");
        const short whole = score->GetMeas(0, static_cast<short>(m))->WholeCount;
        int beat = 0;
        for (const auto& n : kBars[m].notes) {
            if (n.beats == 0) break;
            CQNMsg proto;
            proto.m_byKind = QNMSG_NOTE;
            proto.m_byVoice = 1;
            proto.m_wLengthCode = static_cast<WORD>(n.beats == 4 ? 1 : n.beats == 2 ? 2 : 3);
            proto.m_nX = static_cast<short>(beat * whole / 4 * 256 / whole);
            proto.m_nY = static_cast<short>(-n.step * ls / 2);
            CQNMsg* note = doc->InsertNewNoteMsg(0, m, &proto, 0, 0, 1, 0, nullptr, 0);
            if (note) {
                AddLyric(*doc, *note, n.syllable);
                melody[static_cast<size_t>(m)].push_back(Sung{note, beat});
                if (beat == 0) firstNotes.push_back(note);
                if (m == 1 && beat == 2) slid = note;
            }
            beat += n.beats;
        }
        CQNMsg bass;
        bass.m_byKind = QNMSG_NOTE;
        bass.m_byVoice = 1;
        bass.m_wLengthCode = 1;
        bass.m_nY = static_cast<short>(-(m % 2 == 0 ? 1 : 3) * ls / 2);
        doc->InsertNewNoteMsg(1, m, &bass, 0, 0, 1, 0, nullptr, 0);
    }
    ReportDurationErrors(*doc, label);
    // Once the song is in, the host gives every measure the room its syllables need, the
    // widest gap between them that the line holds, and spaces the notes in it. The last
    // measure also holds its chord name with the Fine sign beside it.
    if (RepaintFirstPage(*doc, label)) {
        CQNBlock& line = *doc->GetPage(0)->GetBlock(0);
        const LONG noteRoom = NoteRoom(line);
        std::vector<LONG> room;
        for (LONG gap = ls; gap > 0; gap -= std::max(ls / 4, 1)) {
            room = LyricRoom(melody, gap);
            room.back() = std::max<LONG>(room.back(), kFineWidth + 3 * ls + gap);
            if (std::accumulate(room.begin(), room.end(), LONG{0}) <= noteRoom) break;
        }
        EvenNoteAreas(line, room);
        if (RepaintFirstPage(*doc, label)) doc->SetNoteSpace(0, 0, kMeasures - 1, 0, 0, 1);
    }
    CQNPage* page = doc->GetPage(0);
    HDC raster = page ? DrawFirstPageRaster(*doc, *page, 100, label) : nullptr;
    if (!raster || firstNotes.size() != kMeasures) {
        if (raster) ::DeleteDC(raster);
        return;
    }
    Host host(*doc, raster);

    // 1. A chord symbol with its fret board on the first note of every measure: the
    //    host fills the chord from its chord dialog, previews it under the mouse and
    //    drops it on the note head.
    int dropped = 0;
    for (int m = 0; m < kMeasures; ++m) {
        CTempChordSymbol chord;
        ParseChordName(kBars[m].chord, chord);
        chord.m_FretBoard.m_FretInfo.LineStringToFretInfo(kBars[m].frets);
        chord.m_bShowFret = 1;
        const CQNMsg* note = firstNotes[static_cast<size_t>(m)];
        const POINT head = host.At(0, m, note->m_nX, note->m_nY);
        const POINT onHead{head.x + 4, head.y};
        chord.OnMouseMove(onHead, &host.dc_, doc.get(), 100);
        dropped += chord.EndDrag(onHead) == 1;
    }
    std::printf("  %d chord symbols dropped on the melody's first notes\n", dropped);
    RepaintFirstPage(*doc, label);

    // 2. Each fret board is grabbed and dragged up above its chord name.
    int lifted = 0;
    for (int m = 0; m < kMeasures; ++m) {
        CChordSymbol* chord = ChordOf(firstNotes[static_cast<size_t>(m)]);
        if (!chord) continue;
        CTempChordSymbol mover;
        mover.CChordSymbol::operator=(*chord);
        const POINT grab{chord->m_nAcciGap + chord->m_nX + 10, chord->m_nStemDraw + chord->m_nY + 10};
        if (Play(mover, *doc, &host.dc_, {grab, {grab.x, grab.y - 3 * ls}, {grab.x, grab.y - 7 * ls}}, chord, 1) == 1)
            ++lifted;
    }
    std::printf("  %d fret boards dragged up above their names\n", lifted);

    // 3. The syllable "glow" slides a little to the right under its note, clear of the
    //    "eve-ning" before it.
    if (CQNMsg* lyric = slid ? FindMsg(slid, [](CQNMsg* p) { return p->m_byKind == QNMSG_LYRIC; }) : nullptr) {
        CTempLyricMsg mover;
        mover.CQNMsg::operator=(*lyric);
        const short before = lyric->m_nX;
        Play(mover, *doc, &host.dc_, {{200, 200}, {205, 203}, {209, 201}}, lyric, 0);
        std::printf("  lyric \"glow\" moved from x %d to x %d\n", before, lyric->m_nX);
    }

    // 4. With Alt held the host grabs the staff name "Bass" and drags it a little left,
    //    away from the brace side; the drag's travel moves the name's point on the first
    //    line.
    {
        RepaintFirstPage(*doc, label);
        short index = -1;
        CQNBlock* line = nullptr;
        POINT namePt{0, 0};
        for (short i = 0; i < host.line_.GetStaffNum(); ++i) {
            const CQNCtrlPoint* pCtrl = host.line_.m_arrStaffNameCtrl.GetAt(i);
            if (i != 1 || !pCtrl) continue;
            namePt = POINT{(pCtrl->m_rect.left + pCtrl->m_rect.right) / 2, (pCtrl->m_rect.top + pCtrl->m_rect.bottom) / 2};
        }
        platform::DefaultHost().keyStates[VK_MENU] = static_cast<SHORT>(0x8000);
        line = doc->GetCtrlStaffName(namePt, &index);
        platform::DefaultHost().keyStates.erase(VK_MENU);
        if (line && index >= 0 && line->m_arrStaffNamePt.GetAt(index)) {
            CTempStaffNameMsg mover;
            const CString name = doc->GetStaffName(index, 0);
            const auto* pName = reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(name));
            if (mover.SetHead(static_cast<short>(name.GetLength()), pName) == 0)
                std::printf("  a symbol's bytes could not be stored\n");
            mover.m_nX = static_cast<short>(namePt.x);
            mover.m_nY = static_cast<short>(namePt.y);
            Play(mover, *doc, &host.dc_, {namePt, {namePt.x - 4, namePt.y - 3}, {namePt.x - 12, namePt.y}},
                 nullptr, 0, true);
            POINT* pt = line->m_arrStaffNamePt.GetAt(index);
            pt->x += mover.m_nCx;
            pt->y += mover.m_nCy;
            std::printf("  staff name \"%s\" dragged by (%d, %d)\n", static_cast<LPCSTR>(name), mover.m_nCx, mover.m_nCy);
        } else {
            std::printf("  no staff name under (%ld, %ld)\n", static_cast<long>(namePt.x), static_cast<long>(namePt.y));
        }
    }

    // 5. A "Fine" sign placed above the end of the line: previewed under the mouse,
    //    placed with the size the host's symbol editor gave it.
    {
        const std::vector<BYTE> sign = FineSign();
        CTempCustomSymbolMsg fine;
        if (fine.SetHead(static_cast<short>(sign.size()), sign.data()) == 0)
            std::printf("  a symbol's bytes could not be stored\n");
        const POINT at = host.At(0, kMeasures - 1, 256, static_cast<short>(-8 * ls));
        const POINT spot{at.x - kFineWidth - 1, at.y};
        fine.OnMouseMove(spot, &host.dc_, doc.get(), 100);
        fine.AddCustomSymbolMsg(spot, CRect(0, 0, kFineWidth, kFineHeight));
        std::printf("  custom sign placed: %d page-level symbol(s) on the page\n", host.page_.GetMsgNum());
    }

    const std::string path = outDir + "/chords-drag.png";
    if (WriteFirstPagePicture(*doc, path, kZoomPercent, label))
        Wrote(path, "a lead sheet made with the mouse: chord symbols dropped on notes with their fret boards dragged "
                    "above them, a lyric and a staff name moved, a custom Fine sign placed");
    ::DeleteDC(raster);
    procChordSurfix.DeleteAllSurfixes();
}
