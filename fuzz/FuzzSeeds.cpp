// Writes the seed corpora of the fuzz targets into one folder per target under the
// folder given. Every seed comes from the engine's own writers, except the golden
// streams, which the tests build byte by byte from the record layouts.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "AncoreFile.h"
#include "VarnokBuffer.h"
#include "RecordChecks.h"
#include "model/QNSystem.h"
#include "model/QNMeas.h"
#include "model/QNDoc.h"
#include "Kernel.h"
#include "LargeScore.h"
#include "StreamGolden.h"
#include "chords/ChordSymbol.h"
#include "chords/CustomSymbol.h"
#include "chords/RhythmGroup.h"
#include "HostEntry.h"
#include "ScoreFile.h"
#include "model/ByteOrder.h"
#include "model/QNBlock.h"
#include "model/QNPage.h"
#include "model/QNStaff.h"
#include "model/SelRect.h"

namespace {

using fuzzcheck::Bytes;

std::string g_root = "corpus";
bool g_ok = true;

void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::string dir = g_root + "/" + target;
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        g_ok = false;
    }
}

// A step of making a seed that the engine refused: the seed set would not be what it
// says, so the run fails.
void Must(bool bDone, const char* what) {
    if (bDone) return;
    std::fprintf(stderr, "could not make the seeds: %s\n", what);
    g_ok = false;
}

// Bytes an old-record writer puts into a file.
template <class Writer>
Bytes Written(Writer write) {
    CMemFile file;
    write(file);
    return MemFileBytes(file);
}

// ---- scores -------------------------------------------------------------------------------

CChordSymbol* NewChord(bool bRhythm) {
    auto* chord = new CChordSymbol;
    chord->m_nRoot = 3;
    chord->m_nBass = 8;
    chord->m_bShowFret = 1;
    chord->m_Surfix.SetRealName("m~7");
    chord->m_Surfix.InfoFromString("343");
    chord->m_FretBoard.m_FretInfo.LineStringToFretInfo("124432,05000000,2");
    if (bRhythm) {
        chord->m_pRhythm = new CRhythm;
        chord->m_pRhythm->m_strGrpName = "Dance";
        chord->m_pRhythm->m_RtmInfo.strName = "Waltz";
        chord->m_pRhythm->m_RtmInfo.strFileName = "waltz.rtm";
        chord->m_pRhythm->m_RtmData.m_nMeasCount = 1;
        chord->m_pRhythm->m_RtmData.m_nMeasLength = 1024;
        for (int i = 0; i < 3; ++i) {
            auto* e = new RTM_EVENT;
            e->byKey = static_cast<BYTE>(60 + 4 * i);
            e->byVelocity = 90;
            e->dwValue = 256;
            e->nTime = static_cast<short>(256 * i);
            chord->m_pRhythm->m_RtmData.m_arrEvent.Add(e);
        }
        auto* part = new RTM_PART;
        part->byVolume = 100;
        part->byProgram = 1;
        chord->m_pRhythm->m_RtmData.m_arrPart.Add(part);
    }
    return chord;
}

CQNMsg* NewNote(short x, WORD code, BYTE key) {
    auto* note = new CQNMsg;
    note->m_byKind = QNMSG_NOTE;
    note->m_byVoice = 1;
    note->m_nX = x;
    note->m_nY = -15;
    note->m_wLengthCode = code;
    large_score::SetNoteData(note, key);
    return note;
}

// A score made by the editing calls: two staves of six measures with notes, a chord
// symbol with fret board and rhythm, one hanging under a note, and an old chord text.
std::unique_ptr<CQNDoc> CreatedScore() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(7);
    if (doc->CreateDocument(2, 6, 1, 4, 4) != 1) return nullptr;
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    CQNMeas* first = score->GetMeas(0, 0);
    for (short i = 0; i < 4; ++i)
        Must(first->AddMsg(NewNote(static_cast<short>(i * 64), 3, static_cast<BYTE>(60 + i)), 1) == 1, "a note");
    Must(first->AddMsg(NewChord(true), 1) == 1, "a chord symbol");
    CQNMsg* note = NewNote(0, 1, 67);
    Must(score->GetMeas(1, 2)->AddMsg(note, 1) == 1, "a note");
    Must(note->CQNObject::AddMsg(NewChord(false), 1, 1) == 1, "a note's chord symbol");
    auto* old = new CQNMsg;
    Bytes room(32, 0);
    static_cast<void>(old->SetHead(static_cast<short>(room.size()), room.data()));
    old->TextToQNMsg("Am7/G");
    Must(score->GetMeas(0, 3)->AddMsg(old, 1) == 1, "an old chord text");
    for (short m = 0; m < 4; ++m) {
        score->GetMeas(0, m)->UpdatePlayTime(1);
        score->GetMeas(0, m)->UpdateStartTime(1, 0, 0, 0);
    }
    return doc;
}

std::unique_ptr<CQNDoc> LoadedScore(Bytes stream) {
    auto doc = std::make_unique<CQNDoc>();
    CMemFile in(fuzzcheck::DataOf(stream), static_cast<UINT>(stream.size()));
    if (doc->Load(&in, 3) != 1) return nullptr;
    return doc;
}

// The large score's patterns (two beamed voices, ties over the bar, lyrics) in as few
// measures as show them: a seed is read whole by every input made from it, and the
// largest seed sets how long an input may grow.
constexpr LONG kBeamedMeasures = 2;

// ---- seeds of each reader -----------------------------------------------------------------------

void StreamSeeds(const std::string& name, const Bytes& stream, const CQNFileInfo& pageSetup) {
    Put("stream", name, stream);
    CQNFileInfo setup(pageSetup);
    Bytes file = Written([&](CMemFile& f) { Must(setup.Write(&f) > 0, "the page setup"); });
    file.insert(file.end(), stream.begin(), stream.end());
    Put("import", name, file);
}

// The old records of a score: system (with its symbol count), each staff, the first
// staff's measures, one symbol of each kind with its object record, and each page.
void OldRecordSeeds(const std::string& name, CQNDoc& doc) {
    CQNSystem* score = doc.m_arrSystem.GetAt(0);
    DWORD symbols = 0;
    std::set<BYTE> kinds;
    for (int k = 0; k < score->m_arrMsgMap.GetSize(); ++k) {
        CQNMsg* msg = score->GetMsgFromMap(static_cast<DWORD>(k));
        if (!msg) continue;
        ++symbols;
        if (!kinds.insert(msg->m_byKind).second) continue;
        const std::string kind = name + "-kind" + std::to_string(msg->m_byKind) + ".bin";
        Put("old_msg", kind, Written([&](CMemFile& f) { msg->Save(&f); }));
        Put("old_object", kind, Written([&](CMemFile& f) { msg->CQNObject::Save(&f); }));
    }
    Put("old_system", name + ".bin", Written([&](CMemFile& f) {
            BYTE count[4];
            PutLE32(count, symbols);
            f.Write(count, sizeof count);
            score->Save(&f);
        }));
    for (short s = 0; s < score->GetStaffNum(); ++s) {
        CQNStaff* staff = score->GetStaff(s);
        const std::string at = name + "-staff" + std::to_string(s);
        Put("old_staff", at + ".bin", Written([&](CMemFile& f) { staff->Save(&f); }));
        Put("old_object", at + ".bin", Written([&](CMemFile& f) { staff->CQNObject::Save(&f); }));
    }
    CQNStaff* staff = score->GetStaff(0);
    for (LONG m = 0; staff && m < staff->GetMeasNum(); ++m)
        Put("old_meas", name + "-meas" + std::to_string(m) + ".bin",
            Written([&](CMemFile& f) { staff->GetMeas(m)->Save(&f); }));
    for (short p = 0; p < doc.GetPageNum(); ++p)
        Put("old_page", name + "-page" + std::to_string(p) + ".bin",
            Written([&](CMemFile& f) { doc.GetPage(p)->Save(&f); }));
}

template <class Record>
Bytes MemRecord(Record& record) {
    BufferOwner buffer;
    if (!record.WriteToMem(buffer.p, &buffer.used, &buffer.cap)) g_ok = false;
    return buffer.Bytes();
}

void ChordSeeds() {
    std::unique_ptr<CChordSymbol> plain(NewChord(false));
    std::unique_ptr<CChordSymbol> full(NewChord(true));
    Put("chord", "plain.bin", MemRecord(*plain));
    Put("chord", "with-rhythm.bin", MemRecord(*full));
    Put("suffix", "minor-seventh.bin", MemRecord(full->m_Surfix));
    CChordSurfix major;
    major.SetRealName(" (major)");
    major.InfoFromString("43");
    Put("suffix", "major.bin", MemRecord(major));
    Put("fret", "barre.bin", MemRecord(full->m_FretBoard));
    CFretBoard open;
    Put("fret", "empty.bin", MemRecord(open));
    Put("rhythm", "waltz.bin", MemRecord(*full->m_pRhythm));
    CRhythm empty;
    Put("rhythm", "empty.bin", MemRecord(empty));
}

// A suffix catalogue as the engine writes it.
void SuffixFileSeeds() {
    CChordSurfixProc list;
    const char* const entries[][2] = {{" (major)", "43"}, {"m", "34"},        {"m~7", "343"},
                                      {"7~(b9,#11)", "4333"}, {"maj_7", "434"}, {"sus4", "52"}};
    for (const auto& entry : entries) {
        auto* suffix = new CChordSurfix;
        suffix->SetRealName(entry[0]);
        suffix->InfoFromString(entry[1]);
        list.AddSurfix(suffix);
    }
    if (!list.WriteSurfixInfos((g_root + "/suffix_file").c_str(), "catalogue.txt")) g_ok = false;
}

// Rhythm patterns as a host saves them: a score of two staves with a tied pair, in the
// plain container and behind a leading block; the pattern loaded from the first seeds
// the rhythm record. Rhythm groups as the engine writes them.
void RhythmSeeds() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(8);
    if (doc->CreateDocument(2, 2, 1, 4, 4) != 1) {
        g_ok = false;
        return;
    }
    host::Note(*doc, 0, 0, 0, 3, 2);
    CQNMsg* a = host::Note(*doc, 0, 0, host::kQuarter, 2, 4);
    CQNMsg* b = host::Note(*doc, 0, 0, 3 * host::kQuarter, 3, 4);
    host::Tie(*doc, a, b);
    host::Note(*doc, 1, 1, 0, 1, 0);
    const Bytes plain = host::ScoreFileBytes(*doc);
    host::ScoreFileForm leading;
    leading.leadingBlock = true;
    leading.leadingExtra.assign(8, 0x11);
    leading.headerExtra.assign(12, 0x22);
    const Bytes wrapped = host::ScoreFileBytes(*doc, leading);
    if (plain.empty() || wrapped.empty()) g_ok = false;
    Put("rhythm_file", "two-staves.qnc", plain);
    Put("rhythm_file", "leading-block.qnc", wrapped);

    std::snprintf(szCurDirectory, MAX_PATH, "%s", g_root.c_str());
    platform::DefaultHost().strings[IDS_RTM_PATTERN_FOLDER] = "rhythm_file";
    CRhythm loaded;
    loaded.m_strGrpName = "Pop";
    loaded.m_RtmInfo.strName = "Two staves";
    loaded.m_RtmInfo.strFileName = "two-staves.qnc";
    if (loaded.m_RtmData.ReadRtmData("", loaded.m_RtmInfo) != 1) g_ok = false;
    Put("rhythm", "loaded.bin", MemRecord(loaded));

    // The group folder is named whole: no program directory in front of it.
    szCurDirectory[0] = 0;
    platform::DefaultHost().strings[IDS_RTM_GROUP_EXT] = "rtg";
    CRtmGrpInfoProc groups;
    const char* const entries[][3] = {{"Latin/Rock", "Bossa", "bossa1.qnc"}, {"Latin/Rock", "Samba", "samba2.qnc"},
                                      {"Dance", "Waltz", "waltz3.qnc"}};
    for (const auto& e : entries) {
        if (!groups.FindAndSetCurRtmGrp(e[0])) {
            auto* g = new CRtmGrpInfo;
            g->m_strName = e[0];
            groups.AddGroupInfo(g);
            groups.FindAndSetCurRtmGrp(e[0]);
        }
        auto* info = new RHYTHM_INFO;
        info->strName = e[1];
        info->strFileName = e[2];
        groups.m_pCurRtmGrpInfo->AddRtmInfo(info);
    }
    Must(groups.WriteGroupInfos((g_root + "/rhythm_group").c_str()) == 1, "the rhythm groups");
}

void CustomSeeds() {
    CCustomSymbol drawing;
    const int shapes[] = {CUSTOM_FREEHAND, CUSTOM_LINE,   CUSTOM_RECTANGLE, CUSTOM_ELLIPSE,
                          CUSTOM_POLYLINE, CUSTOM_BEZIER, CUSTOM_BRACE};
    for (int i = 0; i < static_cast<int>(sizeof shapes / sizeof shapes[0]); ++i) {
        auto* object = new CCustomSymbolObject(1, RGB(0, 0, 0), shapes[i], 0, i % 2, 1, 1, 1, 0, 0);
        for (int k = 0; k < 4; ++k) object->m_arrPoint.Add(POINT{10 * i + 7 * k, 5 * k - 3 * i});
        object->FinishStroke();
        drawing.m_listObject.AddTail(object);
    }
    auto* text = new CCustomSymbolObject;
    text->m_nShape = CUSTOM_TEXT;
    tagCUSTOM_TEXT run;
    run.lf.lfHeight = -14;
    run.lf.lfWeight = 400;
    std::strcpy(run.lf.lfFaceName, "DejaVu Sans");
    run.strText = "ad lib.";
    run.nTextLen = run.strText.GetLength();
    run.dWidth = 40;
    run.dHeight = 16;
    text->m_arrText.Add(run);
    drawing.m_listObject.AddTail(text);
    CByteArray block;
    if (!drawing.WriteDataBlock(block)) g_ok = false;
    Put("custom", "shapes-and-text.bin", Bytes(block.GetData(), block.GetData() + block.GetSize()));
    CCustomSymbol blank;
    if (!blank.WriteDataBlock(block)) g_ok = false;
    Put("custom", "empty.bin", Bytes(block.GetData(), block.GetData() + block.GetSize()));
}

void FontSeeds() {
    CFontDatas fonts;
    fonts.GetFontNumber("DejaVu Sans");
    fonts.GetFontNumber(FontSubstTable[0].szLegacy);
    fonts.GetFontNumber("Liberation Serif");
    std::vector<char> buffer(static_cast<size_t>(fonts.GetBufferSize()));
    const LONG n = fonts.SaveBuffer(buffer.data(), static_cast<LONG>(buffer.size()));
    Put("fonts", "three-faces.bin", Bytes(buffer.begin(), buffer.begin() + n));
}

void SettingsSeeds(CQNDoc& doc) {
    CQNCtrlTool tool;
    Put("settings", "default.bin", Written([&](CMemFile& f) { Must(tool.Write(&f) > 0, "the settings"); }));
    Put("settings", "document.bin", Written([&](CMemFile& f) { Must(doc.m_CtrlTool.Write(&f) > 0, "the settings"); }));
    CQNFileInfo setup;
    Put("page_setup", "default.bin", Written([&](CMemFile& f) { Must(setup.Write(&f) > 0, "the page setup"); }));
    Put("page_setup", "document.bin", Written([&](CMemFile& f) { Must(doc.m_FileInfo.Write(&f) > 0, "the page setup"); }));
}

// The undo work file: work files of whole-document backups of a few scores.
CQNMsg* AddWorkNote(CQNMeas* pMeas, short x, short y) {
    auto* p = new CQNMsg;
    p->m_byKind = QNMSG_NOTE;
    p->m_nX = x;
    p->m_nY = y;
    p->m_byVoice = 1;
    p->m_wLengthCode = 2;
    if (pMeas->AddMsg(p, 1) != 1) {
        delete p;
        return nullptr;
    }
    return p;
}

// A tie from note a (which owns it) to note b.
void TieNotes(CQNMsg* a, CQNMsg* b) {
    if (!a || !b) return;
    auto* tie = new CQNMsg;
    tie->m_byKind = QNMSG_TIE;
    if (a->CQNObject::AddMsg(tie, 1, 0) != 1) {
        delete tie;
        return;
    }
    tie->m_lValue = static_cast<LONG>(a->m_dwKey);
    tie->m_lNoteHeight = static_cast<LONG>(b->m_dwKey);
    Must(b->TemporaryMsg(tie) != 0, "a tie's end");
}

// The work file after a whole-document backup of the score the builder makes.
Bytes WorkFileOf(const std::function<void(CQNDoc&)>& build) {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(10);
    build(*doc);
    Bytes bytes;
    if (!doc->m_hBackupFile || doc->Backup(1) != 1) return bytes;
    HANDLE h = doc->m_hBackupFile;
    const DWORD size = GetFileSize(h, nullptr);
    bytes.resize(size);
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    DWORD got = 0;
    if (size) ReadFile(h, bytes.data(), size, &got, nullptr);
    bytes.resize(got);
    return bytes;
}

void WorkFileSeeds() {
    const Bytes files[] = {
        WorkFileOf([](CQNDoc& d) { d.CreateDocument(1, 1, 1, 4, 4); }),
        WorkFileOf([](CQNDoc& d) {
            d.CreateDocument(2, 7, 1, 3, 4);
            CQNSystem* s = d.m_arrSystem.GetAt(0);
            CQNMsg* a = AddWorkNote(s->GetMeas(0, 0), 200, 10);
            CQNMsg* b = AddWorkNote(s->GetMeas(0, 1), 20, 10);
            TieNotes(a, b);
            CQNMsg text;
            text.m_byKind = QNMSG_RICHTEXT;
            Must(d.AddMsg(d.GetPage(0), &text, 1, 0) != nullptr, "a page text");
            const BYTE title[] = {'T', 'i', 't', 'l', 'e'};
            static_cast<void>(d.m_TitleMsg.SetHead(sizeof title, title));
        }),
        WorkFileOf([](CQNDoc& d) { d.CreateDocument(4, 40, 2, 6, 8); }),
    };
    for (size_t i = 0; i < sizeof files / sizeof files[0]; ++i) {
        if (files[i].empty()) g_ok = false;
        Put("workfile", "work" + std::to_string(i) + ".bin", files[i]);
    }
}

// ---- clipboard blobs ------------------------------------------------------------------------

// The blob a copy of one selection entry gives, or empty when the copy fails.
Bytes CopiedBlob(CQNDoc& doc, tagSelRect* pSel) {
    doc.m_arrSelRect.Add(pSel);
    BYTE* blob = nullptr;
    const DWORD n = doc.CopyDataToMem(&blob, 0, 0);
    Bytes bytes;
    if (blob && n != 0xFFFFFFFF) bytes.assign(blob, blob + n);
    delete[] blob;
    for (int i = 0; i < doc.m_arrSelRect.GetSize(); ++i) delete doc.m_arrSelRect.GetAt(i);
    doc.m_arrSelRect.RemoveAll();
    return bytes;
}

void ClipSeeds(CQNDoc& created) {
    CQNSystem* score = created.m_arrSystem.GetAt(0);
    CQNPage* page = created.GetPage(0);
    if (!score || !page) {
        g_ok = false;
        return;
    }
    // A tie from the last note of the first measure into the second.
    CQNMsg* a = AddWorkNote(score->GetMeas(0, 1), 20, 10);
    CQNMsg* b = AddWorkNote(score->GetMeas(0, 1), 120, 10);
    TieNotes(a, b);
    created.UpdateMsgCtrlRect();
    CQNMsg text;
    text.m_byKind = QNMSG_RECTANGLE;
    text.m_nX = 5;
    text.m_nY = 5;
    text.m_nCx = text.m_nCy = 10;
    Must(created.AddMsg(page, &text, 0, 0) != nullptr, "a page rectangle");
    int n = 0;
    for (short m = 0; m < 3; ++m) {
        auto* sel = new tagSelRect;
        sel->m_nKind = SELRECT_MEAS;
        sel->m_pPage = page;
        sel->m_pBlock = page->GetBlock(0);
        sel->m_pStaff = score->GetStaff(0);
        sel->m_pMeas = score->GetMeas(0, m);
        Put("clip", "measure" + std::to_string(n++) + ".bin", CopiedBlob(created, sel));
    }
    auto* staff = new tagSelRect;
    staff->m_nKind = SELRECT_STAFF;
    staff->m_pStaff = score->GetStaff(0);
    Put("clip", "staff.bin", CopiedBlob(created, staff));
    auto* area = new tagSelRect;
    area->m_nKind = SELRECT_AREA;
    area->m_pPage = page;
    area->m_rect = RECT{0, 0, 2000, 2000};
    Put("clip", "area.bin", CopiedBlob(created, area));
    Put("clip", "empty.bin", Bytes{4, 0, 0, 0});
}

// ---- drag blobs ---------------------------------------------------------------------------

// Drag blobs of a small score whose notes were entered as a host enters them: one per
// kind of selection entry, one of a single voice.
void DragSeeds() {
    auto doc = std::make_unique<CQNDoc>();
    doc->SetScoreFontSize(10);
    if (doc->CreateDocument(2, 4, 1, 4, 4) != 1) {
        g_ok = false;
        return;
    }
    doc->JumpToMeas(1);
    for (short staff = 0; staff < 2; ++staff)
        for (LONG m = 0; m < 3; ++m)
            for (short x : {0, 64, 128, 192}) {
                CQNMsg note(nullptr, POINT{x, static_cast<LONG>(-10 * staff - 5 * m)}, QNMSG_NOTE, 0, 3,
                            static_cast<BYTE>(x == 64 ? 2 : 1), 0, 0, 0, 0);
                doc->InsertNewNoteMsg(staff, m, &note, 0, 1, 0, 0, nullptr, 0);
            }
    CQNPage* page = doc->GetPage(0);
    CQNBlock* line = page ? page->GetBlock(0) : nullptr;
    CQNSystem* score = doc->m_arrSystem.GetAt(0);
    if (!line || !score) {
        g_ok = false;
        return;
    }
    RECT all{0, 0, 2000, 2000};
    auto drag = [&](const std::string& name, short kind, RECT* area, CQNMeas* meas, CQNStaff* staff, BYTE voice) {
        doc->RemoveAllSelRect(1, 0);
        doc->AddSelRect(kind, area, meas, staff, line);
        if (doc->SelRectMouseDrag(voice, 0) != 1 || !doc->m_pDragBlob) {
            g_ok = false;
            return;
        }
        Put("drag", name, Bytes(doc->m_pDragBlob, doc->m_pDragBlob + doc->m_dwDragBlobSize));
    };
    drag("measure.bin", SELRECT_MEAS, &all, score->GetMeas(0, 1), nullptr, 0);
    drag("voice2.bin", SELRECT_MEAS, &all, score->GetMeas(1, 0), nullptr, 2);
    drag("line-staff.bin", SELRECT_BLOCK_STAFF, &all, score->GetMeas(1, 0), score->GetStaff(1), 0);
    drag("staff.bin", SELRECT_STAFF, nullptr, score->GetMeas(0, 0), score->GetStaff(0), 0);
    doc->m_pCurPage = page;
    drag("area.bin", SELRECT_AREA, &all, nullptr, nullptr, 0);
}

// "Ancore" files from the test generator, in both byte orders (the song uses every kind
// of symbol the import converts): the small file with
// every record and chunk, the least file the reader takes, and a score the structure
// pass converts whole.
void AncoreSeeds() {
    ancore::File least;
    least.tracks = {ancore::Track(1)};
    least.pages.resize(1);
    for (bool big : {false, true}) {
        const std::string order = big ? "-big.bin" : "-little.bin";
        Put("ancore", "small" + order, ancore::Build(ancore::SmallFile(), big));
        Put("ancore", "least" + order, ancore::Build(least, big));
        Put("ancore", "score" + order, ancore::Build(ancore::ScoreFile({2, 1}, 3, 2), big));
        Put("ancore", "song" + order, ancore::Build(ancore::SongFile(), big));
    }
}

// Varnok pages from the test generator: the tune of the demo, a page of every record
// kind its sections hold, and the least page the import takes.
void VarnokSeeds() {
    Put("varnok", "tune.bin", varnok::Build(varnok::TunePage()));
    varnok::Line every;
    varnok::Note full;
    full.pitches = {varnok::Pitch{-6, 1, 0x15, 9}, varnok::Pitch{-2, 0, 0x03, 12}};
    full.attrs[0].grace = true;
    full.extras = 1;
    full.slide = 3;
    full.syllables = {varnok::Syllable{1, "la", 2, 16, 1, 0xFF00, 0, 0}};
    every.symbols = {varnok::Clef('"', -2), varnok::Key('K', 3), varnok::Time(0, 12, 8), varnok::NoteRecord(full),
                     varnok::Bar('t'), varnok::Record(6, 16), varnok::Bar('q')};
    every.attachments = {varnok::Record(0, 40), varnok::Record(1, 101), varnok::Record(2, 92)};
    every.graphics = {varnok::Graphic(6), varnok::Graphic(12)};
    varnok::Page kinds;
    kinds.graphics = {varnok::Graphic(2), varnok::Graphic(9)};
    kinds.lines = {every};
    Put("varnok", "every-kind.bin", varnok::Build(kinds));
    varnok::Page least;
    least.lines = {varnok::Line{}};
    Put("varnok", "least.bin", varnok::Build(least));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace streambytes;
    if (argc > 1) g_root = argv[1];
    mkdir(g_root.c_str(), 0755);

    Staff staff;
    staff.name = "A";
    staff.entries = {Owned(StaffName(1, "A"))};
    staff.measures = {Measure(40, 1, {Owned(Note(2, 0, kWhole, 0, {Ref(3)}, 0x0002))}),
                      Measure(10, 1, {Owned(Note(4, 0, kWhole, 0, {Owned(Link(kTie, 3, 4, 2))}, 0x0001))})};
    const CQNFileInfo pageSetup;
    StreamSeeds("golden.bin", GoldenStream(), pageSetup);
    StreamSeeds("no-pages.bin", Stream(SystemRecord(GoldenStaves(), GoldenOssia()), {}), pageSetup);
    StreamSeeds("tie-read-late.bin", Stream(SystemRecord({staff}, {}), {}), pageSetup);

    std::unique_ptr<CQNDoc> created = CreatedScore();
    std::unique_ptr<CQNDoc> golden = LoadedScore(GoldenStream());
    LargeScoreCounts counts;
    std::unique_ptr<CQNDoc> beamed = MakeLargeScore(1, kBeamedMeasures, counts);
    if (!created || !golden || !beamed) {
        std::fprintf(stderr, "could not make the seed scores\n");
        return 1;
    }
    StreamSeeds("created.bin", fuzzcheck::SavedStream(*created), created->m_FileInfo);
    StreamSeeds("beamed.bin", fuzzcheck::SavedStream(*beamed), beamed->m_FileInfo);
    OldRecordSeeds("created", *created);
    OldRecordSeeds("golden", *golden);
    ChordSeeds();
    SuffixFileSeeds();
    RhythmSeeds();
    CustomSeeds();
    FontSeeds();
    SettingsSeeds(*created);
    WorkFileSeeds();
    ClipSeeds(*created);
    DragSeeds();
    AncoreSeeds();
    VarnokSeeds();
    if (!g_ok) std::fprintf(stderr, "could not write every seed into %s\n", g_root.c_str());
    return g_ok ? 0 : 1;
}
