// A loaded score as text, one line per measure and per symbol of the map: what two
// ways of reading the same stream must both give.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

inline std::string DescribeEntries(const CQNObject& o) {
    std::string s;
    for (int i = 0; i < o.m_arrMsgEntry.GetSize(); ++i) {
        const tagMSGENTRY* e = o.m_arrMsgEntry.GetAt(i);
        s += " " + std::to_string(e->dwKey) + (e->byOwned ? "o" : "r");
    }
    return s;
}

// Every measure (its times, children and time order) and every symbol (times, flags,
// parent, values, head block, children).
inline std::vector<std::string> DescribeScore(const CQNDoc& doc) {
    std::vector<std::string> lines;
    const CQNSystem* score = doc.m_arrSystem.GetAt(0);
    for (const auto* list : {&score->m_arrStaff, &score->m_arrOssiaStaff}) {
        for (int s = 0; s < list->GetSize(); ++s) {
            const CQNStaff* staff = list->GetAt(s);
            lines.push_back("staff " + std::to_string(s) + " children" + DescribeEntries(*staff));
            for (LONG m = 0; m < staff->GetMeasNum(); ++m) {
                const CQNMeas* meas = staff->GetMeas(m);
                std::string line = "staff " + std::to_string(s) + " meas " + std::to_string(m) + " whole " +
                                   std::to_string(meas->WholeCount) + " children" + DescribeEntries(*meas) +
                                   " order";
                for (int i = 0; i < meas->NextMsgArray.GetSize(); ++i)
                    line += " " + std::to_string(meas->NextMsgArray.GetAt(i));
                lines.push_back(line);
            }
        }
    }
    for (int k = 1; k < score->m_arrMsgMap.GetSize(); ++k) {
        const CQNMsg* p = score->m_arrMsgMap.GetAt(k);
        if (!p) continue;
        char text[200];
        std::snprintf(text, sizeof text,
                      "key %d kind %d voice %d start %d second %d play %d flags %04x parent %d/%u value %ld/%d "
                      "height %ld head %u children",
                      k, p->m_byKind, p->m_byVoice, p->m_nStartTime, p->m_nSecondTime, p->m_nPlayTime, p->m_wFlags,
                      p->m_byParentType,
                      p->m_pParent && p->m_byParentType == QNOBJ_MSG ? p->m_pParent->m_dwKey : 0u,
                      static_cast<long>(p->m_lValue), p->m_nValue, static_cast<long>(p->m_lNoteHeight), p->m_wHeadLen);
        std::string line = text + DescribeEntries(*p) + " head";
        for (WORD i = 0; p->m_pHead && i < p->m_wHeadLen; ++i) line += " " + std::to_string(p->m_pHead[i]);
        lines.push_back(line);
    }
    return lines;
}
