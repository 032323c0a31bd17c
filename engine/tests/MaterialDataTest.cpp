// Material and thickness of a sheet-metal body against real template files: what is found, what is
// missing, the user's cost, the nearest thickness and the record.
#include <gtest/gtest.h>

#include "MaterialData.h"
#include "SheetMetalBodyTestSupport.h"

using Weldment::MaterialData;

namespace {

// Metric: thicknesses 1, 2 and 3 mm, priced 2.5 and 3.0 for the first two; the third has no cost row.
std::shared_ptr<Weldment::SheetMetalTemplateInterface> MaterialMetricTemplate() {
  return smbodytest::MakeTemplateFile(
      1, std::string(smbodytest::kMaterialRows) +
             "INSERT INTO Thickness (id, value) VALUES (1, 1.0), (2, 2.0), (3, 3.0);"
             "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 2.5), (1, 2, 3.0);");
}

// Gauge: gauge 16 with its actual thickness 0.0598 in and a cost of 1.2.
std::shared_ptr<Weldment::SheetMetalTemplateInterface> MaterialGaugeTemplate() {
  // In a gauge template the thickness value is the gauge number, and the measure in inches stands
  // in the cost row. Gauge 14 is thus 0.0747 in at a cost of 1.5.
  return smbodytest::MakeTemplateFile(
      0, std::string(smbodytest::kMaterialRows) +
             "INSERT INTO Thickness (id, value) VALUES (1, 16), (2, 14);"
             "INSERT INTO MaterialCost (material_id, thickness_id, actual_thickness, cost) VALUES "
             "(1, 1, 0.0598, 1.2), (1, 2, 0.0747, 1.5);");
}

}  // namespace

// Each case sets the three ids and the user's cost on fresh data and then resolves them against
// the template. What cannot be resolved reads as cost 0.0, thickness 0.0 and -1.0 for the metric
// and gauge measures, and a single missing part is enough to raise the general flag.
TEST(MaterialData, UpdateFromTemplateResolvesOrFlagsWhatTheTemplateLacks) {
  auto metric = MaterialMetricTemplate();
  auto gauge = MaterialGaugeTemplate();
  auto bare = smbodytest::MakeTemplateFile(1, smbodytest::kMaterialRows);  // no thickness rows at all
  ASSERT_TRUE(metric && gauge && bare);
  struct Case {
    const char* what;
    std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
    int classId, materialId, thicknessId;
    // A cost of -1.0 stands for no user cost, while 0.0 counts as a price: the second case costs
    // 0.0 and not the template's 2.5. Where the thickness has no price, a user cost of 4.0 does
    // not help and the cost stays 0.0.
    double userCost;
    double cost, thickness, metricThickness, gaugeThickness;
    const char16_t* gaugeName;
    bool missing, classMissing, materialMissing, thicknessMissing;
  } cases[] = {
      {"metric priced", metric, 1, 1, 1, -1.0, 2.5, 1.0, 1.0, -1.0, u"", false, false, false, false},
      {"a user cost of 0 is a cost", metric, 1, 1, 1, 0.0, 0.0, 1.0, 1.0, -1.0, u"", false, false, false, false},
      {"user cost replaces the template's", metric, 1, 1, 2, 4.0, 4.0, 2.0, 2.0, -1.0, u"", false, false, false, false},
      {"thickness not priced", metric, 1, 1, 3, 4.0, 0.0, 0.0, -1.0, -1.0, u"", true, false, false, true},
      {"no thickness rows", bare, 1, 1, 1, -1.0, 0.0, 0.0, -1.0, -1.0, u"", true, false, false, true},
      {"gauge priced", gauge, 1, 1, 2, -1.0, 1.5, 0.0747, -1.0, 0.0747, u"14.0", false, false, false, false},
      {"unknown class and material", metric, 9, 9, 1, -1.0, 0.0, 0.0, -1.0, -1.0, u"", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    smbodytest::TestBody body;
    body.costing = c.costing;
    MaterialData data(nullptr, &body);
    data.SetMaterialClassId(c.classId);
    data.SetMaterialId(c.materialId);
    data.SetThicknessId(c.thicknessId);
    data.SetUserMaterialCost(c.userCost);
    data.UpdateFromTemplate();
    EXPECT_DOUBLE_EQ(data.GetMaterialCost(), c.cost);
    EXPECT_DOUBLE_EQ(data.GetThickness(), c.thickness);
    EXPECT_DOUBLE_EQ(data.GetMetricThickness(), c.metricThickness);
    EXPECT_DOUBLE_EQ(data.GetGaugeThickness(), c.gaugeThickness);
    EXPECT_EQ(data.GetGaugeName(), CString(c.gaugeName));
    EXPECT_EQ(data.HasMissingData(), c.missing);
    EXPECT_EQ(data.IsMaterialClassMissing(), c.classMissing);
    EXPECT_EQ(data.IsMaterialMissing(), c.materialMissing);
    EXPECT_EQ(data.IsThicknessMissing(), c.thicknessMissing);
    // The update leaves the user's entry as it was, even where that entry could not be used for
    // the cost.
    EXPECT_DOUBLE_EQ(data.GetUserMaterialCost(), c.userCost);
    // The material resolves independently of the thickness, so its names and density are expected
    // in the cases with a missing thickness as well.
    if (!c.materialMissing) {
      EXPECT_DOUBLE_EQ(data.GetDensity(), 7.85);
      EXPECT_EQ(data.GetMaterialName(), CString(u"Mild steel"));
      EXPECT_EQ(data.GetMaterialClassName(), CString(u"Steel"));
      EXPECT_EQ(data.GetMaterialDatabaseName(), CString(u"Lib"));
    }
  }
}

// 1.5 lies 0.5 from both 1 and 2 mm, and the earlier row, id 1, wins. 40.0 is nearest to 3 mm, but
// that row has no price, so id 2 is taken. Gauges compare by their actual thickness: 0.07 is
// 0.0047 from 0.0747 and 0.0102 from 0.0598, which gives id 2.
TEST(MaterialData, NearestThicknessKeepsTheEarlierRowOnATie) {
  auto metric = MaterialMetricTemplate();
  auto gauge = MaterialGaugeTemplate();
  struct Case {
    std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
    int materialId;
    double measured;
    int expected;
  } cases[] = {
      {metric, 1, 1.5, 1}, {metric, 1, 1.9, 2}, {metric, 1, 40.0, 2}, {metric, 0, 1.0, 0},
      {metric, 5, 1.0, 0}, {gauge, 1, 0.07, 2},  {gauge, 1, 0.01, 1},
  };
  for (const Case& c : cases) {
    smbodytest::TestBody body;
    body.costing = c.costing;
    MaterialData data(nullptr, &body);
    data.SetMaterialId(c.materialId);
    // No row has the id 99. Where the material is 0 or unknown, the expected 0 therefore shows
    // that the selection cleared the old id and did not just leave it.
    data.SetThicknessId(99);
    data.SelectNearestThickness(c.measured);
    EXPECT_EQ(data.GetThicknessId(), c.expected) << c.measured;
  }
  // Without a body (a copy not yet handed over) nothing changes.
  MaterialData orphan(nullptr, nullptr);
  orphan.SetThicknessId(7);
  orphan.SelectNearestThickness(1.0);
  EXPECT_EQ(orphan.GetThicknessId(), 7);
}

TEST(MaterialData, RecordRoundTripAndResetKeepsTheDatabaseName) {
  smbodytest::TestBody body;
  body.costing = MaterialMetricTemplate();
  MaterialData data(nullptr, &body);
  data.SetMaterialClassId(1);
  data.SetMaterialId(1);
  data.SetThicknessId(3);
  // A user cost of 0.0 has to survive the record as a cost that was set, so it must not be
  // mistaken for none on reading.
  data.SetUserMaterialCost(0.0);
  data.UpdateFromTemplate();

  smbodytest::Archive archive(15);
  data.Write(archive.Writer());
  // This number sits directly behind the record. If Read took one value more or less than Write
  // produced, the sentinel would not come back as 4242.
  archive.Writer() << 4242;
  // Without a body there is no template to ask, so the names and flags checked below can come from
  // the record alone.
  MaterialData read(nullptr, nullptr);
  mvuStreamReader& reader = archive.Reader();
  read.Read(reader);
  int sentinel = 0;
  reader >> sentinel;
  EXPECT_EQ(sentinel, 4242);
  EXPECT_EQ(read.GetThicknessId(), 3);
  EXPECT_EQ(read.GetMaterialName(), CString(u"Mild steel"));
  EXPECT_TRUE(read.HasUserMaterialCost());
  // Thickness 3 has no cost row, so the update before writing flagged it. The flag is stored with
  // the record and not worked out again.
  EXPECT_TRUE(read.IsThicknessMissing());
  EXPECT_TRUE(read.HasMissingData());

  // Reset clears the ids, the material name, the flags and the user's cost, but the database name
  // stays.
  read.Reset();
  EXPECT_EQ(read.GetMaterialDatabaseName(), CString(u"Lib"));
  EXPECT_EQ(read.GetMaterialName(), CString());
  EXPECT_FALSE(read.HasMissingData());
  EXPECT_FALSE(read.HasUserMaterialCost());
  EXPECT_EQ(read.GetThicknessId(), 0);
}
