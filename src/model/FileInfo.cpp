#include "model/FileInfo.h"

#include "File.h"
#include "model/ByteOrder.h"

namespace {

// value * dpi / 254 as the 32-bit arithmetic of the stored format gives it, truncated
// toward zero; computed wide so that absurd inputs wrap instead of overflowing.
LONG ToDevice(LONG value, LONG dpi) {
    return static_cast<LONG>(static_cast<int64_t>(value) * dpi / 254);
}

short Cut16(LONG v) { return static_cast<short>(v); }

// The page-setup record, walked by the writer and the reader alike: the twelve
// 16-bit fields in declared order, then the two 32-bit ones.
template <typename T>
using Field = RecordField<CQNFileInfo, T>;
constexpr Field<short> kShortFields[] = {
    {0, &CQNFileInfo::m_nBlockPerPage}, {2, &CQNFileInfo::m_nMeasPerBlock}, {4, &CQNFileInfo::m_nLeftMargin},
    {6, &CQNFileInfo::m_nRightMargin},  {8, &CQNFileInfo::m_nTopMargin},    {10, &CQNFileInfo::m_nBottomMargin},
    {12, &CQNFileInfo::m_nLeftIndent},  {14, &CQNFileInfo::m_nFirstBlockTop}, {16, &CQNFileInfo::m_nBlockGap},
    {18, &CQNFileInfo::m_nStaffGap},    {20, &CQNFileInfo::m_nSpare1},      {22, &CQNFileInfo::m_nSpare2},
};
constexpr Field<LONG> kLongFields[] = {{24, &CQNFileInfo::m_lPrintWidth}, {28, &CQNFileInfo::m_lPrintHeight}};

}  // namespace

CQNFileInfo::CQNFileInfo()
    : m_nBlockPerPage(5),
      m_nMeasPerBlock(3),
      m_nLeftMargin(0),
      m_nRightMargin(0),
      m_nTopMargin(0),
      m_nBottomMargin(0),
      m_nLeftIndent(0),
      m_nFirstBlockTop(0),
      m_nBlockGap(0),
      m_nStaffGap(0),
      m_nSpare1(0),
      m_nSpare2(0),
      m_lPrintWidth(0),
      m_lPrintHeight(0) {}

CQNFileInfo::CQNFileInfo(const CQNFileInfo& other) = default;
CQNFileInfo& CQNFileInfo::operator=(const CQNFileInfo& other) = default;
CQNFileInfo::~CQNFileInfo() = default;

int CQNFileInfo::SetLogicPageInfo(POINT ptPaper, RECT rcMargin, short nFirstTop, short nIndent, short nBlockGap,
                                  short nStaffGap, POINT ptDpi) {
    const short left = Cut16(ToDevice(rcMargin.left, ptDpi.x));
    const short right = Cut16(ToDevice(rcMargin.right, ptDpi.x));
    const short top = Cut16(ToDevice(rcMargin.top, ptDpi.y));
    const short bottom = Cut16(ToDevice(rcMargin.bottom, ptDpi.y));
    const LONG width = static_cast<LONG>(static_cast<int64_t>(ToDevice(ptPaper.x, ptDpi.x)) - left - right);
    const LONG height = static_cast<LONG>(static_cast<int64_t>(ToDevice(ptPaper.y, ptDpi.y)) - top - bottom);

    // Both follow the x resolution and are stored whether or not anything else changes.
    const short oldFirstTop = m_nFirstBlockTop;
    m_nFirstBlockTop = Cut16(ToDevice(nFirstTop, ptDpi.x));
    m_nLeftIndent = Cut16(ToDevice(nIndent, ptDpi.x));

    if (left == m_nLeftMargin && right == m_nRightMargin && top == m_nTopMargin && bottom == m_nBottomMargin &&
        width == m_lPrintWidth && height == m_lPrintHeight && m_nFirstBlockTop == oldFirstTop &&
        nBlockGap == m_nBlockGap && nStaffGap == m_nStaffGap)
        return 0;

    m_nLeftMargin = left;
    m_nRightMargin = right;
    m_nTopMargin = top;
    m_nBottomMargin = bottom;
    m_lPrintWidth = width;
    m_lPrintHeight = height;
    m_nBlockGap = nBlockGap;
    m_nStaffGap = nStaffGap;
    return 1;
}

void CQNFileInfo::UpdateLogicDoc(POINT ptOldDpi, POINT ptNewDpi) {
    const auto sx = [&](LONG v) { return MulDiv(v, ptNewDpi.x, ptOldDpi.x); };
    const auto sy = [&](LONG v) { return MulDiv(v, ptNewDpi.y, ptOldDpi.y); };
    m_nLeftMargin = Cut16(sx(m_nLeftMargin));
    m_nRightMargin = Cut16(sx(m_nRightMargin));
    m_nTopMargin = Cut16(sx(m_nTopMargin));
    m_lPrintWidth = sx(m_lPrintWidth);
    m_nLeftIndent = Cut16(sx(m_nLeftIndent));
    m_nBottomMargin = Cut16(sy(m_nBottomMargin));
    m_lPrintHeight = sy(m_lPrintHeight);
    m_nFirstBlockTop = Cut16(sy(m_nFirstBlockTop));
}

short CQNFileInfo::Write(CFile* pFile) {
    if (!pFile) return 0;
    BYTE rec[kRecordSize];
    PutRecordFields(rec, *this, kShortFields);
    PutRecordFields(rec, *this, kLongFields);
    const BOOL hadError = pFile->HasError();
    pFile->Write(rec, kRecordSize);
    if (!hadError && pFile->HasError()) return 0;
    return kRecordSize;
}

short CQNFileInfo::Read(CFile* pFile) {
    if (!pFile) return 0;
    BYTE rec[kRecordSize];
    if (pFile->Read(rec, kRecordSize) < static_cast<UINT>(kRecordSize)) return 0;
    GetRecordFields(rec, *this, kShortFields);
    GetRecordFields(rec, *this, kLongFields);
    return kRecordSize;
}
