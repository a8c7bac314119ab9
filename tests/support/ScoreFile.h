// The score file a host writes for a document: an optional leading block ("SYMP"), the
// 792-byte header starting "QNC", the settings record, the page-setup record and the
// score stream. Shared by the tests, the fuzz seeds and the demo, which save rhythm
// patterns as a host would.
#pragma once

#include <cstring>
#include <vector>

#include "File.h"
#include "MemFileBytes.h"
#include "model/ByteOrder.h"
#include "model/QNDoc.h"

namespace host {

struct ScoreFileForm {
    WORD headerVersion = 8197;
    std::vector<BYTE> headerExtra;  // the area after the header
    bool leadingBlock = false;
    short leadingVersion = 8197;
    std::vector<BYTE> leadingExtra;  // the area after the leading block
};

// Writes the container where the file stands: true when every part was written.
inline bool WriteScoreFile(CQNDoc& doc, CFile& file, const ScoreFileForm& form = {}) {
    if (form.leadingBlock) {
        std::vector<BYTE> block(4 + 1420 + 2, 0);
        PutLE32(block.data(), 1420);
        std::memcpy(block.data() + 4 + 4, "SYMP", 4);
        PutLE16(block.data() + 4 + 8, static_cast<WORD>(form.leadingVersion));
        PutLE16(block.data() + 4 + 1420, static_cast<WORD>(form.leadingExtra.size()));
        block.insert(block.end(), form.leadingExtra.begin(), form.leadingExtra.end());
        file.Write(block.data(), static_cast<UINT>(block.size()));
    }
    BYTE header[792] = {'Q', 'N', 'C', 0};
    PutLE16(header + 786, form.headerVersion);
    PutLE32(header + 788, static_cast<DWORD>(form.headerExtra.size()));
    file.Write(header, sizeof header);
    if (!form.headerExtra.empty()) file.Write(form.headerExtra.data(), static_cast<UINT>(form.headerExtra.size()));
    return doc.m_CtrlTool.Write(&file) != 0 && doc.m_FileInfo.Write(&file) != 0 && doc.Save(&file) == 1 &&
           !file.HasError();
}

inline bool SaveScoreFile(CQNDoc& doc, const char* path, const ScoreFileForm& form = {}) {
    CFile file;
    return file.Open(path, CFile::modeCreate | CFile::modeWrite) && WriteScoreFile(doc, file, form);
}

inline std::vector<BYTE> ScoreFileBytes(CQNDoc& doc, const ScoreFileForm& form = {}) {
    CMemFile file;
    if (!WriteScoreFile(doc, file, form)) return {};
    return MemFileBytes(file);
}

}  // namespace host
