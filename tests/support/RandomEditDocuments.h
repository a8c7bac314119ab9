// A second document beside the score, as a host with several windows has one: other
// scores imported into the score (whole or damaged), a part extracted from it (which
// leaves it as it was), clipboard blobs copied in another document and pasted into the
// score, and blobs cut short or with flipped bits (refused, or taken whole).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MemFileBytes.h"
#include "RandomEditContext.h"

namespace editfuzz {

namespace docs {

// A score a host could open beside this one: its stream, and the file ImportQNC reads
// (the page-setup record, then the stream).
struct Other {
    streambytes::Bytes stream;
    std::vector<BYTE> file;
};

// The page-setup record and the stream of a document; empty when either fails.
inline std::vector<BYTE> ImportFile(CQNDoc& doc) {
    CMemFile file;
    if (doc.m_FileInfo.Write(&file) <= 0 || doc.Save(&file) != 1) return {};
    return MemFileBytes(file);
}

// A small score of n staves and m measures of 4/4, entered as a host enters one:
// quarters and beamed eighths on every staff, a tie, a slur and a lyric on the first.
inline Other Build(short staves, LONG measures) {
    CQNDoc doc;
    PrepareSetup(doc, 2, 2);
    Other o;
    if (doc.CreateDocument(staves, measures, 1, 4, 4) != 1) return o;
    host::DrawOnce(doc);
    std::vector<CQNMsg*> first;
    for (short s = 0; s < staves; ++s)
        for (LONG m = 0; m < measures; ++m) {
            CQNMsg* a = host::Note(doc, s, m, 0, 3, static_cast<short>(2 + s + m % 3));
            host::Note(doc, s, m, 240, 4, 5);
            host::Note(doc, s, m, 360, 4, 4);
            host::Note(doc, s, m, 480, 2, 3);
            if (s == 0) first.push_back(a);
        }
    if (first.size() > 1) {
        static_cast<void>(host::Tie(doc, first[0], first[1]));
        static_cast<void>(host::Slur(doc, first[1], first.back()));
        static_cast<void>(host::Lyric(doc, first[0], 0, "lo"));
    }
    host::DrawOnce(doc);
    doc.ResetBackup();
    o.stream = SaveBytes(doc);
    o.file = ImportFile(doc);
    return o;
}

// The other scores, built once a process: of one, two, three and five staves.
inline const std::vector<Other>& Others() {
    static const std::vector<Other> others = [] {
        std::vector<Other> v;
        for (const auto& [staves, measures] : std::vector<std::pair<short, LONG>>{{1, 4}, {2, 3}, {3, 3}, {5, 2}}) {
            Other o = Build(staves, measures);
            if (!o.stream.empty() && !o.file.empty()) v.push_back(std::move(o));
        }
        return v;
    }();
    return others;
}

// Bytes damaged as a broken disk or a careless host damages them: cut short, or 1 to 4
// bits flipped from byte `from` on.
inline void Damage(Rng& rng, std::vector<BYTE>& bytes, size_t from) {
    if (bytes.size() <= from + 1) return;
    if (rng.Chance(40)) {
        bytes.resize(static_cast<size_t>(rng.Int(static_cast<int>(from) + 1, static_cast<int>(bytes.size()) - 1)));
        return;
    }
    for (int n = rng.Int(1, 4); n > 0; --n)
        bytes[static_cast<size_t>(rng.Int(static_cast<int>(from), static_cast<int>(bytes.size()) - 1))] ^=
            static_cast<BYTE>(1u << rng.Int(0, 7));
}

// A second document: another score, a part of this one, or a copy of it; laid out.
inline std::unique_ptr<CQNDoc> Second(Ctx& c) {
    std::unique_ptr<CQNDoc> doc;
    const auto& others = Others();
    const int pick = c.rng.Int(0, static_cast<int>(others.size()) + 1);
    if (pick < static_cast<int>(others.size())) {
        doc = Loaded(others[static_cast<size_t>(pick)].stream);
    } else if (pick == static_cast<int>(others.size())) {
        doc = std::make_unique<CQNDoc>();
        if (c.doc.ExtractPart(doc.get(), 1, static_cast<DWORD>(c.rng.Int(1, 31)), 0, 0, 0, 0x11) != 1) return nullptr;
    } else {
        streambytes::Bytes bytes;
        if (!Saved(c.doc, bytes)) return nullptr;
        doc = Loaded(bytes);
        if (doc) doc->m_FileInfo = c.doc.m_FileInfo;
    }
    if (doc) host::DrawOnce(*doc);
    return doc;
}

// A blob of what a random selection of the second document covers: its length, 0 for
// none (the blob then null).
inline DWORD CopyFrom(Ctx& c, CQNDoc& second, BYTE** ppBlob) {
    Ctx there{second, c.rng, nullptr, 0, std::nullopt, {}, {}};
    for (int tries = 0; tries < 4; ++tries) {
        there.RandomSelection();
        const DWORD n = second.CopyDataToMem(ppBlob, static_cast<BYTE>(c.rng.Chance(70) ? 0 : c.rng.Int(1, 2)), 0);
        if (n != 0 && n != 0xFFFFFFFF && *ppBlob) return n;
    }
    return 0;
}

}  // namespace docs

inline void AddDocumentCommands(std::vector<Command>& v) {
    auto add = [&v](const char* name, Undo undo, std::function<Result(Ctx&)> run) {
        v.push_back({name, undo, std::move(run)});
    };

    // Another score appended to this one: one of other staff counts, or a copy of this
    // one; now and then damaged, which the import refuses with nothing merged or reads
    // whole. No undo step: a pending one of single objects goes.
    add("ImportQNC", Undo::None, [](Ctx& c) {
        if (c.Measures() > 60 || c.doc.GetPageNum() > 12) return Result::Void;
        const auto& others = docs::Others();
        const int pick = c.rng.Int(0, static_cast<int>(others.size()));
        std::vector<BYTE> file = pick < static_cast<int>(others.size()) ? others[static_cast<size_t>(pick)].file
                                                                         : docs::ImportFile(c.doc);
        if (file.empty()) return Result::Void;
        if (c.rng.Chance(25)) docs::Damage(c.rng, file, c.rng.Chance(20) ? 0 : CQNFileInfo::kRecordSize);
        static const BYTE pairs[] = {0, 1, 1, 0};
        CMemFile in(file.data(), static_cast<UINT>(file.size()));
        const short r = c.doc.ImportQNC(&in, c.rng.Chance(30) ? pairs : nullptr, static_cast<unsigned char>(c.rng.Int(1, 2)));
        return r == 1 ? Result::Void : Result::Refused;
    });
    // A part of chosen staves into a fresh document: the score stays as it was, and the
    // part is a document that equals its own reload.
    add("ExtractPart", Undo::None, [](Ctx& c) {
        const streambytes::Bytes source = Canonical(c.doc);
        CQNDoc part;
        const DWORD mask = static_cast<DWORD>(c.rng.Chance(5) ? 0 : c.rng.Int(1, 63));
        static const DWORD kFlags[] = {0, 0x1, 0x10, 0x100, 0x1000, 0x1111};
        const int r = c.doc.ExtractPart(&part, c.rng.Chance(5) ? 0 : 1, mask, 0, 0, 0, kFlags[c.rng.Int(0, 5)]);
        const streambytes::Bytes after = Canonical(c.doc);
        if (after != source) {
            c.problem = "extracting a part changed its source: " + Parting(source, after);
            return Result::Void;
        }
        const bool chosen = mask & ((1u << std::min(c.Staves(), 31)) - 1);
        if (r == 1 && chosen && Canonical(part).empty()) c.problem = "the extracted part does not save and load";
        return Result::Void;
    });
    // A blob copied from a selection of a second document, pasted at the caret; now and
    // then kept on the host's clipboard for later pastes.
    add("PastMemoryTo from another document", Undo::Own, [](Ctx& c) {
        auto second = docs::Second(c);
        if (!second) return Result::Void;
        BYTE* blob = nullptr;
        const DWORD n = docs::CopyFrom(c, *second, &blob);
        if (!blob) return Result::Void;
        const short r = c.doc.PastMemoryTo(blob, n, c.Voice(), 0, c.rng.Int(0, 1));
        if (c.rng.Chance(50)) {
            delete[] c.clip;
            c.clip = blob;
            c.clipSize = n;
        } else {
            delete[] blob;
        }
        // 0 says a page-level symbol could not be read after the staves went in.
        return r < 0 ? Result::Refused : Result::Void;
    });
    // The clipboard's blob (or one of a second document) cut short or with flipped bits,
    // in a buffer of exactly its size: refused with nothing changed, or pasted whole.
    add("PastMemoryTo damaged blob", Undo::Own, [](Ctx& c) {
        std::vector<BYTE> bytes;
        if (c.clip && c.clipSize > 0 && c.rng.Chance(60)) {
            bytes.assign(c.clip, c.clip + c.clipSize);
        } else {
            auto second = docs::Second(c);
            BYTE* blob = nullptr;
            const DWORD n = second ? docs::CopyFrom(c, *second, &blob) : 0;
            if (!blob) return Result::Void;
            bytes.assign(blob, blob + n);
            delete[] blob;
        }
        docs::Damage(c.rng, bytes, c.rng.Chance(20) ? 0 : 4);
        // The length the blob states, now and then made to match a cut.
        if (bytes.size() >= 4 && c.rng.Chance(30)) {
            const DWORD n = static_cast<DWORD>(bytes.size());
            for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<BYTE>(n >> (8 * i));
        }
        auto exact = std::make_unique<BYTE[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact.get());
        const short r = c.doc.PastMemoryTo(exact.get(), static_cast<DWORD>(bytes.size()), c.Voice(), 0, c.rng.Int(0, 1));
        return r < 0 ? Result::Refused : Result::Void;
    });
}

}  // namespace editfuzz
