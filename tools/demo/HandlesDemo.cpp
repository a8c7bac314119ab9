// The selection-handles picture: a few symbols of a real document, laid out by hand (the
// engine does not draw notes yet), with the handles the view draws for them.
#include "HandlesDemo.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Afxgdi.h"
#include "Font.h"
#include "Gdi.h"
#include "Host.h"
#include "model/CtrlTool.h"
#include "model/QNCtrlPoint.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

namespace {

constexpr int kStaffMm = 16;                  // 45 pt: a staff 64 px high at 96 dpi
constexpr int kLs = 16;                       // its line spacing
constexpr int kWidth = 46 * kLs, kHeight = 18 * kLs;
constexpr int kBottom = 12 * kLs;             // the staff's bottom line
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kLabel = RGB(90, 90, 90);

class HandlesPicture {
public:
    HandlesPicture(CQNDoc& doc, CDC& dc) : dc_(dc), view_(doc.m_View), ls_(doc.m_nLineSpace) {
        meas_ = doc.m_arrSystem.GetAt(0)->GetMeas(0, 0);
        // One measure over the whole picture: a symbol's x in 1/256 of 1024 px is x / 4.
        meas_->m_nContentX = 0;
        meas_->m_nWidth = 1024;
    }

    void Draw() {
        Staff(kLs, kWidth - kLs);
        NoteWithMarks(9 * kLs);
        BeamedGroup(20 * kLs);
        Tie(35 * kLs);
        Label(9 * kLs, "note with marks");
        Label(24 * kLs, "beam");
        Label(38 * kLs, "tie");
    }

private:
    // A note of the measure at pixel x (a multiple of 4) and staff-relative y.
    CQNMsg* Note(int x, int y, WORD lengthCode) {
        auto* note = new CQNMsg(meas_, POINT{x / 4, y}, QNMSG_NOTE, 0, lengthCode, 1, 0, 0, 0, 0);
        meas_->AddMsg(note, 1);
        return note;
    }
    int Advance(BYTE code) const { return dc_.GetTextExtent(reinterpret_cast<const char*>(&code), 1).cx; }
    void Glyph(int x, int y, BYTE code, UINT align = TA_LEFT | TA_BASELINE) {
        dc_.SetTextAlign(align);
        dc_.TextOut(x, y, reinterpret_cast<const char*>(&code), 1);
    }
    void Bar(int x0, int y0, int x1, int y1) { dc_.FillSolidRect(x0, y0, x1 - x0, y1 - y0, kInk); }

    void Staff(int x0, int x1) {
        const int step = Advance(code5Line) - 1;
        for (int x = x0; x + step < x1; x += step) Glyph(x, kBottom, code5Line);
        Glyph(x1, kBottom, code5Line, TA_RIGHT | TA_BASELINE);
        Glyph(x0 + ls_ / 2, kBottom, ClefTB[1].byCode);
    }

    // A dotted quarter on the middle line, stem down, a sharp, an accent above and a
    // tenuto below: the head's handle and, since the note has marks, the handles of its
    // accidental and dot.
    void NoteWithMarks(int x) {
        CQNMsg* note = Note(x, -2 * ls_, 3);
        note->m_byDots = 1;
        note->m_byAccidental = 1;
        note->m_byMark1 = 17;  // accent
        note->m_byMark2 = 16;  // tenuto
        // Room for the accidental left of the head and the dot right of it, as the
        // spacing of a chord would leave.
        note->m_nDotGap = static_cast<short>(ls_);
        note->SetTemporarySymbolGap(2);  // half a line spacing
        note->MakeMsgCtrlPoint();
        const int y = kBottom + note->m_nY;
        const int w = Advance(codeStdHead[3]);
        Glyph(x, y, codeStdHead[3]);
        Glyph(x, y, codeDownBar);
        Glyph(x + w / 2, kBottom - 4 * ls_ - ls_ / 2, MarkTB[note->m_byMark1].byCode, TA_CENTER | TA_BASELINE);
        Glyph(x + w / 2, y + 4 * ls_ + ls_ / 2, MarkTB[note->m_byMark2].byCode, TA_CENTER | TA_BASELINE);
        // The accidental and the dot sit in the boxes the model keeps for them.
        const RECT& acci = note->m_arrCtrlPoint[1]->m_rect;
        const RECT& dot = note->m_arrCtrlPoint[2]->m_rect;
        Glyph(x + (acci.left + acci.right) / 2, y, codeAcci[1], TA_CENTER | TA_BASELINE);
        Glyph(x + (dot.left + dot.right) / 2, y + (dot.top + dot.bottom) / 2 + ls_ / 4, codeDot,
              TA_CENTER | TA_BASELINE);
        view_.DrawCtrlRectOfMsg(note, x, y);
    }

    // Three eighths rising under one beam; the beam's three handles sit on its start,
    // middle and end.
    void BeamedGroup(int x) {
        auto* beam = new CQNMsg(meas_, POINT{x / 4, 0}, QNMSG_BEAM, 0, 4, 1, 0, 0, 0, 0);
        beam->m_nY = static_cast<short>(-5 * ls_);
        beam->m_nCy = static_cast<short>(-6 * ls_);
        meas_->AddMsg(beam, 1);
        const int w = Advance(codeStdHead[4]);
        const int steps[] = {-ls_, -2 * ls_, -3 * ls_};
        for (int i = 0; i < 3; ++i) {
            auto* note = new CQNMsg(meas_, POINT{(x + 4 * ls_ * i) / 4, steps[i]}, QNMSG_NOTE, 0, 4, 1, 0, 0, 0, 0);
            beam->AddMsg(note, 1, 0);
        }
        const int startX = x + w, endX = x + 8 * ls_ + w;
        int x0 = 0, y0 = 0;
        view_.MakeControlPointOfBeam(beam, &x0, &y0, startX, endX);
        const int yStart = kBottom + beam->m_nY, yEnd = kBottom + beam->m_nCy;
        for (int i = 0; i < 3; ++i) {
            const int hx = x + 4 * ls_ * i, hy = kBottom + steps[i];
            Glyph(hx, hy, codeStdHead[4]);
            const int top = yStart + (yEnd - yStart) * (hx + w - startX) / (endX - startX);
            Bar(hx + w - 2, top, hx + w, hy);
        }
        const POINT band[] = {{startX - 2, yStart}, {endX, yEnd}, {endX, yEnd + ls_ / 2}, {startX - 2, yStart + ls_ / 2}};
        CBrush ink;
        ink.CreateSolidBrush(kInk);
        CBrush* oldBrush = dc_.SelectObject(&ink);
        dc_.Polygon(band, 4);
        dc_.SelectObject(oldBrush);
        ink.DeleteObject();
        view_.DrawCtrlRectOfMsg(beam, x0 + static_cast<int>(view_.m_lOrgX), kBottom + y0);
    }

    // Two half notes tied below their heads. The tie's handles (start, apex, end) are
    // placed as the tie drawing places them for a curve within one line.
    void Tie(int x) {
        const int y = kBottom - ls_ - ls_ / 2;
        const int w = Advance(codeStdHead[2]);
        const int x2 = x + 6 * ls_;
        for (int hx : {x, x2}) {
            Glyph(hx, y, codeStdHead[2]);
            Glyph(hx, y, codeUpBar);
        }
        const int x1 = x + w / 2, xe = x2 + w / 2, y1 = y + ls_ * 3 / 4, apex = y1 + ls_;
        CPen pen;
        pen.CreatePen(PS_SOLID, 2, kInk);
        CPen* oldPen = dc_.SelectObject(&pen);
        const POINT curve[] = {{x1, y1}, {x1 + ls_, apex + ls_ / 3}, {xe - ls_, apex + ls_ / 3}, {xe, y1}};
        dc_.PolyBezier(curve, 4);
        dc_.SelectObject(oldPen);
        pen.DeleteObject();

        CQNMsg tie;
        tie.m_byKind = QNMSG_TIE;
        tie.m_byVoice = 1;
        tie.m_nHeadType = 1;  // the whole curve lies in this line
        const struct {
            int x, y;
            short kind;
        } points[] = {{x1, y1, 6}, {(x1 + xe) >> 1, apex, 11}, {xe, y1, 10}};
        for (const auto& p : points) {
            auto* handle = new CQNCtrlPoint(RECT{p.x - 3, p.y - 3, p.x + 3, p.y + 3});
            handle->m_nKind = p.kind;
            tie.m_arrCtrlPoint.Add(handle);
        }
        tie.m_byCtrlPointNum = 3;
        view_.DrawCtrlRectOfMsg(&tie, 0, 0);
    }

    void Label(int x, const char* text) {
        LOGFONTA lf{};
        lf.lfHeight = -13;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc_.SelectObject(&font);
        const COLORREF oldColour = dc_.SetTextColor(kLabel);
        dc_.SetTextAlign(TA_CENTER | TA_TOP);
        dc_.TextOut(x, kHeight - 30, text, static_cast<int>(std::strlen(text)));
        dc_.SetTextColor(oldColour);
        dc_.SelectObject(old);
        font.DeleteObject();
    }

    CDC& dc_;
    CScoreView& view_;
    int ls_;
    CQNMeas* meas_ = nullptr;
};

}  // namespace

void WriteHandlesPicture(const std::string& outDir) {
    const std::string path = outDir + "/handles.png";
#ifdef KESTRUNE_MUSIC_FONT_PATH
    const std::string built = KESTRUNE_MUSIC_FONT_PATH;
    platform::Settings().fontFolders.push_back(built.substr(0, built.find_last_of('/')));
#endif
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(kStaffMm);
    if (!doc->CreateDocument(1, 1, 1, 4, 4)) {
        std::printf("handles:           %s (FAILED: no document)\n", path.c_str());
        return;
    }
    HDC hdc = platform::CreateRasterDC(kWidth, kHeight, 96);
    CDC dc;
    dc.Attach(hdc);
    const LONG visible = CQNCtrlTool::m_fControlVisible;
    CQNCtrlTool::m_fControlVisible = 1;  // the host's "show handles" switch

    // A screen pass: the view selects its music font and refills the glyph sizes the
    // handles are built from.
    CScoreView& view = doc->m_View;
    if (view.QNOpen(&dc, doc.get(), 0) == 1) {
        HandlesPicture(*doc, dc).Draw();
        view.QNClose();
    }
    CQNCtrlTool::m_fControlVisible = visible;
    const bool written = platform::WritePng(hdc, path);
    dc.Detach();
    DeleteDC(hdc);
    std::printf("handles:           %s%s\n", path.c_str(), written ? "" : " (FAILED)");
}
