// MIDI-event symbols of a measure that belong to the note before them.
#include <vector>

#include "model/QNMeas.h"
#include "model/QNMsg.h"

void CQNMeas::RemoveMidiMsgFromXToNextNote(short x) {
    CQNMsg* pNext = GetNearestRightOfX(0, static_cast<short>(x + 1), 0, 0);
    const short end = pNext ? pNext->m_nX : 256;
    ForEachMsgAt(this, [&](CQNMsg* p, short i) {
        if ((p->m_byKind != QNMSG_MIDIEVENT && p->m_byKind != QNMSG_MIDIEVENT2) || p->m_nX < x || p->m_nX >= end)
            return MsgWalk::Next;
        RemoveMsgAt(i);
        return MsgWalk::Removed;
    });
}
