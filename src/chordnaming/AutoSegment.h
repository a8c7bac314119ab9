// A run of undecided chord slots between two decided ones, filled later from the
// progression rules.
#pragma once

#include "../platform/Collections.h"
#include "../platform/wintypes.h"

class CAutoKBRule;
class CAutoStaff;
struct tagCandCode;

// One chord slot: a measure and its area (0 whole, 1 half A, 2 half B).
struct tagElement {
    LONG lMeas;
    BYTE byArea;
};

class CAutoSegment {
public:
    CAutoSegment() = default;
    explicit CAutoSegment(CAutoStaff* pOwner) : m_pOwner(pOwner) {}
    CAutoSegment(const CAutoSegment&) = delete;
    CAutoSegment& operator=(const CAutoSegment&) = delete;
    // Frees its elements.
    virtual ~CAutoSegment();

    // Element indexes count from the opening fixed slot (0) to the closing one; an
    // index outside the segment names no slot (codes -1 or 0, nothing changed).
    unsigned char SetLeftPoint(LONG lMeas, BYTE byArea);
    unsigned char SetRightPoint(LONG lMeas, BYTE byArea);
    unsigned char SetNumber(BYTE byNumber);
    unsigned char AddElement(LONG lMeas, BYTE byArea);
    // Number of slots; the 8-bit number wraps for segments longer than 255 slots.
    int GetCount() const { return m_arrElement.GetSize(); }

    // Fills the segment with the longest rule that fits from its start, else with the
    // longest that fits up to its end: 1 when a rule was applied, else 0.
    unsigned char LinkCode(int nValue);
    // 1 when a rule of that length fits the window, leaving the tentative codes set.
    unsigned char FindDurKBRules(int nStart, int nLength);
    unsigned char FindMollKBRules(int nStart, int nLength);
    unsigned char FindDurKBRules();
    unsigned char FindMollKBRules();
    // The tentative codes become the chosen codes of the window; 1. Without a window:
    // of every unfixed slot.
    unsigned char LinkBybTemp(int nStart, int nLength);
    unsigned char LinkBybTemp();
    unsigned char InitTempValue();
    // Index of the code among the slot's codes, -1.
    int FindCode(int nIndex, BYTE byCode);
    unsigned char SetCode(int nIndex, int nCodeIndex);
    unsigned char GetFunctionCode(int nIndex);
    unsigned char GetFunctionCode(tagElement* pElement);
    unsigned char GetTemp(int nIndex);
    unsigned char SetTemp(int nIndex, int nCodeIndex);
    unsigned char SetTempCode(int nIndex, BYTE byCode);
    unsigned char IsSystemMask(int nIndex);
    unsigned char SetSystemMask(int nIndex);
    unsigned char ClearSystemMask(int nIndex);
    unsigned char IsSkelt(int nIndex);
    // Cadence repair around the fixed ends (not part of a naming run); 1.
    unsigned char LinkDurCode(int nValue);
    unsigned char LinkMollCode(int nValue);

    CAutoStaff* m_pOwner = nullptr;
    tagElement m_Left = {};
    tagElement m_Right = {};
    BYTE m_byNumber = 0;
    CTypedPtrArray<CPtrArray, tagElement*> m_arrElement;  // both ends included; owned

protected:
    // The result record of a slot; null outside the segment or the model.
    tagCandCode* Slot(int nIndex);
    tagCandCode* Slot(const tagElement* pElement);
    // The first rule of the table and length that fits the window.
    unsigned char FindRules(CTypedPtrArray<CPtrArray, CAutoKBRule*>& rules, int nStart, int nLength);
    unsigned char FindByMode(int nStart, int nLength);
    unsigned char RepairCadence();
};
