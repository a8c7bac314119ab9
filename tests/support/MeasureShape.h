// The shape of a measure's list for comparisons: each top-level symbol's kind, a beam
// as 20 + its member count.
#pragma once

#include <vector>

#include "model/QNMsg.h"

inline std::vector<int> MeasureShape(CQNObject* m) {
    std::vector<int> v;
    ForEachMsg(m, [&v](CQNMsg* p) { v.push_back(p->m_byKind == QNMSG_BEAM ? 20 + p->GetMsgNum() : p->m_byKind); });
    return v;
}
