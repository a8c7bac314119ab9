// Single marks of an "Ancore" measure: each type-5 symbol of a mark family becomes one
// message of the measure, by one table of kinds, values and placements.
#include "EncConvert.h"
#include "EncDoc.h"
#include "EncSymbol.h"
#include "../model/QNDoc.h"
#include "../model/QNMeas.h"
#include "../model/ByteOrder.h"
#include "../model/QNMsg.h"

namespace {

enum class MarkX : BYTE {
    Plain,    // the data x
    Dynamic,  // centred on the data x: + 2 - half the dynamic glyph's width
    Slide,    // two thirds of a line spacing left of the signed data x
};

struct SingleMark {
    BYTE first, last;  // Ancore byKind range
    BYTE kind;         // message kind
    short value1;      // first value word, 0 for none
    short value2Base;  // second value word; for dynamics byKind minus this
    bool bFromKind;    // second value := byKind - value2Base
    LONG object;       // 32-bit object value
    MarkX x;
};

constexpr SingleMark kSingleMarks[] = {
    {128, 138, 27, 0, 127, true, 0, MarkX::Dynamic},  // dynamics 1-11
    {170, 171, 27, 0, 158, true, 0, MarkX::Dynamic},  // dynamics 12, 13
    {167, 167, 52, 0, 0, false, 0, MarkX::Plain},     // caesura
    {168, 168, 47, 0, 0, false, 0, MarkX::Plain},     // breath mark
    {165, 165, 17, 0, 3, false, 0, MarkX::Plain},     // pedal
    {169, 169, 48, 0, 0, false, 0, MarkX::Plain},     // ornament
    {237, 237, 55, 0, 0, false, 0, MarkX::Slide},
    {238, 238, 56, 0, 0, false, 0, MarkX::Slide},
    {175, 175, 57, 0, 0, false, 0, MarkX::Slide},
    {239, 239, 58, 0, 0, false, 0, MarkX::Slide},
    {240, 240, 60, 0, 0, false, 0, MarkX::Plain},       // mark up
    {241, 241, 61, 0, 0, false, 0, MarkX::Plain},       // mark down
    {246, 246, 62, 0, 0, false, 0, MarkX::Plain},       // big mark down
    {162, 162, 12, 1, 513, false, 10, MarkX::Plain},    // segno
    {166, 166, 12, 1, 769, false, 8, MarkX::Plain},     // dal segno (coda sign)
    {163, 163, 53, 0, 3, false, 0, MarkX::Plain},       // measure repeat
};

}  // namespace

int CQNDoc::EncToQNC_SingleMark(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice) {
    if (!pEnc || !pSymbol || !pTarget) return 0;
    const BYTE k = pSymbol->Kind();
    const SingleMark* row = nullptr;
    for (const SingleMark& r : kSingleMarks)
        if (k >= r.first && k <= r.last) row = &r;
    if (!row) return 0;
    const short ls = m_nLineSpace;
    CQNMsg msg;
    msg.m_byKind = row->kind;
    msg.m_byVoice = byVoice;
    if (row->value1) msg.m_nHeadType = row->value1;
    msg.m_wLengthCode = static_cast<WORD>(row->bFromKind ? k - row->value2Base : row->value2Base);
    if (row->object) msg.m_lValue = row->object;
    const WORD dataX = pSymbol->DataWord(0);
    LONG x = dataX;
    if (row->x == MarkX::Dynamic) {
        const int index = msg.m_wLengthCode;
        x = static_cast<LONG>(dataX) + 2 - GlyphSize(3, index).cx / 2;
    } else if (row->x == MarkX::Slide) {
        x = static_cast<short>(dataX) - (2 * ls) / 3;
    }
    msg.m_nX = pTarget->AbsXToMeasX(static_cast<short>(x));
    msg.m_nY = static_cast<short>(ls - static_cast<short>(pSymbol->DataWord(2)) * (ls / 2));
    msg.m_dwColor = EncSymbolColour(pEnc, pSymbol);
    return AddMsg(pTarget, &msg, 1, 0) ? 1 : 0;
}

#define ENC_SINGLE_MARK(name)                                                                        \
    int CQNDoc::EncToQNC_##name(CEncDoc* pEnc, CEncSymbol* pSymbol, CQNMeas* pTarget, BYTE byVoice) { \
        return EncToQNC_SingleMark(pEnc, pSymbol, pTarget, byVoice);                                 \
    }
ENC_SINGLE_MARK(Dynamic1)
ENC_SINGLE_MARK(Dynamic2)
ENC_SINGLE_MARK(Cesura)
ENC_SINGLE_MARK(Breath)
ENC_SINGLE_MARK(Pedal)
ENC_SINGLE_MARK(Flower)
ENC_SINGLE_MARK(Slide1)
ENC_SINGLE_MARK(Slide2)
ENC_SINGLE_MARK(Slide3)
ENC_SINGLE_MARK(Slide4)
ENC_SINGLE_MARK(MarkUp)
ENC_SINGLE_MARK(MarkDown)
ENC_SINGLE_MARK(MarkBigDown)
ENC_SINGLE_MARK(Segno)
ENC_SINGLE_MARK(DalSegno)
ENC_SINGLE_MARK(RepeatMeas)
#undef ENC_SINGLE_MARK
