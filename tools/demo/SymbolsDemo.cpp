// The symbols picture: page-level symbols of a real document drawn by the view's own
// symbol routines, row by row, each row over a staff, with a label under each group.
#include "SymbolsDemo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Afxgdi.h"
#include "Font.h"
#include "Gdi.h"
#include "Written.h"
#include "model/ByteOrder.h"
#include "model/CtrlTool.h"
#include "model/QNDoc.h"
#include "model/QNMsg.h"
#include "model/QNSystem.h"
#include "render/GlyphTables.h"
#include "render/ScoreView.h"

namespace {

constexpr int kStaffMm = 12;
// A row's caption stands under its staff with room above the next row's highest signs.
constexpr int kWidth = 1200, kRowGap = 210, kRows = 7, kTop = 110;
constexpr int kHeight = kTop + kRows * kRowGap;
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kLabel = RGB(90, 90, 90);
constexpr short kTrillMark = 25;  // the mark table's "tr"

class SymbolsPicture {
public:
    SymbolsPicture(CQNDoc& doc, CDC& dc) : doc_(doc), dc_(dc), view_(doc.m_View), s_(doc.m_nLineSpace) {}

    void Draw() {
        Row(0);
        // Below the staff, opening two line spacings, as dynamics stand.
        Hairpin(40, 3 * s_, 2 * s_, 120, false);
        Hairpin(190, 3 * s_, 2 * s_, 120, true);
        Label(160, "hairpins");
        Line(360, -s_, 120, -3 * s_, 0);
        Line(360, 2 * s_, 120, 0, 1);
        Line(360, 4 * s_, 120, -2 * s_, 4);
        Label(420, "lines: dashed, thin, thick");
        // Elbow and bracket lines stand above the staff with hooks of one space, as a
        // bracket over a passage does; the bracket's peak is in its middle.
        Elbow(560, -6 * s_, 120, s_, 1);
        Elbow(720, -6 * s_, 120, s_, 0);
        Label(700, "elbow lines");
        NLine(880, -5 * s_, 100, -s_);
        MLine(1020, -5 * s_, 70, 140);
        Label(1010, "bracket lines");

        Row(1);
        Shape(QNMSG_ELLIPSE, 40, -6 * s_, 160, 5 * s_, 1);
        Shape(QNMSG_RECTANGLE, 260, -6 * s_, 160, 5 * s_, 2);
        Shape(QNMSG_ROUNDRECT, 480, -6 * s_, 160, 5 * s_, 1);
        Shape(QNMSG_ELLIPSE, 700, -6 * s_, 160, 5 * s_, 0);
        Label(450, "ellipse, rectangle, rounded rectangle, dotted ellipse");

        Row(2);
        Pedal(QNMSG_OCTAVE, 40, -6 * s_, 1, 260, 2 * s_);
        Pedal(QNMSG_PEDAL, 400, 3 * s_, 3, 260, -2 * s_);
        Label(340, "octave line, pedal line");
        Trill(690, -6 * s_, 0, 150);
        Trill(940, -6 * s_, 1, 160);
        Label(915, "trills");

        Row(3);
        // Arpeggios beside a chord's height on the staff; the horizontal forms (a run to
        // the right and one to the left) stand above it, clear of the lines.
        Arpeggio(60, -5 * s_, 1, 5 * s_, 0);
        Arpeggio(140, -5 * s_, 1, 5 * s_, 1);
        Arpeggio(240, -5 * s_, 3 * s_, 5 * s_, 0);
        Arpeggio(420, -5 * s_, -3 * s_, 5 * s_, 0);
        Label(240, "arpeggios: vertical, heavy, slanted both ways");
        Arpeggio(600, -6 * s_, 200, 0, 0);
        Arpeggio(1100, -6 * s_, -200, 0, 0);
        Label(850, "horizontal arpeggios: to the right, to the left");

        Row(4);
        // The fourteen dynamics, ppp to rfz (the table's last entry is no dynamic).
        for (WORD i = 1; i < 15; ++i) Single(QNMSG_DYNAMIC, 40 + 74 * (i - 1), 3 * s_, i);
        Label(600, "dynamics");

        Row(5);
        // The measure repeat stands on the second line, where the document puts a new
        // one: its sign reaches up to the fourth.
        const BYTE kinds[] = {47, 48, 52, 53, 55, 56, 57, 58, 60, 61, 62};
        int x = 60;
        for (BYTE k : kinds) {
            Single(k, x, k == 47 ? -5 * s_ : -s_, 0);
            x += 80;
        }
        Label(460, "breath, flower, caesura, measure repeat, slides (1 to 4 strokes through a stem), circles");

        Row(6);
        for (WORD i = 2; i < 5; ++i) Coda(60 + 70 * (i - 2), -5 * s_, i, 2, nullptr);
        // "To Coda" leads to the coda sign.
        Coda(280, -5 * s_, 3, 3, "To Coda");
        Label(200, "codas and segno, with text");
        Midi(560, 4 * s_);
        Label(560, "MIDI event");
        Metronome(760, -6 * s_, 0, nullptr);
        Metronome(940, -6 * s_, 1, "Allegro");
        Label(920, "metronome marks, both layouts");
    }

private:
    // A staff across the picture; the origin goes on its bottom line.
    void Row(int i) {
        bottom_ = kTop + i * kRowGap;
        view_.QNSetOrgXY(0, bottom_);
        view_.Draw5Line(20, kWidth - 20, 0, kInk, 1, 0, 100, 5);
    }
    CQNMsg& Symbol(BYTE kind, int x, int y) {
        auto msg = std::make_unique<CQNMsg>();
        msg->m_byKind = kind;
        msg->m_nX = static_cast<short>(x);
        msg->m_nY = static_cast<short>(y);
        msg->m_byVoice = 1;
        msg->m_dwColor = kInk;
        msg->m_pSystem = doc_.m_arrSystem.GetAt(0);
        symbols_.push_back(std::move(msg));
        return *symbols_.back();
    }
    void Hairpin(int x, int y, int open, int length, bool bDecrescendo) {
        CQNMsg& m = Symbol(QNMSG_HAIRPIN, bDecrescendo ? x + length : x, y);
        m.m_nValue = static_cast<short>(bDecrescendo ? -length : length);
        m.m_lValue = -open / 2;
        m.m_nCy = static_cast<short>(open / 2);
        view_.DrawCDCrescendo(m);
    }
    void Line(int x, int y, int cx, int cy, LONG points) {
        CQNMsg& m = Symbol(QNMSG_LINE, x, y);
        m.m_nCx = static_cast<short>(cx);
        m.m_nCy = static_cast<short>(cy);
        m.m_lNoteHeight = points;
        view_.DrawMsgLine(m);
    }
    void Elbow(int x, int y, int cx, int cy, LONG points) {
        CQNMsg& m = Symbol(QNMSG_BENTLINE, x, y);
        m.m_nCx = static_cast<short>(cx);
        m.m_nCy = static_cast<short>(cy);
        m.m_lNoteHeight = points;
        view_.DrawCurvedLine(m);
    }
    void NLine(int x, int y, int cx, int cy) {
        CQNMsg& m = Symbol(QNMSG_NLINE, x, y);
        m.m_nCx = static_cast<short>(cx);
        m.m_nCy = static_cast<short>(cy);
        view_.DrawN(m);
    }
    void MLine(int x, int y, int peak, int length) {
        CQNMsg& m = Symbol(QNMSG_MLINE, x, y);
        m.m_nCx = static_cast<short>(peak);
        m.m_nCy = static_cast<short>(length);
        view_.DrawInversM(m);
    }
    void Shape(BYTE kind, int x, int y, int cx, int cy, LONG points) {
        CQNMsg& m = Symbol(kind, x, y);
        m.m_nCx = static_cast<short>(cx);
        m.m_nCy = static_cast<short>(cy);
        m.m_lNoteHeight = points;
        if (kind == QNMSG_ELLIPSE) view_.DrawEllipse(m);
        if (kind == QNMSG_RECTANGLE) view_.DrawRectangle(m);
        if (kind == QNMSG_ROUNDRECT) view_.DrawRoundRectangle(m);
    }
    void Pedal(BYTE kind, int x, int y, WORD sign, int length, int hook) {
        CQNMsg& m = Symbol(kind, x, y);
        m.m_wLengthCode = sign;
        m.m_nCx = static_cast<short>(length);
        m.m_nCy = static_cast<short>(hook);
        view_.DrawVabPedal(m);
    }
    // A trill line is its wave only; the "tr" that opens it is a free mark before it.
    void Trill(int x, int y, LONG variant, int length) {
        CQNMsg& tr = Symbol(QNMSG_MARK, x, y);
        tr.m_nHeadType = kTrillMark;
        view_.QNDrawMsg(tr, 0);
        // The wave starts right after the "tr", a little up, level with its letters.
        x += view_.GetTextExtent(static_cast<char>(MarkTB[kTrillMark].byCode)).cx + s_ / 4;
        CQNMsg& m = Symbol(QNMSG_TRILL, x, y - s_ / 4);
        m.m_lValue = variant;
        m.m_nCx = static_cast<short>(length);
        view_.DrawTrills(m);
    }
    void Arpeggio(int x, int y, int cx, int cy, WORD heavy) {
        CQNMsg& m = Symbol(QNMSG_ARPEGGIO, x, y);
        m.m_nCx = static_cast<short>(cx);
        m.m_nCy = static_cast<short>(cy);
        m.m_wLengthCode = heavy;
        view_.DrawRolled_chord(m);
    }
    void Single(BYTE kind, int x, int y, WORD code) { view_.QNDrawMsg(SymbolWithCode(kind, x, y, code), 0); }
    CQNMsg& SymbolWithCode(BYTE kind, int x, int y, WORD code) {
        CQNMsg& m = Symbol(kind, x, y);
        m.m_wLengthCode = code;
        return m;
    }
    void Coda(int x, int y, WORD glyph, short parts, const char* text) {
        CQNMsg& m = SymbolWithCode(QNMSG_CODA, x, y, glyph);
        m.m_nValue = parts;
        if (text && m.SetHead(static_cast<short>(std::strlen(text) + 1), reinterpret_cast<const BYTE*>(text)) == 0)
            std::printf("  a symbol's bytes could not be stored\n");
        view_.DrawCoda(m);
    }
    void Midi(int x, int y) {
        CQNMsg& m = SymbolWithCode(QNMSG_MIDIEVENT, x, y, 1);
        m.m_lValue = 0xC0 | (40 << 8);  // program change to 41
        view_.DrawMidiShortMsg(m);
    }
    void Metronome(int x, int y, WORD version, const char* text) {
        CQNMsg& m = SymbolWithCode(QNMSG_METRONOME, x, y, 0xFFFF);
        m.m_nHeadType = 3;
        m.m_lValue = 120;
        if (version == 1) {
            std::vector<BYTE> head(10, 0);
            const short font = doc_.m_FontDatas.GetFontNumber("DejaVu Serif");
            PutLE16(head.data(), static_cast<WORD>(font));
            PutLE16(head.data() + 2, 14);
            PutLE16(head.data() + 5, static_cast<WORD>(font));
            PutLE16(head.data() + 7, 14);
            head[9] = 0x01;  // bold text
            head.insert(head.end(), text, text + std::strlen(text));
            // The newer layout as the tempo command fills it; the text follows.
            doc_.SetTempoSign(&m, 2, 120, 120, head.data(), static_cast<int>(head.size()), 2 | 8);
            m.m_dwColor = kInk;
        }
        m.MakeMsgCtrlPoint();
        view_.DrawMetronome(m);
    }
    void Label(int x, const char* text) {
        LOGFONTA lf{};
        lf.lfHeight = -13;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc_.SelectObject(&font);
        const COLORREF oldColour = dc_.SetTextColor(kLabel);
        const UINT oldAlign = dc_.SetTextAlign(TA_CENTER | TA_TOP);
        dc_.TextOut(x, bottom_ + 7 * s_, text, static_cast<int>(std::strlen(text)));
        dc_.SetTextAlign(oldAlign);
        dc_.SetTextColor(oldColour);
        dc_.SelectObject(old);
        font.DeleteObject();
    }

    CQNDoc& doc_;
    CDC& dc_;
    CScoreView& view_;
    int s_;
    int bottom_ = 0;
    std::vector<std::unique_ptr<CQNMsg>> symbols_;
};

}  // namespace

void WriteSymbolsPicture(const std::string& outDir) {
    const std::string path = outDir + "/symbols.png";
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(kStaffMm);
    if (!doc->CreateDocument(1, 1, 1, 4, 4)) {
        std::printf("symbols:           %s (FAILED: no document)\n", path.c_str());
        return;
    }
    HDC hdc = platform::CreateRasterDC(kWidth, kHeight, 96);
    CDC dc;
    dc.Attach(hdc);
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
    const LONG visible = CQNCtrlTool::m_fControlVisible;
    const LONG midi = CQNCtrlTool::m_bShowMidiEvent;
    CQNCtrlTool::m_fControlVisible = 0;
    CQNCtrlTool::m_bShowMidiEvent = 1;
    CScoreView& view = doc->m_View;
    if (view.QNOpen(&dc, doc.get(), 0) == 1) {
        SymbolsPicture(*doc, dc).Draw();
        view.QNClose();
    }
    CQNCtrlTool::m_fControlVisible = visible;
    CQNCtrlTool::m_bShowMidiEvent = midi;
    const bool written = platform::WritePng(hdc, path);
    dc.Detach();
    DeleteDC(hdc);
    if (written)
        Wrote(path, "hairpins, lines of every style, shapes, bracket lines, octave and pedal lines, trills, "
                    "arpeggios, every dynamic, codas and segno, glyph marks, a MIDI marker and both metronome "
                    "layouts, drawn by the view's symbol routines");
    else
        std::printf("symbols: %s could not be written\n", path.c_str());
}
