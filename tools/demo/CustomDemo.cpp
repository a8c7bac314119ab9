// The drawing demo: chord names with tensions and bass notes at three zooms, and a sheet
// of user-drawn symbols stored in a data block, read back and drawn as the view does.
#include "CustomDemo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "Written.h"
#include "chords/ChordSymbol.h"
#include "chords/CustomSymbol.h"
#include "model/QNDoc.h"
#include "model/SharedHelpers.h"

namespace {

constexpr int kDpi = 96;
constexpr int kWidth = 1100;
constexpr int kHeight = 980;

struct ChordSpec {
    short root;
    const char* suffix;  // full name: '~' raises, '_' returns to the base line
    short bass;
};

// Root numbers: 0 C, 5 Eb, 12 Ab, 10 G, 15 Bb, 16 B; a bass number is one more. The
// tension bracket follows the root (and its accidental) straight on when no raised text
// stands between them, so the half-diminished chord has a root without one.
const ChordSpec kChords[] = {
    {0, "7~(b9,#11,13)", 16}, {5, "maj~7~(#11)", 0}, {16, "m7~(b5)", 0}, {12, "~sus4", 6}, {10, "13~(#9)", 17},
};

void Label(CDC& dc, int x, int y, const char* text) {
    LOGFONTA lf{};
    GetDefaultLogFont(lf, 80, "DejaVu Sans", 0, &dc);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = dc.SelectObject(&font);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(RGB(90, 90, 90));
    dc.TextOut(x, y, text, static_cast<int>(std::strlen(text)));
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(pOld);
}

void DrawChords(CDC& dc) {
    Label(dc, 20, 10, "chord symbols at 100 %, 150 % and 200 % (tensions stacked in brackets, slash bass)");
    const short zooms[3] = {100, 150, 200};
    const int baseLines[3] = {80, 170, 290};
    for (int row = 0; row < 3; ++row) {
        int x = 30;
        for (const ChordSpec& spec : kChords) {
            CChordSymbol chord;
            chord.m_nRoot = spec.root;
            chord.m_nBass = spec.bass;
            chord.m_Surfix.SetRealName(spec.suffix);
            chord.m_nX = 0;
            chord.m_nY = 0;
            const CRect r = chord.Draw(&dc, nullptr, zooms[row], static_cast<unsigned long>(x),
                                       static_cast<unsigned long>(baseLines[row]));
            x += r.Width() + 40 * zooms[row] / 100;
        }
    }
}

CCustomSymbolObject* Object(CCustomSymbol& s, int shape, int penIndex, int style, int endShape,
                            std::initializer_list<POINT> pts, int fill = 0, int arrowType = 0, int arrowEnd = 0,
                            int brace = 0, int closed = 0) {
    auto* o = new CCustomSymbolObject(penIndex, RGB(0, 0, 0), shape, fill, closed, style, endShape, brace, arrowType,
                                      arrowEnd);
    for (POINT p : pts) o->m_arrPoint.Add(p);
    o->FinishStroke();
    s.m_listObject.AddTail(o);
    return o;
}

// The sheet, in cells of 150 x 130 below the chords.
void BuildSheet(CCustomSymbol& s, std::vector<std::pair<POINT, const char*>>& labels) {
    const int top = 350, cw = 150, ch = 150;
    auto cell = [&](int col, int row, const char* label) {
        const POINT o{20 + col * cw, top + row * ch};
        labels.emplace_back(POINT{o.x, o.y + 112}, label);
        return o;
    };
    // Row 0: the seven line styles with round ends, then style 3 with square ends.
    const char* styles[7] = {"style 1 solid", "style 2 dots", "style 3 dashes", "style 4 dashes",
                             "style 5 dash-dot", "style 6 dash-dot-dot", "style 7 wave"};
    for (int i = 0; i < 7; ++i) {
        const POINT o = cell(i, 0, styles[i]);
        Object(s, CUSTOM_LINE, 3, i + 1, 1, {{o.x + 5, o.y + 20}, {o.x + 125, o.y + 90}});
    }
    // Row 1: arrows, band, square ends.
    POINT o = cell(0, 1, "open head at end");
    Object(s, CUSTOM_LINE, 2, 1, 1, {{o.x + 10, o.y + 90}, {o.x + 110, o.y + 20}}, 0, 1, 1);
    o = cell(1, 1, "open head at start");
    Object(s, CUSTOM_LINE, 2, 1, 1, {{o.x + 20, o.y + 55}, {o.x + 125, o.y + 55}}, 0, 1, 0);
    o = cell(2, 1, "filled head at end");
    Object(s, CUSTOM_LINE, 2, 1, 1, {{o.x + 10, o.y + 20}, {o.x + 105, o.y + 90}}, 0, 2, 1);
    o = cell(3, 1, "filled head at start");
    Object(s, CUSTOM_LINE, 2, 3, 1, {{o.x + 25, o.y + 55}, {o.x + 125, o.y + 55}}, 0, 2, 0);
    o = cell(4, 1, "band (end shape 3)");
    Object(s, CUSTOM_LINE, 6, 1, 3, {{o.x + 10, o.y + 90}, {o.x + 120, o.y + 30}});
    o = cell(5, 1, "dashes, square ends");
    Object(s, CUSTOM_LINE, 5, 3, 2, {{o.x + 10, o.y + 55}, {o.x + 125, o.y + 55}});
    o = cell(6, 1, "wave with arrow");
    Object(s, CUSTOM_LINE, 1, 7, 1, {{o.x + 5, o.y + 80}, {o.x + 110, o.y + 30}}, 0, 2, 1);
    // Row 2: rectangles, ellipses, freehand, polyline.
    o = cell(0, 2, "rectangle");
    Object(s, CUSTOM_RECTANGLE, 2, 1, 2, {{o.x + 10, o.y + 15}, {o.x + 120, o.y + 95}});
    o = cell(1, 2, "rounded, dashed");
    Object(s, CUSTOM_RECTANGLE, 2, 3, 1, {{o.x + 10, o.y + 15}, {o.x + 120, o.y + 95}});
    o = cell(2, 2, "filled rectangle");
    Object(s, CUSTOM_RECTANGLE, 1, 1, 2, {{o.x + 20, o.y + 25}, {o.x + 110, o.y + 85}}, 1);
    o = cell(3, 2, "ellipse, dotted");
    Object(s, CUSTOM_ELLIPSE, 3, 2, 1, {{o.x + 10, o.y + 15}, {o.x + 120, o.y + 95}});
    o = cell(4, 2, "filled ellipse");
    Object(s, CUSTOM_ELLIPSE, 1, 1, 1, {{o.x + 20, o.y + 25}, {o.x + 110, o.y + 85}}, 1);
    o = cell(5, 2, "closed freehand");
    Object(s, CUSTOM_FREEHAND, 2, 1, 1,
           {{o.x + 20, o.y + 80}, {o.x + 35, o.y + 30}, {o.x + 60, o.y + 20}, {o.x + 95, o.y + 35},
            {o.x + 110, o.y + 70}, {o.x + 70, o.y + 95}},
           0, 0, 0, 0, 1);
    o = cell(6, 2, "filled polyline");
    Object(s, CUSTOM_POLYLINE, 1, 1, 1,
           {{o.x + 15, o.y + 90}, {o.x + 65, o.y + 15}, {o.x + 115, o.y + 90}, {o.x + 65, o.y + 65}}, 1);
    // Row 3: curves, braces, flood fill.
    o = cell(0, 3, "Bezier curve");
    Object(s, CUSTOM_BEZIER, 2, 1, 1, {{o.x + 10, o.y + 90}, {o.x + 120, o.y + 90}, {o.x + 30, o.y + 5}, {o.x + 110, o.y + 20}});
    o = cell(1, 3, "double curve");
    Object(s, CUSTOM_DOUBLECURVE, 1, 1, 1,
           {{o.x + 10, o.y + 80}, {o.x + 120, o.y + 80}, {o.x + 30, o.y + 10}, {o.x + 100, o.y + 10},
            {o.x + 35, o.y + 40}, {o.x + 95, o.y + 40}});
    o = cell(2, 3, "brace");
    Object(s, CUSTOM_BRACE, 1, 1, 1, {{o.x + 50, o.y + 5}, {o.x + 80, o.y + 100}}, 0, 0, 0, 1);
    o = cell(3, 3, "brace drawn upwards");
    Object(s, CUSTOM_BRACE, 1, 1, 1, {{o.x + 50, o.y + 100}, {o.x + 80, o.y + 5}}, 0, 0, 0, 1);
    o = cell(4, 3, "bracket, bar");
    Object(s, CUSTOM_BRACE, 1, 1, 1, {{o.x + 20, o.y + 5}, {o.x + 60, o.y + 100}}, 0, 0, 0, 2);
    Object(s, CUSTOM_BRACE, 1, 1, 1, {{o.x + 80, o.y + 5}, {o.x + 110, o.y + 100}}, 0, 0, 0, 3);
    o = cell(5, 3, "flood fill in outline");
    Object(s, CUSTOM_POLYLINE, 2, 1, 1,
           {{o.x + 15, o.y + 95}, {o.x + 65, o.y + 10}, {o.x + 115, o.y + 95}, {o.x + 15, o.y + 95}});
    Object(s, CUSTOM_FLOODFILL, 1, 1, 1, {{o.x + 65, o.y + 70}});
    o = cell(6, 3, "text runs");
    auto* text = new CCustomSymbolObject();
    text->m_nShape = CUSTOM_TEXT;
    const char* words[2] = {"rit. ", "a tempo"};
    for (int i = 0; i < 2; ++i) {
        tagCUSTOM_TEXT item;
        item.lf.lfHeight = i == 0 ? -22 : -16;
        item.lf.lfWeight = i == 0 ? 700 : 400;
        item.lf.lfItalic = 1;
        std::strcpy(item.lf.lfFaceName, "DejaVu Serif");
        item.strText = words[i];
        item.nTextLen = static_cast<int>(std::strlen(words[i]));
        item.dX = o.x + 10;
        item.dY = o.y + 40;
        text->m_arrText.Add(item);
    }
    text->ResizeObject(0, 1.0, 1.0);  // measures the runs and lays them side by side
    s.m_listObject.AddTail(text);
}

}  // namespace

void WriteCustomPicture(const std::string& outDir) {
    std::printf("\ncustom symbols:\n");
    // A document's view brings the music font the accidentals and brackets are drawn in.
    auto doc = std::make_unique<CQNDoc>();
    HDC raster = platform::CreateRasterDC(kWidth, kHeight, kDpi);
    if (!raster) return;
    CDC dc;
    dc.Attach(raster);
    DrawChords(dc);

    // The sheet as a score keeps it: a data block, read back for drawing.
    CCustomSymbol sheet;
    std::vector<std::pair<POINT, const char*>> labels;
    BuildSheet(sheet, labels);
    CByteArray block;
    CCustomSymbol back;
    const int written = sheet.WriteDataBlock(block);
    const int read = written ? back.ReadDataBlock(block.GetData(), block.GetSize()) : 0;
    std::printf("  sheet of %d objects: data block of %d bytes, read back with %d objects\n",
                static_cast<int>(sheet.m_listObject.GetCount()), static_cast<int>(block.GetSize()),
                static_cast<int>(back.m_listObject.GetCount()));
    if (read) {
        for (POSITION pos = back.m_listObject.GetHeadPosition(); pos;) back.m_listObject.GetNext(pos)->DrawStroke(&dc, 0, 0);
    }
    for (const auto& [p, text] : labels) Label(dc, p.x, p.y, text);

    const std::string path = outDir + "/custom.png";
    if (platform::WritePng(raster, path))
        Wrote(path, "chord symbols with tensions and bass notes at three zooms, and user-drawn symbols with every pen "
                    "style, arrow head, figure and fill, read back from their data block");
    else
        std::printf("  cannot write %s\n", path.c_str());
    dc.Detach();
    ::DeleteDC(raster);
}
