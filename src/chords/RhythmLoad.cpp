// Loading a rhythm pattern from its score file: the file container the host writes for
// every score (an optional leading block, the "QNC" header, the settings record, the
// page setup, the score stream), the score loaded into a temporary document, and its
// staves and measures turned into the pattern's parts and events.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "File.h"
#include "User.h"
#include "chords/ChordSymbol.h"
#include "chords/Rhythm.h"
#include "model/ByteOrder.h"
#include "model/FileInfo.h"
#include "model/QNDoc.h"
#include "model/QNMeas.h"
#include "model/QNStaff.h"

namespace {

// The optional leading block: its length word, then the block.
namespace LeadingBlock {
constexpr DWORD kAnnounced = 1420;  // the length word that announces the block
constexpr DWORD kMarker = 4;        // "SYMP", four bytes, no terminator
constexpr DWORD kVersion = 8;       // signed 16-bit
constexpr char kMarkerText[4] = {'S', 'Y', 'M', 'P'};
}  // namespace LeadingBlock

// The header every score file starts with (after the leading block, when there is one).
namespace ScoreHeader {
constexpr DWORD kSize = 792;
constexpr DWORD kMagic = 0;         // "QNC" and its terminator
constexpr DWORD kVersion = 786;     // unsigned 16-bit
constexpr DWORD kExtraLength = 788; // u32 length of the area that follows the header
constexpr char kMagicText[4] = {'Q', 'N', 'C', '\0'};
}  // namespace ScoreHeader

// The newest container version this reader knows.
constexpr int kNewestVersion = 8197;

// MIDI messages, status in the lowest byte.
constexpr BYTE kControlChange = 0xB0;
constexpr BYTE kProgramChange = 0xC0;
constexpr BYTE kBankSelectMsb = 0;
constexpr BYTE kBankSelectLsb = 32;
constexpr BYTE kVolumeController = 7;
constexpr DWORD MidiMessage(BYTE status, BYTE data1, BYTE data2) {
    return static_cast<DWORD>(status) | (static_cast<DWORD>(data1) << 8) | (static_cast<DWORD>(data2) << 16);
}

bool ReadAll(CFile& file, void* p, UINT n) { return file.Read(p, n) == n; }

// Bytes between the position and the end of the file.
DWORD BytesToEnd(const CFile& file) {
    const DWORD pos = file.GetPosition();
    const DWORD length = file.GetLength();
    return pos <= length ? length - pos : 0;
}

// Why the container could not be read: nothing, a file that is not a score file, one
// of a newer version, or one that ends before its score (no message).
enum class Container { Ok, Unreadable, TooNew, NoSettings };

// Reads the container up to the score stream, leaving the file there.
Container ReadContainer(CFile& file) {
    BYTE word[4];
    if (!ReadAll(file, word, sizeof word)) return Container::Unreadable;
    bool bLeading = false;
    if (GetLE32(word) == LeadingBlock::kAnnounced) {
        BYTE block[LeadingBlock::kAnnounced];
        if (!ReadAll(file, block, sizeof block)) return Container::Unreadable;
        bLeading = std::memcmp(block + LeadingBlock::kMarker, LeadingBlock::kMarkerText, 4) == 0;
        if (bLeading) {
            if (static_cast<short>(GetLE16(block + LeadingBlock::kVersion)) > kNewestVersion) return Container::TooNew;
            BYTE length[2];
            if (!ReadAll(file, length, sizeof length)) return Container::Unreadable;
            // A length of 0 or 1, or a negative one, announces no area.
            const short m = static_cast<short>(GetLE16(length));
            if (m > 1) {
                if (BytesToEnd(file) < static_cast<DWORD>(m)) return Container::Unreadable;
                file.Seek(m, CFile::current);
            }
        }
    }
    if (!bLeading) file.SeekToBegin();

    BYTE header[ScoreHeader::kSize];
    if (!ReadAll(file, header, sizeof header)) return Container::Unreadable;
    if (std::memcmp(header + ScoreHeader::kMagic, ScoreHeader::kMagicText, 4) != 0) return Container::Unreadable;
    if (GetLE16(header + ScoreHeader::kVersion) > kNewestVersion) return Container::TooNew;
    const DWORD extra = GetLE32(header + ScoreHeader::kExtraLength);
    if (extra != 0) {
        // The area must lie inside the file: its length is not trusted further.
        if (extra > BytesToEnd(file) || extra > 0x7FFFFFFFu) return Container::Unreadable;
        file.Seek(static_cast<LONG>(extra), CFile::current);
    }

    BYTE settings[2];
    if (!ReadAll(file, settings, sizeof settings)) return Container::NoSettings;
    const short s = static_cast<short>(GetLE16(settings));
    if (s <= 0) return Container::NoSettings;
    file.Seek(s, CFile::current);
    CQNFileInfo pageSetup;
    pageSetup.Read(&file);
    return Container::Ok;
}

// The temporary document of a load, deleted on every way out.
class TempDoc {
public:
    explicit TempDoc(CQNDoc*& pField) : m_pField(pField) { m_pField = new (std::nothrow) CQNDoc; }
    ~TempDoc() {
        delete m_pField;
        m_pField = nullptr;
    }
    TempDoc(const TempDoc&) = delete;
    TempDoc& operator=(const TempDoc&) = delete;

private:
    CQNDoc*& m_pField;
};

// Appends a new event; false when memory runs out.
bool AddEvent(CTypedPtrArray<CPtrArray, RTM_EVENT*>& arr, const RTM_EVENT& e) {
    auto* p = new (std::nothrow) RTM_EVENT(e);
    if (!p) return false;
    arr.Add(p);
    return true;
}

// A value of ticks in pattern time units of a measure nLength ticks long, clamped to
// what MulDiv takes.
int ToPatternTime(int64_t ticks, short nLength) {
    ticks = std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX);
    return MulDiv(static_cast<int32_t>(ticks), kRtmMeasureTime, nLength);
}

}  // namespace

CString CRtmData::GetFullFileName(const CString& strUnused, const RHYTHM_INFO& info) const {
    (void)strUnused;
    CString folder;
    folder.LoadString(IDS_RTM_PATTERN_FOLDER);
    return CString(szCurDirectory) + "\\" + folder + "\\" + info.strFileName;
}

int CRtmData::ReadRtmData(const CString& strDir, const RHYTHM_INFO& info) {
    DeleteAllEvents();
    m_bLoaded = 0;
    CFile file;
    if (!file.Open(GetFullFileName(strDir, info), CFile::modeRead)) return 0;
    TempDoc temp(m_pDoc);
    if (!m_pDoc) return 0;

    UINT nMessage = 0;
    switch (ReadContainer(file)) {
        case Container::Ok:
            break;
        case Container::NoSettings:
            return 0;
        case Container::TooNew:
            nMessage = IDS_SCORE_FILE_TOO_NEW;
            break;
        case Container::Unreadable:
            nMessage = IDS_SCORE_FILE_UNREADABLE;
            break;
    }
    bool bScore = false;
    if (nMessage == 0) {
        // A stream that cannot be read leaves a half-built score, which is not walked:
        // the pattern stays empty, and the load still counts as done.
        bScore = m_pDoc->Load(&file, 3) == 1;
        // Event times are signed 16-bit: a longer pattern cannot be played, and is
        // refused rather than wrapped onto its first measures.
        if (bScore && m_pDoc->GetMeasCount(-1, 0) > kRtmMaxMeasures) nMessage = IDS_SCORE_FILE_UNREADABLE;
    }
    if (nMessage != 0) {
        AfxMessageBox(nMessage);
        return 0;
    }
    if (!bScore) m_nMeasCount = 0;
    if (bScore && !BuildEvents()) {
        DeleteAllEvents();
        return 0;
    }
    m_bLoaded = 1;
    return 1;
}

int CRtmData::BuildEvents() {
    ResetBuffer();
    CQNDoc& doc = *m_pDoc;
    m_nMeasCount = static_cast<short>(std::max(doc.GetMeasCount(-1, 0), 0));
    const int nStaves = doc.GetStavesCount(-1);

    for (int k = 0; k < nStaves; ++k) {
        const CQNStaff* pStaff = doc.GetStaff(k, 0);
        if (!pStaff) continue;
        auto* pPart = new (std::nothrow) RTM_PART;
        if (!pPart) return 0;
        const DWORD bank = static_cast<DWORD>(pStaff->m_lValue);
        pPart->byVolume = pStaff->m_byVolume[0];
        pPart->byChannel = static_cast<BYTE>(pStaff->m_byChannel[0] & 15);
        pPart->byBank = static_cast<BYTE>((bank >> 8) & 0xFF);
        pPart->byProgram = pStaff->m_byInstrument[0];
        pPart->nTranspose = pStaff->m_nKey;
        m_arrPart.Add(pPart);

        RTM_EVENT e;
        e.byPart = static_cast<BYTE>(k);
        e.byChannel = pPart->byChannel;
        const BYTE c = pPart->byChannel;
        const DWORD messages[3] = {
            MidiMessage(static_cast<BYTE>(kControlChange + c), kBankSelectMsb, static_cast<BYTE>(pPart->byBank & 127)),
            MidiMessage(static_cast<BYTE>(kControlChange + c), kBankSelectLsb, static_cast<BYTE>(bank & 127)),
            MidiMessage(static_cast<BYTE>(kProgramChange + c), static_cast<BYTE>(pPart->byProgram - 1), 0)};
        for (DWORD message : messages) {
            e.dwValue = message;
            if (!AddEvent(m_arrEvent, e)) return 0;
        }
    }

    for (int i = 0; i < m_nMeasCount; ++i) {
        for (int j = 0; j < nStaves; ++j) {
            CQNStaff* pStaff = doc.GetStaff(j, 0);
            CQNMeas* pMeas = pStaff ? pStaff->GetMeas(i) : nullptr;
            if (!pMeas) break;
            const short nLength = pMeas->WholeCount;
            m_nMeasLength = nLength;
            // 64-bit: a performed start far outside the measure must not overflow.
            const int64_t measStart = static_cast<int64_t>(i) * kRtmMeasureTime;
            pMeas->ResetGetNextMsg(0, 1, 0);
            short cursor = 0;
            while (CQNMsg* pMsg = pMeas->GetNextMsg(cursor)) {
                RTM_EVENT e;
                e.byPart = static_cast<BYTE>(j & 15);
                if (pMsg->m_byKind == QNMSG_NOTE) {
                    if (pMsg->m_wFlags & QNFLAG_TIE_LAST) continue;
                    BYTE* pHead = nullptr;
                    // A note without its MIDI data has no key to play.
                    if (pMsg->GetHead(pHead) < MidiNoteData::kSize || !pHead) continue;
                    const MidiNoteData midi = MidiNoteData::FromBytes(pHead);
                    e.byKey = midi.byKey;
                    e.byVelocity = midi.byVelocity;
                    e.byValue2 = midi.byValue2;
                    e.nTime = static_cast<short>(
                        ToPatternTime(static_cast<int64_t>(pMsg->m_nStartTime) + midi.lOffset, nLength) + measStart);
                    e.dwValue = static_cast<DWORD>(ToPatternTime(pMsg->GetRealNoteDur(), nLength));
                } else if (pMsg->m_byKind == QNMSG_MIDIEVENT) {
                    const DWORD message = static_cast<DWORD>(pMsg->m_lValue);
                    // The part's volume is the staff's; the pattern's own volume changes
                    // would override the player's.
                    if ((message & 0xF0) == kControlChange && ((message >> 8) & 0xFF) == kVolumeController) continue;
                    e.nTime = static_cast<short>(ToPatternTime(pMsg->m_nStartTime, nLength) + measStart);
                    e.dwValue = message;
                } else {
                    continue;
                }
                if (!AddEvent(m_arrEvent, e)) return 0;
            }
        }
    }
    return 1;
}
