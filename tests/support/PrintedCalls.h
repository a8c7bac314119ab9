// What a print draws, call by call: every page printed through the document's view,
// one pass a page as a host prints, onto a context that records each output call with
// the state it was made under (font, colours, pens, mapping). Two prints that record
// the same calls put the same pixels on paper; a difference names the page and call.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "Gdi.h"
#include "RecordingDC.h"
#include "model/QNDoc.h"
#include "render/ScoreView.h"

namespace printed {

// One string a page, each call a line.
using Pages = std::vector<std::string>;

inline void Put(std::string& out, long v) {
    out += std::to_string(v);
    out += ' ';
}

inline std::string Line(const platform::RecordedCall& c) {
    std::string s;
    Put(s, static_cast<long>(c.op));
    for (const POINT& p : c.points) {
        Put(s, p.x);
        Put(s, p.y);
    }
    s += '"' + c.text + "\" ";
    const platform::RecordedState& st = c.state;
    for (long v : std::initializer_list<long>{static_cast<long>(c.rop), static_cast<long>(c.colour), static_cast<long>(c.inPath), st.fontHeight,
                   st.fontWeight, st.fontEscapement, static_cast<long>(st.textColour), static_cast<long>(st.textAlign),
                   static_cast<long>(st.bkMode), static_cast<long>(st.bkColour), static_cast<long>(st.penStyle),
                   static_cast<long>(st.penEndCap), st.penWidth, static_cast<long>(st.penColour),
                   static_cast<long>(st.brushStyle), static_cast<long>(st.brushColour), static_cast<long>(st.rop2),
                   static_cast<long>(st.mapMode), st.windowOrg.x, st.windowOrg.y, st.viewportOrg.x, st.viewportOrg.y,
                   st.windowExt.cx, st.windowExt.cy, st.viewportExt.cx, st.viewportExt.cy})
        Put(s, v);
    for (DWORD d : st.penDashes) Put(s, static_cast<long>(d));
    s += st.fontFace;
    s += '\n';
    return s;
}

// Every page of the document printed at dpi, each page its own pass of the document's
// view with the print flag.
inline Pages Print(CQNDoc& doc, int dpi = 300) {
    Pages pages;
    HDC hdc = platform::CreateRecordingDC(dpi);
    if (!hdc) return pages;
    CDC dc;
    dc.Attach(hdc);
    platform::Recording* rec = platform::RecordingOf(hdc);
    for (short p = 0; rec && p < doc.GetPageNum(); ++p) {
        rec->Clear();
        std::string page;
        if (doc.m_View.QNOpen(&dc, &doc, 1) == 1) {
            doc.m_View.QNSetOrgXY(0, 0);
            doc.m_View.QNDrawPage(*doc.GetPage(p), CRect(0, 0, 32767, 32767), p);
            doc.m_View.QNClose();
            for (const platform::RecordedCall& c : rec->calls) page += Line(c);
        }
        // A pass that does not open draws nothing, as a page the pass cannot draw.
        pages.push_back(std::move(page));
    }
    dc.Detach();
    ::DeleteDC(hdc);
    return pages;
}

// Where two prints part: "" when they are alike, else the page, the call and both lines.
inline std::string Parting(const Pages& expected, const Pages& got) {
    if (expected.size() != got.size())
        return std::to_string(got.size()) + " pages printed where " + std::to_string(expected.size()) + " were expected";
    for (size_t p = 0; p < expected.size(); ++p) {
        if (expected[p] == got[p]) continue;
        size_t a = 0, b = 0, call = 0;
        for (;;) {
            const size_t ea = expected[p].find('\n', a), eb = got[p].find('\n', b);
            const std::string la = ea == std::string::npos ? "(none)" : expected[p].substr(a, ea - a);
            const std::string lb = eb == std::string::npos ? "(none)" : got[p].substr(b, eb - b);
            if (la != lb)
                return "page " + std::to_string(p + 1) + ", call " + std::to_string(call + 1) + ": [" + lb +
                       "] where [" + la + "]";
            if (ea == std::string::npos || eb == std::string::npos) break;
            a = ea + 1;
            b = eb + 1;
            ++call;
        }
        return "page " + std::to_string(p + 1) + " differs";
    }
    return "";
}

}  // namespace printed
