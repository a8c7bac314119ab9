#include "Object.h"

#include <cstring>
#include <vector>

namespace {

// The list of registered classes. A function-local static, so that classes registering
// from static constructors in any translation unit (or a library loaded later) find it
// constructed. Classes stay registered for the life of the process.
std::vector<CRuntimeClass*>& ClassList() {
    static std::vector<CRuntimeClass*> classes;
    return classes;
}

}  // namespace

// ---- CRuntimeClass ---------------------------------------------------------------------

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) return nullptr;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (!pBaseClass) return FALSE;
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName) return nullptr;
    for (CRuntimeClass* p : ClassList())
        if (p->m_lpszClassName && std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return p;
    return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    if (!pNewClass) return;
    auto& classes = ClassList();
    for (const CRuntimeClass* p : classes)
        if (p == pNewClass) return;
    classes.push_back(pNewClass);
}

// ---- CObject ---------------------------------------------------------------------------

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const AFX_CLASSINIT kestrune_classinit_CObject(&CObject::classCObject);

CRuntimeClass* CObject::GetThisClass() { return &classCObject; }
CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}
