// Staff names of the laid-out pages: every page's first line gets the name points of
// its named staves.
#include "model/QNBlock.h"
#include "model/QNDoc.h"
#include "model/QNPage.h"

void CQNDoc::MakeAllPageStaffName() {
    for (int p = 0; p < m_arrPage.GetSize(); ++p)
        if (CQNBlock* pFirst = m_arrPage.GetAt(p)->GetBlock(0)) pFirst->SetStaffNamePoint();
    m_bModified = 1;
}
