/*
 * Walks the field table and checks that a row has a slot exactly when its field is numeric.
 */
#include "plot/panel_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace parsurf {
namespace {

TEST(PanelFieldsTest, ExactlyTheNumericFieldsHaveASlot) {
  for (const PanelFieldRow& row : kPanelFields) {
    SCOPED_TRACE(std::string(row.fileKey));
    EXPECT_EQ(row.slot != nullptr, IsNumeric(row.field));
  }
}

}  // namespace
}  // namespace parsurf
