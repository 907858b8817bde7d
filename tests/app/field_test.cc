#include "app/field.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/conversion_support.h"
#include "app/record.h"

namespace trelvan {
namespace {

using testing::ConversionTest;

class ConvertFieldTest : public ConversionTest {};

// The two kinds share the preparation, but only the ALD kind takes a marker
// character off, and only OLD-kind fields pass the acceptance step.
TEST_F(ConvertFieldTest, KindChoosesTheChain) {
  struct Case {
    const char* name;
    std::string field;
    bool ald;
    std::vector<std::string> fields;  // aFields afterwards
    std::string record_id;            // cRecordId afterwards
  };
  const Case cases[] = {
      {"ALD title", " 20 Titel ", true, {"331 Titel"}, ""},
      {"OLD title kept as it is", " 331 Titel ", false, {"331 Titel"}, ""},
      {"ALD marked record number", "a00 4711", true, {}, "4711"},
      {"ALD one character", "x", true, {}, ""},
      {"OLD one character", "x", false, {}, ""},
      {"ALD empty", "", true, {}, ""},
      {"OLD empty", "", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordBuffer rb;
    ConvertField(c.field, rb, c.ald);
    EXPECT_EQ(rb.aFields, c.fields);
    EXPECT_EQ(rb.cRecordId, c.record_id);
  }
  EXPECT_EQ(Log(), "");
}

// An OLD-kind field goes on to the acceptance step, which logs what it
// refuses.
TEST_F(ConvertFieldTest, OldFieldRefusedByAcceptance) {
  RecordBuffer rb;
  rb.nRecord = 2;
  ConvertField("436 unbekannt", rb, false);
  EXPECT_TRUE(rb.aFields.empty());
  EXPECT_EQ(Log(), "     3: 436 unbekannt\r\n");
}

}  // namespace
}  // namespace trelvan
