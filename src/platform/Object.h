// The root object class with run-time class information and creation by class name.
//
// Every class that uses IMPLEMENT_DYNAMIC, IMPLEMENT_DYNCREATE or IMPLEMENT_SERIAL has
// one static CRuntimeClass record (name, size, schema, creator, base) and is entered in
// a process-wide class list when the program or library is loaded, so that
// CRuntimeClass::FromName finds it. The records themselves are constant-initialised,
// so a class can be looked up from any static constructor.
#pragma once

#include "wintypes.h"

class CObject;

// Declared so that CObject::Serialize has its signature; nothing serialises through it.
class CArchive {};

// Declared so that CObject::Dump has its signature; dumping writes nothing.
class CDumpContext {};

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                     // 0xFFFF for classes that are not serialisable
    CObject* (*m_pfnCreateObject)();    // null for classes that cannot be created by name
    CRuntimeClass* m_pBaseClass;        // null for CObject

    // A new object of the class, or null when the class cannot be created by name.
    CObject* CreateObject() const;
    // True when this class is pBaseClass or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The registered class of that exact name, or null.
    static CRuntimeClass* FromName(LPCSTR lpszClassName);
};

// Enters a class in the process-wide list; one static instance per implemented class.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                     \
public:                                                                 \
    static CRuntimeClass class##class_name;                             \
    static CRuntimeClass* GetThisClass() { return &class##class_name; } \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define KESTRUNE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                      \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)),     \
                                                   wSchema, pfnNew, RUNTIME_CLASS(base_class_name)};      \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }              \
    static const AFX_CLASSINIT kestrune_classinit_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    KESTRUNE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                          \
    CObject* class_name::CreateObject() { return new class_name; }                \
    KESTRUNE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                   \
    CObject* class_name::CreateObject() { return new class_name; }                \
    KESTRUNE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    BOOL IsSerializable() const;

    // Hooks of the class library; the layer's versions do nothing.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    CObject() = default;

public:
    // Objects of the class library are not copied implicitly; a class that wants copies
    // writes its own copy constructor.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
