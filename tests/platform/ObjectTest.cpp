#include <gtest/gtest.h>

#include <memory>

#include "Collections.h"
#include "Object.h"

namespace {

class CTestShape : public CObject {
    DECLARE_DYNAMIC(CTestShape)
public:
    CTestShape() = default;
};

class CTestGlyph : public CTestShape {
    DECLARE_SERIAL(CTestGlyph)
public:
    int m_nCode = 42;
};

class CTestStroke : public CTestShape {
    DECLARE_DYNCREATE(CTestStroke)
};

IMPLEMENT_DYNAMIC(CTestShape, CObject)
IMPLEMENT_SERIAL(CTestGlyph, CTestShape, 1)
IMPLEMENT_DYNCREATE(CTestStroke, CTestShape)

TEST(Object, RuntimeClassRecords) {
    const CRuntimeClass* pGlyph = RUNTIME_CLASS(CTestGlyph);
    EXPECT_STREQ(pGlyph->m_lpszClassName, "CTestGlyph");
    EXPECT_EQ(pGlyph->m_nObjectSize, static_cast<int>(sizeof(CTestGlyph)));
    EXPECT_EQ(pGlyph->m_wSchema, 1u);
    EXPECT_EQ(pGlyph->m_pBaseClass, RUNTIME_CLASS(CTestShape));
    EXPECT_EQ(RUNTIME_CLASS(CTestShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CTestStroke)->m_wSchema, 0xFFFFu);
}

TEST(Object, CreatesByClassNameAndKnowsItsKind) {
    CRuntimeClass* pClass = CRuntimeClass::FromName("CTestGlyph");
    ASSERT_EQ(pClass, RUNTIME_CLASS(CTestGlyph));
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRuntimeClass(), RUNTIME_CLASS(CTestGlyph));
    EXPECT_EQ(static_cast<CTestGlyph*>(pObject.get())->m_nCode, 42);  // really constructed
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CTestGlyph)));
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(pObject->IsKindOf(RUNTIME_CLASS(CTestStroke)));
    EXPECT_FALSE(pObject->IsKindOf(nullptr));
    EXPECT_TRUE(pObject->IsSerializable());

    std::unique_ptr<CObject> pStroke(CRuntimeClass::FromName("CTestStroke")->CreateObject());
    ASSERT_NE(pStroke, nullptr);
    EXPECT_TRUE(pStroke->IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_FALSE(pStroke->IsSerializable());
}

TEST(Object, UnknownOrNotCreatableClassesGiveNull) {
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("ctestglyph"), nullptr);  // names are exact
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    // Dynamic-only classes are found but cannot be created by name.
    ASSERT_EQ(CRuntimeClass::FromName("CTestShape"), RUNTIME_CLASS(CTestShape));
    EXPECT_EQ(RUNTIME_CLASS(CTestShape)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

TEST(Object, LibraryCollectionsCarryTheirClass) {
    CDWordArray keys;
    CPtrList list;
    EXPECT_TRUE(keys.IsKindOf(RUNTIME_CLASS(CDWordArray)));
    EXPECT_TRUE(keys.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(keys.IsKindOf(RUNTIME_CLASS(CWordArray)));
    EXPECT_EQ(list.GetRuntimeClass(), CRuntimeClass::FromName("CPtrList"));
}

}  // namespace
