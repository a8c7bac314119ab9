// Random editing as a host drives the engine: a sequence of commands, each on a random
// selection (or, now and then, on the selection, caret and pointed symbols the step
// before left) and with random arguments, drawn from one seed, and the checks every
// command must pass (the document keeps a page while it has measures, and its ordinary
// lines show every measure once, in order; it equals its own reload; a command's undo
// step gives back the score of before and its redo the score of after; a joining
// command joins the pending step and does not replace it, nor copies a line a page
// record of the step holds; a drawing pass leaves the pending step alone; a refused
// command changes nothing; a command without an undo step takes no record and leaves
// no step of single objects behind; no symbol outlives its document; what a command
// checks itself holds, such as a cursor preview leaving the pending step alone or a
// zoomed pass leaving the score a pass at 100 % leaves). A step
// is a command name and the seed of its own random choices, so a sequence with steps
// taken out still replays the steps that stay the same way, which is what shrinking a
// finding needs.
#pragma once

#include <thread>

#include "RandomEditContext.h"
#include "model/LiveTally.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"
#include "RandomEditDrawing.h"
#include "RandomEditEntry.h"
#include "RandomEditGestures.h"
#include "RandomEditDocuments.h"
#include "RandomEditHostCommands.h"
#include "PrintedCalls.h"

namespace editfuzz {

// Mostly an area over a member of a beam, which a host selects to change a part of the
// beam: the member, or null when the selection stays as it was.
inline const CQNMsg* SelectBeamMember(Ctx& c) {
    auto shown = c.AllShown();
    for (int tries = 0; tries < 12 && !shown.empty() && c.rng.Chance(90); ++tries) {
        const Shown s = c.rng.Pick(shown);
        std::vector<CQNMsg*> members;
        for (short i = 0; i < s.meas->GetMsgNum(); ++i)
            if (CQNMsg* beam = s.meas->GetMsg(i); beam && beam->m_byKind == QNMSG_BEAM)
                for (short j = 0; j < beam->GetMsgNum(); ++j)
                    if (CQNMsg* m = beam->GetMsg(j); m && m->m_byKind != QNMSG_TUPLET) members.push_back(m);
        if (members.empty()) continue;
        const CQNMsg* m = c.rng.Pick(members);
        const POINT p = Ctx::At(s, m->m_nX, m->m_nY);
        RECT r{p.x - 3, p.y - 3, p.x + 4, p.y + 4};
        c.doc.RemoveAllSelRect(1, 0);
        c.doc.JumpToPage(s.page);
        c.doc.AddSelRect(SELRECT_AREA, &r, nullptr, nullptr, nullptr);
        return m;
    }
    return nullptr;
}

inline constexpr const char* kTwinKind = "a call after a pass at another resolution, against a twin without it";

// The kinds a twin runs: no undo command, drawing pass or the twin itself.
inline bool TakesTwin(const Command& k);
// A gesture that goes through a drag step (the staff name's and the cursor's have their own).
inline bool GoesThroughADrag(const Command& k);

// How a pass at another resolution comes: a print, page by page, into a PDF; a picture
// of every page on a raster; the pictures drawn on two threads at once, each page by a
// view of its thread's own.
enum class TwinPass { Print, Picture, Threads };

// A pass at another resolution changes nothing the host sees next. Two twins of the
// score as the run shows it, each with the same selection made on the screen; one has
// the pass. Then on both: the command (then 0), that command and its undo (1), a save
// opened again (2), the hit tests of a page's line handles (staff and bar lines, at the
// points the screen had them before the pass) and the play caret of a measure (3), the
// command before the pass, whose step is undone and redone after it (4), or a gesture
// begun before the pass (right after its button went down) and dragged and dropped after
// it (5). The two must answer, show and save the same: what differs, or empty. With
// several passes, one twin for each against the one without.
struct TwinPassAt {
    TwinPass kind;
    int dpi;
};
inline std::string TwinAfterPass(Ctx& c, const Command& command, int then, int entry, uint64_t seed,
                                 const std::vector<TwinPassAt>& passes);


inline const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = [] {
        std::vector<Command> v;
        auto add = [&v](const char* name, Undo undo, std::function<Result(Ctx&)> run) {
            v.push_back({name, undo, std::move(run)});
        };
        static const WORD kCodes[] = {0, 1, 2, 3, 4, 5, 6};

        // ---- entry ----------------------------------------------------------------
        add("InsertNewNoteMsg at a point", Undo::Own, [](Ctx& c) {
            const short page = c.Page();
            c.doc.JumpToPage(page);
            const POINT p = c.PointOnPage(page);
            if (!c.doc.GetPointedNearMeas(p, nullptr, 1, nullptr)) return Result::Void;
            const WORD code = kCodes[c.rng.Int(1, 6)];
            const WORD dots = static_cast<WORD>(c.rng.Chance(20) ? 1 : 0);
            return NonNull(c.doc.InsertNewNoteMsg(p, static_cast<short>(c.rng.Chance(80) ? QNMSG_NOTE : QNMSG_REST), 0,
                                                  static_cast<WORD>(code | (dots << 8)), static_cast<BYTE>(c.rng.Int(1, 3)),
                                                  0, 0, 0, 0, 0, 0, 1, c.rng.Int(0, 1), 0, 0));
        });
        add("InsertNoteMsgInCurrentMeas", Undo::Own, [](Ctx& c) {
            if (c.Measures() < 1) return Result::Void;
            c.doc.RemoveAllSelRect(1, 0);
            c.doc.JumpToMeas(c.MeasIndex() + 1);
            if (!c.doc.GetCusorMeas()) return Result::Void;
            CQNMsg proto;
            proto.m_byKind = static_cast<BYTE>(c.rng.Chance(80) ? QNMSG_NOTE : QNMSG_REST);
            proto.m_byVoice = static_cast<BYTE>(c.rng.Int(1, 3));
            proto.m_wLengthCode = kCodes[c.rng.Int(1, 6)];
            proto.m_byDots = static_cast<BYTE>(c.rng.Chance(20) ? 1 : 0);
            proto.m_nX = static_cast<short>(c.rng.Int(0, 255));
            proto.m_nY = static_cast<short>(-c.rng.Int(-4, 12) * (c.doc.m_nLineSpace / 2));
            int caret = 0;
            return NonNull(c.doc.InsertNoteMsgInCurrentMeas(&proto, 0, c.rng.Int(0, 1), 1, 0, c.rng.Int(0, 1), &caret));
        });
        add("InsertNewNoteMsg into a measure", Undo::Host, [](Ctx& c) {
            if (c.Measures() < 1) return Result::Void;
            const int m = c.MeasIndex();
            const short staff = static_cast<short>(c.StaffIndex());
            return NonNull(host::Enter(c.doc, static_cast<BYTE>(c.rng.Chance(80) ? QNMSG_NOTE : QNMSG_REST), staff, m,
                                       c.rng.Int(0, 7) * 120, kCodes[c.rng.Int(1, 6)],
                                       static_cast<short>(c.rng.Int(-4, 12)), static_cast<BYTE>(c.rng.Int(1, 2)),
                                       static_cast<BYTE>(c.rng.Chance(15) ? 1 : 0), c.rng.Chance(50)));
        });
        add("InsertRestToMeas", Undo::None, [](Ctx& c) {
            int a = 0, b = 0;
            c.Range(a, b);
            c.doc.InsertRestToMeas(static_cast<short>(a), static_cast<short>(b + 1),
                                   static_cast<BYTE>(c.rng.Pick(std::vector<int>{0, 1, 2, 4, 8})));
            return Result::Void;
        });
        add("InsertNewMsg dynamic", Undo::Host, [](Ctx& c) {
            CQNMsg proto;
            proto.m_byKind = QNMSG_DYNAMIC;
            proto.m_byVoice = 1;
            proto.m_wLengthCode = static_cast<WORD>(c.rng.Int(1, 12));
            proto.m_nX = static_cast<short>(c.rng.Int(0, 255));
            proto.m_nY = static_cast<short>(4 * c.doc.m_nLineSpace);
            return NonNull(c.doc.InsertNewMsg(static_cast<short>(c.StaffIndex()), c.MeasIndex(), &proto));
        });
        add("AddMsg chord symbol", Undo::Host, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            CChordSymbol chord;
            chord.m_nX = static_cast<short>(c.rng.Int(0, 255));
            chord.m_nY = static_cast<short>(-6 * c.doc.m_nLineSpace);
            chord.m_byVoice = 1;
            return NonNull(c.doc.AddMsg(m, &chord, 1, 0));
        });
        add("AddMsg coda", Undo::Host, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            CQNMsg coda;
            coda.m_byKind = static_cast<BYTE>(c.rng.Chance(50) ? QNMSG_CODA : QNMSG_METRONOME);
            coda.m_nX = static_cast<short>(c.rng.Int(0, 255));
            return NonNull(c.doc.AddMsg(m, &coda, 1, c.rng.Int(0, 1)));
        });
        add("AddMsg lyric", Undo::Host, [](Ctx& c) {
            CQNMsg* note = c.PickScoreNote();
            if (!note) return Result::Void;
            return NonNull(host::Lyric(c.doc, note, static_cast<short>(c.rng.Int(0, 2)), c.rng.Chance(50) ? "la" : "lu"));
        });
        add("AddMsg page text", Undo::Host, [](Ctx& c) {
            CQNPage* page = ScreenPage(c.doc, c.Page());
            if (!page) return Result::Void;
            return NonNull(host::PageText(c.doc, *page, RECT{20, 10, 220, 40}, "Sans", {{"Andante", 12, 0}}) ? page : nullptr);
        });
        add("AddMsg page line", Undo::Own, [](Ctx& c) {
            CQNPage* page = ScreenPage(c.doc, c.Page());
            if (!page) return Result::Void;
            CQNMsg line;
            line.m_byKind = QNMSG_LINE;
            line.m_nX = static_cast<short>(c.rng.Int(0, 500));
            line.m_nY = static_cast<short>(c.rng.Int(0, 800));
            line.m_nCx = static_cast<short>(c.rng.Int(-50, 200));
            return NonNull(c.doc.AddMsg(page, &line, 0, 1));
        });
        add("DeleteMsg note", Undo::Host, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, false);
            if (!note) return Result::Void;
            const POINT p = Ctx::At(s, note->m_nX, note->m_nY);
            CQNMsg* hit = c.doc.GetPointedNoteMsg(p, 0);
            if (!hit) return Result::Void;
            return Of(c.doc.DeleteMsg(hit, c.rng.Int(0, 1)));
        });
        add("DeleteMsg symbol", Undo::Host, [](Ctx& c) {
            const short page = c.Page();
            c.doc.JumpToPage(page);
            const POINT p = c.PointOnPage(page);
            CQNMsg* hit = c.doc.GetCtrlPointedMsg(p, 0, 1, p);
            if (!hit) return Result::Void;
            return Of(c.doc.DeleteMsg(hit, 1));
        });
        add("UpdateDelClefType", Undo::Own, [](Ctx& c) {
            for (int tries = 0; tries < 20; ++tries) {
                CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
                for (short i = 0; m && i < m->GetMsgNum(); ++i)
                    if (m->GetMsg(i)->m_byKind == QNMSG_CLEF) {
                        // 0 says the walk ran to the staff's end, not a refusal.
                        c.doc.UpdateDelClefType(m->GetMsg(i));
                        return Result::Void;
                    }
            }
            return Result::Void;
        });
        add("InsertNewClefMsg", Undo::None, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            return Of(c.doc.InsertNewClefMsg(m, static_cast<short>(c.rng.Int(1, 4)), m->m_nContentX + c.rng.Int(0, m->m_nWidth)));
        });
        add("UpdateClefType", Undo::Host, [](Ctx& c) {
            CQNMeas* m = c.doc.GetMeasure(c.MeasIndex(), c.StaffIndex(), 0);
            if (!m) return Result::Void;
            return Of(c.doc.UpdateClefType(m, static_cast<short>(c.rng.Int(1, 4)), c.rng.Chance(50) ? 0 : c.rng.Int(0, 200)));
        });

        // ---- commands on the selected notes -------------------------------------------
        add("ChangeNoteAttr", Undo::Own, [](Ctx& c) {
            c.doc.ChangeNoteAttr(c.Voice(), static_cast<unsigned long>(c.rng.Int(1, 0x1FF)), c.rng.Int(-40, 40),
                                 c.rng.Int(0, 6), c.rng.Int(0, 8), c.rng.Int(0, 6), c.rng.Int(0, 4), c.rng.Int(0, 2));
            return Result::Void;
        });
        add("ChangeDurationSelNote", Undo::Own, [](Ctx& c) {
            return Of(c.doc.ChangeDurationSelNote(c.Voice(), c.rng.Chance(20) ? -1 : c.rng.Int(0, 6), c.rng.Int(0, 1),
                                                  static_cast<unsigned long>(c.rng.Int(0, 2)), c.rng.Chance(30) ? -1 : c.rng.Int(10, 120), 0));
        });
        add("ChangeVoice", Undo::Own, [](Ctx& c) {
            c.doc.ChangeVoice(c.Voice(), c.rng.Int(1, 8));
            return Result::Void;
        });
        add("ChangeNoteDirection", Undo::Own, [](Ctx& c) {
            c.doc.ChangeNoteDirection(c.Voice(), c.rng.Int(0, 3));
            return Result::Void;
        });
        add("ChangeToRaw", Undo::Own, [](Ctx& c) {
            c.doc.ChangeToRaw(c.Voice());
            return Result::Void;
        });
        add("ChangePitchSelNote", Undo::Own, [](Ctx& c) {
            c.doc.ChangePitchSelNote(c.Voice(), c.rng.Int(0, 1), c.rng.Int(0, 4), c.rng.Int(0, 7), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("ChangeSelNoteOfY", Undo::Own, [](Ctx& c) {
            c.doc.ChangeSelNoteOfY(c.Voice(), static_cast<short>(-c.rng.Int(-4, 12) * c.doc.m_nLineSpace / 2),
                                   static_cast<short>(c.rng.Int(0, 5)));
            return Result::Void;
        });
        add("ChangeSelNoteToRest", Undo::Own, [](Ctx& c) {
            c.doc.ChangeSelNoteToRest(c.Voice());
            return Result::Void;
        });
        add("SetNoteSize", Undo::Own, [](Ctx& c) {
            c.doc.SetNoteSize(c.Voice(), static_cast<short>(c.rng.Pick(std::vector<int>{8, 12, 16, 20})));
            return Result::Void;
        });
        add("SetColorOfSelElement", Undo::Own, [](Ctx& c) {
            c.doc.SetColorOfSelElement(c.Voice(), static_cast<DWORD>(c.rng.Int(0, 0xFFFFFF)));
            return Result::Void;
        });
        add("SetThickOfSelGraph", Undo::Own, [](Ctx& c) {
            c.doc.SetThickOfSelGraph(0, static_cast<short>(c.rng.Int(1, 8)));
            return Result::Void;
        });
        add("AddNoteMarkOnSelNote", Undo::Own, [](Ctx& c) {
            const int kind = c.rng.Chance(80) ? QNMSG_MARK : c.rng.Int(55, 58);
            return Of(c.doc.AddNoteMarkOnSelNote(c.Voice(), c.rng.Int(0, 1), kind, static_cast<WORD>(c.rng.Int(1, 48))));
        });
        add("SetVelocitySelNote", Undo::Own, [](Ctx& c) {
            c.doc.SetVelocitySelNote(c.Voice(), static_cast<short>(c.rng.Int(0, 127)), static_cast<short>(c.rng.Int(0, 127)),
                                     static_cast<short>(c.rng.Int(1, 4)));
            return Result::Void;
        });
        add("ResetVelocity", Undo::Own, [](Ctx& c) {
            c.doc.ResetVelocity(c.Voice());
            return Result::Void;
        });
        add("ViewNoteByWhichStaff", Undo::Own, [](Ctx& c) {
            c.doc.ViewNoteByWhichStaff(c.Voice(), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("SetMsgUpStaffView", Undo::Own, [](Ctx& c) {
            if (c.rng.Chance(50))
                c.doc.SetMsgUpStaffView(c.Voice());
            else
                c.doc.SetMsgDownStaffView(c.Voice());
            return Result::Void;
        });
        add("DeleteMsgOnSelRect", Undo::Own, [](Ctx& c) { return Of(c.doc.DeleteMsgOnSelRect(c.Voice())); });
        add("DetailMsgMove", Undo::Own, [](Ctx& c) { return Of(c.doc.DetailMsgMove(c.Voice(), c.rng.Int(1, 4))); });
        add("ChangeToGrace", Undo::Own, [](Ctx& c) {
            c.doc.ChangeToGrace(c.Voice());
            return Result::Void;
        });
        add("MakeChord", Undo::Own, [](Ctx& c) {
            c.doc.MakeChord(c.Voice());
            return Result::Void;
        });
        add("ChangeAccidental", Undo::Own, [](Ctx& c) {
            c.doc.ChangeAccidental(c.Voice(), static_cast<short>(c.rng.Int(1, 3)));
            return Result::Void;
        });
        add("SelNoteDelNoteMark", Undo::Own, [](Ctx& c) {
            c.doc.SelNoteDelNoteMark(c.Voice());
            return Result::Void;
        });
        add("SelNoteChangeTieSlurDir", Undo::Own, [](Ctx& c) {
            c.doc.SelNoteChangeTieSlurDir(c.Voice(), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("MakeSubBeam", Undo::Own, [](Ctx& c) {
            c.doc.MakeSubBeam(c.Voice());
            return Result::Void;
        });
        add("MakeSubBeam on a beam", Undo::Own, [](Ctx& c) {
            BYTE voice = c.Voice();
            // Mostly an area over a member of a beam, where a host breaks it.
            if (const CQNMsg* m = SelectBeamMember(c); m && c.rng.Chance(70)) voice = m->m_byVoice;
            c.doc.MakeSubBeam(voice);
            return Result::Void;
        });
        add("NoteSpaceOrder", Undo::Joins, [](Ctx& c) {
            c.doc.NoteSpaceOrder(c.Voice());
            return Result::Void;
        });
        add("SetTuplet", Undo::None, [](Ctx& c) {
            c.doc.SetTuplet(c.Voice(), static_cast<unsigned short>(c.rng.Pick(std::vector<int>{0x0302, 0x0203, 0x0504, 0x0604})),
                            0, 0);
            return Result::Void;
        });
        add("UpdateTupletType", Undo::None, [](Ctx& c) {
            c.doc.UpdateTupletType(static_cast<unsigned short>(c.rng.Chance(30) ? 0xFFFF : c.rng.Int(0, 15)));
            return Result::Void;
        });
        add("BindByBeamGroup", Undo::None, [](Ctx& c) {
            c.doc.BindByBeamGroup(c.rng.Int(1, 2), c.rng.Int(0, 2));
            return Result::Void;
        });
        add("BindByBeamBeat", Undo::None, [](Ctx& c) {
            c.doc.BindByBeamBeat(c.rng.Int(1, 2), c.rng.Int(0, 2), 0);
            return Result::Void;
        });
        add("DisAssembleBeam", Undo::None, [](Ctx& c) {
            c.doc.DisAssembleBeam(c.rng.Int(1, 2));
            return Result::Void;
        });
        add("UpdateBeamOfGraceNote", Undo::None, [](Ctx& c) {
            // Mostly a beam made to mix grace and ordinary notes first, as a host makes
            // one: a member of it made a grace note. The grace change takes its own
            // step, which the command drops once it changes the beam; otherwise that
            // step is what undo gives back.
            if (c.rng.Chance(70)) {
                if (const CQNMsg* m = SelectBeamMember(c)) {
                    c.doc.ChangeToGrace(m->m_byVoice);
                    c.undo = Undo::Own;
                }
            }
            c.doc.UpdateBeamOfGraceNote();
            if (c.undo && c.doc.m_arrBackup.GetSize() == 0) c.undo = Undo::None;
            return Result::Void;
        });
        add("BindByTie", Undo::Own, [](Ctx& c) {
            int a, i, r;
            Curve(c.doc, a, i, r);
            if (c.rng.Chance(50))
                c.doc.BindByTie(c.Voice(), a, i, r, c.rng.Int(0, 2));
            else
                c.doc.BindByTie1(c.Voice(), a, i, r, c.rng.Int(0, 2));
            return Result::Void;
        });
        add("BindBySlur", Undo::Own, [](Ctx& c) {
            int a, i, r;
            Curve(c.doc, a, i, r);
            c.doc.BindBySlur(c.Voice(), a, i, r, c.rng.Int(0, 2));
            return Result::Void;
        });
        add("BindByTieInTool", Undo::Own, [](Ctx& c) {
            CQNMsg* note = c.PickScoreNote();
            if (!note) return Result::Void;
            int a, i, r;
            Curve(c.doc, a, i, r);
            return Of(c.doc.BindByTieInTool(note, a, i, r, 1, c.rng.Int(0, 1)));
        });
        add("BindNoteBySlur", Undo::Host, [](Ctx& c) {
            int m = 0, s = 0;
            CQNMsg* a = c.PickScoreNote(&m, &s);
            CQNMsg* b = c.PickScoreNote();
            if (!a || !b) return Result::Void;
            int arch, inset, rise;
            Curve(c.doc, arch, inset, rise);
            if (c.rng.Chance(50)) return Of(c.doc.BindNoteBySlur(a, b, arch, inset, rise, c.rng.Int(0, 2)));
            return Of(c.doc.BindNoteByTie(a, b, arch, inset, rise, 1, c.rng.Int(0, 1), 0));
        });
        add("TieSlurMsgDelProc", Undo::Host, [](Ctx& c) {
            CQNMsg* note = c.PickScoreNote();
            if (!note) return Result::Void;
            c.doc.TieSlurMsgDelProc(note);
            return Result::Void;
        });
        add("AutoTieSlur", Undo::Own, [](Ctx& c) {
            int a, i, r;
            Curve(c.doc, a, i, r);
            c.doc.AutoTieSlur(a, i, r, c.rng.Int(0, 2));
            return Result::Void;
        });
        add("UpdateTieSlurType", Undo::None, [](Ctx& c) {
            c.doc.UpdateTieSlurType(c.rng.Int(0, 1), c.rng.Int(-4, 4), c.rng.Int(0, 1), c.rng.Int(-4, 8), c.rng.Int(0, 1),
                                    c.rng.Int(4, 16), 0);
            return Result::Void;
        });
        add("MakeGraphSlurFromNoteSlur", Undo::Own, [](Ctx& c) {
            for (int tries = 0; tries < 10; ++tries) {
                CQNMsg* note = c.PickScoreNote();
                for (short i = 0; note && i < note->GetMsgNum(); ++i)
                    if (note->GetMsg(i)->m_byKind == QNMSG_SLUR)
                        return NonNull(c.doc.MakeGraphSlurFromNoteSlur(note->GetMsg(i)));
            }
            return Result::Void;
        });
        add("SetSymbol", Undo::Own, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, true);
            if (!note) return Result::Void;
            POINT p = Ctx::At(s, note->m_nX, note->m_nY);
            p.x += c.rng.Int(-2, 4);
            return Of(c.doc.SetSymbol(c.Voice(), p, static_cast<unsigned char>(c.rng.Int(0, 5)), c.rng.Int(0, 2), c.rng.Int(0, 2)));
        });

        // ---- clipboard and the selection's drag ------------------------------------------
        // Copying changes nothing; cutting deletes what it copied as one undo step.
        add("CopyDataToMem", Undo::None, [](Ctx& c) {
            const DWORD n = c.doc.CopyDataToMem(&c.clip, c.Voice(), 0);
            if (n != 0 && n != 0xFFFFFFFF) c.clipSize = n;
            return Result::Void;
        });
        add("CopyDataToMem cut", Undo::Own, [](Ctx& c) {
            const DWORD n = c.doc.CopyDataToMem(&c.clip, c.Voice(), 1);
            if (n != 0 && n != 0xFFFFFFFF) c.clipSize = n;
            return Result::Void;
        });
        add("PastMemoryTo", Undo::Own, [](Ctx& c) {
            if (!c.clip || c.clipSize == 0) return Result::Void;
            const short r = c.doc.PastMemoryTo(c.clip, c.clipSize, 0, 0, c.rng.Int(0, 1));
            // 0 says a page-level symbol could not be read after the staves went in.
            return r < 0 ? Result::Refused : Result::Void;
        });
        add("SelRectMouseDrag and drop", Undo::Own, [](Ctx& c) {
            const int move = c.rng.Int(0, 1);
            if (c.doc.SelRectMouseDrag(c.Voice(), move) != 1) return Result::Void;
            if (c.Measures() > 0) c.doc.JumpToMeas(c.MeasIndex() + 1);
            c.doc.SelRectMouseDrop(0, 0, 0);
            return Result::Void;
        });

        // ---- at the caret ------------------------------------------------------------
        add("DeleteMsgOnCaret", Undo::Own, [](Ctx& c) {
            c.doc.m_nCaretX = static_cast<short>(c.rng.Int(0, 255));
            short voice = static_cast<short>(c.rng.Int(1, 2));
            // Mostly at a note or rest of the caret's measure, where a host's caret stands.
            if (CQNMeas* m = c.doc.GetCusorMeas(); m && c.rng.Chance(70)) {
                const auto events = Ctx::Events(m, false);
                if (!events.empty()) {
                    const CQNMsg* e = c.rng.Pick(events);
                    c.doc.m_nCaretX = e->m_nX;
                    voice = e->m_byVoice;
                }
            }
            const int r = c.doc.DeleteMsgOnCaret(voice, 0, 0, 0);
            return r < 0 ? Result::Refused : Result::Void;
        });
        add("ChangeXByTime", Undo::Own, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, false);
            if (!note) return Result::Void;
            c.doc.GetPointedNoteMsg(Ctx::At(s, note->m_nX, note->m_nY), 0);
            c.doc.ChangeXByTime(note, static_cast<short>(c.rng.Int(0, 255)), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("SetPakPosByNote", Undo::Own, [](Ctx& c) {
            Shown s;
            CQNMsg* note = c.PickEvent(s, false);
            if (!note) return Result::Void;
            c.doc.GetPointedNoteMsg(Ctx::At(s, note->m_nX, note->m_nY), 0);
            c.doc.SetPakPosByNote(static_cast<short>(c.rng.Int(1, 3)), note, static_cast<short>(c.rng.Int(0, 255)), 0);
            return Result::Void;
        });

        // ---- key, time, clef, tempo, bars ----------------------------------------------
        add("ChangeKeySignature", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.ChangeKeySignature(a, b, c.StaffIndex(), static_cast<BYTE>(c.rng.Int(0, 2)), c.rng.Int(0, 7),
                                     static_cast<unsigned long>(c.rng.Int(0, 0x3F)), 0);
            return Result::Void;
        });
        add("ChangeCustomKeySign", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            CQNMsg key;
            key.m_byKind = QNMSG_KEYSIGN;
            return Of(c.doc.ChangeCustomKeySign(a, b, c.StaffIndex(), key, 0, 0));
        });
        add("ResetKeySign", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.ResetKeySign(c.StaffIndex(), a, b, 0);
            return Result::Void;
        });
        add("SetPakToMeas", Undo::None, [](Ctx& c) {
            const int m = c.MeasIndex();
            switch (c.rng.Int(0, 2)) {
                case 0:
                    // With an ossia line selected its measures join the pending step.
                    if (c.doc.IsOssiaSelected()) c.undo = Undo::Joins;
                    return Of(c.doc.SetPakToMeas(m, static_cast<BYTE>(c.rng.Int(1, 7)),
                                                 static_cast<BYTE>(c.rng.Pick(std::vector<int>{2, 4, 8})), c.rng.Int(0, 1),
                                                 c.rng.Int(0, 1), c.rng.Int(0, 1)));
                case 1: {
                    static char text[] = "3+2+2";
                    return Of(c.doc.SetPakToMeas(m, 3, 7, 8, text, nullptr, 1, 0, c.rng.Int(0, 1)));
                }
                default:
                    return Of(c.doc.SetPakToMeas(m, static_cast<short>(c.rng.Int(60, 160)), 720, 0, 3, 4, nullptr, nullptr));
            }
        });
        add("SetClefToMeas", Undo::None, [](Ctx& c) {
            return Of(c.doc.SetClefToMeas(static_cast<short>(c.StaffIndex()), c.MeasIndex(), static_cast<BYTE>(c.rng.Int(1, 4))));
        });
        add("ChangeTempo", Undo::None, [](Ctx& c) {
            c.doc.ChangeTempo(c.rng.Int(30, 240), 0);
            return Result::Void;
        });
        add("SetTempo", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetTempo(a, b, c.rng.Int(-20, 420), c.rng.Int(30, 200), c.rng.Int(0, 3));
            return Result::Void;
        });
        add("SetEndingRepeat", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.SetEndingRepeat(a, b, static_cast<unsigned long>(c.rng.Chance(20) ? 0x4000 : c.rng.Int(1, 3)),
                                            c.rng.Chance(50) ? "1." : "2.", 0));
        });
        add("SetMeasBarTypeEx", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.SetMeasBarTypeEx(a, b, c.rng.Int(0, 6), c.rng.Int(0, 1), 0));
        });
        add("SetMeasBarType", Undo::Joins, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.SetMeasBarType(a, b, c.rng.Int(-1, 6), c.rng.Int(-1, 6), 0));
        });

        // ---- measures, staves, pages ---------------------------------------------------
        add("InsertMeasures", Undo::Own, [](Ctx& c) {
            std::vector<unsigned char> flags(static_cast<size_t>(std::max(1, c.Staves())), 1);
            if (c.rng.Chance(30)) flags[static_cast<size_t>(c.StaffIndex())] = 0;
            return Of(c.doc.InsertMeasures(c.MeasIndex(), c.rng.Int(1, 3), static_cast<unsigned long>(c.rng.Int(0, 1)),
                                           c.Staves(), flags.data(), 1));
        });
        add("DeleteMeasure", Undo::None, [](Ctx& c) {
            if (c.Measures() < 3) return Result::Void;
            int a, b;
            c.Range(a, b);
            return c.doc.DeleteMeasure(a, b, 0) == -2 ? Result::Refused : Result::Void;
        });
        add("DeleteMeasOnStaff", Undo::None, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            return Of(c.doc.DeleteMeasOnStaff(a, b, c.StaffIndex(), 0));
        });
        add("InsertStaves", Undo::Own, [](Ctx& c) {
            if (c.Staves() >= 5) return Result::Void;
            return Of(c.doc.InsertStaves(c.StaffIndex(), 1, 0, static_cast<unsigned long>(c.rng.Int(0, 1)),
                                         c.rng.Pick(std::vector<int>{1001, 1002, 1002, 1003, 1004}), 0, 0));
        });
        add("ChangeStaffType", Undo::None, [](Ctx& c) {
            c.doc.ChangeStaffType(c.StaffIndex(), c.rng.Int(1001, 1006), c.rng.Int(1, 4), c.rng.Int(1, 5),
                                  c.rng.Pick(std::vector<int>{50, 75, 100}));
            return Result::Void;
        });
        add("DeleteStaves", Undo::None, [](Ctx& c) {
            if (c.Staves() < 2) return Result::Void;
            const int a = c.StaffIndex();
            return c.doc.DeleteStaves(a, a, 0) < 0 ? Result::Refused : Result::Void;
        });
        add("MoveStaff", Undo::None, [](Ctx& c) { return Of(c.doc.MoveStaff(c.StaffIndex(), c.StaffIndex(), 0)); });
        add("SplitStaff", Undo::Own, [](Ctx& c) {
            if (c.Staves() >= 5) return Result::Void;
            c.doc.SplitStaff(c.StaffIndex(), c.rng.Int(0, 1), static_cast<unsigned char>(c.rng.Int(48, 72)),
                             static_cast<unsigned char>(c.rng.Int(1, 2)), 0x2, c.rng.Int(0, 1), c.rng.Int(0, 1), nullptr);
            return Result::Void;
        });
        add("InsertPage", Undo::None, [](Ctx& c) {
            if (c.doc.GetPageNum() >= 6) return Result::Void;
            return Of(c.doc.InsertPage(c.Page(), c.rng.Int(1, 2), static_cast<unsigned long>(c.rng.Int(0, 3))));
        });
        add("DeletePages", Undo::None, [](Ctx& c) {
            const int a = c.Page();
            return c.doc.DeletePages(a, a + c.rng.Int(0, 1)) < 0 ? Result::Refused : Result::Void;
        });
        add("UpdatePage", Undo::None, [](Ctx& c) {
            c.doc.UpdatePage(c.rng.Int(0, 1));
            return Result::Void;
        });
        add("SetAllBlockMeasCount", Undo::None, [](Ctx& c) {
            const short n = static_cast<short>(c.rng.Int(1, 5));
            switch (c.rng.Int(0, 2)) {
                case 0: return Of(c.doc.SetAllBlockMeasCount(n));
                case 1: return Of(c.doc.SetSelBlockMeasCount(n));
                default:
                    return Of(c.doc.SetAnyBlockMeasCount(c.Page(), static_cast<short>(c.rng.Int(0, 2)), n));
            }
        });
        add("SetAllPageBlockCount", Undo::None, [](Ctx& c) {
            const short n = static_cast<short>(c.rng.Int(1, 4));
            return c.rng.Chance(50) ? Of(c.doc.SetAllPageBlockCount(n)) : Of(c.doc.SetSelPageBlockCount(n));
        });
        add("SetNoteSpace", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetNoteSpace(c.rng.Int(0, 1), a, b, c.rng.Int(0, 1), c.rng.Int(0, 1), c.rng.Int(0, 1));
            return Result::Void;
        });
        add("UpdateStaffLeftIndent", Undo::None, [](Ctx& c) {
            c.doc.UpdateStaffLeftIndent(c.rng.Int(-1, 2), c.rng.Int(0, 60));
            return Result::Void;
        });
        add("ScoreOrder", Undo::Own, [](Ctx& c) { return Of(c.doc.ScoreOrder(static_cast<short>(c.rng.Int(0, 3)))); });
        add("SetMeasWidth", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetMeasWidth(static_cast<short>(c.rng.Int(40, 300)), static_cast<short>(a), static_cast<short>(b));
            return Result::Void;
        });
        add("UniformMeasWidth", Undo::Own, [](Ctx& c) {
            c.doc.UniformMeasWidth();
            return Result::Void;
        });
        add("SetStaffPosByDelta", Undo::Joins, [](Ctx& c) {
            CQNPage* page = ScreenPage(c.doc, c.Page());
            if (!page || page->GetBlockNum() < 1) return Result::Void;
            CQNBlock* line = page->GetBlock(static_cast<short>(c.rng.Int(0, page->GetBlockNum() - 1)));
            return Of(c.doc.SetStaffPosByDelta(static_cast<short>(c.rng.Int(0, std::max(0, line->m_arrStaff.GetSize() - 1))),
                                               POINT{0, c.rng.Int(-20, 30)}, line, 1));
        });
        add("SetMeasPosByDelta", Undo::Joins, [](Ctx& c) {
            CQNPage* page = ScreenPage(c.doc, c.Page());
            if (!page || page->GetBlockNum() < 1) return Result::Void;
            CQNBlock* line = page->GetBlock(static_cast<short>(c.rng.Int(0, page->GetBlockNum() - 1)));
            return Of(c.doc.SetMeasPosByDelta(POINT{c.rng.Int(-30, 30), 0}, line, 1));
        });
        add("StaffHide", Undo::None, [](Ctx& c) {
            if (c.rng.Chance(50)) {
                c.doc.StaffHide();
            } else {
                std::vector<unsigned char> flags(static_cast<size_t>(std::max(1, c.Staves())), 0);
                flags[static_cast<size_t>(c.StaffIndex())] = 1;
                c.doc.StaffHide(0, c.rng.Int(0, 1), flags.data());
            }
            return Result::Void;
        });
        add("StaffVisible", Undo::None, [](Ctx& c) {
            if (c.rng.Chance(50))
                c.doc.StaffVisible();
            else
                c.doc.StaffVisible(0, 0, nullptr);
            return Result::Void;
        });
        add("InsertOssia", Undo::None, [](Ctx& c) {
            const short page = c.Page();
            c.doc.JumpToPage(page);
            const int a = c.MeasIndex() + 1;
            return Of(c.doc.InsertOssia(POINT{c.rng.Int(20, 300), c.rng.Int(100, 900)}, 0, c.StaffIndex(), a,
                                        std::min(c.Measures(), a + c.rng.Int(0, 2)), 0x0F, 0, c.rng.Int(50, 100)));
        });
        add("DeleteOssia", Undo::None, [](Ctx& c) {
            c.doc.DeleteOssia();
            return Result::Void;
        });
        add("InsertMeasuresInOssia", Undo::None, [](Ctx& c) {
            return Of(c.doc.InsertMeasuresInOssia(c.rng.Int(0, 3), c.rng.Int(1, 2), static_cast<unsigned long>(c.rng.Int(0, 1))));
        });
        add("DeleteMeasuresInOssia", Undo::None, [](Ctx& c) {
            return Of(c.doc.DeleteMeasuresInOssia(static_cast<short>(c.rng.Int(0, 3)), c.rng.Int(0, 3)));
        });
        add("SetSelOssiaAttr", Undo::None, [](Ctx& c) {
            return Of(c.doc.SetSelOssiaAttr(static_cast<unsigned long>(c.rng.Int(0, 255)) << 24));
        });
        add("SetMeasViewAttr", Undo::Own, [](Ctx& c) {
            int a, b;
            c.Range(a, b);
            c.doc.SetMeasViewAttr(static_cast<short>(c.rng.Chance(10) ? -1 : c.StaffIndex()), static_cast<short>(a),
                                  static_cast<short>(b), static_cast<unsigned char>(c.rng.Int(0, 255)));
            return Result::Void;
        });
        add("SetStaffViewAttr", Undo::None, [](Ctx& c) {
            c.doc.SetStaffViewAttr(static_cast<short>(c.StaffIndex()), static_cast<unsigned char>(c.rng.Int(0, 255)), 0,
                                   c.rng.Pick(std::vector<int>{50, 75, 100}));
            return Result::Void;
        });
        add("CompressRestMeas", Undo::None, [](Ctx& c) {
            return Of(c.doc.CompressRestMeas(c.rng.Int(20, 100), LOGFONTA{}, static_cast<unsigned long>(c.rng.Int(1, 2))));
        });
        add("CompressRest", Undo::None, [](Ctx& c) {
            c.doc.CompressRest(c.MeasIndex(), static_cast<short>(c.rng.Int(1, 3)), c.rng.Int(20, 100), LOGFONTA{});
            return Result::Void;
        });
        add("UnCompressRestMeas", Undo::None, [](Ctx& c) {
            c.doc.UnCompressRestMeas(static_cast<short>(c.rng.Int(1, 2)));
            return Result::Void;
        });

        // ---- score-wide --------------------------------------------------------------------
        add("UpdatePosYA", Undo::None, [](Ctx& c) {
            c.doc.UpdatePosYA(c.rng.Pick(std::vector<int>{32, 40, 48, 33}));
            return Result::Void;
        });
        add("UpdateScoreSpace", Undo::None, [](Ctx& c) {
            switch (c.rng.Int(0, 2)) {
                case 0: c.doc.UpdateScoreSpace(static_cast<short>(c.rng.Int(3, 9)), static_cast<short>(c.rng.Int(2, 8))); break;
                case 1: c.doc.UpdateBlockSpace(static_cast<short>(c.rng.Int(2, 8))); break;
                default: c.doc.UpdateStaffSpace(static_cast<short>(c.rng.Int(3, 9))); break;
            }
            return Result::Void;
        });
        add("UpdateNoteMarkPos", Undo::None, [](Ctx& c) {
            c.doc.UpdateNoteMarkPos(c.rng.Int(2, 8), c.rng.Int(2, 8));
            return Result::Void;
        });
        add("UpdateNoteDirection", Undo::None, [](Ctx& c) {
            unsigned char modes[8];
            for (auto& m : modes) m = static_cast<unsigned char>(c.rng.Int(0, 3));
            c.doc.UpdateNoteDirection(c.rng.Int(1, 8), modes);
            return Result::Void;
        });
        add("SetVoiceColor", Undo::None, [](Ctx& c) {
            unsigned long colors[9];
            int enabled[8];
            for (auto& k : colors) k = static_cast<unsigned long>(c.rng.Int(0, 0xFFFFFF));
            for (auto& e : enabled) e = c.rng.Int(0, 1);
            c.doc.SetVoiceColor(colors, enabled);
            return Result::Void;
        });
        add("UpdateColorChordText", Undo::None, [](Ctx& c) {
            c.doc.UpdateColorChordText(static_cast<unsigned long>(c.rng.Int(0, 0xFFFFFF)));
            return Result::Void;
        });
        add("BelongChordSymbolToNote", Undo::None, [](Ctx& c) {
            c.doc.BelongChordSymbolToNote();
            return Result::Void;
        });

        // ---- a host's own steps ----------------------------------------------------------------
        // The first pass may lay the score out; the second changes nothing. Now and then
        // the first draws its pages last to first, each on a raster of the paper's size:
        // each page must come out as the second pass, in order on such rasters, draws it,
        // and that pass must change nothing.
        add("draw every page", Undo::View, [](Ctx& c) {
            const short pages = c.doc.GetPageNum();
            const bool backwards = pages > 1 && c.rng.Chance(30);
            std::vector<drawing::Pixels> first;
            for (short p = pages; backwards && p-- > 0;) first.insert(first.begin(), drawing::DrawPage(c.doc.m_View, c.doc, p));
            if (!backwards) host::DrawOnce(c.doc);
            const streambytes::Bytes once = Canonical(c.doc);
            for (short p = 0; backwards && p < pages && c.problem.empty(); ++p)
                if (const size_t n = drawing::Differing(drawing::DrawPage(c.doc.m_View, c.doc, p), first[p]); n > 0)
                    c.problem = "page " + std::to_string(p + 1) + " of " + std::to_string(pages) +
                                ", drawn first in a pass from the last page, differs from the next pass in order in " +
                                std::to_string(n) + " pixels";
            if (backwards && c.doc.GetPageNum() != pages) c.problem = "the page count changed between two passes";
            if (!backwards) host::DrawOnce(c.doc);
            const streambytes::Bytes twice = Canonical(c.doc);
            if (once != twice && c.problem.empty())
                c.problem = "a second drawing pass changed the score: " + hostcmd::PartingAt(once, twice);
            return Result::Void;
        });
        // A host's own step: one whole-document backup, then several routines that
        // leave the step to their caller; its undo gives back the score of before.
        add("host step of several routines", Undo::Host, [](Ctx& c) {
            std::vector<const Command*> routines;
            for (const Command& k : Commands())
                if (k.undo == Undo::Host && k.run && std::strcmp(k.name, "host step of several routines") != 0)
                    routines.push_back(&k);
            for (int n = c.rng.Int(2, 4); n > 0 && !routines.empty(); --n) c.rng.Pick(routines)->run(c);
            return Result::Void;
        });
        // A pass at another resolution (a print, or a picture at 150, 300 or 600 dpi)
        // changes nothing the host sees next. Two twins of the score as shown, each with
        // the same selection made on the screen; one has the pass. Then on both: a command
        // of any kind (a click at a screen point, a copy pasted elsewhere and the commands
        // on the selection among them), that command and its undo, or a save opened
        // again; or the hit tests of a page's line handles (staff and bar lines, at the
        // points the screen had them before the pass) and the play caret of a measure; or
        // a command before the pass, whose step is undone and redone after it; or a
        // gesture begun before the pass (right after its button went down) and dragged
        // and dropped after it. The two must answer, show and save the same.
        add(kTwinKind, Undo::View, [](Ctx& c) {
            // 0 the command, 1 and its undo, 2 a save opened again, 3 the handles' hit
            // tests and the play caret, 4 the command before the pass, then its undo and
            // redo, 5 a gesture under way across the pass.
            const int then = c.rng.Int(0, 5);
            std::vector<const Command*> kinds;
            for (const Command& k : Commands())
                if (TakesTwin(k) && (then != 5 || GoesThroughADrag(k))) kinds.push_back(&k);
            const Command& command = *c.rng.Pick(kinds);
            const int entry = c.rng.Int(0, 8);
            const uint64_t seed = c.rng.Next();
            const int dpi = c.rng.Pick(std::vector<int>{150, 300, 600});
            const TwinPass pass = c.rng.Chance(50) ? TwinPass::Print : TwinPass::Picture;
            c.problem = TwinAfterPass(c, command, then, entry, seed, {{pass, dpi}});
            return Result::Void;
        });
        // Undo once, or twice or three times in a row (redo between).
        add("undo", Undo::Special, [](Ctx& c) {
            c.doc.Feedback();
            c.undone.push_back(Canonical(c.doc));
            return Result::Void;
        });
        add("undo in a row", Undo::Special, [](Ctx& c) {
            for (int n = c.rng.Int(2, 3); n > 0; --n) {
                c.doc.Feedback();
                c.undone.push_back(Canonical(c.doc));
            }
            return Result::Void;
        });
        AddDrawingCommands(v);
        AddEntryCommands(v);
        AddGestureCommands(v);
        AddHostCommands(v);
        AddDocumentCommands(v);
        return v;
    }();
    return commands;
}

inline bool TakesTwin(const Command& k) {
    return k.run && k.undo != Undo::Special && k.undo != Undo::View && std::strcmp(k.name, kTwinKind) != 0;
}

inline bool GoesThroughADrag(const Command& k) {
    return std::strncmp(k.name, "gesture: ", 9) == 0 && std::strcmp(k.name, "gesture: staff name") != 0 &&
           std::strcmp(k.name, "gesture: cursor preview") != 0;
}

inline std::string TwinAfterPass(Ctx& c, const Command& command, int then, int entry, uint64_t seed,
                                 const std::vector<TwinPassAt>& passes) {
    const streambytes::Bytes bytes = SaveBytes(c.doc);
    // Twin 0 has no pass; twin i the pass passes[i - 1].
    std::vector<std::unique_ptr<CQNDoc>> twins(passes.size() + 1);
    std::vector<std::string> answers(twins.size());
    // What twin 0 and the twins of a print pass print at 300 dpi after the call, before
    // the screen's next pass and after it: a print shows the score as it stands, however
    // the call changed it, whatever a print before it kept.
    std::vector<printed::Pages> printedBefore(twins.size()), printedAfter(twins.size());
    for (size_t pass = 0; pass < twins.size(); ++pass) {
        auto& doc = twins[pass];
        doc = Loaded(bytes);
        if (!doc) return "the score does not load";
        doc->m_FileInfo = c.doc.m_FileInfo;
        host::DrawOnce(*doc);
        Rng rng(seed);
        Ctx twin{*doc, rng, nullptr, 0, std::nullopt, {}, {}, seed};
        // The host's clipboard, as the run holds it.
        if (c.clip && c.clipSize > 0) {
            twin.clip = new BYTE[c.clipSize];
            std::memcpy(twin.clip, c.clip, c.clipSize);
            twin.clipSize = c.clipSize;
        }
        twin.AddEntry(entry);
        bool bPassFailed = false;
        auto drawPass = [&] {
            if (pass == 0) return;
            const TwinPassAt& at = passes[pass - 1];
            if (at.kind == TwinPass::Picture) {
                host::DrawOnce(*doc, at.dpi);
            } else if (at.kind == TwinPass::Print) {
                // On the kind of context the prints after the call are made on, so that
                // what the copy kept from this print is compared with what a first print
                // there draws.
                bPassFailed = printed::Print(*doc, at.dpi).size() != static_cast<size_t>(doc->GetPageNum());
            } else {
                std::thread other([&] { hostcmd::DrawPagesOnAThread(*doc, at.dpi, 1); });
                hostcmd::DrawPagesOnAThread(*doc, at.dpi, 0);
                other.join();
            }
        };
        std::vector<POINT> handles;
        if (then == 3) handles = hostcmd::LineHandleCentres(*doc, static_cast<short>(rng.Int(0, doc->GetPageNum() - 1)));
        if (then == 4) command.run(twin);
        if (then == 5)
            twin.midGesture = drawPass;
        else
            drawPass();
        if (bPassFailed) {
            delete[] twin.clip;
            return "the print pass could not draw";
        }
        if (then == 2) {
            auto again = Loaded(SaveBytes(*doc));
            if (!again) {
                delete[] twin.clip;
                return "the saved score does not load";
            }
            again->m_FileInfo = doc->m_FileInfo;
            doc = std::move(again);
        } else if (then == 3) {
            answers[pass] = hostcmd::HandleAnswers(*doc, handles, rng);
        } else if (then == 4) {
            answers[pass] = std::to_string(doc->Feedback());
            answers[pass] += std::to_string(doc->Feedback());
        } else {
            command.run(twin);
            if (then == 1) doc->Feedback();
        }
        delete[] twin.clip;
        const bool bPrints = pass == 0 || passes[pass - 1].kind == TwinPass::Print;
        if (bPrints) printedBefore[pass] = printed::Print(*doc);
        host::DrawOnce(*doc);
        if (bPrints) printedAfter[pass] = printed::Print(*doc);
    }
    static const char* const kThen[] = {"", " and its undo", "", "", ", then its undo and redo", ""};
    const std::string call = then == 2   ? std::string("a save opened again")
                             : then == 3 ? std::string("the hit tests of line handles and the play caret")
                             : then == 5 ? std::string(command.name) + " under way"
                                         : std::string(command.name) + kThen[then];
    static const char* const kPasses[] = {"a print pass", "a picture", "pictures of the pages on two threads"};
    const streambytes::Bytes expected = Canonical(*twins[0]);
    const std::vector<long> layout = hostcmd::Layout(*twins[0]);
    for (size_t pass = 1; pass < twins.size(); ++pass) {
        const TwinPassAt& at = passes[pass - 1];
        const std::string after = std::string(then == 4 ? " across " : " after ") +
                                  kPasses[static_cast<int>(at.kind)] + " at " + std::to_string(at.dpi) + " dpi";
        if (answers[pass] != answers[0])
            return call + after + " answers otherwise than without the pass: " + answers[pass] + " where " + answers[0];
        if (const streambytes::Bytes shown = Canonical(*twins[pass]); shown != expected)
            return call + after + " is not what it is without the pass: " + hostcmd::PartingAt(expected, shown);
        if (hostcmd::Layout(*twins[pass]) != layout)
            return call + after + " lays out the pages, lines, their handles or the measures otherwise than without the pass";
        if (at.kind != TwinPass::Print) continue;
        if (const std::string d = printed::Parting(printedBefore[0], printedBefore[pass]); !d.empty())
            return call + after + " prints, before the screen's next pass, otherwise than without the first print: " + d;
        if (const std::string d = printed::Parting(printedAfter[0], printedAfter[pass]); !d.empty())
            return call + after + " prints, after the screen's next pass, otherwise than without the first print: " + d;
    }
    return "";
}

inline int CommandIndex(const std::string& name) {
    const auto& commands = Commands();
    for (size_t i = 0; i < commands.size(); ++i)
        if (name == commands[i].name) return static_cast<int>(i);
    return -1;
}

// ---- sequences and their run -------------------------------------------------------------
struct Step {
    std::string command;
    uint64_t seed;
    // The step works on the selection, caret and pointed symbols the step before left,
    // as a host that runs several commands on one selection does, instead of a fresh
    // random selection.
    bool keep = false;
};

// The commands that take a step of their own which a line drag or a note spacing may
// then join, after a drawing pass has laid the score out between them; a page line's
// step holds its page, whose lines a drag then joins.
inline const std::vector<const char*>& StepsJoinedAfterDrawing() {
    static const std::vector<const char*> names{"ScoreOrder", "SetPakPosByNote", "SetMeasWidth", "ChangeXByTime",
                                                "SetMeasBarTypeEx", "DetailMsgMove", "AddMsg page line"};
    return names;
}

// The sequence of a seed: 50 to 300 steps. A second source, apart from the one that
// picks the commands, decides which steps keep the selection of the step before and
// where a joining command follows a command's step and a drawing pass (so that the
// commands a seed picks stay the same with and without them).
inline std::vector<Step> Sequence(uint64_t seed, int nMin = 50, int nMax = 300) {
    Rng rng(seed * 0x2545F4914F6CDD1Dull + 1);
    Rng how(seed * 0x9E3779B97F4A7C15ull + 7);
    const int n = rng.Int(nMin, nMax);
    std::vector<Step> steps;
    const auto& commands = Commands();
    for (int i = 0; i < n; ++i) {
        const Command& cmd = commands[static_cast<size_t>(rng.Int(0, static_cast<int>(commands.size()) - 1))];
        const uint64_t own = rng.Next();
        if (cmd.undo == Undo::Joins && how.Chance(30)) {
            steps.push_back({how.Pick(StepsJoinedAfterDrawing()), how.Next(), how.Chance(50)});
            steps.push_back({"draw every page", how.Next(), true});
        }
        steps.push_back({cmd.name, own, !steps.empty() && how.Chance(25)});
    }
    return steps;
}

struct Finding {
    bool found = false;
    char check = 0;  // a .. h, as the header lists them
    int step = -1;
    // The checks a narrowed run left out that would have fired (their letters, each
    // once): such a run is not clean.
    std::string dropped;
    std::string command;
    std::string message;
    uint64_t digest = 0;  // of the canonical stream the run ended on (FNV-1a)
};

// FNV-1a over a stream: pins the score a shrunk row ends on.
inline uint64_t Digest(const streambytes::Bytes& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (BYTE b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// What one step did, for the run's table of command kinds.
struct StepReport {
    int kind;      // the command's index in Commands()
    bool changed;  // the canonical stream changed
    bool stepped;  // the pending undo step changed
    bool refused;  // the command reported failure
    int undos;     // undos the command made (Feedback() calls of the undo commands)
};
using Report = std::function<void(const StepReport&)>;

// Whether a step of single objects is pending (a whole-document record names none).
inline bool ObjectStepPending(const CQNDoc& doc) {
    for (int i = 0; i < doc.m_arrBackup.GetSize(); ++i)
        if (doc.m_arrBackup.GetAt(i)->nType != 5) return true;
    return false;
}

// Where the ordinary lines stop showing the score's measures once each, in order, page
// after page: empty when they do. A page's line on measures an earlier line shows, or
// measures no line shows, is how a re-flow that lost track of a page shows.
inline std::string LinesOutOfOrder(CQNDoc& doc) {
    CQNSystem* score = doc.MainSystem();
    if (!score || doc.GetPageNum() < 1) return "";
    int next = 0;
    for (short p = 0; p < doc.GetPageNum(); ++p) {
        const CQNPage* page = ScreenPage(doc, p);
        for (int b = 0; page && b < page->GetBlockNum(); ++b) {
            const CQNBlock* line = page->m_arrBlock.GetAt(b);
            if (!line || line->m_pSystem != score) continue;
            if (line->m_nFirstMeas != next || line->m_nMeasCount < 0)
                return "page " + std::to_string(p) + " line " + std::to_string(b) + " shows measures from " +
                       std::to_string(line->m_nFirstMeas) + " (" + std::to_string(line->m_nMeasCount) +
                       "), the lines before it up to " + std::to_string(next);
            next += line->m_nMeasCount;
        }
    }
    const int measures = doc.GetMeasCount(0, 0);
    if (next != measures)
        return "the lines show " + std::to_string(next) + " measures of " + std::to_string(measures);
    return "";
}

// The page whose copy in a page record would hold what a record copies: a page, the page
// of a line, the page of the line that shows a measure; null for a staff or the whole
// document.
inline const void* PageOf(CQNDoc& doc, const UndoRecord* r) {
    switch (r->nType) {
        case 7: return r->pObject;
        case 6: return static_cast<const CQNBlock*>(r->pObject)->m_pPage;
        case 2:
            if (const CQNBlock* line = doc.GetBlockByMeas(static_cast<CQNMeas*>(r->pObject))) return line->m_pPage;
            return nullptr;
        default: return nullptr;
    }
}

// Optional progress: called before each step with its index and command.
using Progress = std::function<void(int, const std::string&)>;

// Replays the steps on a fresh copy of the score as Run does, without its checks (a
// command the host backs up gets the host's whole-document backup first), and hands the
// document to `then` after the last step. False when the score does not load.
inline bool Replay(const Score& score, const std::vector<Step>& steps, const std::function<void(CQNDoc&)>& then) {
    auto doc = Loaded(score.bytes);
    if (!doc) return false;
    doc->m_FileInfo = score.setup;
    host::DrawOnce(*doc);
    BYTE* clip = nullptr;
    DWORD clipSize = 0;
    for (const Step& step : steps) {
        const int k = CommandIndex(step.command);
        if (k < 0) continue;
        const Command& cmd = Commands()[static_cast<size_t>(k)];
        Rng rng(step.seed);
        Ctx ctx{*doc, rng, clip, clipSize, std::nullopt, {}, {}, step.seed};
        if (!step.keep) ctx.RandomSelection();
        if (cmd.undo == Undo::Host) static_cast<void>(doc->Backup(1));
        cmd.run(ctx);
        clip = ctx.clip;
        clipSize = ctx.clipSize;
    }
    then(*doc);
    delete[] clip;
    doc->FreeDragBlob();
    return true;
}

// The bound check h holds the map to once it grows.
constexpr size_t kMapSlotsPerSymbol = 4;
constexpr size_t kMapSlack = 8192;

// Runs the steps on a fresh copy of the score and stops at the first finding. Only a
// long run may narrow the checks (only: the letters of those it keeps), to look past
// findings of one kind.
inline Finding Run(const Score& score, const std::vector<Step>& steps, const Progress& progress = nullptr,
                   const Report& report = nullptr, const char* only = nullptr) {
    Finding f;
    auto fail = [&f, only](char check, int step, const std::string& command, const std::string& message) {
        if (only && *only && !std::strchr(only, check)) {
            if (f.dropped.find(check) == std::string::npos) f.dropped += check;
            return;
        }
        f.found = true;
        f.check = check;
        f.step = step;
        f.command = command;
        f.message = message;
    };
    // What a document holds, alive in the process: symbols, measures, staves, undo records.
    auto alive = [] {
        return std::vector<size_t>{CQNMsg::LiveCount(), LiveTally<CQNMeas>::Alive(), LiveTally<CQNStaff>::Alive(),
                                   LiveTally<UndoRecord>::Alive()};
    };
    const std::vector<size_t> liveAtStart = alive();
    {
        auto doc = Loaded(score.bytes);
        if (!doc) {
            fail('b', -1, "load", "the score does not load");
            return f;
        }
        doc->m_FileInfo = score.setup;
        host::DrawOnce(*doc);
        doc->m_bModified = 0;
        streambytes::Bytes before = Canonical(*doc);
        // The score the pending undo step gives back, while it is known.
        bool baseKnown = true;
        streambytes::Bytes base = before;
        // Whether the pending step's undo must give a score of this sequence: not once a
        // drawing pass laid out again what the step holds only in part.
        bool undoTrusted = true;
        // Whether the score before the command was drawn (the start is): a drawing kind
        // is credited with a change only against a drawn score, not with what earlier
        // commands left for a pass to lay out.
        bool drawn = true;
        // The scores this sequence made, by digest: every undo gives one of them.
        std::set<uint64_t> made{Digest(before)};
        BYTE* clip = nullptr;
        DWORD clipSize = 0;
        for (size_t i = 0; i < steps.size() && !f.found; ++i) {
            const int k = CommandIndex(steps[i].command);
            if (k < 0) continue;
            const Command& cmd = Commands()[static_cast<size_t>(k)];
            const int step = static_cast<int>(i);
            if (progress) progress(step, cmd.name);
            Rng rng(steps[i].seed);
            Ctx ctx{*doc, rng, clip, clipSize, std::nullopt, {}, {}, steps[i].seed};
            if (!steps[i].keep) ctx.RandomSelection();
            // Which score the pending step's undo gives is not known once a drawing pass
            // (or a special command) came between: a command that joins the step must
            // then make undo give what it gives without that command. The host undoes
            // and redoes once before the command to see it.
            std::optional<streambytes::Bytes> undoneWithout;
            if (cmd.undo == Undo::Joins && !baseKnown && !Records(*doc).empty()) {
                doc->Feedback();
                undoneWithout = Canonical(*doc);
                made.insert(Digest(*undoneWithout));
                doc->Feedback();
                const streambytes::Bytes redone = Canonical(*doc);
                if (redone != before) {
                    fail('c', step, cmd.name, "redo of the pending step does not give its result: " + Parting(before, redone));
                    if (f.found) break;
                }
            }
            const std::vector<UndoRecord*> recordsBefore = Records(*doc);
            // The staff of each measure the pending step holds: a command joining the
            // step may fold the measure's record into a new record of its staff.
            std::vector<const CQNStaff*> heldBy;
            for (const UndoRecord* r : recordsBefore)
                heldBy.push_back(r->nType == 2 ? static_cast<CQNMeas*>(r->pObject)->GetParentStaff() : nullptr);
            if (cmd.undo == Undo::Host && doc->Backup(1) != 1) {
                fail('c', step, cmd.name, "the host's whole-document backup was refused");
                if (f.found) break;
            }
            const MapUse mapBefore = MapUseOf(*doc);
            const Result result = cmd.run(ctx);
            const Undo undo = ctx.undo.value_or(cmd.undo);
            clip = ctx.clip;
            clipSize = ctx.clipSize;
            if (!ctx.problem.empty()) {
                fail('g', step, cmd.name, ctx.problem);
                if (f.found) break;
            }

            // h. The symbol map grows only while it is within a small multiple of what it
            // holds (the score and the pending step's copies), or by the symbols the command
            // added (and a few it deleted, whose keys wait for the next look): keys of symbols that are gone are handed out again before it grows
            // further, however many commands ran. A score imported into another brings its
            // own map, gaps and all (the keys of its symbols move up as one).
            if (const MapUse mapAfter = MapUseOf(*doc);
                mapAfter.slots > mapBefore.slots && mapAfter.slots > kMapSlotsPerSymbol * mapAfter.symbols + kMapSlack &&
                mapAfter.slots - mapBefore.slots + mapBefore.symbols > mapAfter.symbols + kMapSlack / 8 &&
                std::string_view(cmd.name) != "ImportQNC") {
                fail('h', step, cmd.name,
                     "the symbol map grew from " + std::to_string(mapBefore.slots) + " to " +
                         std::to_string(mapAfter.slots) + " slots for " + std::to_string(mapAfter.symbols) + " symbols");
                if (f.found) break;
            }
            // a. A page for the music, and the ordinary lines show every measure once,
            // in order, page after page.
            if (doc->MainSystem() && doc->GetMeasCount(0, 0) > 0 && doc->GetPageNum() < 1) {
                fail('a', step, cmd.name, "the score has measures and no page");
                if (f.found) break;
            }
            if (const std::string gap = LinesOutOfOrder(*doc); !gap.empty()) {
                fail('a', step, cmd.name, gap);
                if (f.found) break;
            }
            // b. The document equals its own reload.
            streambytes::Bytes first, second;
            if (!Saved(*doc, first)) {
                fail('b', step, cmd.name, "Save failed");
                if (f.found) break;
            }
            {
                auto again = Loaded(first);
                if (!again) {
                    fail('b', step, cmd.name, "its own save does not load");
                    if (f.found) break;
                }
                if (again && (!Saved(*again, second) || second != first)) {
                    // KESTRUNE_EDIT_DUMP names a folder for the two streams, to compare them.
                    if (const char* dir = std::getenv("KESTRUNE_EDIT_DUMP")) {
                        for (const auto& [name, bytes] : {std::pair{"/first.stream", &first}, std::pair{"/second.stream", &second}})
                            if (FILE* out = std::fopen((std::string(dir) + name).c_str(), "wb")) {
                                std::fwrite(bytes->data(), 1, bytes->size(), out);
                                std::fclose(out);
                            }
                    }
                    fail('b', step, cmd.name, "save, load, save: the streams " + Parting(first, second));
                    if (f.found) break;
                }
            }
            const streambytes::Bytes after = Canonical(*doc);
            const bool changed = after != before;
            const std::vector<UndoRecord*> recordsAfter = Records(*doc);
            if (report)
                report(StepReport{k, changed && (cmd.undo != Undo::View || drawn), recordsAfter != recordsBefore,
                                  result == Result::Refused, static_cast<int>(ctx.undone.size())});
            drawn = cmd.undo == Undo::View;
            // g. What the command found itself (a second drawing pass that changed the
            // score, a page drawn on a thread unlike the page drawn alone, ...).
            if (!ctx.problem.empty()) {
                fail('g', step, cmd.name, ctx.problem);
                if (f.found) break;
            }
            // c. Each undo within the command gives a score this sequence made.
            for (size_t u = 0; u < ctx.undone.size() && undoTrusted; ++u)
                if (!made.count(Digest(ctx.undone[u]))) {
                    fail('c', step, cmd.name,
                         "undo " + std::to_string(u + 1) + " in a row gives a score no command made: " +
                             Parting(before, ctx.undone[u]));
                    break;
                }
            if (f.found) break;
            // d. A refused command changes nothing.
            if (result == Result::Refused && changed) {
                fail('d', step, cmd.name, "reported failure but changed the score: " + Parting(before, after));
                if (f.found) break;
            }
            // c. Its undo step gives back the score of before, redo that of after; a
            // step taken by a command that changed nothing gives back the same score.
            if ((undo == Undo::Own || undo == Undo::Host) && (changed || recordsAfter != recordsBefore)) {
                doc->Feedback();
                const auto undone = Canonical(*doc);
                if (undone != before) {
                    fail('c', step, cmd.name, "undo does not give back the score of before: " + Parting(before, undone));
                    if (f.found) break;
                }
                doc->Feedback();
                const auto redone = Canonical(*doc);
                if (redone != after) {
                    fail('c', step, cmd.name, "redo does not give the command's result: " + Parting(after, redone));
                    if (f.found) break;
                }
            }
            // A command that joins the pending step: undo gives back the score of
            // before that step began.
            bool newStep = recordsAfter.size() < recordsBefore.size() ||
                           !std::equal(recordsBefore.begin(), recordsBefore.end(), recordsAfter.begin());
            if (undo == Undo::Joins && newStep) {
                // Joined all the same when every earlier record stays, or gave way to a
                // record of its measure's staff, whose shadow takes over the measure's
                // state of before the step.
                auto in = [&](const UndoRecord* r, const void* staff) {
                    return std::any_of(recordsAfter.begin(), recordsAfter.end(), [&](const UndoRecord* a) {
                        return staff ? a->nType == 3 && a->pObject == staff : a == r;
                    });
                };
                newStep = false;
                for (size_t k = 0; k < recordsBefore.size() && !newStep; ++k)
                    newStep = !in(recordsBefore[k], nullptr) && !(heldBy[k] && in(nullptr, heldBy[k]));
            }
            if (undo == Undo::Joins && changed && recordsAfter.empty()) {
                fail('c', step, cmd.name, "joins the pending step by its contract, changed the score and left no step");
                if (f.found) break;
            }
            // A joining command that makes a step of its own in place of the pending one
            // loses what the earlier command's records would give back.
            if (undo == Undo::Joins && newStep && !recordsBefore.empty() && (changed || recordsAfter != recordsBefore)) {
                fail('c', step, cmd.name, "joins the pending step by its contract, yet replaced it: " +
                                              std::to_string(recordsBefore.size()) + " records before, " +
                                              std::to_string(recordsAfter.size()) + " after, an earlier one gone");
                if (f.found) break;
            }
            if (undo == Undo::Joins && changed && !recordsAfter.empty()) {
                const streambytes::Bytes& want = recordsBefore.empty() || newStep ? before : base;
                const bool exact = recordsBefore.empty() || newStep || baseKnown;
                // A step holds a line once, through its page too: a joining command adds
                // no record of a line whose page's record the step holds, nor a page's
                // record beside records of its lines (their copies from before the step
                // stand in the page's). Undo shows the second copy only where a drawing
                // pass laid the page out between, which few sequences reach.
                // (Only records still in the step are read: one the command dropped is freed.)
                auto earlier = [&](const UndoRecord* r) {
                    return std::find(recordsBefore.begin(), recordsBefore.end(), r) != recordsBefore.end();
                };
                const bool lineTwice = std::any_of(recordsAfter.begin(), recordsAfter.end(), [&](const UndoRecord* r) {
                    if (earlier(r) || (r->nType != 6 && r->nType != 7)) return false;
                    return std::any_of(recordsAfter.begin(), recordsAfter.end(), [&](const UndoRecord* other) {
                        return r->nType == 6 ? other->nType == 7 && other->pObject == PageOf(*doc, r)
                                             : other->nType == 6 && PageOf(*doc, other) == r->pObject;
                    });
                });
                if (lineTwice) {
                    fail('c', step, cmd.name, "joins the pending step with a second copy of a line: its own record and its page's");
                    if (f.found) break;
                }
                if (exact || undoneWithout) {
                    doc->Feedback();
                    const auto undone = Canonical(*doc);
                    if (exact && undone != want) {
                        fail('c', step, cmd.name, "undo of the step it joined gives a score no command made: " + Parting(want, undone));
                        if (f.found) break;
                    }
                    if (!exact && undone != *undoneWithout) {
                        fail('c', step, cmd.name,
                             "undo of the step it joined after a drawing pass gives other than undo without it: " +
                                 Parting(*undoneWithout, undone));
                        if (f.found) break;
                    }
                    doc->Feedback();
                    if (Canonical(*doc) != after) {
                        fail('c', step, cmd.name, "redo of the step it joined does not give its result");
                        if (f.found) break;
                    }
                }
            }
            // e. A change without an undo step leaves no step of single objects, and
            // takes no record of its own, of the whole document neither (only one a host
            // took before the command stays).
            const bool tookRecord = std::any_of(recordsAfter.begin(), recordsAfter.end(), [&](const UndoRecord* r) {
                return std::find(recordsBefore.begin(), recordsBefore.end(), r) == recordsBefore.end();
            });
            if (undo == Undo::None && changed && (ObjectStepPending(*doc) || tookRecord)) {
                fail('e', step, cmd.name,
                     tookRecord ? "took no undo step of its own by its contract, yet left backups (" +
                                      std::string(ObjectStepPending(*doc) ? "of single objects" : "of the whole document") + ")"
                                : "changed the score without an undo step and left the earlier step of single objects");
                if (f.found) break;
            }
            // A drawing pass is no edit: whatever it lays out, the pending step stays (a
            // gesture that repaints midway counts as a drawing for its undo, but takes its
            // step all the same).
            if (cmd.undo == Undo::View && recordsAfter != recordsBefore) {
                fail('c', step, cmd.name,
                     "a drawing pass changed the pending undo step: " + std::to_string(recordsBefore.size()) +
                         " records before, " + std::to_string(recordsAfter.size()) + " after");
                if (f.found) break;
            }
            // Which score the pending step gives back from here on.
            if (undo == Undo::View && changed && !recordsAfter.empty())
                undoTrusted = false;
            else if (undo != Undo::Special && (recordsAfter.empty() || newStep))
                undoTrusted = true;
            made.insert(Digest(after));
            if (undo == Undo::Special || (undo == Undo::View && changed)) {
                baseKnown = false;
            } else if (recordsAfter.empty()) {
                baseKnown = true;
                base = after;
            } else if (newStep || (undo == Undo::Joins && recordsBefore.empty())) {
                baseKnown = true;
                base = before;
            }
            before = after;
        }
        f.digest = Digest(before);
        delete[] clip;
        doc->FreeDragBlob();
    }
    // f. No symbol, measure, staff or undo record outlives its document.
    const std::vector<size_t> liveAtEnd = alive();
    static const char* const kWhat[] = {"symbols", "measures", "staves", "undo records"};
    for (size_t k = 0; k < liveAtEnd.size() && !f.found; ++k)
        if (liveAtEnd[k] != liveAtStart[k])
            fail('f', static_cast<int>(steps.size()), "document destroyed",
                 std::to_string(liveAtEnd[k]) + " " + kWhat[k] + " alive, " + std::to_string(liveAtStart[k]) + " before");
    return f;
}

}  // namespace editfuzz
