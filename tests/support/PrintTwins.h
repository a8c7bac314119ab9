// Print twins: a print shows the score as it stands, however it was changed. Two twins
// of a shown score take the same changes in turn; before each, one of them prints (so
// that a copy of the score is kept for prints at that resolution), the other does not;
// after it both print, before the screen's next pass and after it, and the prints must
// be alike. The changes are what a host may do besides the commands: the routines of
// the score's objects, the settings it writes itself (fields no record holds among
// them), the program-wide switches, a field written with no command and no flag.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "File.h"
#include "HostEntry.h"
#include "ObjectRoutines.h"
#include "PrintedCalls.h"
#include "StreamFixture.h"
#include "model/CtrlTool.h"
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/QNSystem.h"

namespace printtwins {

struct Change {
    std::string name;
    // Changes the document; false when it has nothing to change (the change is skipped).
    std::function<bool(CQNDoc&)> apply;
    // Program-wide: applied once for both twins, and undone after them.
    bool bProgramWide = false;
    std::function<void()> undo;
};

inline Change Of(std::string name, std::function<bool(CQNDoc&)> apply) {
    Change c;
    c.name = std::move(name);
    c.apply = std::move(apply);
    return c;
}

inline Change ProgramWide(std::string name, std::function<bool(CQNDoc&)> apply, std::function<void()> undo) {
    Change c = Of(std::move(name), std::move(apply));
    c.bProgramWide = true;
    c.undo = std::move(undo);
    return c;
}

// The first note of the score met walking the first staff's measures.
inline CQNMsg* FirstNote(CQNDoc& doc) {
    CQNSystem* score = doc.m_arrSystem.GetSize() > 0 ? doc.m_arrSystem.GetAt(0) : nullptr;
    CQNStaff* staff = score && score->GetStaffNum() > 0 ? score->GetStaff(0) : nullptr;
    for (LONG m = 0; staff && m < staff->GetMeasNum(); ++m) {
        CQNMeas* meas = staff->GetMeas(m);
        for (short i = 0; meas && i < meas->GetMsgNum(); ++i)
            if (CQNMsg* p = meas->GetMsg(i); p && p->m_byKind == QNMSG_NOTE) return p;
    }
    return nullptr;
}

// The host's own changes of settings and fields, and the program-wide switches.
inline std::vector<Change> HostChanges() {
    std::vector<Change> v;
    v.push_back(Of("the voice filter set to voice 2", [](CQNDoc& d) {
                     d.m_CtrlTool.m_wCurVoice = 2;
                     return true;
                 }));
    v.push_back(Of("the voice filter set to voice 1", [](CQNDoc& d) {
                     d.m_CtrlTool.m_wCurVoice = 1;
                     return true;
                 }));
    v.push_back(Of("the rhythm display of the document", [](CQNDoc& d) {
                     d.m_CtrlTool.m_bShowRhythmDoc = !d.m_CtrlTool.m_bShowRhythmDoc;
                     return true;
                 }));
    v.push_back(Of("the measure handle mode", [](CQNDoc& d) {
                     d.m_CtrlTool.m_wCtrlRectMode = static_cast<WORD>((d.m_CtrlTool.m_wCtrlRectMode + 1) % 3);
                     return true;
                 }));
    v.push_back(Of("measure numbers shown", [](CQNDoc& d) {
                     d.m_CtrlTool.m_bShowMeasNum = !d.m_CtrlTool.m_bShowMeasNum;
                     return true;
                 }));
    // Faces taken from a settings record the host reads, as from another score's.
    v.push_back(Of("font faces read from a settings record", [](CQNDoc& d) {
                     CQNCtrlTool other(d.m_CtrlTool);
                     for (LOGFONTA* lf : {&other.m_lfFont4, &other.m_lfFont5})
                         std::strncpy(lf->lfFaceName, std::strcmp(lf->lfFaceName, "DejaVu Sans") ? "DejaVu Sans" : "DejaVu Serif",
                                      LF_FACESIZE - 1);
                     other.m_bWriteCurrentFaces = 1;
                     other.m_bShowMeasNum = 1;
                     CMemFile file;
                     if (!other.Write(&file)) return false;
                     file.SeekToBegin();
                     return d.m_CtrlTool.Read(&file) > 0;
                 }));
    v.push_back(Of("a note moved by the host without the flag", [](CQNDoc& d) {
                     CQNMsg* note = FirstNote(d);
                     if (!note) return false;
                     note->m_nY = static_cast<short>(note->m_nY - 2 * std::max<short>(d.m_nLineSpace, 1));
                     return true;
                 }));
    v.push_back(Of("a note's colour set by the host without the flag", [](CQNDoc& d) {
                     CQNMsg* note = FirstNote(d);
                     if (!note) return false;
                     note->m_dwColor = RGB(200, 0, 0);
                     return true;
                 }));
    v.push_back(ProgramWide("the measure-length check switched on", [](CQNDoc&) {
                     CQNCtrlTool::m_bIsMeasErrorCheck = 1;
                     return true;
                 },
                 [] { CQNCtrlTool::m_bIsMeasErrorCheck = 0; }));
    v.push_back(ProgramWide("the fret boards hidden", [](CQNDoc&) {
                     CQNCtrlTool::m_fGuitarVisible = !CQNCtrlTool::m_fGuitarVisible;
                     return true;
                 },
                 [] { CQNCtrlTool::m_fGuitarVisible = !CQNCtrlTool::m_fGuitarVisible; }));
    return v;
}

// Every routine of the score's objects that changes the score, at a target.
inline std::vector<Change> ObjectRoutineChanges(objroutines::Target at) {
    std::vector<Change> v;
    for (const objroutines::Routine& r : objroutines::Routines())
        v.push_back(Of(r.name, [&r, at](CQNDoc& d) { return r.run(d, at); }));
    return v;
}

// Both twins from the bytes, shown on the screen, with the host's page setup.
inline bool Twins(const streambytes::Bytes& bytes, const CQNFileInfo& setup, std::unique_ptr<CQNDoc> (&twins)[2]) {
    for (auto& t : twins) {
        t = Loaded(bytes);
        if (!t) return false;
        t->m_FileInfo = setup;
        host::DrawOnce(*t);
    }
    return true;
}

// Runs the changes in turn on twins of the score; the problems found, one a change
// whose prints differ (the twins are made again from the unprinted twin after one).
// A change after which the score cannot be saved is not judged (a print of it has no
// copy to draw from; the routines' save and load table judges what they leave): the
// twins start again from the last score that saved, and *pUnsaved counts them.
inline std::vector<std::string> Run(const streambytes::Bytes& bytes, const CQNFileInfo& setup,
                                    const std::vector<Change>& changes, int* pJudged = nullptr,
                                    std::vector<std::string>* pUnsaved = nullptr) {
    std::vector<std::string> problems;
    std::unique_ptr<CQNDoc> twins[2];
    if (!Twins(bytes, setup, twins)) return {"the score does not load"};
    streambytes::Bytes lastSaved = bytes;
    CQNFileInfo lastSetup = setup;
    // Twin 0 prints first: the copy its last print keeps must not outlive a change.
    bool bPrinted = false;
    for (const Change& change : changes) {
        if (!bPrinted) printed::Print(*twins[0]);
        bPrinted = true;
        // Twin 1 keeps no copy from its prints of the change before: it lets go of the
        // copy as a host does when the screen's resolution is set again.
        twins[1]->SetScreenResolution(twins[1]->ScreenResolution());
        bool applied = true;
        if (change.bProgramWide) {
            applied = change.apply(*twins[0]);
        } else {
            for (auto& t : twins) applied = change.apply(*t) && applied;
        }
        if (!applied) continue;
        // Both saved, as a host saving both would (a save clears the modified flag).
        short nSaved = 0;
        (void)SaveBytes(*twins[0]);
        streambytes::Bytes saved = SaveBytes(*twins[1], &nSaved);
        if (nSaved != 1) {
            if (change.undo) change.undo();
            if (pUnsaved) pUnsaved->push_back(change.name);
            if (!Twins(lastSaved, lastSetup, twins)) break;
            bPrinted = false;
            continue;
        }
        lastSaved = std::move(saved);
        lastSetup = twins[1]->m_FileInfo;
        if (pJudged) ++*pJudged;
        std::string problem;
        const printed::Pages before[2] = {printed::Print(*twins[0]), printed::Print(*twins[1])};
        if (const std::string d = printed::Parting(before[1], before[0]); !d.empty())
            problem = change.name + ", printed before the screen's next pass, prints otherwise than without the print before it: " + d;
        for (auto& t : twins) host::DrawOnce(*t);
        const printed::Pages after[2] = {printed::Print(*twins[0]), printed::Print(*twins[1])};
        if (const std::string d = printed::Parting(after[1], after[0]); !d.empty() && problem.empty())
            problem = change.name + ", printed after the screen's next pass, prints otherwise than without the print before it: " + d;
        if (change.undo) change.undo();
        if (problem.empty()) continue;
        problems.push_back(problem);
        const streambytes::Bytes now = SaveBytes(*twins[1]);
        const CQNFileInfo setupNow = twins[1]->m_FileInfo;
        if (!Twins(now, setupNow, twins)) break;
        bPrinted = false;
    }
    return problems;
}

}  // namespace printtwins
