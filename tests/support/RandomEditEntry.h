// Note entry into tuplets, as a host's editor enters a note with the tuplet mode on: at
// a point among the notes of a tuplet, with their ratio and type; or, where the score
// has no tuplet, a tuplet begun by the note entered.
#pragma once

#include <vector>

#include "RandomEditContext.h"

namespace editfuzz {

inline void AddEntryCommands(std::vector<Command>& v) {
    v.push_back({"InsertNewNoteMsg into a tuplet", Undo::Own, [](Ctx& c) {
        // A note or rest of a tuplet a page shows, with its measure.
        Shown where{};
        CQNMsg* tuplet = nullptr;
        auto shown = c.AllShown();
        for (int tries = 0; tries < 12 && !shown.empty() && !tuplet; ++tries) {
            const Shown s = c.rng.Pick(shown);
            std::vector<CQNMsg*> members;
            for (CQNMsg* p : Ctx::Events(s.meas, false))
                if (p->m_nValue != 0) members.push_back(p);
            if (members.empty()) continue;
            where = s;
            tuplet = c.rng.Pick(members);
        }
        if (!tuplet && (shown.empty() || c.rng.Chance(50))) return Result::Void;
        if (!tuplet) where = c.rng.Pick(shown);
        const WORD ratio = tuplet ? static_cast<WORD>(tuplet->m_nValue)
                                  : static_cast<WORD>(c.rng.Pick(std::vector<int>{0x0302, 0x0302, 0x0203, 0x0504}));
        const LONG field = tuplet ? tuplet->m_lValue : 0;
        const BYTE voice = tuplet ? tuplet->m_byVoice : static_cast<BYTE>(c.rng.Int(1, 2));
        const WORD code = tuplet && c.rng.Chance(60) ? tuplet->m_wLengthCode : static_cast<WORD>(c.rng.Int(3, 6));
        const short x = tuplet ? static_cast<short>(std::clamp(tuplet->m_nX + c.rng.Int(-24, 24), 0, 255))
                               : static_cast<short>(c.rng.Int(0, 255));
        const short y = static_cast<short>(-c.rng.Int(-4, 12) * (c.doc.m_nLineSpace / 2));
        c.doc.JumpToPage(where.page);
        const POINT p = Ctx::At(where, x, y);
        if (!c.doc.GetPointedNearMeas(p, nullptr, 1, nullptr)) return Result::Void;
        const short kind = static_cast<short>(c.rng.Chance(80) ? QNMSG_NOTE : QNMSG_REST);
        return NonNull(c.doc.InsertNewNoteMsg(p, kind, 0, code, voice, static_cast<short>(ratio >> 8), 0, 0, ratio, 0,
                                              field, 1, c.rng.Int(0, 1), 0, 0));
    }});
}

}  // namespace editfuzz
