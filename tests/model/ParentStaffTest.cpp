#include <gtest/gtest.h>

#include "model/QNMeas.h"
#include "model/QNMsg.h"
#include "model/QNStaff.h"
#include "model/SharedHelpers.h"

namespace {

TEST(ParentStaff, FollowsSymbolsAndMeasuresUpToTheStaff) {
    CQNStaff staff;
    staff.m_byObjectType = QNOBJ_STAFF;
    CQNMeas meas;
    meas.m_byObjectType = QNOBJ_MEAS;
    meas.m_pParent = &staff;
    CQNMsg note, mark, loose;
    note.m_pParent = &meas;
    mark.m_pParent = &note;
    EXPECT_EQ(GetParentStaffOfMsg(&note), &staff);
    EXPECT_EQ(GetParentStaffOfMsg(&mark), &staff);
    EXPECT_EQ(GetParentStaffOfMsg(&loose), nullptr);
    EXPECT_EQ(GetParentStaffOfMsg(nullptr), nullptr);
    staff.m_byObjectType = QNOBJ_OSSIA;
    EXPECT_EQ(GetParentStaffOfMsg(&mark), &staff);
    staff.m_byObjectType = QNOBJ_SYSTEM;  // a measure outside any staff
    EXPECT_EQ(GetParentStaffOfMsg(&note), nullptr);
}

}  // namespace
