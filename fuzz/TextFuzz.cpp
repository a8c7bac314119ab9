// The head blocks of the text symbols as the view draws them, on a recording device
// context: the first byte picks the reader (rich text, header or footer, lyric, old
// chord symbol and fret board, custom symbol), the next bytes fill the symbol fields a
// reader takes from outside, the rest is the head block. Nothing is read outside the
// block, whatever its counts and lengths say.
//
// The document and its drawing pass are made once and kept between inputs (opening a
// pass reads the installed fonts and measures every glyph, which would cost far more
// than drawing one symbol); each input's drawing is forgotten after it, and the pass is
// opened afresh now and then, so that nothing it keeps grows without bound.
#include "RecordChecks.h"
#include "RecordingDC.h"
#include "model/QNCtrlPoint.h"
#include "model/QNPage.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

namespace {

// Inputs drawn in one pass before it is opened afresh.
constexpr int kInputsPerPass = 256;

struct Stage {
    CQNDoc doc;
    HDC hdc = nullptr;
    CDC dc;
    bool open = false;
    int inputs = 0;
    fuzzcheck::Bytes header;  // the header's head block as the document made it

    Stage() {
        doc.SetScoreFontSize(9);
        if (doc.CreateDocument(1, 2, 1, 4, 4) != 1) fuzzcheck::Fail("no document");
        if (doc.m_HeaderMsg.m_pHead)
            header.assign(doc.m_HeaderMsg.m_pHead, doc.m_HeaderMsg.m_pHead + doc.m_HeaderMsg.m_wHeadLen);
        hdc = platform::CreateRecordingDC(96);
        dc.Attach(hdc);
    }
    ~Stage() {
        if (open) doc.m_View.QNClose();
        dc.Detach();
        ::DeleteDC(hdc);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    // The view, open on the recording DC; false when it cannot be opened.
    bool Open() {
        if (open && ++inputs >= kInputsPerPass) {
            doc.m_View.QNClose();
            open = false;
        }
        if (!open) {
            open = doc.m_View.QNOpen(&dc, &doc, 0) == 1;
            inputs = 0;
        }
        return open;
    }
    // What one input drew and wrote is forgotten.
    void Forget() {
        const BYTE* pHeader = header.empty() ? nullptr : header.data();
        static_cast<void>(doc.m_HeaderMsg.SetHead(static_cast<short>(header.size()), pHeader));
        if (platform::Recording* rec = platform::RecordingOf(hdc)) rec->Clear();
    }
};

// Made before the first input's count of live symbols, kept until the process ends
// (which closes the document's work file).
Stage& TheStage() {
    static Stage stage;
    return stage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzzcheck;
    if (size < 8) return 0;
    Stage& stage = TheStage();
    return Run([&] {
        const BYTE which = data[0] % 5;
        const short a = static_cast<short>(data[1] | (data[2] << 8));
        const short b = static_cast<short>(data[3] | (data[4] << 8));
        const short c = static_cast<short>(data[5] | (data[6] << 8));
        const BYTE d = data[7];
        Bytes head(data + 8, data + size);
        if (head.size() > 32767) head.resize(32767);
        const short len = static_cast<short>(head.size());

        CQNDoc& doc = stage.doc;
        CDC& dc = stage.dc;
        CScoreView& view = doc.m_View;
        if (stage.Open()) {
            CQNPage* page = doc.GetPage(0);
            view.m_pCurPage = page;
            view.m_nPageNo = 1 + (d & 3);
            switch (which) {
                case 0: {
                    CQNTextMsg text;
                    text.m_nHeadType = a;
                    static_cast<void>(text.SetHead(len, DataOf(head)));
                    CRect rc(0, 0, 300, 200);
                    text.DrawMsg(&dc, &rc, &doc.m_CtrlTool, &doc.m_FontDatas, 100, 1, 0);
                    break;
                }
                case 1:
                    static_cast<void>(doc.m_HeaderMsg.SetHead(len, DataOf(head)));
                    if (page) view.DrawHeaderFooterMsg(*page, doc.m_HeaderMsg, d & 1);
                    break;
                case 2: {
                    CQNLyricMsg lyric;
                    static_cast<void>(lyric.SetHead(len, DataOf(head)));
                    lyric.m_arrCtrlPoint.Add(new CQNCtrlPoint());
                    lyric.m_byCtrlPointNum = 1;
                    CRect rc(50, 50, 50, 50);
                    lyric.DrawMsg(&dc, &rc, &doc.m_CtrlTool, &doc.m_FontDatas, 100, 0);
                    break;
                }
                case 3: {
                    CQNMsg chord;
                    chord.m_byKind = (d & 1) ? QNMSG_OLDFRET : QNMSG_OLDCHORD;
                    chord.m_lValue = a;
                    chord.m_nCy = b;
                    chord.m_nCx = static_cast<short>(static_cast<signed char>(c & 0xFF));
                    chord.m_wLengthCode = static_cast<WORD>(c);
                    chord.m_nValue = static_cast<short>(d >> 1);
                    static_cast<void>(chord.SetHead(len, DataOf(head)));
                    chord.m_arrCtrlPoint.Add(new CQNCtrlPoint());
                    chord.m_byCtrlPointNum = 1;
                    if (d & 1)
                        view.DrawFretboard(chord, 1);
                    else
                        view.DrawChordText(chord);
                    break;
                }
                default: {
                    CQNMsg custom;
                    custom.m_byKind = QNMSG_CUSTOM;
                    custom.m_nX = a;
                    custom.m_nY = b;
                    static_cast<void>(custom.SetHead(len, DataOf(head)));
                    const Bytes before(custom.m_pHead, custom.m_pHead + custom.m_wHeadLen);
                    view.DrawCustomSymbolMsg(custom);
                    Expect(Bytes(custom.m_pHead, custom.m_pHead + custom.m_wHeadLen) == before,
                           "drawing changed a custom symbol's head block");
                    break;
                }
            }
        }
        stage.Forget();
    });
}
