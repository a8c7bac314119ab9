// A note or rest entered into a measure the way note entry does it: a prototype at
// (x, y) of a length code, voice and tuplet ratio, inserted with the fit rules.
#pragma once

#include "model/QNMeas.h"
#include "model/QNMsg.h"

inline CQNMsg* EnterIntoMeas(CQNSystem* system, CQNMeas* meas, BYTE kind, short x, short y, WORD code, int fit,
                             int beam, WORD ratio, BYTE voice) {
    CQNMsg proto;
    proto.m_byKind = kind;
    proto.m_nX = x;
    proto.m_nY = y;
    proto.m_wLengthCode = code;
    proto.m_byVoice = voice;
    proto.m_nValue = static_cast<short>(ratio);
    proto.m_pSystem = system;
    proto.m_pParent = meas;
    return meas->InsertNewNoteMsg(proto, 0, fit, beam, 0, 0, 0);
}
