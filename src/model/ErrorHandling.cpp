#include "model/ErrorHandling.h"

#include "Kernel.h"
#include "User.h"

int IsEnoughMemory(LONG bytes) {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    if (static_cast<LONG>(status.dwAvailVirtual) >= bytes) return 1;
    ShowErrorMessage(1);
    return 0;
}

void ShowErrorMessage(int code) {
    if (code != 1) return;
    if (AfxMessageBox("Out of Memory !!!", MB_YESNO) == IDYES) ExitProcess(0);
}
