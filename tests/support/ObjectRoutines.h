// Every public routine of the score's classes that changes the score (CQNMeas, CQNStaff,
// CQNSystem, CQNBlock, CQNPage, CQNMsg, CQNObject, CChordSymbol), called from outside as
// a host calls it, at a place of the score resolved alike in any document loaded from the
// same bytes. Routines that only read, draw or answer queries are not here; nor are the
// helpers a read uses while it runs (the key table of CQNSystem: GetKey, ReleaseKey,
// KeepStreamKeys, BoundKeyTableByStream, LinkKey, TakeSavedKeys, and the record readers
// of a fresh object, Read, Construct): they mean nothing between commands.
//
// The arguments are a host's: a neighbouring measure, a staff the line does not show, the
// object's own old record (or a neighbour's) for an old-record Load, the page itself as
// the source of a page layout, and so on. A routine that finds nothing at its place
// answers false (the case is skipped, not failed).
//
// Header-only and deterministic: no clock, no randomness, no address order.
#pragma once

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "File.h"
#include "chords/ChordSymbol.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNObject.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"
#include "model/SelRect.h"
#include "model/SymbolData.h"

namespace objroutines {

// Where a routine is called, resolved alike in any document loaded from the same bytes.
enum class Target { Notes, Empty, Last, BeamOrChord, TieOrOssia };
struct Routine {
    const char* name;  // e.g. "CQNMeas::OffsetX"
    // Calls the routine on doc at the target; false when the document has no such target
    // or nothing there for the routine (the case is skipped, not failed).
    std::function<bool(CQNDoc& doc, Target at)> run;
};
const std::vector<Routine>& Routines();
inline constexpr Target kTargets[] = {Target::Notes, Target::Empty, Target::Last, Target::BeamOrChord, Target::TieOrOssia};

namespace detail {

inline CQNSystem* Score(CQNDoc& doc) { return doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr; }

// A note or rest under the object (a direct child, else a member of a beam or chord).
inline CQNMsg* FirstOf(CQNObject* o, bool (*test)(const CQNMsg&), int depth = 0) {
    if (!o || depth > 4) return nullptr;
    for (short i = 0; i < o->GetMsgNum(); ++i) {
        CQNMsg* m = o->GetMsg(i);
        if (!m) continue;
        if (test(*m)) return m;
        if (m->m_byKind == QNMSG_BEAM || m->m_byKind == QNMSG_CHORD || m->m_byKind == QNMSG_NOTE)
            if (CQNMsg* in = FirstOf(m, test, depth + 1)) return in;
    }
    return nullptr;
}
inline bool IsNote(const CQNMsg& m) { return m.m_byKind == QNMSG_NOTE; }
inline bool IsNoteOrRest(const CQNMsg& m) { return m.m_byKind == QNMSG_NOTE || m.m_byKind == QNMSG_REST; }
inline bool IsBeamOrChord(const CQNMsg& m) { return m.m_byKind == QNMSG_BEAM || m.m_byKind == QNMSG_CHORD; }
inline bool IsCurve(const CQNMsg& m) { return m.m_byKind == QNMSG_TIE || m.m_byKind == QNMSG_SLUR; }
inline bool IsChordSymbol(const CQNMsg& m) { return m.m_byKind == QNMSG_CHORDSYMBOL; }

// The place a routine is called at.
struct Place {
    CQNSystem* sys = nullptr;
    CQNStaff* staff = nullptr;  // the measure's staff (an ossia staff at TieOrOssia when there is one)
    short staffIndex = 0;       // its index in the system's staves (-1 for an ossia staff)
    CQNMeas* meas = nullptr;
    LONG measIndex = 0;
    CQNMeas* neighbour = nullptr;  // the next measure of the staff, else the previous; may be null
    CQNStaff* otherStaff = nullptr;  // another staff of the system (the next, else the previous); may be null
    CQNBlock* line = nullptr;        // a line that shows the measure (the page's first line when none)
    CQNPage* page = nullptr;
    short pageIndex = 0;
    short lineIndex = 0;
    CQNMsg* msg = nullptr;  // a note at Notes and Last, a beam or chord, a tie or slur; null at Empty
    bool ossia = false;
};

inline bool FindMeas(CQNSystem* sys, bool (*test)(CQNMeas&), short& s, LONG& m) {
    for (s = 0; s < sys->GetStaffNum(); ++s)
        for (m = 0; m < sys->GetStaff(s)->GetMeasNum(); ++m)
            if (CQNMeas* meas = sys->GetStaff(s)->GetMeas(m); meas && test(*meas)) return true;
    return false;
}

// The line (and page) that shows a measure of a staff: the first in page order.
inline void FindLine(CQNDoc& doc, Place& p) {
    for (short pg = 0; pg < doc.GetPageNum(); ++pg) {
        CQNPage* page = doc.GetPage(pg);
        if (!page) continue;
        const auto& lines = p.ossia ? page->m_arrOssiaBlock : page->m_arrBlock;
        for (short b = 0; b < lines.GetSize(); ++b) {
            CQNBlock* line = lines.GetAt(b);
            if (!line || line->GetStaffIndex(p.staff) < 0) continue;
            if (!p.ossia && (p.measIndex < line->m_nFirstMeas || p.measIndex >= line->m_nFirstMeas + line->m_nMeasCount))
                continue;
            p.line = line;
            p.page = page;
            p.pageIndex = pg;
            p.lineIndex = b;
            return;
        }
    }
    if (doc.GetPageNum() > 0 && doc.GetPage(0) && doc.GetPage(0)->GetBlockNum() > 0) {
        p.page = doc.GetPage(0);
        p.line = p.page->GetBlock(0);
    }
}

inline bool Resolve(CQNDoc& doc, Target at, Place& p) {
    p = Place{};
    p.sys = Score(doc);
    if (!p.sys || p.sys->GetStaffNum() == 0) return false;
    short s = 0;
    LONG m = 0;
    bool found = false;
    switch (at) {
        case Target::Notes:
            found = FindMeas(p.sys, [](CQNMeas& x) { return FirstOf(&x, IsNote) != nullptr; }, s, m);
            break;
        case Target::Empty:
            found = FindMeas(p.sys, [](CQNMeas& x) { return x.GetMsgNum() == 0; }, s, m);
            break;
        case Target::Last:
            s = static_cast<short>(p.sys->GetStaffNum() - 1);
            m = p.sys->GetStaff(s)->GetMeasNum() - 1;
            found = m >= 0;
            break;
        case Target::BeamOrChord:
            found = FindMeas(p.sys, [](CQNMeas& x) { return FirstOf(&x, IsBeamOrChord) != nullptr; }, s, m);
            break;
        case Target::TieOrOssia:
            found = FindMeas(p.sys, [](CQNMeas& x) { return FirstOf(&x, IsCurve) != nullptr; }, s, m);
            if (p.sys->m_arrOssiaStaff.GetSize() > 0 && p.sys->m_arrOssiaStaff.GetAt(0)->GetMeasNum() > 0) {
                // The symbol is the tie (when there is one); the measure, staff and line
                // are the ossia's.
                if (found) p.msg = FirstOf(p.sys->GetMeas(s, static_cast<short>(m)), IsCurve);
                p.ossia = true;
                p.staff = p.sys->m_arrOssiaStaff.GetAt(0);
                p.staffIndex = -1;
                p.measIndex = 0;
                p.meas = p.staff->GetMeas(0);
                p.neighbour = p.staff->GetMeas(1);
                p.otherStaff = p.sys->GetStaff(0);
                FindLine(doc, p);
                if (!p.msg) p.msg = FirstOf(p.meas, IsNoteOrRest);
                return p.meas != nullptr;
            }
            break;
    }
    if (!found) return false;
    p.staffIndex = s;
    p.staff = p.sys->GetStaff(s);
    p.measIndex = m;
    p.meas = p.staff->GetMeas(m);
    if (!p.meas) return false;
    p.neighbour = p.staff->GetMeas(m + 1) ? p.staff->GetMeas(m + 1) : (m > 0 ? p.staff->GetMeas(m - 1) : nullptr);
    p.otherStaff = p.sys->GetStaff(static_cast<short>(s + 1)) ? p.sys->GetStaff(static_cast<short>(s + 1))
                                                              : (s > 0 ? p.sys->GetStaff(static_cast<short>(s - 1)) : nullptr);
    switch (at) {
        case Target::Notes:
        case Target::Last: p.msg = FirstOf(p.meas, IsNote); break;
        case Target::BeamOrChord: p.msg = FirstOf(p.meas, IsBeamOrChord); break;
        case Target::TieOrOssia: p.msg = FirstOf(p.meas, IsCurve); break;
        case Target::Empty: break;
    }
    FindLine(doc, p);
    return true;
}

// The first chord symbol of the score, in key order.
inline CChordSymbol* FirstChordSymbol(CQNSystem* sys) {
    CQNMsg* m = FindMapped(sys, [](CQNMsg& x) { return x.m_byKind == QNMSG_CHORDSYMBOL; });
    return dynamic_cast<CChordSymbol*>(m);
}

// The note (rest) of the place's measure that follows the place's symbol, or another one.
inline CQNMsg* OtherNote(Place& p) {
    CQNMsg* first = FirstOf(p.meas, IsNote);
    for (short i = 0; p.meas && i < p.meas->GetMsgNum(); ++i)
        if (CQNMsg* m = p.meas->GetMsg(i); m && m->m_byKind == QNMSG_NOTE && m != first && m != p.msg) return m;
    if (p.neighbour)
        if (CQNMsg* n = FirstOf(p.neighbour, IsNote)) return n;
    return nullptr;
}

// An object's old record written into a memory file and read back into another object
// (or the same one), as a host keeps and restores a record.
template <class From, class Into>
bool OldRecordInto(From& from, Into& into) {
    CMemFile file;
    if (from.Save(&file) < 0) return false;
    file.SeekToBegin();
    (void)into.Load(&file);
    return true;
}

// A plain symbol of a kind for a host to put in.
inline void Proto(CQNMsg& m, BYTE kind, short x, short y) {
    m.m_byKind = kind;
    m.m_byVoice = 1;
    m.m_wLengthCode = 3;
    m.m_nX = x;
    m.m_nY = y;
}

using Body = std::function<bool(CQNDoc&, Place&)>;

}  // namespace detail

inline const std::vector<Routine>& Routines() {
    using namespace detail;
    static const std::vector<Routine> routines = [] {
        std::vector<Routine> v;
        auto add = [&v](const char* name, Body body) {
            v.push_back({name, [body](CQNDoc& doc, Target at) {
                             Place p;
                             if (!Resolve(doc, at, p)) return false;
                             return body(doc, p);
                         }});
        };
        const short ls = 10;  // a line spacing's worth of device units for y offsets

        // ---- CQNObject ---------------------------------------------------------------------------
        add("CQNObject::AddMsg", [](CQNDoc&, Place& p) {
            auto* m = new CQNMsg;
            m->Initialize(p.sys, QNOBJ_MSG);
            Proto(*m, QNMSG_DYNAMIC, 40, 40);
            if (p.meas->CQNObject::AddMsg(m, 1, 1) != 1) {
                if (m->m_dwKey == 0 || p.sys->GetMsgFromMap(m->m_dwKey) != m) delete m;
                return true;
            }
            return true;
        });
        add("CQNObject::InsertMsg", [](CQNDoc&, Place& p) {
            auto* m = new CQNMsg;
            m->Initialize(p.sys, QNOBJ_MSG);
            Proto(*m, QNMSG_CODA, 10, -40);
            if (p.meas->InsertMsg(0, m, 1, 1) < 0 && (m->m_dwKey == 0 || p.sys->GetMsgFromMap(m->m_dwKey) != m)) delete m;
            return true;
        });
        add("CQNObject::TemporaryMsg", [](CQNDoc&, Place& p) {
            if (!p.msg || !p.neighbour) return false;
            (void)p.neighbour->TemporaryMsg(p.msg);
            return true;
        });
        add("CQNObject::RemoveMsgAt", [](CQNDoc&, Place& p) {
            if (p.meas->GetMsgNum() == 0) return false;
            p.meas->RemoveMsgAt(static_cast<short>(p.meas->GetMsgNum() - 1));
            return true;
        });
        add("CQNObject::TakeMsgEntry", [](CQNDoc&, Place& p) {
            if (!p.neighbour || p.meas->GetMsgNum() == 0) return false;
            p.neighbour->TakeMsgEntry(*p.meas, 0);
            return true;
        });
        add("CQNObject::RemoveAllMsg", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.msg->RemoveAllMsg();
            return true;
        });
        add("CQNObject::SetHead", [](CQNDoc&, Place& p) {
            const BYTE head[4] = {1, 2, 3, 4};
            (void)p.meas->SetHead(4, head);
            return true;
        });
        add("CQNObject::ClearHead", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.msg->ClearHead();
            return true;
        });
        add("CQNObject::operator=", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            static_cast<CQNObject&>(*p.meas) = static_cast<CQNObject&>(*p.neighbour);
            return true;
        });
        add("CQNObject::Copy", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            CQNMsg* other = OtherNote(p);
            if (!other) return false;
            p.msg->CQNObject::Copy(*other);
            return true;
        });
        add("CQNObject::Load own record", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            return OldRecordInto(static_cast<CQNObject&>(*p.msg), static_cast<CQNObject&>(*p.msg));
        });
        add("CQNObject::CreateFrom", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            // A fresh measure made a copy of the neighbour's object part, appended to the staff.
            auto* m = new CQNMeas;
            m->Initialize(p.sys, QNOBJ_MEAS);
            m->m_pParent = p.staff;
            m->m_byParentType = p.staff->m_byObjectType;
            const int ok = m->CQNObject::CreateFrom(p.neighbour);
            (void)ok;
            delete m;
            return true;
        });
        add("CQNObject::DeleteAllCtrlPoints", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.msg->DeleteAllCtrlPoints();
            return true;
        });
        add("CQNObject::Initialize", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.msg->Initialize(p.sys, QNOBJ_MSG);
            return true;
        });

        // ---- CQNMeas -------------------------------------------------------------------------
        add("CQNMeas::Initialize", [](CQNDoc&, Place& p) {
            p.meas->Initialize(p.sys, p.ossia ? QNOBJ_MEAS : QNOBJ_MEAS);
            return true;
        });
        add("CQNMeas::AddMsg", [](CQNDoc&, Place& p) {
            auto* m = new CQNMsg;
            m->Initialize(p.sys, QNOBJ_MSG);
            Proto(*m, QNMSG_DYNAMIC, 80, 4 * 10);
            if (p.meas->AddMsg(m, 1) != 1 && (m->m_dwKey == 0 || p.sys->GetMsgFromMap(m->m_dwKey) != m)) delete m;
            return true;
        });
        add("CQNMeas::operator=", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            *p.meas = *p.neighbour;
            return true;
        });
        add("CQNMeas::Copy", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            p.meas->Copy(*p.neighbour);
            return true;
        });
        add("CQNMeas::RemoveAt", [](CQNDoc&, Place& p) {
            if (p.meas->GetMsgNum() == 0) return false;
            p.meas->RemoveAt(0);
            return true;
        });
        add("CQNMeas::MsgPosCorrect", [](CQNDoc&, Place& p) {
            p.meas->MsgPosCorrect(static_cast<short>(p.meas->m_nContentX + 10), static_cast<short>(p.meas->m_nWidth - 10));
            return true;
        });
        add("CQNMeas::DeleteEnding", [](CQNDoc&, Place& p) {
            p.meas->DeleteEnding();
            return true;
        });
        add("CQNMeas::ChangeKeySignature", [](CQNDoc&, Place& p) {
            p.meas->ChangeKeySignature(1, 2, 0);
            return true;
        });
        add("CQNMeas::Load own record", [](CQNDoc&, Place& p) { return OldRecordInto(*p.meas, *p.meas); });
        add("CQNMeas::Load neighbour's record", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            return OldRecordInto(*p.neighbour, *p.meas);
        });
        add("CQNMeas::AutoUpDownNoteDir", [](CQNDoc&, Place& p) {
            p.meas->AutoUpDownNoteDir();
            return true;
        });
        add("CQNMeas::ChangeNoteDir", [](CQNDoc&, Place& p) {
            p.meas->ChangeNoteDir(0, 1, 0);
            return true;
        });
        add("CQNMeas::TieDirUpdate", [](CQNDoc&, Place& p) {
            p.meas->TieDirUpdate(1, 0);
            return true;
        });
        add("CQNMeas::TransposeInDiatonicScale", [](CQNDoc&, Place& p) {
            p.meas->TransposeInDiatonicScale(1, 2, 3);
            return true;
        });
        add("CQNMeas::SetPakPosByNote", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.meas->SetPakPosByNote(1, p.msg->m_nX, static_cast<short>(p.msg->m_nX + 8), 1);
            return true;
        });
        add("CQNMeas::BelongChordSymbolToNote", [](CQNDoc&, Place& p) {
            (void)p.meas->BelongChordSymbolToNote();
            return true;
        });
        add("CQNMeas::NoteBelongToUpDownStaffForCrossBeam", [](CQNDoc&, Place& p) {
            CQNMeas* below = p.meas->GetDownMeas();
            CQNMeas* above = p.meas->GetUpMeas();
            if (!below && !above) return false;
            p.meas->NoteBelongToUpDownStaffForCrossBeam(below ? 0 : 1, 1, 0, 255, below ? below : above);
            return true;
        });
        add("CQNMeas::RemoveMidiMsgFromXToNextNote", [](CQNDoc&, Place& p) {
            p.meas->RemoveMidiMsgFromXToNextNote(0);
            return true;
        });
        add("CQNMeas::DeleteTimeRange", [](CQNDoc&, Place& p) {
            p.meas->DeleteTimeRange(1, 0, static_cast<short>(p.meas->WholeCount / 2));
            return true;
        });
        add("CQNMeas::CreateFrom", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            (void)p.meas->CreateFrom(p.neighbour);
            return true;
        });
        add("CQNMeas::ChangeX", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.meas->ChangeX(p.msg->m_nX, static_cast<short>(p.msg->m_nX + 6), 0, 0);
            return true;
        });
        add("CQNMeas::ObjectBackup then ObjectFeedback", [](CQNDoc&, Place& p) {
            if (p.meas->ObjectBackup()) p.meas->ObjectFeedback();
            return true;
        });
        add("CQNMeas::ObjectBackup", [](CQNDoc&, Place& p) {
            (void)p.meas->ObjectBackup();
            return true;
        });
        add("CQNMeas::CalcWholeCount", [](CQNDoc&, Place& p) {
            p.meas->CalcWholeCount();
            return true;
        });
        add("CQNMeas::UpdateStartTime", [](CQNDoc&, Place& p) {
            p.meas->UpdateStartTime(0, 0, 0, 0);
            return true;
        });
        add("CQNMeas::UpdateStartTimeOnMove", [](CQNDoc&, Place& p) {
            p.meas->UpdateStartTimeOnMove(1);
            return true;
        });
        add("CQNMeas::UpdatePlayTime", [](CQNDoc&, Place& p) {
            p.meas->UpdatePlayTime(0);
            return true;
        });
        add("CQNMeas::UpdateMsgTime", [](CQNDoc&, Place& p) {
            p.meas->UpdateMsgTime(0);
            return true;
        });
        add("CQNMeas::ResetGetNextMsg", [](CQNDoc&, Place& p) {
            (void)p.meas->ResetGetNextMsg(0, 1, 1);
            return true;
        });
        add("CQNMeas::RemainNoteRest", [](CQNDoc&, Place& p) {
            p.meas->RemainNoteRest();
            return true;
        });
        add("CQNMeas::NoteSpaceOrder", [](CQNDoc&, Place& p) {
            p.meas->NoteSpaceOrder(0, 0, 0);
            return true;
        });
        add("CQNMeas::GetNotePosByStartTime then SetNotePosByStartTime", [](CQNDoc&, Place& p) {
            p.meas->GetNotePosByStartTime();
            p.meas->SetNotePosByStartTime();
            return true;
        });
        add("CQNMeas::CopyToSelRect cut", [](CQNDoc&, Place& p) {
            CQNSystem clip;
            CQNMeas target;
            target.Initialize(&clip, QNOBJ_MEAS);
            (void)p.meas->CopyToSelRect(&target, 0, CRect(0, 0, 0, 0), 0, 1);
            target.RemoveAllMsg();
            return true;
        });
        add("CQNMeas::CopyToStaff", [](CQNDoc&, Place& p) {
            (void)p.meas->CopyToStaff(p.staff, 0, 255);
            return true;
        });
        add("CQNMeas::CopyToStaff other staff", [](CQNDoc&, Place& p) {
            if (!p.otherStaff) return false;
            (void)p.meas->CopyToStaff(p.otherStaff, 0, 128);
            return true;
        });
        add("CQNMeas::CopyMsg", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            (void)p.meas->CopyMsg(0, 0, p.neighbour, 1, 1);
            return true;
        });
        add("CQNMeas::CopyMsgFrom", [](CQNDoc&, Place& p) {
            if (!p.neighbour) return false;
            (void)p.meas->CopyMsgFrom(64, 1, p.neighbour, 0, 0);
            return true;
        });
        add("CQNMeas::InsertMsgByLeftShift", [](CQNDoc&, Place& p) {
            CQNMsg proto;
            Proto(proto, QNMSG_NOTE, 30, -20);
            short x = 30;
            (void)p.meas->InsertMsgByLeftShift(x, &proto, 1);
            return true;
        });
        add("CQNMeas::OffsetX", [](CQNDoc&, Place& p) {
            p.meas->OffsetX(0, 0, 12);
            return true;
        });
        add("CQNMeas::DeleteMsg from x", [](CQNDoc&, Place& p) {
            p.meas->DeleteMsg(static_cast<short>(128));
            return true;
        });
        add("CQNMeas::DeleteMsgByTime", [](CQNDoc&, Place& p) {
            p.meas->DeleteMsgByTime(0);
            return true;
        });
        add("CQNMeas::DeleteAllUpDownMsg", [](CQNDoc&, Place& p) {
            p.meas->DeleteAllUpDownMsg(1, 1);
            return true;
        });
        add("CQNMeas::AddUpDownMsgArray", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.meas->AddUpDownMsgArray(p.msg);
            return true;
        });
        add("CQNMeas::DeleteUpDownMsgArray", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            p.meas->DeleteUpDownMsgArray(p.msg);
            return true;
        });
        add("CQNMeas::SetPosByUpDownStaff", [](CQNDoc&, Place& p) {
            p.meas->SetPosByUpDownStaff(1, 1, 1);
            return true;
        });
        add("CQNMeas::UpdateNoteKeySignature", [](CQNDoc&, Place& p) {
            p.meas->UpdateNoteKeySignature(1, 1, 1, 0);
            return true;
        });
        add("CQNMeas::SetParamFromMidiKey", [](CQNDoc&, Place& p) {
            (void)p.meas->SetParamFromMidiKey();
            return true;
        });
        add("CQNMeas::RegulAccidants", [](CQNDoc&, Place& p) {
            p.meas->RegulAccidants();
            return true;
        });
        add("CQNMeas::UpdateChord", [](CQNDoc&, Place& p) {
            p.meas->UpdateChord();
            return true;
        });
        add("CQNMeas::SetParamFromDrumTable", [](CQNDoc&, Place& p) {
            (void)p.meas->SetParamFromDrumTable(0);
            return true;
        });
        add("CQNMeas::InsertNewMsg", [](CQNDoc&, Place& p) {
            CQNMsg proto;
            Proto(proto, QNMSG_MARK, 100, -30);
            proto.m_nHeadType = 3;
            (void)p.meas->InsertNewMsg(proto);
            return true;
        });
        add("CQNMeas::InsertNewNoteMsg", [](CQNDoc&, Place& p) {
            CQNMsg proto;
            Proto(proto, QNMSG_NOTE, 200, -25);
            (void)p.meas->InsertNewNoteMsg(proto, 0, 1, 1, 0, 0, 0);
            return true;
        });
        add("CQNMeas::InsertNoteMsg", [](CQNDoc&, Place& p) {
            CQNMsg proto;
            Proto(proto, QNMSG_NOTE, 150, -15);
            proto.m_wLengthCode = 4;
            (void)p.meas->InsertNoteMsg(proto, 0, 1);
            return true;
        });
        add("CQNMeas::ProcInRect", [](CQNDoc&, Place& p) {
            auto* m = new CQNMsg;
            m->Initialize(p.sys, QNOBJ_MSG);
            m->m_pParent = p.meas;
            m->m_byParentType = QNOBJ_MEAS;
            Proto(*m, QNMSG_NOTE, p.msg ? p.msg->m_nX : 50, -35);
            short refuse = 0;
            if (p.meas->ProcInRect(m, refuse, 1) == 0) {
                if (p.meas->AddMsg(m, 1) != 1 && (m->m_dwKey == 0 || p.sys->GetMsgFromMap(m->m_dwKey) != m)) delete m;
            } else if (refuse == -1 && (m->m_dwKey == 0 || p.sys->GetMsgFromMap(m->m_dwKey) != m)) {
                delete m;
            }
            return true;
        });
        add("CQNMeas::DelRestMsg", [](CQNDoc&, Place& p) {
            p.meas->DelRestMsg();
            return true;
        });
        add("CQNMeas::SingleStaffProc", [](CQNDoc&, Place& p) {
            p.meas->SingleStaffProc(0);
            return true;
        });
        add("CQNMeas::MakeRests", [](CQNDoc&, Place& p) {
            CQNMeas::PrepGuess(240);
            (void)p.meas->MakeRests(1, 240, 3);
            return true;
        });
        add("CQNMeas::DisAssembleBeam index", [](CQNDoc&, Place& p) {
            for (short i = 0; i < p.meas->GetMsgNum(); ++i)
                if (CQNMsg* m = p.meas->GetMsg(i); m && m->m_byKind == QNMSG_BEAM) {
                    p.meas->DisAssembleBeam(i);
                    return true;
                }
            return false;
        });
        add("CQNMeas::DisAssembleBeam voice", [](CQNDoc&, Place& p) {
            p.meas->DisAssembleBeam(static_cast<unsigned char>(0));
            return true;
        });
        add("CQNMeas::DisAssembleBeam range", [](CQNDoc&, Place& p) {
            (void)p.meas->DisAssembleBeam(static_cast<unsigned char>(1), 0, 255, 0);
            return true;
        });
        add("CQNMeas::DisAssembleChord voice", [](CQNDoc&, Place& p) {
            p.meas->DisAssembleChord(static_cast<unsigned char>(0));
            return true;
        });
        add("CQNMeas::DisAssembleChord range", [](CQNDoc&, Place& p) {
            (void)p.meas->DisAssembleChord(static_cast<unsigned char>(1), 0, 255);
            return true;
        });
        add("CQNMeas::DisAssembleBeamLeft", [](CQNDoc&, Place& p) {
            for (short i = 0; i < p.meas->GetMsgNum(); ++i)
                if (CQNMsg* m = p.meas->GetMsg(i); m && m->m_byKind == QNMSG_BEAM) {
                    CQNMsg* kept = p.meas->DisAssembleBeamLeft(i, static_cast<short>(m->m_nX + m->m_nCx / 2));
                    if (kept && p.meas->AddMsg(kept, 1) != 1) {
                    }
                    return true;
                }
            return false;
        });
        add("CQNMeas::UpdateChordToNote", [](CQNDoc&, Place& p) {
            if (!p.msg || p.msg->m_byKind != QNMSG_CHORD) return false;
            CQNMsg* note = p.meas->UpdateChordToNote(p.msg);
            if (note && p.sys->GetMsgFromMap(note->m_dwKey) != note) delete note;
            return true;
        });
        add("CQNMeas::AutoBindByChord", [](CQNDoc&, Place& p) {
            p.meas->AutoBindByChord(1);
            return true;
        });
        add("CQNMeas::MakeChord", [](CQNDoc&, Place& p) {
            p.meas->MakeChord(1, 0, 255);
            return true;
        });
        add("CQNMeas::BindGroupByBeam", [](CQNDoc&, Place& p) {
            (void)p.meas->BindGroupByBeam(1, 0, 255, 0);
            return true;
        });
        add("CQNMeas::AutoBindByBeam", [](CQNDoc&, Place& p) {
            p.meas->AutoBindByBeam(1, 1);
            return true;
        });
        add("CQNMeas::AutoBindByBeam range", [](CQNDoc&, Place& p) {
            p.meas->AutoBindByBeam(1, 0, 255, 0, 1);
            return true;
        });
        add("CQNMeas::BindByBeam time", [](CQNDoc&, Place& p) {
            (void)p.meas->BindByBeam(1, 0, static_cast<short>(p.meas->WholeCount / 2), 1);
            return true;
        });
        add("CQNMeas::BindByBeam range", [](CQNDoc&, Place& p) {
            p.meas->BindByBeam(1, 0, 255, 0, 0);
            return true;
        });
        add("CQNMeas::SetTuplet", [](CQNDoc&, Place& p) {
            p.meas->SetTuplet(0, 128, 1, 0x0302, 0, 0);
            return true;
        });
        add("CQNMeas::SetTupletByMenu", [](CQNDoc&, Place& p) {
            p.meas->SetTupletByMenu(0, 128, 1, 0x0302, 0, 0);
            return true;
        });
        add("CQNMeas::MakeTupletMsg", [](CQNDoc&, Place& p) {
            p.meas->MakeTupletMsg(1, 0, 1);
            return true;
        });
        add("CQNMeas::MakeRangeTupletMsg", [](CQNDoc&, Place& p) {
            p.meas->MakeRangeTupletMsg(1, 0, 255);
            return true;
        });
        add("CQNMeas::MakeRangeTupletMsgByMenu", [](CQNDoc&, Place& p) {
            p.meas->MakeRangeTupletMsgByMenu(1, 0, 255);
            return true;
        });
        add("CQNMeas::EncMakeRangeTupletMsg", [](CQNDoc&, Place& p) {
            p.meas->EncMakeRangeTupletMsg(1, 0, 255);
            return true;
        });
        add("CQNMeas::UpdatePos", [](CQNDoc&, Place& p) {
            p.meas->UpdatePos(0, 0, 1, 0);
            return true;
        });
        add("CQNMeas::DeleteMsg symbol", [](CQNDoc&, Place& p) {
            if (!p.msg || !IsRhythmicKind(p.msg->m_byKind)) return false;
            (void)p.meas->DeleteMsg(p.msg, 1);
            return true;
        });

        // ---- CQNStaff ------------------------------------------------------------------------
        add("CQNStaff::AddMeas", [](CQNDoc&, Place& p) {
            (void)p.staff->AddMeas(1, nullptr, 255);
            return true;
        });
        add("CQNStaff::InsertMeas", [](CQNDoc&, Place& p) {
            (void)p.staff->InsertMeas(p.measIndex, 1, 0);
            return true;
        });
        add("CQNStaff::RemoveMeas", [](CQNDoc&, Place& p) {
            (void)p.staff->RemoveMeas(p.measIndex, 1);
            return true;
        });
        add("CQNStaff::SetClefVisible", [](CQNDoc&, Place& p) {
            p.staff->SetClefVisible(!p.staff->IsClefVisible());
            return true;
        });
        add("CQNStaff::SetKeySignVisible", [](CQNDoc&, Place& p) {
            p.staff->SetKeySignVisible(!p.staff->IsKeySignVisible());
            return true;
        });
        add("CQNStaff::SetTimeVisible", [](CQNDoc&, Place& p) {
            p.staff->SetTimeVisible(!p.staff->IsTimeVisible());
            return true;
        });
        add("CQNStaff::SetLeftLineVisible", [](CQNDoc&, Place& p) {
            p.staff->SetLeftLineVisible(!p.staff->IsLeftLineVisible());
            return true;
        });
        add("CQNStaff::ChangeKeySignature", [](CQNDoc&, Place& p) {
            p.staff->ChangeKeySignature(static_cast<int>(p.measIndex), static_cast<int>(p.measIndex) + 1, 2, 3, 0);
            return true;
        });
        add("CQNStaff::ChangeCustomKeySign", [](CQNDoc&, Place& p) {
            CQNMsg sign;
            sign.m_byKind = QNMSG_KEYSIGN;
            const BYTE head[4] = {1, 3, 0, 0};
            (void)sign.SetHead(4, head);
            (void)p.staff->ChangeCustomKeySign(static_cast<int>(p.measIndex), static_cast<int>(p.measIndex), &sign, 0);
            return true;
        });
        add("CQNStaff::EndingCheck", [](CQNDoc&, Place& p) {
            p.staff->EndingCheck();
            return true;
        });
        add("CQNStaff::Import", [](CQNDoc&, Place& p) {
            // A staff of the host's own made for the purpose, its measures taken over.
            CQNStaff other;
            other.Initialize(p.sys, QNOBJ_STAFF);
            if (!other.Create(2, 1, 4, 4)) return true;
            p.staff->Import(&other);
            return true;
        });
        add("CQNStaff::DelMsg", [](CQNDoc&, Place& p) {
            p.staff->DelMsg(2);
            return true;
        });
        add("CQNStaff::SetStaffNameToMsg", [](CQNDoc&, Place& p) {
            (void)p.staff->SetStaffNameToMsg("Flute", "Fl.", "", "", 0, 0);
            return true;
        });
        add("CQNStaff::operator=", [](CQNDoc&, Place& p) {
            if (!p.otherStaff) return false;
            // As a host edits a staff's values: a copy read, written back over the staff.
            CQNStaff value;
            value = *p.otherStaff;
            *p.staff = value;
            return true;
        });
        add("CQNStaff::Copy", [](CQNDoc&, Place& p) {
            if (!p.otherStaff) return false;
            p.staff->Copy(*p.otherStaff);
            return true;
        });
        add("CQNStaff::Load own record", [](CQNDoc&, Place& p) { return OldRecordInto(*p.staff, *p.staff); });
        add("CQNStaff::SetClefType", [](CQNDoc&, Place& p) {
            p.staff->SetClefType(2);
            return true;
        });
        add("CQNStaff::Paste", [](CQNDoc&, Place& p) {
            if (!p.otherStaff) return false;
            (void)p.staff->Paste(p.otherStaff, 0, 0, p.measIndex, 1, 1, 0);
            return true;
        });
        add("CQNStaff::CreateFrom", [](CQNDoc&, Place& p) {
            // A new staff of the score, made a copy of the place's staff, as a host appends one.
            auto* s = new CQNStaff;
            s->Initialize(p.sys, p.ossia ? QNOBJ_OSSIA : QNOBJ_STAFF);
            s->m_pParent = p.sys;
            s->m_byParentType = QNOBJ_SYSTEM;
            if (!s->CreateFrom(p.staff)) {
                delete s;
                return true;
            }
            (p.ossia ? p.sys->m_arrOssiaStaff : p.sys->m_arrStaff).Add(s);
            return true;
        });
        add("CQNStaff::CopyMeasFrom", [](CQNDoc&, Place& p) {
            if (!p.otherStaff) return false;
            (void)p.staff->CopyMeasFrom(p.otherStaff, p.measIndex, p.measIndex);
            return true;
        });
        add("CQNStaff::ObjectBackup then ObjectFeedback", [](CQNDoc&, Place& p) {
            if (p.staff->ObjectBackup()) p.staff->ObjectFeedback();
            return true;
        });
        add("CQNStaff::ObjectBackup", [](CQNDoc&, Place& p) {
            (void)p.staff->ObjectBackup();
            return true;
        });

        // ---- CQNBlock ------------------------------------------------------------------------
        add("CQNBlock::AddStaff shown", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->GetStaffNum() == 0) return false;
            (void)p.line->AddStaff(p.line->GetStaff(0));
            return true;
        });
        add("CQNBlock::InsertStaff shown", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->GetStaffNum() == 0) return false;
            (void)p.line->InsertStaff(0, p.line->GetStaff(static_cast<short>(p.line->GetStaffNum() - 1)));
            return true;
        });
        add("CQNBlock::AddStaff not shown", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            for (short s = 0; s < p.sys->GetStaffNum(); ++s)
                if (p.line->GetStaffIndex(p.sys->GetStaff(s)) < 0) {
                    (void)p.line->AddStaff(p.sys->GetStaff(s));
                    return true;
                }
            return false;
        });
        add("CQNBlock::DeleteStaff index", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->GetStaffNum() < 2) return false;
            (void)p.line->DeleteStaff(static_cast<short>(p.line->GetStaffNum() - 1), 1);
            return true;
        });
        add("CQNBlock::DeleteStaff staff", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->GetStaffNum() < 2) return false;
            (void)p.line->DeleteStaff(p.line->GetStaff(0));
            return true;
        });
        add("CQNBlock::AddMeas", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            (void)p.line->AddMeas(1);
            return true;
        });
        add("CQNBlock::DeleteMeas", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            (void)p.line->DeleteMeas(1);
            return true;
        });
        add("CQNBlock::AddMeasInOssia", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->m_byBlockKind != QNBLOCK_OSSIA) return false;
            (void)p.line->AddMeasInOssia(0, 0, 1, 100);
            return true;
        });
        add("CQNBlock::DeleteMeasInOssia", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->m_byBlockKind != QNBLOCK_OSSIA) return false;
            (void)p.line->DeleteMeasInOssia(0, 1);
            return true;
        });
        add("CQNBlock::AdjustMeasWidth", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            (void)p.line->AdjustMeasWidth();
            return true;
        });
        add("CQNBlock::InitMeasPos", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->InitMeasPos();
            return true;
        });
        add("CQNBlock::RemoveStaffNamePoint", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->RemoveStaffNamePoint();
            return true;
        });
        add("CQNBlock::SetStaffNamePoint", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->SetStaffNamePoint();
            return true;
        });
        add("CQNBlock::MakeStaffNameRect", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->MakeStaffNameRect();
            return true;
        });
        add("CQNBlock::UpdateStaffLeftIndent", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->UpdateStaffLeftIndent(30, 0);
            return true;
        });
        add("CQNBlock::StaffSpaceOrder", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->StaffSpaceOrder(40);
            return true;
        });
        add("CQNBlock::StaffOrder", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->StaffOrder();
            return true;
        });
        add("CQNBlock::OrderSpace", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->OrderSpace();
            return true;
        });
        add("CQNBlock::ShiftToRight", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->ShiftToRight(static_cast<int>(p.line->m_rcBlock.left + 20));
            return true;
        });
        add("CQNBlock::SetMeasWidth", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->m_nMeasCount < 1) return false;
            p.line->SetMeasWidth(0, static_cast<short>(p.line->MeasX(1) - p.line->MeasX(0) + 10));
            return true;
        });
        add("CQNBlock::UpdateLogicDot", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->UpdateLogicDot(120, 120, 96, 96);
            return true;
        });
        add("CQNBlock::UpdateFontSize", [ls](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->UpdateFontSize(ls, ls + 2);
            return true;
        });
        add("CQNBlock::ChangePageInfo", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->ChangePageInfo(500, 1800, 600, 2000, 1, 1);
            return true;
        });
        add("CQNBlock::Load own record", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            return OldRecordInto(*p.line, *p.line);
        });
        add("CQNBlock::Load own record into a new line", [](CQNDoc&, Place& p) {
            if (!p.line || !p.page) return false;
            auto* line = new CQNBlock;
            line->m_pPage = p.page;
            line->m_pSystem = p.line->m_pSystem;
            CMemFile file;
            if (p.line->Save(&file) < 0) {
                delete line;
                return false;
            }
            file.SeekToBegin();
            if (line->Load(&file) < 0) {
                delete line;
                return true;
            }
            (void)p.page->AddBlock(line, 0);
            return true;
        });
        add("CQNBlock::CreateFrom", [](CQNDoc&, Place& p) {
            if (!p.line || !p.page) return false;
            auto* line = new CQNBlock;
            line->m_pPage = p.page;
            if (!line->CreateFrom(p.line)) {
                delete line;
                return true;
            }
            (void)p.page->AddBlock(line, 0);
            return true;
        });
        add("CQNBlock::ObjectBackup then ObjectFeedback", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            if (p.line->ObjectBackup()) p.line->ObjectFeedback();
            return true;
        });
        add("CQNBlock::UpdateMeasXY", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            p.line->UpdateMeasXY(1, 1, 1);
            return true;
        });
        add("CQNBlock::Paste", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            // The clipboard system a copy of the line's first staff makes.
            CQNSystem clip;
            tagSelRect sel;
            sel.m_nKind = 3;
            sel.m_pPage = p.page;
            sel.m_pBlock = p.line;
            sel.m_pStaff = p.line->GetStaff(0);
            if (p.line->CopyToSystem(&clip, &sel, 0, 0) != 1 || clip.GetStaffNum() == 0) return true;
            (void)p.line->Paste(&clip, 0, 0, 0, static_cast<short>(p.line->m_nFirstMeas), 1, 1, 0);
            return true;
        });
        add("CQNBlock::SetGoodMeasWidth", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            (void)p.line->SetGoodMeasWidth(0, 1);
            return true;
        });
        add("CQNBlock::SetStaffPos", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->GetStaffNum() < 2) return false;
            (void)p.line->SetStaffPos(1, POINT{0, p.line->StaffY(1) + 20}, 0);
            return true;
        });
        add("CQNBlock::SetMeasPos", [](CQNDoc&, Place& p) {
            if (!p.line || p.line->m_nMeasCount < 2) return false;
            (void)p.line->SetMeasPos(1, POINT{p.line->MeasX(1) + 12, 0}, 0);
            return true;
        });
        add("CQNBlock::SetStaffPosByDelta", [](CQNDoc&, Place& p) {
            if (!p.line) return false;
            (void)p.line->SetStaffPosByDelta(static_cast<short>(p.line->GetStaffNum() - 1), -9, 0);
            return true;
        });

        // ---- CQNSystem -----------------------------------------------------------------------
        add("CQNSystem::Copy", [](CQNDoc&, Place& p) {
            CQNSystem other;
            other.TimeBase = 480;
            p.sys->Copy(other);
            return true;
        });
        add("CQNSystem::AddMsgToMap", [](CQNDoc&, Place& p) {
            auto* m = new CQNMsg;
            m->Initialize(p.sys, QNOBJ_MSG);
            Proto(*m, QNMSG_CODA, 40, -40);
            m->m_pParent = p.meas;
            m->m_byParentType = QNOBJ_MEAS;
            if (p.sys->AddMsgToMap(m) == 0) {
                delete m;
                return true;
            }
            if (p.meas->InsertMsg(p.meas->GetMsgNum(), m, 1, 1) < 0) p.sys->RemoveMsgFromMap(m->m_dwKey);
            return true;
        });
        add("CQNSystem::RemoveMsgFromMap", [](CQNDoc&, Place& p) {
            if (!p.msg) return false;
            // A symbol taken out of its measure, then out of the map, as a host deletes one.
            CQNObject* parent = p.msg->m_pParent;
            if (!parent) return false;
            const DWORD key = p.msg->m_dwKey;
            for (short i = 0; i < parent->GetMsgNum(); ++i)
                if (parent->m_arrMsgEntry.GetAt(i)->dwKey == key) {
                    parent->m_arrMsgEntry.GetAt(i)->byOwned = 0;  // the map deletes it below
                    parent->RemoveMsgAt(i);
                    break;
                }
            p.sys->RemoveMsgFromMap(key);
            return true;
        });
        add("CQNSystem::GiveBackEmptyTail", [](CQNDoc&, Place& p) {
            p.sys->GiveBackEmptyTail();
            return true;
        });
        add("CQNSystem::AddMeas", [](CQNDoc&, Place& p) {
            (void)p.sys->AddMeas(1);
            return true;
        });
        add("CQNSystem::InsertMeas", [](CQNDoc&, Place& p) {
            (void)p.sys->InsertMeas(p.measIndex, 1);
            return true;
        });
        add("CQNSystem::RemoveMeas", [](CQNDoc&, Place& p) {
            (void)p.sys->RemoveMeas(p.measIndex, 1);
            return true;
        });
        add("CQNSystem::AddStaff", [](CQNDoc&, Place& p) {
            (void)p.sys->AddStaff(1, 1002);
            return true;
        });
        add("CQNSystem::InsertStaff", [](CQNDoc&, Place& p) {
            (void)p.sys->InsertStaff(p.staffIndex < 0 ? 0 : p.staffIndex, 1, 1002, 0, 0);
            return true;
        });
        add("CQNSystem::RemoveStaff", [](CQNDoc&, Place& p) {
            if (p.staffIndex < 0 || p.sys->GetStaffNum() < 2) return false;
            (void)p.sys->RemoveStaff(p.staffIndex, 1);
            return true;
        });
        add("CQNSystem::RemoveStaff last", [](CQNDoc&, Place& p) {
            if (p.sys->GetStaffNum() < 2) return false;
            (void)p.sys->RemoveStaff(static_cast<short>(p.sys->GetStaffNum() - 1), 1);
            return true;
        });
        add("CQNSystem::Import", [](CQNDoc& doc, Place& p) {
            // The score of another document read from this one's saved bytes.
            CMemFile file;
            if (doc.Save(&file) != 1) return false;
            const DWORD n = file.GetLength();
            BYTE* bytes = file.Detach();
            CQNDoc other;
            CMemFile in(bytes, n);
            const short loaded = other.Load(&in, 3);
            in.Detach();
            std::free(bytes);
            if (loaded != 1 || !Score(other)) return false;
            (void)p.sys->Import(Score(other), nullptr, 0);
            return true;
        });
        add("CQNSystem::Load own record", [](CQNDoc&, Place& p) { return OldRecordInto(*p.sys, *p.sys); });
        add("CQNSystem::TestTieSlur", [](CQNDoc&, Place& p) {
            p.sys->TestTieSlur();
            return true;
        });
        add("CQNSystem::TestSystemStruct", [](CQNDoc&, Place& p) {
            p.sys->TestSystemStruct();
            return true;
        });
        add("CQNSystem::InsertOssia", [](CQNDoc&, Place& p) {
            if (p.staffIndex < 0) return false;
            CQNStaff* ossia = p.sys->InsertOssia(p.staffIndex, static_cast<int>(p.measIndex), static_cast<int>(p.measIndex),
                                                 0x0F, 0);
            (void)ossia;
            return true;
        });
        add("CQNSystem::Backup", [](CQNDoc&, Place& p) {
            (void)p.sys->Backup(1, p.meas);
            return true;
        });

        // ---- CQNPage -------------------------------------------------------------------------
        add("CQNPage::AddBlock", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            (void)p.page->AddBlock(p.sys, p.measIndex, 1);
            return true;
        });
        add("CQNPage::AddBlock at", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            (void)p.page->AddBlock(p.sys, p.measIndex, 2, POINT{1, 300}, 0);
            return true;
        });
        add("CQNPage::RemoveBlock", [](CQNDoc&, Place& p) {
            if (!p.page || p.page->GetBlockNum() < 2) return false;
            (void)p.page->RemoveBlock(static_cast<short>(p.page->GetBlockNum() - 1));
            return true;
        });
        add("CQNPage::MoveBlock", [](CQNDoc&, Place& p) {
            if (!p.page || !p.line) return false;
            (void)p.page->MoveBlock(p.line, 0, POINT{0, 20});
            return true;
        });
        add("CQNPage::UpdateMeasXY", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->UpdateMeasXY();
            return true;
        });
        add("CQNPage::UpdateLogicDot", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->UpdateLogicDot(120, 120, 96, 96);
            return true;
        });
        add("CQNPage::UpdateFontSize", [ls](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->UpdateFontSize(ls, ls + 2);
            return true;
        });
        add("CQNPage::ChangePageInfo", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->ChangePageInfo(500, 1800, 600, 2000, 1, 1);
            return true;
        });
        add("CQNPage::AddMsg", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            auto* m = new CQNMsg;
            Proto(*m, QNMSG_LINE, 100, 30);
            m->m_nCx = 60;
            m->m_pPage = p.page;
            m->m_byParentType = QNOBJ_PAGE;
            if (p.page->AddMsg(m) < 0) delete m;
            return true;
        });
        add("CQNPage::InsertMsg", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            auto* m = new CQNMsg;
            Proto(*m, QNMSG_RECTANGLE, 120, 40);
            m->m_nCx = 40;
            m->m_nCy = 20;
            m->m_pPage = p.page;
            m->m_byParentType = QNOBJ_PAGE;
            if (p.page->InsertMsg(0, m) < 0) delete m;
            return true;
        });
        add("CQNPage::RemoveMsg", [](CQNDoc&, Place& p) {
            if (!p.page || p.page->GetMsgNum() == 0) return false;
            p.page->RemoveMsg(0);
            return true;
        });
        add("CQNPage::SetLeftMargin", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->SetLeftMargin(static_cast<short>(p.page->m_rcPage.left + 10));
            return true;
        });
        add("CQNPage::SetRightMargin", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->SetRightMargin(static_cast<short>(p.page->m_rcPage.right - 10));
            return true;
        });
        add("CQNPage::SetTopMargin", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->SetTopMargin(static_cast<short>(p.page->m_rcPage.top + 10));
            return true;
        });
        add("CQNPage::SetDownMargin", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->SetDownMargin(static_cast<short>(p.page->m_rcPage.bottom - 10));
            return true;
        });
        add("CQNPage::SetMargin", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            const RECT r = p.page->m_rcPage;
            p.page->SetMargin(static_cast<short>(r.top + 5), static_cast<short>(r.bottom - 5), static_cast<short>(r.left + 5),
                              static_cast<short>(r.right - 5));
            return true;
        });
        add("CQNPage::Load own record", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            CMemFile file;
            if (p.page->Save(&file) < 0) return false;
            file.SeekToBegin();
            (void)p.page->Load(&file, p.sys);
            return true;
        });
        add("CQNPage::Backup then Feedback", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            if (p.page->Backup()) p.page->Feedback();
            return true;
        });
        add("CQNPage::CopyBlockLayoutFrom itself", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            (void)p.page->CopyBlockLayoutFrom(p.page);
            return true;
        });
        add("CQNPage::CopyBlockLayoutFrom last page", [](CQNDoc& doc, Place& p) {
            if (!p.page || doc.GetPageNum() < 1) return false;
            CQNPage* last = doc.GetPage(static_cast<short>(doc.GetPageNum() - 1));
            (void)last->CopyBlockLayoutFrom(last);
            return true;
        });
        add("CQNPage::CopyBlockLayoutFrom another page", [](CQNDoc& doc, Place& p) {
            if (!p.page || doc.GetPageNum() < 2) return false;
            CQNPage* other = doc.GetPage(static_cast<short>(p.pageIndex == 0 ? 1 : 0));
            (void)p.page->CopyBlockLayoutFrom(other);
            return true;
        });
        add("CQNPage::UpdateStaffLeftIndent", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->UpdateStaffLeftIndent(25);
            return true;
        });
        add("CQNPage::OrderBlockSpace", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            (void)p.page->OrderBlockSpace();
            return true;
        });
        add("CQNPage::BlockCenterFit", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            for (short mode = 0; mode <= 3; ++mode) (void)p.page->BlockCenterFit(mode);
            return true;
        });
        add("CQNPage::InsertOssia", [](CQNDoc&, Place& p) {
            if (!p.page || p.staffIndex < 0) return false;
            CQNStaff* ossia =
                p.sys->InsertOssia(p.staffIndex, static_cast<int>(p.measIndex), static_cast<int>(p.measIndex), 0x0F, 0);
            if (!ossia) return true;
            (void)p.page->InsertOssia(POINT{30, 700}, p.staffIndex, static_cast<int>(p.measIndex),
                                      static_cast<int>(p.measIndex), ossia);
            return true;
        });
        add("CQNPage::UpdateBlockPos", [](CQNDoc&, Place& p) {
            if (!p.page) return false;
            p.page->UpdateBlockPos();
            return true;
        });

        // ---- CQNMsg --------------------------------------------------------------------------
        auto msg = [&add](const char* name, std::function<bool(CQNDoc&, Place&, CQNMsg&)> f) {
            add(name, [f](CQNDoc& doc, Place& p) { return p.msg && f(doc, p, *p.msg); });
        };
        msg("CQNMsg::AddMsg", [](CQNDoc&, Place& p, CQNMsg& m) {
            auto* mark = new CQNMsg;
            mark->Initialize(p.sys, QNOBJ_MSG);
            Proto(*mark, QNMSG_MARK, 0, -20);
            mark->m_nHeadType = 5;
            if (m.AddMsg(mark, 1, 1) != 1 && (mark->m_dwKey == 0 || p.sys->GetMsgFromMap(mark->m_dwKey) != mark)) delete mark;
            return true;
        });
        msg("CQNMsg::RemoveAt", [](CQNDoc&, Place&, CQNMsg& m) {
            if (m.GetMsgNum() == 0) return false;
            m.RemoveAt(0);
            return true;
        });
        msg("CQNMsg::ChangeParent", [](CQNDoc&, Place& p, CQNMsg& m) {
            m.ChangeParent(p.meas);
            return true;
        });
        msg("CQNMsg::SetNoteHeight", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetNoteHeight(static_cast<short>(m.GetNoteHeight() + 5));
            return true;
        });
        msg("CQNMsg::SetTemporarySymbolGap", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetTemporarySymbolGap(3);
            return true;
        });
        msg("CQNMsg::SetNoteHeadType", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetNoteHeadType(2);
            return true;
        });
        msg("CQNMsg::SetTail", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetTail(1);
            return true;
        });
        msg("CQNMsg::SetRestType", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetRestType(1);
            return true;
        });
        msg("CQNMsg::SetToilThick", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetToilThick(3);
            return true;
        });
        msg("CQNMsg::operator=", [](CQNDoc&, Place& p, CQNMsg& m) {
            CQNMsg* other = OtherNote(p);
            if (!other) return false;
            // The values of another note; the symbol keeps the key its map holds it under
            // (the assignment copies the key, as temporaries want).
            const DWORD key = m.m_dwKey;
            m = *other;
            m.m_dwKey = key;
            return true;
        });
        msg("CQNMsg::Load own record", [](CQNDoc&, Place&, CQNMsg& m) { return OldRecordInto(m, m); });
        msg("CQNMsg::Load neighbour's record", [](CQNDoc&, Place& p, CQNMsg& m) {
            CQNMsg* other = OtherNote(p);
            if (!other) return false;
            return OldRecordInto(*other, m);
        });
        msg("CQNMsg::CreateFrom", [](CQNDoc&, Place& p, CQNMsg& m) {
            // A copy of the symbol added to its measure, as a host duplicates one.
            auto* copy = new CQNMsg;
            copy->Initialize(p.sys, QNOBJ_MSG);
            copy->m_pParent = p.meas;
            copy->m_byParentType = QNOBJ_MEAS;
            if (!copy->CreateFrom(&m)) {
                if (p.sys->GetMsgFromMap(copy->m_dwKey) != copy) delete copy;
                return true;
            }
            copy->m_nX = static_cast<short>(copy->m_nX + 3);
            // A beam's or chord's members keep the measure as their parent, as the
            // library's own copies of a measure leave them.
            if (p.meas->InsertMsg(p.meas->GetMsgNum(), copy, 1, 1) >= 0) copy->ChangeParent(p.meas);
            return true;
        });
        msg("CQNMsg::CopyToParent", [](CQNDoc&, Place& p, CQNMsg& m) {
            CQNObject* to = p.neighbour ? static_cast<CQNObject*>(p.neighbour) : p.meas;
            (void)m.CopyToParent(to, 1);  // the copy joins the parent's list
            return true;
        });
        msg("CQNMsg::OffsetX", [](CQNDoc&, Place&, CQNMsg& m) {
            m.OffsetX(6);
            return true;
        });
        msg("CQNMsg::MakeMsgCtrlPoint", [](CQNDoc&, Place&, CQNMsg& m) {
            m.MakeMsgCtrlPoint();
            return true;
        });
        msg("CQNMsg::MakeNoteCtrlPoint", [](CQNDoc&, Place&, CQNMsg& m) {
            m.MakeNoteCtrlPoint();
            return true;
        });
        msg("CQNMsg::MakeNoteMarkCtrl", [](CQNDoc&, Place&, CQNMsg& m) {
            m.MakeNoteMarkCtrl();
            return true;
        });
        msg("CQNMsg::NoteCtrlOffset", [](CQNDoc&, Place&, CQNMsg& m) {
            m.NoteCtrlOffset(4);
            return true;
        });
        msg("CQNMsg::TestMsgStruct", [](CQNDoc&, Place&, CQNMsg& m) {
            m.TestMsgStruct();
            return true;
        });
        msg("CQNMsg::ChangeX", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChangeX(m.m_nX, static_cast<short>(m.m_nX + 5), 0, 0);
            return true;
        });
        msg("CQNMsg::MinusPosCorrect", [](CQNDoc&, Place& p, CQNMsg& m) {
            m.MinusPosCorrect(static_cast<short>(p.meas->m_nContentX + 4), p.meas->m_nWidth);
            return true;
        });
        msg("CQNMsg::BackupPosition then FeedBackPosition", [](CQNDoc&, Place&, CQNMsg& m) {
            m.BackupPosition();
            m.m_nX = static_cast<short>(m.m_nX + 7);
            m.FeedBackPosition();
            return true;
        });
        msg("CQNMsg::TextToQNMsg", [](CQNDoc&, Place& p, CQNMsg&) {
            // On a new chord text added to the measure.
            auto* t = new CQNMsg;
            t->Initialize(p.sys, QNOBJ_MSG);
            Proto(*t, QNMSG_OLDCHORD, 60, -50);
            (void)t->TextToQNMsg(CString("F#m7(9,11)/A"));
            if (p.meas->AddMsg(t, 1) != 1 && (t->m_dwKey == 0 || p.sys->GetMsgFromMap(t->m_dwKey) != t)) delete t;
            return true;
        });
        msg("CQNMsg::FretDataToMsg", [](CQNDoc&, Place& p, CQNMsg&) {
            auto* t = new CQNMsg;
            t->Initialize(p.sys, QNOBJ_MSG);
            Proto(*t, QNMSG_OLDFRET, 60, -60);
            tagFRETDATA fret{};
            fret.nRoot = 4;
            fret.byTextLen = 1;
            std::memcpy(fret.szText, "7", 1);
            t->FretDataToMsg(fret);
            if (p.meas->AddMsg(t, 1) != 1 && (t->m_dwKey == 0 || p.sys->GetMsgFromMap(t->m_dwKey) != t)) delete t;
            return true;
        });
        msg("CQNMsg::ModifyCustomSymbol", [](CQNDoc&, Place&, CQNMsg& m) {
            if (m.m_byKind != QNMSG_CUSTOM) return false;
            m.ModifyCustomSymbol(0);
            return true;
        });
        msg("CQNMsg::CalcPlayTime", [](CQNDoc&, Place&, CQNMsg& m) {
            m.CalcPlayTime();
            return true;
        });
        msg("CQNMsg::UpdateStartTime", [](CQNDoc&, Place&, CQNMsg& m) {
            m.UpdateStartTime(static_cast<short>(m.m_nStartTime + 10), 0, 0);
            return true;
        });
        msg("CQNMsg::SetStartTimeByXPos", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetStartTimeByXPos();
            return true;
        });
        msg("CQNMsg::SetPlayTime", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetPlayTime();
            return true;
        });
        msg("CQNMsg::ResetGetNextMsg", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ResetGetNextMsg(0, 1);
            return true;
        });
        msg("CQNMsg::CalcNoteRestKind", [](CQNDoc&, Place&, CQNMsg& m) {
            CQNMeas::PrepGuess(240);
            (void)m.CalcNoteRestKind(240, 360, 16);
            return true;
        });
        msg("CQNMsg::NoteSpaceOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.NoteSpaceOrder();
            return true;
        });
        msg("CQNMsg::SetNotePosByStartTime", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetNotePosByStartTime();
            return true;
        });
        msg("CQNMsg::SetNotePos", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetNotePos(static_cast<short>(m.m_nX + 4));
            return true;
        });
        msg("CQNMsg::ChordYOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChordYOrder();
            return true;
        });
        msg("CQNMsg::ChordSort", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChordSort();
            return true;
        });
        msg("CQNMsg::ChordCtrlPointMove", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChordCtrlPointMove();
            return true;
        });
        msg("CQNMsg::ChordDotOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChordDotOrder();
            return true;
        });
        msg("CQNMsg::ChordKeyOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChordKeyOrder();
            return true;
        });
        msg("CQNMsg::BeamXsort", [](CQNDoc&, Place&, CQNMsg& m) {
            m.BeamXsort(1);
            return true;
        });
        msg("CQNMsg::UpdateChord", [](CQNDoc&, Place&, CQNMsg& m) {
            m.UpdateChord();
            return true;
        });
        msg("CQNMsg::ChangeNoteDirection", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChangeNoteDirection(2, 1);
            return true;
        });
        msg("CQNMsg::CalcNoteHeight", [](CQNDoc&, Place&, CQNMsg& m) {
            m.CalcNoteHeight(1);
            return true;
        });
        msg("CQNMsg::UpdateNoteMarkPos", [](CQNDoc&, Place&, CQNMsg& m) {
            m.UpdateNoteMarkPos();
            return true;
        });
        msg("CQNMsg::ChangeNoteAttr", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChangeNoteAttr(0x1F, 30, 4, 2, 3, 1);
            return true;
        });
        msg("CQNMsg::ChangeDurationSelNote", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.ChangeDurationSelNote(4, 1, 1, 80);
            return true;
        });
        msg("CQNMsg::ChangeToRaw", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChangeToRaw(0);
            return true;
        });
        msg("CQNMsg::TupletSlurPosOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.TupletSlurPosOrder(4, 8, 12);
            return true;
        });
        msg("CQNMsg::TupletReset", [](CQNDoc&, Place&, CQNMsg& m) {
            m.TupletReset();
            return true;
        });
        msg("CQNMsg::NoteMarkUpDown", [](CQNDoc&, Place&, CQNMsg& m) {
            CQNMsg* mark = nullptr;
            for (short i = 0; i < m.GetMsgNum() && !mark; ++i)
                if (CQNMsg* c = m.GetMsg(i); c && c->m_byKind == QNMSG_MARK) mark = c;
            if (!mark) return false;
            m.NoteMarkUpDown(1, mark);
            return true;
        });
        msg("CQNMsg::SetMidiKeyAndHeadByY", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetMidiKeyAndHeadByY();
            return true;
        });
        msg("CQNMsg::SetTupletType", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetTupletType(1);
            return true;
        });
        msg("CQNMsg::Transpose", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.Transpose(1, 3, 2, 0, 1);
            return true;
        });
        msg("CQNMsg::DeleteTimeRange", [](CQNDoc&, Place&, CQNMsg& m) {
            m.DeleteTimeRange(0, 240);
            return true;
        });
        msg("CQNMsg::SetParamFromMidiKey", [](CQNDoc&, Place& p, CQNMsg& m) {
            m.SetParamFromMidiKey(p.meas->GetClefType(), 64, p.staff);
            return true;
        });
        msg("CQNMsg::OtherSetParamFromMidiKey", [](CQNDoc&, Place&, CQNMsg& m) {
            m.OtherSetParamFromMidiKey(0);
            return true;
        });
        msg("CQNMsg::CorrectKeySign", [](CQNDoc&, Place&, CQNMsg& m) {
            m.CorrectKeySign();
            return true;
        });
        msg("CQNMsg::ChangeOtherName", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.ChangeOtherName(3);
            return true;
        });
        msg("CQNMsg::MakeMidiMsgFromY", [](CQNDoc&, Place&, CQNMsg& m) {
            m.MakeMidiMsgFromY(1);
            return true;
        });
        msg("CQNMsg::UpdateMidiMsg", [](CQNDoc&, Place&, CQNMsg& m) {
            m.UpdateMidiMsg();
            return true;
        });
        msg("CQNMsg::SetMidiKey", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.SetMidiKey(67);
            return true;
        });
        msg("CQNMsg::SetVelocity", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.SetVelocity(90);
            return true;
        });
        msg("CQNMsg::MakeGraceNote", [](CQNDoc&, Place&, CQNMsg& m) {
            m.MakeGraceNote();
            return true;
        });
        msg("CQNMsg::UpdateNoteKeySignature", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.UpdateNoteKeySignature(1, 1);
            return true;
        });
        msg("CQNMsg::SetPosByUpDownStaff", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetPosByUpDownStaff(1, 0);
            return true;
        });
        msg("CQNMsg::SlurPosOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SlurPosOrder(4, 8, 12, 1, 0, 0, 0, 0);
            return true;
        });
        msg("CQNMsg::DeleteTieMsg", [](CQNDoc&, Place&, CQNMsg& m) {
            m.DeleteTieMsg();
            return true;
        });
        msg("CQNMsg::TieMsgOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.TieMsgOrder(1, nullptr);
            return true;
        });
        msg("CQNMsg::ChangeVoice", [](CQNDoc&, Place&, CQNMsg& m) {
            m.ChangeVoice(2);
            return true;
        });
        msg("CQNMsg::AutoAdjustTieSlur", [](CQNDoc&, Place&, CQNMsg& m) {
            m.AutoAdjustTieSlur();
            return true;
        });
        msg("CQNMsg::MakeSubBeam", [](CQNDoc&, Place&, CQNMsg& m) {
            m.MakeSubBeam(1);
            return true;
        });
        msg("CQNMsg::AddMsgToChord", [](CQNDoc&, Place& p, CQNMsg& m) {
            if (m.m_byKind != QNMSG_CHORD) return false;
            auto* n = new CQNMsg;
            n->Initialize(p.sys, QNOBJ_MSG);
            Proto(*n, QNMSG_NOTE, m.m_nX, static_cast<short>(m.m_nY - 35));
            n->m_pParent = p.meas;
            n->m_byParentType = QNOBJ_MEAS;
            if (m.AddMsgToChord(n) < 0 && (n->m_dwKey == 0 || p.sys->GetMsgFromMap(n->m_dwKey) != n)) delete n;
            return true;
        });
        msg("CQNMsg::AddMsgToBeam", [](CQNDoc&, Place& p, CQNMsg& m) {
            if (m.m_byKind != QNMSG_BEAM) return false;
            auto* n = new CQNMsg;
            n->Initialize(p.sys, QNOBJ_MSG);
            Proto(*n, QNMSG_NOTE, static_cast<short>(m.m_nX + 2), -20);
            n->m_wLengthCode = 4;
            n->m_pParent = p.meas;
            n->m_byParentType = QNOBJ_MEAS;
            if (m.AddMsgToBeam(n) < 0 && (n->m_dwKey == 0 || p.sys->GetMsgFromMap(n->m_dwKey) != n)) delete n;
            return true;
        });
        msg("CQNMsg::CreateChord", [](CQNDoc&, Place& p, CQNMsg& m) {
            if (m.m_byKind != QNMSG_NOTE || m.m_pParent != p.meas || p.meas->GetMsgIndex(&m) < 0) return false;
            // The new container takes the note's place in the measure, as the library's
            // own callers put it there.
            const short at = p.meas->GetMsgIndex(&m);
            CQNMsg* made = m.CreateChord();
            if (!made || made == &m) return true;
            p.meas->m_arrMsgEntry.GetAt(at)->byOwned = 0;
            p.meas->RemoveMsgAt(at);
            if (p.meas->AddMsg(made, 1) != 1 && (made->m_dwKey == 0 || p.sys->GetMsgFromMap(made->m_dwKey) != made)) delete made;
            return true;
        });
        msg("CQNMsg::CreateBeam", [](CQNDoc&, Place& p, CQNMsg& m) {
            if (m.m_byKind != QNMSG_NOTE || m.m_pParent != p.meas || p.meas->GetMsgIndex(&m) < 0) return false;
            // The new container takes the note's place in the measure, as the library's
            // own callers put it there.
            const short at = p.meas->GetMsgIndex(&m);
            CQNMsg* made = m.CreateBeam();
            if (!made || made == &m) return true;
            p.meas->m_arrMsgEntry.GetAt(at)->byOwned = 0;
            p.meas->RemoveMsgAt(at);
            if (p.meas->AddMsg(made, 1) != 1 && (made->m_dwKey == 0 || p.sys->GetMsgFromMap(made->m_dwKey) != made)) delete made;
            return true;
        });
        msg("CQNMsg::UpdateRestPosY", [](CQNDoc&, Place&, CQNMsg& m) {
            m.UpdateRestPosY(1);
            return true;
        });
        msg("CQNMsg::SetSymbol", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.SetSymbol(1, 0, 0);
            return true;
        });
        msg("CQNMsg::BeamOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            (void)m.BeamOrder();
            return true;
        });
        msg("CQNMsg::SetTuplet", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetTuplet(0x0302, 0);
            return true;
        });
        msg("CQNMsg::TupletPosOrder", [](CQNDoc&, Place&, CQNMsg& m) {
            m.TupletPosOrder();
            return true;
        });
        msg("CQNMsg::TupletPosOrderOfNote", [](CQNDoc&, Place&, CQNMsg& m) {
            m.TupletPosOrderOfNote();
            return true;
        });
        msg("CQNMsg::AutoAdjustTuplet", [](CQNDoc&, Place&, CQNMsg& m) {
            m.AutoAdjustTuplet();
            return true;
        });
        msg("CQNMsg::DeleteTuplet", [](CQNDoc&, Place&, CQNMsg& m) {
            m.DeleteTuplet();
            return true;
        });
        msg("CQNMsg::UpdatePos", [](CQNDoc&, Place&, CQNMsg& m) {
            m.UpdatePos(1);
            return true;
        });
        msg("CQNMsg::BeamDirection", [](CQNDoc&, Place&, CQNMsg& m) {
            m.BeamDirection(1, 1, 1, 0);
            return true;
        });
        msg("CQNMsg::SetStartTime", [](CQNDoc&, Place&, CQNMsg& m) {
            m.SetStartTime(static_cast<short>(m.m_nStartTime));
            return true;
        });
        msg("CQNMsg::EncNoteUpToQncNoteUp", [](CQNDoc&, Place&, CQNMsg& m) {
            if (m.m_byKind != QNMSG_NOTE) return false;
            BYTE data[18] = {};
            data[12] = 3;
            (void)m.EncNoteUpToQncNoteUp(data);
            return true;
        });

        // ---- CChordSymbol ----------------------------------------------------------------------
        auto chord = [&add](const char* name, std::function<bool(Place&, CChordSymbol&)> f) {
            add(name, [f](CQNDoc&, Place& p) {
                CChordSymbol* c = FirstChordSymbol(p.sys);
                return c && f(p, *c);
            });
        };
        chord("CChordSymbol::operator=", [](Place&, CChordSymbol& c) {
            CChordSymbol value;
            value = c;
            value.m_nRoot = static_cast<short>((c.m_nRoot + 2) % 12);
            c = value;
            return true;
        });
        chord("CChordSymbol::CreateFrom", [](Place& p, CChordSymbol& c) {
            auto* copy = new CChordSymbol;
            copy->Initialize(p.sys, QNOBJ_MSG);
            Proto(*copy, QNMSG_CHORDSYMBOL, 30, -60);
            if (!copy->CreateFrom(&c)) {
                delete copy;
                return true;
            }
            if (p.meas->AddMsg(copy, 1) != 1 && (copy->m_dwKey == 0 || p.sys->GetMsgFromMap(copy->m_dwKey) != copy))
                delete copy;
            return true;
        });
        chord("CChordSymbol::Initialize", [](Place& p, CChordSymbol& c) {
            auto* copy = new CChordSymbol;
            copy->CQNMsg::Initialize(p.sys, QNOBJ_MSG);
            copy->m_byKind = QNMSG_CHORDSYMBOL;
            copy->m_byVoice = 1;
            copy->Initialize(&c);
            if (p.meas->AddMsg(copy, 1) != 1 && (copy->m_dwKey == 0 || p.sys->GetMsgFromMap(copy->m_dwKey) != copy))
                delete copy;
            return true;
        });
        chord("CChordSymbol::SetColor", [](Place&, CChordSymbol& c) {
            c.SetColor(RGB(200, 0, 0));
            return true;
        });
        chord("CChordSymbol::CorrectSufixInfo", [](Place&, CChordSymbol& c) {
            c.CorrectSufixInfo();
            return true;
        });
        chord("CChordSymbol::TakeCatalogueInfo", [](Place&, CChordSymbol& c) {
            c.TakeCatalogueInfo();
            return true;
        });
        chord("CChordSymbol::PackValues", [](Place&, CChordSymbol& c) {
            c.PackValues();
            return true;
        });
        chord("CChordSymbol::UnpackValues", [](Place&, CChordSymbol& c) {
            c.PackValues();
            c.UnpackValues();
            return true;
        });
        chord("CChordSymbol::ReadFromMem own record", [](Place&, CChordSymbol& c) {
            BYTE* buffer = nullptr;
            DWORD used = 0, capacity = 0;
            c.PackValues();
            if (!c.WriteToMem(buffer, &used, &capacity)) {
                std::free(buffer);
                return false;
            }
            DWORD pos = 0, end = used;
            (void)c.ReadFromMem(buffer, &pos, &end);
            std::free(buffer);
            return true;
        });
        chord("CChordSymbol::MakeFromEncChordSymbol", [](Place&, CChordSymbol& c) {
            (void)c.MakeFromEncChordSymbol(CString("m7"));
            return true;
        });
        chord("CChordSymbol::AnalyzeOldSurfixName", [](Place&, CChordSymbol& c) {
            CString text("(m7)(9)");
            c.AnalyzeOldSurfixName(text);
            return true;
        });
        chord("CChordSymbol::ConvertOldForm", [](Place&, CChordSymbol& c) {
            c.ConvertOldForm();
            return true;
        });
        return v;
    }();
    return routines;
}

}  // namespace objroutines
