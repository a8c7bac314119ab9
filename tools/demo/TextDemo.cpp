#include "TextDemo.h"
#include "PagePicture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Afxgdi.h"
#include "Gdi.h"
#include "HostEntry.h"
#include "PagesDemo.h"
#include "StreamRoundTrip.h"
#include "Written.h"
#include "chords/CustomSymbol.h"
#include "model/CtrlTool.h"
#include "model/FileInfo.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SymbolData.h"
#include "render/DrawAdapters.h"
#include "render/ScoreView.h"

CCustomSymbolObject* FineWord(int dX, int dY) {
    auto* word = new CCustomSymbolObject();
    word->m_nShape = CUSTOM_TEXT;
    tagCUSTOM_TEXT item;
    item.lf.lfHeight = -20;
    item.lf.lfWeight = 700;
    item.lf.lfItalic = 1;
    std::strcpy(item.lf.lfFaceName, "DejaVu Serif");
    item.strText = "Fine";
    item.nTextLen = 4;
    item.dX = dX;
    item.dY = dY;
    word->m_arrText.Add(item);
    return word;
}

namespace {

// A tagged rich text as a text box holds it.
struct RichText {
    std::vector<BYTE> b;
    RichText& W16(int v) {
        b.push_back(static_cast<BYTE>(v & 0xFF));
        b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
        return *this;
    }
    RichText& Tag16(BYTE tag, int v) {
        b.push_back(tag);
        return W16(v);
    }
    RichText& Style(BYTE v) {
        b.push_back(3);
        b.push_back(v);
        return *this;
    }
    RichText& Run(const char* s) {
        const int n = static_cast<int>(std::strlen(s));
        Tag16(6, n);
        b.insert(b.end(), s, s + n);
        return *this;
    }
    RichText& Break() {
        b.push_back(10);
        return *this;
    }
};

// A header or footer block: a left (or centred) and a right text.
std::vector<BYTE> HeaderBlock(short font, BYTE alignA, const char* a, BYTE alignB, const char* b) {
    std::vector<BYTE> out;
    for (auto [align, text] : {std::pair{alignA, a}, std::pair{alignB, b}}) {
        const tagHEADER_FOOTER rec{font, 10, 2, align, 0, 0, 1, static_cast<BYTE>(std::strlen(text)), 0};
        BYTE bytes[tagHEADER_FOOTER::kSize];
        rec.ToBytes(bytes);
        out.insert(out.end(), bytes, bytes + sizeof bytes);
        out.insert(out.end(), text, text + std::strlen(text));
    }
    return out;
}

// A syllable on a line of the lyrics, hanging from the note it is sung on, added
// through the document's road for symbols.
void Lyric(CQNDoc& doc, CQNMsg& note, short line, short font, const char* text) {
    std::vector<BYTE> b(tagLYRICSUNIT::kSize);
    tagLYRICSUNIT{static_cast<WORD>(font), 0, 11, 0, static_cast<DWORD>(std::strlen(text))}.ToBytes(b.data());
    b.insert(b.end(), text, text + std::strlen(text));
    CQNMsg lyric;
    lyric.m_byKind = QNMSG_LYRIC;
    lyric.m_byVoice = note.m_byVoice;
    lyric.m_nY = line;
    if (lyric.SetHead(static_cast<short>(b.size()), b.data()) == 0)
        std::printf("  a symbol's bytes could not be stored\n");
    if (!doc.AddMsg(&note, &lyric, 1, 0)) std::printf("text: a syllable could not be added\n");
}

// A rectangle and an ellipse around the word "Fine".
std::vector<BYTE> FinePicture() {
    CCustomSymbol picture;
    auto* frame = new CCustomSymbolObject(2, RGB(0, 0, 0), CUSTOM_RECTANGLE, 0, 1, 0, 0, 0, 0, 0);
    frame->m_arrPoint.Add(POINT{0, 0});
    frame->m_arrPoint.Add(POINT{70, 34});
    picture.m_listObject.AddTail(frame);
    auto* ring = new CCustomSymbolObject(1, RGB(0, 0, 160), CUSTOM_ELLIPSE, 0, 1, 0, 0, 0, 0, 0);
    ring->m_arrPoint.Add(POINT{-8, -6});
    ring->m_arrPoint.Add(POINT{78, 40});
    picture.m_listObject.AddTail(ring);
    picture.m_listObject.AddTail(FineWord(12, 6));
    CByteArray block;
    if (!picture.WriteDataBlock(block)) return {};
    return std::vector<BYTE>(block.GetData(), block.GetData() + block.GetSize());
}

}  // namespace

void WriteTextPage(const std::string& outDir) {
    auto doc = std::make_unique<CQNDoc>();
    const CQNCtrlTool& settings = doc->m_CtrlTool;
    doc->SetScoreFontSize(9);
    doc->SetSymbolSize();
    doc->m_FileInfo.SetLogicPageInfo(POINT{settings.m_sizePaper.cx, settings.m_sizePaper.cy}, settings.m_rcMargin,
                                     700, 150, 14, 10, POINT{settings.m_lDpiX, settings.m_lDpiY});
    if (!doc->CreateDocument(2, 8, 1, 4, 4) || !doc->SetAllPageBlockCount(2) || doc->GetPageNum() < 1) {
        std::printf("text: the score could not be created\n");
        return;
    }
    EmptyScreenPass(*doc);
    CQNPage* page = doc->GetPage(0);
    const RECT rp = page->m_rcPage;
    const short sans = doc->m_FontDatas.GetFontNumber("DejaVu Sans");
    const short serif = doc->m_FontDatas.GetFontNumber("DejaVu Serif");

    // Title, centred over the page's width: a text box of the first page above its
    // first line.
    host::PageText(*doc, *page, RECT{0, 24, rp.right - rp.left, 114}, "DejaVu Serif",
                   {{"Evening Song", 24, 1}, {"for violin and cello", 11, 2}});

    // The header and footer records: the document's header and footer symbols hold them
    // as they are, in their data blocks.
    const auto header = HeaderBlock(sans, 0, "Evening Song - page #P", 2, "printed #D at #T");
    if (doc->m_HeaderMsg.SetHead(static_cast<short>(header.size()), header.data()) == 0)
        std::printf("  a symbol's bytes could not be stored\n");
    const auto footer = HeaderBlock(sans, 1, "kestrune engine demo", 2, "#P");
    if (doc->m_FooterMsg.SetHead(static_cast<short>(footer.size()), footer.data()) == 0)
        std::printf("  a symbol's bytes could not be stored\n");

    // Named through the staff's name command: the name symbol a stored staff must carry
    // comes with it.
    if (!doc->GetStaff(0, 0)->SetStaffNameToMsg("Violin", "", "", "", 0, 0))
        std::printf("  a staff name could not be stored\n");
    if (!doc->GetStaff(1, 0)->SetStaffNameToMsg("Cello", "", "", "", 0, 0))
        std::printf("  a staff name could not be stored\n");
    page->GetBlock(0)->SetStaffNamePoint();

    // A melody of half notes in the violin's first line, with two verses on lines 22 and
    // 40 px below its bottom line.
    const char* verse1[] = {"When", "the", "day", "is", "done", "now"};
    const char* verse2[] = {"Come", "and", "rest", "a", "while", "here"};
    const short steps[] = {2, 4, 3, 1, 2, 0};  // half line spacings above the bottom line
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    for (short m = 0; m < 3; ++m) {
        const BYTE lines[] = {22, 0, 40, 0};
        if (score->GetMeas(0, m)->SetHead(sizeof lines, lines) == 0)
            std::printf("  a symbol's bytes could not be stored\n");
    }
    for (int i = 0; i < 6; ++i) {
        const LONG meas = i / 2;
        CQNMsg proto;
        proto.m_byKind = QNMSG_NOTE;
        proto.m_byVoice = 1;
        proto.m_wLengthCode = 2;  // a half note
        proto.m_nX = static_cast<short>((i % 2) * 480 * 256 / score->GetMeas(0, static_cast<short>(meas))->WholeCount);
        proto.m_nY = static_cast<short>(-steps[i] * doc->m_nLineSpace / 2);
        CQNMsg* note = doc->InsertNewNoteMsg(0, meas, &proto, 0, 0, 1, 0, nullptr, 0);
        if (!note) continue;
        Lyric(*doc, *note, 0, serif, verse1[i]);
        Lyric(*doc, *note, 1, serif, verse2[i]);
    }

    // An old chord symbol over the third measure and a fret board over the second, in a
    // 14-point chord font.
    doc->m_CtrlTool.m_lfFont2.lfHeight = 14;
    CQNMsg chord;
    // A suffix would stand in the tension column under the tensions, where the
    // parentheses reach down to it: this chord's tensions stand alone.
    chord.TextToQNMsg("Eb(9,#11)/Bb");
    chord.m_byVoice = 1;
    chord.m_nX = 20;
    chord.m_nY = -52;
    doc->InsertNewMsg(0, 2, &chord);
    tagFRETDATA am{};
    am.nRoot = 5;
    am.byTextLen = 2;
    std::memcpy(am.szText, "Am", 2);
    am.byFret[0] = 0x10;  // first fret: string 4
    am.byFret[1] = 0x0C;  // second fret: strings 2 and 3
    CQNMsg fret;
    fret.FretDataToMsg(am);
    fret.m_byVoice = 1;
    fret.m_nValue = 0x80B;  // string 0 muted, 1 and 5 open
    fret.m_nX = 30;
    fret.m_nY = -104;
    doc->InsertNewMsg(0, 1, &fret);

    // A user-drawn symbol below the last line, a page-level symbol.
    const auto fine = FinePicture();
    CQNMsg custom;
    custom.m_byKind = QNMSG_CUSTOM;
    custom.m_nX = static_cast<short>(rp.right - rp.left - 120);
    custom.m_nY = static_cast<short>(page->GetBlock(page->GetBlockNum() - 1)->m_rcBlock.bottom + 40);
    custom.m_nCx = 70;
    custom.m_nCy = 34;
    custom.m_byParentType = QNOBJ_PAGE;
    if (custom.SetHead(static_cast<short>(fine.size()), fine.data()) == 0)
        std::printf("  a symbol's bytes could not be stored\n");
    if (!doc->AddMsg(page, &custom, 0, 0)) std::printf("text: the Fine sign could not be placed\n");

    // A framed text box of two centred lines beside it.
    const auto note = RichText()
                          .Tag16(1, 1)
                          .Tag16(2, sans)
                          .Tag16(4, 11)
                          .Style(1)
                          .Run("D.C. al Fine")
                          .Break()
                          .Style(2)
                          .Run("repeat from the beginning")
                          .Break();
    CQNMsg box;
    box.m_byKind = QNMSG_RICHTEXT;
    box.m_nX = 20;
    box.m_nY = custom.m_nY;
    box.m_nCx = 220;
    box.m_nCy = 60;
    box.m_nHeadType = 0x0001;  // a frame inside the box
    box.m_byParentType = QNOBJ_PAGE;
    if (box.SetHead(static_cast<short>(note.b.size()), note.b.data()) == 0)
        std::printf("  a symbol's bytes could not be stored\n");
    if (!doc->AddMsg(page, &box, 0, 0)) std::printf("text: the text box could not be placed\n");

    // The old chord text and fret board are old stored forms, which a read brings into
    // the engine's own.
    const OldFormsInScore oldForms;
    const SIZE paper = PaperPixels(*doc);
    HDC raster = platform::CreateRasterDC(paper.cx, paper.cy, 96);
    if (!raster) {
        std::printf("text: no surface\n");
        return;
    }
    CDC dc;
    dc.Attach(raster);
    // The page as it prints, without the screen's dotted guide on the printable edge:
    // the header and footer texts end on that edge, flush with the lines.
    const LONG pageLine = CQNCtrlTool::m_fPageLineVisible;
    CQNCtrlTool::m_fPageLineVisible = 0;
    if (doc->m_View.QNOpen(&dc, doc.get(), 0) == 1) {
        doc->m_View.QNSetOrgXY(0, 0);
        DrawCheckedPage(doc->m_View, *page, CRect(0, 0, paper.cx, paper.cy), 0);
        doc->m_View.QNClose();
    }
    CQNCtrlTool::m_fPageLineVisible = pageLine;
    const std::string path = outDir + "/text.png";
    if (platform::WritePng(raster, path))
        Wrote(path, "the texts of a score: title, header (page number, date, time) and footer, staff names, two "
                    "verses of lyrics, an old chord symbol with tensions and a slash bass, an Am fret board, a "
                    "framed text box and a user-drawn symbol");
    else
        std::printf("text: cannot write %s\n", path.c_str());
    dc.Detach();
    ::DeleteDC(raster);
}
