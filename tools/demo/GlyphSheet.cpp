// The music-font pictures of the demo host: a sheet of every glyph and a short score,
// drawn only with the platform layer's text calls, as the renderer will draw them.
#include "GlyphSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Font.h"
#include "Gdi.h"
#include "Written.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kStaffGrey = RGB(190, 190, 190);
constexpr COLORREF kLabel = RGB(40, 60, 160);

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// One music-font code at (x, y) with the given alignment.
void Glyph(HDC dc, int x, int y, BYTE code, UINT align = TA_LEFT | TA_BASELINE) {
    SetTextAlign(dc, align);
    const char c = static_cast<char>(code);
    TextOutA(dc, x, y, &c, 1);
}

int Advance(HDC dc, BYTE code) {
    const char c = static_cast<char>(code);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, &c, 1, &size);
    return size.cx;
}

void Text(HDC dc, int x, int y, const std::string& s, UINT align) {
    SetTextAlign(dc, align);
    TextOutA(dc, x, y, s.data(), static_cast<int>(s.size()));
}

// Five staff lines from x0 to x1 with the bottom line at y: the five-line glyph tiled
// at its advance less one pixel, the last piece right-aligned at x1.
void Staff(HDC dc, int x0, int x1, int y) {
    const int step = Advance(dc, 0x3D) - 1;
    if (step <= 0) return;
    for (int x = x0; x + step < x1; x += step) Glyph(dc, x, y, 0x3D);
    Glyph(dc, x1, y, 0x3D, TA_RIGHT | TA_BASELINE);
}

// The library finds its own music font, built or installed.
bool RegisterMusicFont() { return AddFontResourceA("ZelkovaA.ttf") > 0; }

bool IsMusicFont(HDC dc) {
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, LF_FACESIZE, face);
    return std::strcmp(face, "ZelkovaA") == 0;
}

// ---- the glyph sheet ----------------------------------------------------------------------

bool DrawGlyphSheet(const std::string& path) {
    constexpr int kStaffHeight = 48;
    constexpr int kColumns = 16, kCellW = 118, kCellH = 150, kMargin = 30;
    HFONT music = MakeFont("ZelkovaA", -kStaffHeight);
    HFONT label = MakeFont("DejaVu Sans Mono", -12);
    HFONT title = MakeFont("DejaVu Sans", -20, FW_BOLD);

    int codes[256];
    int count = 0;
    for (int code = 0x20; code <= 0xFF; ++code)
        if (platform::GlyphIndex(music, static_cast<BYTE>(code)) != 0) codes[count++] = code;
    const int rows = (count + kColumns - 1) / kColumns;
    const int width = 2 * kMargin + kColumns * kCellW;
    const int height = 2 * kMargin + 40 + rows * kCellH;
    HDC dc = platform::CreateRasterDC(width, height, 96);
    if (!dc) return false;
    SetBkMode(dc, TRANSPARENT);

    SelectObject(dc, title);
    SetTextColor(dc, kBlack);
    Text(dc, kMargin, kMargin, "ZelkovaA: every mapped code, staff height 48 px, baseline on the bottom line",
         TA_LEFT | TA_TOP);

    SelectObject(dc, music);
    const bool ok = IsMusicFont(dc);
    for (int i = 0; i < count; ++i) {
        const int cx = kMargin + (i % kColumns) * kCellW;
        const int cy = kMargin + 40 + (i / kColumns) * kCellH;
        const int baseline = cy + 85;
        // A faint staff shows where each glyph sits against the lines.
        SelectObject(dc, music);
        SetTextColor(dc, kStaffGrey);
        Staff(dc, cx + 8, cx + kCellW - 8, baseline);
        SetTextColor(dc, kBlack);
        Glyph(dc, cx + 30, baseline, static_cast<BYTE>(codes[i]));
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", codes[i]);
        SelectObject(dc, label);
        SetTextColor(dc, kLabel);
        Text(dc, cx + kCellW / 2, cy + kCellH - 10, hex, TA_CENTER | TA_BASELINE);
    }
    const bool written = platform::WritePng(dc, path);
    DeleteDC(dc);
    DeleteObject(music);
    DeleteObject(label);
    DeleteObject(title);
    return ok && written;
}

// ---- the short score --------------------------------------------------------------------------

// A staff of one size with the drawing helpers the score needs. Positions are in half
// staff spaces above the bottom line (0 = bottom line, 8 = top line).
class ScoreStaff {
public:
    ScoreStaff(HDC dc, int staffHeight, int bottom) : dc_(dc), h_(staffHeight), bottom_(bottom) {}

    int Y(int step) const { return bottom_ - step * h_ / 8; }
    int Space() const { return h_ / 4; }

    void Clef(int& x, BYTE code) {
        Glyph(dc_, x, bottom_, code);
        x += Advance(dc_, code) + Space();
    }

    void Key(int& x, BYTE accidental, const int* steps, int n) {
        for (int i = 0; i < n; ++i) {
            Glyph(dc_, x, Y(steps[i]), accidental);
            x += Advance(dc_, 0xA9);
        }
        x += Space();
    }

    // Digits two spaces tall: the denominator on the bottom line, the numerator above.
    void Time(int& x, char numerator, char denominator) {
        const int w = std::max(Advance(dc_, static_cast<BYTE>(numerator)), Advance(dc_, static_cast<BYTE>(denominator)));
        Glyph(dc_, x + w / 2, Y(4), static_cast<BYTE>(numerator), TA_CENTER | TA_BASELINE);
        Glyph(dc_, x + w / 2, bottom_, static_cast<BYTE>(denominator), TA_CENTER | TA_BASELINE);
        x += w + Space();
    }

    void Symbol(int& x, int step, BYTE code) {
        Glyph(dc_, x, Y(step), code);
        x += Advance(dc_, code) + Space();
    }

    // A note: accidental, ledger lines, head, stem and flag. flags: 0 none, 1 eighth ...
    // head: 0xD7 whole, 0xD8 half, 0xD9 black. dots: augmentation dots.
    void Note(int& x, int step, BYTE head, int flags = 0, BYTE accidental = 0, int dots = 0) {
        if (accidental) {
            Glyph(dc_, x, Y(step), accidental);
            x += Advance(dc_, accidental) + Space() / 4;
        }
        const int headW = Advance(dc_, head);
        // Ledger lines: two pieces bridge the head and a third of a space on each side.
        const int ledgerW = Advance(dc_, 0xCA);
        for (int l = 10; l <= step; l += 2) Ledger(x, headW, ledgerW, l);
        for (int l = -2; l >= step; l -= 2) Ledger(x, headW, ledgerW, l);
        Glyph(dc_, x, Y(step), head);
        if (head != 0xD7) {
            if (step < 4) {
                Glyph(dc_, x, Y(step), 0xCC);  // up-stem at the head's right edge
                if (flags) Glyph(dc_, x, Y(step), static_cast<BYTE>(0xBF + flags - 1));
            } else {
                Glyph(dc_, x, Y(step), 0xCE);  // down-stem at the head's left edge
                if (flags) Glyph(dc_, x, Y(step), static_cast<BYTE>(0xC5 + flags - 1));
            }
        }
        int dotX = x + headW + Space() / 3;
        const int dotStep = (step % 2 == 0) ? step + 1 : step;  // dots sit in spaces
        for (int d = 0; d < dots; ++d) {
            Glyph(dc_, dotX, Y(dotStep), 0xA7);
            dotX += 2 * Advance(dc_, 0xA7);
        }
        x = std::max(x + headW, dotX) + Space() + (flags && step < 4 ? Space() / 2 : 0);
    }

    void Bar(int& x, BYTE code = 0x3E) {
        Glyph(dc_, x, bottom_, code);
        x += Advance(dc_, code) + Space();
    }

private:
    void Ledger(int x, int headW, int ledgerW, int step) const {
        Glyph(dc_, x - Space() / 3, Y(step), 0xCA);
        Glyph(dc_, x + headW + Space() / 3 - ledgerW, Y(step), 0xCA);
    }

    HDC dc_;
    int h_;
    int bottom_;
};

// Three staves (treble, bass, alto) at one staff height, starting at `top`; returns the
// y below them.
int DrawSystem(HDC dc, int staffHeight, int top, int left, int right) {
    HFONT music = MakeFont("ZelkovaA", -staffHeight);
    HFONT label = MakeFont("DejaVu Sans", -13);
    const int gap = staffHeight * 3;
    int bottom = top + staffHeight + staffHeight;

    SelectObject(dc, label);
    SetTextColor(dc, kLabel);
    Text(dc, left, top, "staff height " + std::to_string(staffHeight) + " px", TA_LEFT | TA_TOP);
    SetTextColor(dc, kBlack);
    SelectObject(dc, music);

    // Treble: two sharps, 4/4; notes from C4 (ledger) to A5 (ledger), flags both ways.
    {
        ScoreStaff s(dc, staffHeight, bottom);
        Staff(dc, left, right, bottom);
        int x = left + s.Space() / 2;
        s.Clef(x, 0x26);
        const int sharps[] = {8, 5};
        s.Key(x, 0xA9, sharps, 2);
        s.Time(x, '4', '4');
        s.Note(x, -2, 0xD9);                // C4 on a ledger line
        s.Note(x, 0, 0xD9, 1);              // E4 eighth, flag up
        s.Note(x, 2, 0xD9, 2, 0xAB);        // natural G4, sixteenth
        s.Note(x, 4, 0xD8, 0, 0, 1);        // dotted half B4, stem down
        s.Bar(x);
        s.Symbol(x, 4, 0xB6);               // quarter rest on the middle line
        s.Symbol(x, 4, 0xB7);               // eighth rest
        s.Symbol(x, 2, 0xB8);               // sixteenth rest on line 2
        s.Note(x, 7, 0xD9, 1, 0xA9);        // sharp E5 eighth, flag down
        s.Note(x, 10, 0xD9, 3);             // A5 above the staff, 32nd
        s.Bar(x);
        s.Note(x, 3, 0xD7);                 // whole A4
        s.Symbol(x, 5, 0xB4);               // whole rest hangs from line 4
        s.Symbol(x, 4, 0xB4);               // half rest sits on the middle line
        s.Bar(x, 0x45);
    }
    bottom += gap;
    // Bass: three flats, 3/4.
    {
        ScoreStaff s(dc, staffHeight, bottom);
        Staff(dc, left, right, bottom);
        int x = left + s.Space() / 2;
        s.Clef(x, 0x24);
        const int flats[] = {2, 5, 1};
        s.Key(x, 0xAA, flats, 3);
        s.Time(x, '3', '4');
        s.Note(x, 6, 0xD9);                 // F3 on the F line, stem down
        s.Note(x, 1, 0xD9, 1, 0xAA);        // flat A2, eighth up
        s.Note(x, -3, 0xD9, 2);             // below the staff, sixteenth
        s.Note(x, 8, 0xD8);                 // half A3, top line
        s.Bar(x);
        s.Note(x, 4, 0xD8, 0, 0xAB, 1);     // dotted half, natural
        s.Bar(x);
        s.Symbol(x, 4, 0xB6);
        s.Note(x, 5, 0xD9, 1);
        s.Note(x, 3, 0xD9, 1);
        s.Bar(x, 0x45);
    }
    bottom += gap;
    // Alto: C clef on the middle line, common time.
    {
        ScoreStaff s(dc, staffHeight, bottom);
        Staff(dc, left, right, bottom);
        int x = left + s.Space() / 2;
        s.Clef(x, 0x25);
        const int sharps[] = {7};
        s.Key(x, 0xA9, sharps, 1);
        s.Symbol(x, 2, 0x3B);               // common time, drawn one space up
        s.Note(x, 4, 0xD9);                 // middle C on the middle line
        s.Note(x, 5, 0xD9);
        s.Note(x, 6, 0xD9, 0, 0xAA);
        s.Note(x, 7, 0xD9);
        s.Bar(x);
        s.Note(x, 3, 0xD8);
        s.Symbol(x, 4, 0xB6);
        s.Note(x, 2, 0xD9, 1);
        s.Bar(x, 0x45);
    }
    DeleteObject(music);
    DeleteObject(label);
    return bottom + staffHeight * 2;
}

bool DrawShortStaff(const std::string& path) {
    constexpr int kWidth = 1050, kHeight = 990;
    HDC dc = platform::CreateRasterDC(kWidth, kHeight, 96);
    if (!dc) return false;
    SetBkMode(dc, TRANSPARENT);
    int y = 30;
    y = DrawSystem(dc, 40, y, 30, kWidth - 30);
    DrawSystem(dc, 64, y, 30, kWidth - 30);
    // The picture says what it is: glyphs placed by this program, not a rendered document.
    HFONT caption = MakeFont("DejaVu Sans", -13);
    HGDIOBJ oldCaption = SelectObject(dc, caption);
    SetTextColor(dc, kLabel);
    Text(dc, 30, kHeight - 12,
         "glyph-placement check: every glyph placed by hand through the text calls, not drawn from a document",
         TA_LEFT | TA_BASELINE);
    SelectObject(dc, oldCaption);
    DeleteObject(caption);
    HFONT probe = MakeFont("ZelkovaA", -40);
    HGDIOBJ old = SelectObject(dc, probe);
    const bool ok = IsMusicFont(dc);
    SelectObject(dc, old);
    DeleteObject(probe);
    const bool written = platform::WritePng(dc, path);
    DeleteDC(dc);
    return ok && written;
}

}  // namespace

void WriteGlyphSheet(const std::string& outDir) {
    if (!RegisterMusicFont()) {
        std::printf("glyph sheet: the music font ZelkovaA.ttf was not found; nothing drawn\n");
        return;
    }
    const std::string sheet = outDir + "/glyph-sheet.png";
    const std::string staff = outDir + "/short-staff.png";
    if (DrawGlyphSheet(sheet))
        Wrote(sheet, "every glyph of the music font ZelkovaA with its code");
    else
        std::printf("glyph sheet: %s could not be drawn\n", sheet.c_str());
    if (DrawShortStaff(staff))
        Wrote(staff, "a glyph-placement check: staves and notes placed by hand through the text calls, "
                     "not drawn from a document (notes.png shows the engine's own note drawing)");
    else
        std::printf("short staff: %s could not be drawn\n", staff.c_str());
    RemoveFontResourceA("ZelkovaA.ttf");
}
