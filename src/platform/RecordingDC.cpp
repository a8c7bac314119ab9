#include "RecordingDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "detail/DeviceContext.h"
#include "detail/FontObjects.h"
#include "Font.h"
#include "Gdi.h"

namespace platform {
namespace {

std::vector<FontCreationLog*>& CreationLogs() {
    static auto* logs = new std::vector<FontCreationLog*>;
    return *logs;
}

constexpr double kFakeDefaultEm = 16;

RecordedState CurrentState(const DeviceContext& dc) {
    RecordedState s;
    if (const FontObject* font = FontFromHandle(dc.font ? dc.font->Handle() : nullptr)) {
        const LOGFONTA& lf = font->LogFont();
        s.fontFace.assign(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
        s.fontHeight = lf.lfHeight;
        s.fontWeight = lf.lfWeight;
        s.fontEscapement = lf.lfEscapement;
    }
    s.textColour = dc.textColour;
    s.textAlign = dc.textAlign;
    s.bkMode = dc.bkMode;
    s.bkColour = dc.bkColour;
    if (dc.pen) {
        s.penStyle = dc.pen->LineStyle();
        s.penEndCap = dc.pen->style & PS_ENDCAP_MASK;
        s.penDashes = dc.pen->dashes;
        s.penWidth = dc.pen->width;
        s.penColour = dc.pen->colour;
    }
    if (dc.brush) {
        s.brushStyle = dc.brush->style;
        s.brushColour = dc.brush->colour;
    }
    s.rop2 = dc.rop2;
    s.mapMode = dc.mapMode;
    s.windowOrg = dc.windowOrg;
    s.viewportOrg = dc.viewportOrg;
    s.windowExt = dc.windowExt;
    s.viewportExt = dc.viewportExt;
    return s;
}

RecordedCall& Append(DeviceContext& dc, RecordedOp op) {
    RecordedCall call;
    call.op = op;
    call.inPath = dc.pathOpen;
    call.state = CurrentState(dc);
    dc.recording->calls.push_back(std::move(call));
    return dc.recording->calls.back();
}

}  // namespace

std::vector<const RecordedCall*> Recording::Of(RecordedOp op) const {
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : calls)
        if (c.op == op) out.push_back(&c);
    return out;
}

HDC CreateRecordingDC(int dpiX, int dpiY) {
    if (dpiX <= 0 || dpiY < 0) return nullptr;
    HDC hdc = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc) return nullptr;
    dc->dpiX = dpiX;
    dc->dpiY = dpiY > 0 ? dpiY : dpiX;
    dc->recording = std::make_unique<Recording>();
    dc->fakeMetrics = true;
    return hdc;
}

Recording* RecordingOf(HDC hdc) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    return dc ? dc->recording.get() : nullptr;
}

Recording* StartRecording(HDC hdc) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (!dc || dc->recording) return nullptr;
    dc->recording = std::make_unique<Recording>();
    return dc->recording.get();
}

void StopRecording(HDC hdc) {
    DeviceContext* dc = DeviceContext::FromHandle(hdc);
    if (dc && !dc->fakeMetrics) dc->recording.reset();
}

void Record(DeviceContext& dc, RecordedOp op, std::initializer_list<POINT> points, const std::string& text, DWORD rop,
            COLORREF colour) {
    if (!dc.recording) return;
    RecordedCall& call = Append(dc, op);
    call.points.assign(points.begin(), points.end());
    call.text = text;
    call.rop = rop;
    call.colour = colour;
}

void Record(DeviceContext& dc, RecordedOp op, const POINT* points, size_t count, const POINT* first) {
    if (!dc.recording) return;
    RecordedCall& call = Append(dc, op);
    call.points.reserve(count + (first ? 1 : 0));
    if (first) call.points.push_back(*first);
    if (points) call.points.insert(call.points.end(), points, points + count);
}

// ---- fake metrics -----------------------------------------------------------------------------

double FakeAdvanceFraction(const char* face, BYTE code) {
    // The music face: a different width for neighbouring codes (from one half to a
    // whole em in 32nds), so a glyph measured in place of another shows.
    if (face && strcasecmp(face, "ZelkovaA") == 0) return (16 + (code * 7) % 17) / 32.0;
    return 0.5;
}

int FakeAdvance(const char* face, BYTE code, double emPixels) {
    return static_cast<int>(std::lround(emPixels * FakeAdvanceFraction(face, code)));
}

double FakeEm(const LOGFONTA& lf) {
    return lf.lfHeight == 0 ? kFakeDefaultEm : std::fabs(static_cast<double>(lf.lfHeight));
}

void FakeTextMetrics(const LOGFONTA& lf, double sx, double sy, TEXTMETRICA& tm) {
    const double em = FakeEm(lf);
    auto logicalY = [&](double devicePixels) { return static_cast<LONG>(std::lround(devicePixels / sy)); };
    auto logicalX = [&](double devicePixels) { return static_cast<LONG>(std::lround(devicePixels / sx)); };
    const double heightPx = std::round(em * sy);
    const double ascentPx = std::round(heightPx * 4 / 5);
    tm = TEXTMETRICA{};
    tm.tmHeight = logicalY(heightPx);
    tm.tmAscent = logicalY(ascentPx);
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmAveCharWidth = logicalX(std::round(em * sx / 2));
    tm.tmMaxCharWidth = logicalX(std::round(em * sx));
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE;
    tm.tmCharSet = lf.lfCharSet;
}

// ---- objects ------------------------------------------------------------------------------------

FontCreationLog::FontCreationLog() { CreationLogs().push_back(this); }

FontCreationLog::~FontCreationLog() {
    auto& logs = CreationLogs();
    logs.erase(std::remove(logs.begin(), logs.end(), this), logs.end());
}

void NoteFontCreated(const LOGFONTA& lf) {
    for (FontCreationLog* log : CreationLogs()) log->fonts_.push_back(lf);
}

}  // namespace platform
