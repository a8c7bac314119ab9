// The shared frame of the commands on the selected symbols.
#include "editing/SelectionCommand.h"

#include "model/ErrorHandling.h"

namespace selcmd {

namespace {

constexpr LONG kCommandMemory = 1000000;

}  // namespace

bool Begin(CQNDoc& doc, int& nCount, bool bReset) {
    nCount = 0;
    if (bReset) doc.ResetBackup();
    const int n = doc.GetSelMsgCount();
    if (doc.m_bSelectAllPages) {
        // The key list covers the whole score: so must the backup.
        SetRectEmpty(&doc.m_rcInvalid);
        if (!IsEnoughMemory(kCommandMemory) || !doc.Backup(1)) return false;
    } else if (!doc.SelMeasBackup(1)) {
        return false;
    }
    nCount = n > 0 ? n : 0;
    return true;
}

bool BeginAllPages(CQNDoc& doc) {
    doc.ResetBackup();
    return IsEnoughMemory(kCommandMemory) && doc.Backup(1);
}

}  // namespace selcmd
