// The stock material of a body and the machined body's material, shop rate, custom cost, exclusion,
// visibility and unit conversions, against a small template of the store: S235 as block (2.0) and plates
// 10 (3.0) and 20 (3.5), C45 only as cylinder (4.0), two bars of S235 (IPE 100 at 42.5, HEA 200 at 12.0)
// and the additive PLA (25.0), all of class "Steels" or "Polymers" in the database "Library".
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "BodyNames.h"
#include "ConfigRecordingFactories.h"
#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "FormulaText.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvmStockMaterial.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"
#include "com/Stream.h"

namespace machining_body_material_test {

// The template assigns these ids while AddMaterialRows fills it, so the tests read them from here
// instead of assuming numbers. A field stays 0 until its row has been added.
struct MaterialIds {
  int32_t s235 = 0;
  // This is the block row's specific_id, kept apart from its id. The plates reuse both, so that
  // block and plates count as one material.
  int32_t s235Library = 0;
  int32_t c45 = 0;
  int32_t thin = 0;   // thickness id of the 10 plate
  int32_t thick = 0;  // thickness id of the 20 plate
  int32_t pla = 0;    // library id
  // The two bars share this specific_id. The member cases pass it as their material id, so the id
  // alone does not say which bar is meant; shape and size have to.
  int32_t barLibrary = 0;
  int32_t steels = 0;
};

// Works for row types that carry these common fields. The row is only filled here: the caller sets
// what is special to it, such as a thickness, and then adds it. The template is asked just for the
// id that belongs to the stock type.
template <class T>
T MaterialStockRow(Weldment::MachiningTemplateInterface& t, const char16_t* name, int32_t stockType, double cost) {
  T row;
  row.material_db_name = u"Library";
  row.general_name = u"Steels";
  row.specific_name = name;
  row.name = name;
  row.mv_id = 7;
  row.density = 7.85;
  row.stock_type = stockType;
  row.stock_type_id = t.GetStockTypeId(stockType);
  row.cost = cost;
  return row;
}

// Standard, shape, size and structural stock type are the values a test owner repeats in its
// member data to pick a bar. Both bars have the same names, so only shape, size and cost tell them
// apart.
Weldment::mvmBarFullInfo MaterialBarRow(const char16_t* shape, const char16_t* size, double cost) {
  Weldment::mvmBarFullInfo bar;
  bar.material_db_name = u"Library";
  bar.general_name = u"Steels";
  bar.specific_name = u"S235";
  bar.name = u"S235";
  bar.mv_id = 7;
  bar.density = 7.85;
  bar.stock_type = 4;
  bar.standard = u"EN";
  bar.shape = shape;
  bar.size = size;
  bar.structural_stock_type = 1;
  bar.cost = cost;
  return bar;
}

// The order matters: the plates need the ids the block received, and the second bar needs the
// specific_id of the first. Each Add call writes the new ids back into the row passed to it, which
// is why ids are read only after the call.
MaterialIds AddMaterialRows(Weldment::MachiningTemplateInterface& t) {
  MaterialIds ids;
  auto block = MaterialStockRow<Weldment::mvmBlockFullInfo>(t, u"S235", 1, 2.0);
  t.AddBlock(block);
  ids.s235 = block.id;
  ids.s235Library = block.specific_id;
  // The third tuple element points at the field that receives the thickness id, so one loop body
  // serves both plates: 10.0 at 3.0 fills thin, and 20.0 at 3.5 fills thick.
  for (auto [thickness, cost, id] : {std::tuple{10.0, 3.0, &ids.thin}, std::tuple{20.0, 3.5, &ids.thick}}) {
    auto plate = MaterialStockRow<Weldment::mvmPlateFullInfo>(t, u"S235", 2, cost);
    // Taking over the block's ids makes the plates further stock forms of the same S235. One
    // material id can then be priced as block or plate, depending on the owner's stock type.
    plate.id = plate.stock_material_id = ids.s235;
    plate.specific_id = ids.s235Library;
    plate.thickness = thickness;
    t.AddPlate(plate);
    *id = plate.thickness_id;
  }
  auto cylinder = MaterialStockRow<Weldment::mvmCylinderFullInfo>(t, u"C45", 3, 4.0);
  t.AddCylinder(cylinder);
  ids.c45 = cylinder.id;
  auto ipe = MaterialBarRow(u"IPE", u"100", 42.5);
  t.AddBar(ipe);
  auto hea = MaterialBarRow(u"HEA", u"200", 12.0);
  // Without the shared id the two bars would not be rows of one library material, and the member
  // cases could not choose between them under a single material id.
  hea.specific_id = ipe.specific_id;
  t.AddBar(hea);
  ids.barLibrary = ipe.specific_id;
  Weldment::mvmAdditiveMfgFullMaterialInfo pla;
  pla.material_db_name = u"Library";
  pla.general_name = u"Polymers";
  pla.specific_name = u"PLA";
  pla.name = u"PLA";
  pla.mv_id = 42;
  pla.density = 1.24;
  pla.cost = 25.0;
  t.AddAdditiveMfgMaterial(pla);
  ids.pla = pla.specific_id;
  ids.steels = t.GetMaterialClassId(u"Steels");
  return ids;
}

// The owner a stock material asks: its template, body type, stock type, plate and member data.
class StockOwner : public Weldment::machiningtest::FakeMachiningBody, public Weldment::mvmStructuralStockSource {
 public:
  // The body type decides which kind of row is looked for. In the cases below, 1 goes by stock
  // type, 3 by member data and 6 finds the additive material even though the stock type is 1.
  int32_t bodyType = 1;
  int32_t plateThicknessId = 0;
  bool hasMember = false;
  Weldment::mvmStructuralStockData member;
  int32_t GetBodyType() override { return bodyType; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetPlateThicknessId() override { return plateThicknessId; }
  // When there is no member, out is left untouched and only the return value says so. The fields
  // of member may therefore be filled while hasMember is false.
  bool GetStructuralStockData(int32_t, Weldment::mvmStructuralStockData& out) override {
    if (hasMember) out = member;
    return hasMember;
  }
};

// An owner that keeps no structural-member data.
class PlainOwner : public Weldment::machiningtest::FakeMachiningBody {
 public:
  // Type 3 asks for a bar, yet this class does not implement mvmStructuralStockSource. The stock
  // material thus meets a member body that it cannot ask for shape and size.
  int32_t GetBodyType() override { return 3; }
};

// The fixture has the same name as the class under test. Inside these tests the plain name means
// the fixture, so the real class must be written as Weldment::mvmStockMaterial.
class mvmStockMaterial : public ::testing::Test {
 protected:
  void SetUp() override {
    // GoogleTest builds a new fixture object for each test, so the rows are added afresh and a
    // test may change the owner or the template without touching the next one.
    ids = AddMaterialRows(*fixture.Get());
    owner.machiningTemplate = fixture.Get();
  }
  Weldment::machiningtest::TemplateFixture fixture;
  MaterialIds ids;
  StockOwner owner;
};

// A user cost counts from 0.0 upwards, so a material can be made free on purpose. Any negative
// value, not just -1.0, means no override: -0.5 falls back to the block price of 2.0.
TEST_F(mvmStockMaterial, ANewMaterialCostsNothingAndTheUsersCostOverridesFromZeroOn) {
  Weldment::mvmStockMaterial material(&owner);
  EXPECT_DOUBLE_EQ(material.GetCost(), 0.0);
  EXPECT_FALSE(material.IsMissing());
  EXPECT_FALSE(material.IsCostOverridden());
  EXPECT_EQ(material.GetHostMaterialId(), -1);

  struct Case {
    double userCost;
    bool overridden;
    double cost;
  };
  for (const Case& c : {Case{0.0, true, 0.0}, Case{5.5, true, 5.5}, Case{-0.5, false, 2.0}, Case{-1.0, false, 2.0}}) {
    material.SetMaterialId(ids.s235);
    // The stock type has to be set before Refresh, because that is when the template row and its
    // cost are looked up. The same material object passes through all four cases, so each
    // SetUserCost also has to replace the one before.
    owner.stockType = 1;
    material.Refresh();
    material.SetUserCost(c.userCost);
    EXPECT_EQ(material.IsCostOverridden(), c.overridden) << c.userCost;
    EXPECT_DOUBLE_EQ(material.GetCost(), c.cost) << c.userCost;
  }
}

// Class and material are checked independently, and 999 is an id the template does not hold. With
// only the material unknown, the class name still comes from the class list; with both unknown, no
// source is left and the name is empty.
TEST_F(mvmStockMaterial, RefreshFlagsAMissingClassApartFromAMissingMaterial) {
  struct Case {
    int32_t classId;
    int32_t materialId;
    bool classMissing;
    bool materialMissing;
    const char16_t* className;
  };
  const Case cases[] = {
      {ids.steels, ids.s235, false, false, u"Steels"},
      // The class list alone decides the class flag; the name then comes from the material's record.
      {999, ids.s235, true, false, u"Steels"},
      {ids.steels, 999, false, true, u"Steels"},
      {999, 999, true, true, u""},
  };
  // A new material for each case keeps flags and names of the previous case from leaking into the
  // result.
  for (const Case& c : cases) {
    Weldment::mvmStockMaterial material(&owner);
    material.SetClassId(c.classId);
    material.SetMaterialId(c.materialId);
    material.Refresh();
    EXPECT_EQ(material.IsClassMissing(), c.classMissing) << c.classId << "/" << c.materialId;
    EXPECT_EQ(material.IsMaterialMissing(), c.materialMissing) << c.classId << "/" << c.materialId;
    EXPECT_EQ(material.IsMissing(), c.classMissing || c.materialMissing);
    EXPECT_EQ(material.GetClassName(), CString(c.className)) << c.classId << "/" << c.materialId;
  }
  Weldment::mvmStockMaterial known(&owner);
  known.SetClassId(ids.steels);
  known.SetMaterialId(ids.s235);
  known.Refresh();
  EXPECT_EQ(known.GetMaterialName(), CString(u"S235"));
  EXPECT_EQ(known.GetDatabaseName(), CString(u"Library"));
  EXPECT_EQ(known.GetHostMaterialId(), 7);
  EXPECT_DOUBLE_EQ(known.GetDensity(), 7.85);
}

// There are two ways to have no template: no owner at all, and an owner whose template is null. In
// both, Refresh leaves the name as set and raises no missing flag, so not being able to look
// something up is kept apart from not finding it.
TEST_F(mvmStockMaterial, WithoutTemplateOrOwnerRefreshChangesNothing) {
  Weldment::mvmStockMaterial orphan;
  orphan.SetMaterial(ids.s235, u"kept");
  orphan.Refresh();
  // The strings are filled beforehand so that an untouched output can be told from one that was
  // cleared.
  CString className = u"c", specificName = u"s", databaseName = u"d";
  orphan.GetMaterialNames(className, specificName, databaseName);
  owner.machiningTemplate = nullptr;
  Weldment::mvmStockMaterial noTemplate(&owner);
  noTemplate.SetMaterial(ids.s235, u"kept");
  noTemplate.Refresh();
  for (Weldment::mvmStockMaterial* material : {&orphan, &noTemplate}) {
    EXPECT_EQ(material->GetMaterialName(), CString(u"kept"));
    EXPECT_FALSE(material->IsMissing());
    EXPECT_FALSE(material->IsCostMissing());
  }
  EXPECT_EQ(className, CString(u"c"));
  EXPECT_EQ(databaseName, CString(u"d"));
}

TEST_F(mvmStockMaterial, TheStockRowFollowsTheOwnersBodyAndStockType) {
  // What the template lists first among the bars of S235: the row a member without its own bar falls back to.
  const double genericBar = fixture.Get()->GetStockMaterialOfType(ids.barLibrary, 4, 3)->cost;
  // The material id means something different from row to row: the block's id for S235, the
  // cylinder's id for C45, and library ids for the bars and PLA. The text in what names the
  // failing case.
  struct Case {
    const char* what;
    int32_t bodyType;
    int32_t stockType;
    int32_t materialId;
    int32_t thicknessId;
    const char16_t* memberShape;  // null: no member data
    bool found;
    double cost;
  };
  // A row that is not found gives both a cost of 0.0 and the missing flag. S235 as plate with
  // thickness id 0 matches neither plate, and S235 as cylinder has no row at all. A member whose
  // bar is unknown still counts as found, at the price of the generic bar.
  const Case cases[] = {
      {"block", 1, 1, ids.s235, 0, nullptr, true, 2.0},
      {"custom stock prices as block", 1, 5, ids.s235, 0, nullptr, true, 2.0},
      {"thin plate", 1, 2, ids.s235, ids.thin, nullptr, true, 3.0},
      {"thick plate", 1, 2, ids.s235, ids.thick, nullptr, true, 3.5},
      {"plate of no thickness", 1, 2, ids.s235, 0, nullptr, false, 0.0},
      {"no cylinder of S235", 1, 3, ids.s235, 0, nullptr, false, 0.0},
      {"cylinder", 1, 3, ids.c45, 0, nullptr, true, 4.0},
      {"additive", 6, 1, ids.pla, 0, nullptr, true, 25.0},
      {"member of a bar in the template", 3, 4, ids.barLibrary, 0, u"HEA", true, 12.0},
      {"member of the other bar", 3, 4, ids.barLibrary, 0, u"IPE", true, 42.5},
      {"member of a bar not in the template", 3, 4, ids.barLibrary, 0, u"UPN", true, genericBar},
      {"member without data", 3, 4, ids.barLibrary, 0, nullptr, true, genericBar},
  };
  for (const Case& c : cases) {
    owner.bodyType = c.bodyType;
    owner.stockType = c.stockType;
    owner.plateThicknessId = c.thicknessId;
    owner.hasMember = c.memberShape != nullptr;
    owner.member.standard = u"EN";
    owner.member.shape = c.memberShape ? c.memberShape : u"";
    // Only HEA gets size 200; the others get 100. HEA and IPE therefore match their rows exactly,
    // while UPN 100 matches none and takes the fallback. The shape is wrapped in CString so that
    // text is compared and not pointers.
    owner.member.size = CString(c.memberShape && CString(c.memberShape) == u"HEA" ? u"200" : u"100");
    owner.member.structuralStockType = 1;
    Weldment::mvmStockMaterial material(&owner);
    material.SetMaterialId(c.materialId);
    // A negative user cost keeps the override off, so GetCost shows the price of the template row.
    material.SetUserCost(-1.0);
    material.Refresh();
    EXPECT_EQ(material.IsCostMissing(), !c.found) << c.what;
    EXPECT_DOUBLE_EQ(material.GetCost(), c.cost) << c.what;
  }
}

// This differs from the case "member without data" above. There the owner implements the source
// and answers false, which leads to the generic bar; here the owner has no such interface, and the
// cost is reported missing even though the template holds bars for this material.
TEST_F(mvmStockMaterial, AMemberBodyThatKeepsNoMemberDataGetsNoBarRow) {
  PlainOwner plain;
  plain.machiningTemplate = fixture.Get();
  plain.stockType = 4;
  Weldment::mvmStockMaterial material(&plain);
  material.SetMaterialId(ids.barLibrary);
  material.Refresh();
  EXPECT_TRUE(material.IsCostMissing());
  EXPECT_DOUBLE_EQ(material.GetCost(), 0.0);
}

// GetMaterialNames looks the material up by its id without a Refresh before it, and writes only to
// the caller's strings. The class name inside the material therefore stays empty.
TEST_F(mvmStockMaterial, MaterialNamesAreAskedAfreshAndLeftAloneForAnUnknownMaterial) {
  Weldment::mvmStockMaterial material(&owner);
  material.SetMaterialId(ids.s235);
  CString className, specificName, databaseName;
  material.GetMaterialNames(className, specificName, databaseName);
  EXPECT_EQ(className, CString(u"Steels"));
  EXPECT_EQ(specificName, CString(u"S235"));
  EXPECT_EQ(databaseName, CString(u"Library"));
  EXPECT_TRUE(material.GetClassName().IsEmpty());  // the members stay as they were

  // The strings still hold the answers of the first call. That className remains "Steels" shows
  // that nothing was written for the unknown id.
  material.SetMaterialId(999);
  material.GetMaterialNames(className, specificName, databaseName);
  EXPECT_EQ(className, CString(u"Steels"));
}

// Returns what the callback writes, behind a leading version number. Expected and actual bytes
// both come through here, so they share that prefix and any difference lies in the record itself.
std::vector<uint8_t> MaterialRecordBytes(const std::function<void(mvuStreamWriter&)>& write) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // This is the value the reader takes off with ReadVersion before the record is read.
    writer << 15;
    write(writer);
    // The writer has to hand everything over to the stream before the bytes are fetched below.
    writer.Flush();
  }
  std::vector<uint8_t> bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

TEST_F(mvmStockMaterial, TheRecordKeepsItsLayoutAndRoundTripsEveryMember) {
  // Plate stock with the thick plate makes the template cost 3.5. It differs from the user cost of
  // 8.25, so swapping the two in the record would show up.
  owner.stockType = 2;
  owner.plateThicknessId = ids.thick;
  Weldment::mvmStockMaterial material(&owner);
  material.SetClassId(999);  // class missing, material found
  material.SetMaterialId(ids.s235);
  material.Refresh();
  material.SetUserCost(8.25);
  const std::vector<uint8_t> bytes = MaterialRecordBytes([&](mvuStreamWriter& w) { material.Write(w); });

  // class id, material id, stock row id, database, host material id, class, library name, material name,
  // user cost, template cost, density, then the cost, class and material flags.
  const std::vector<uint8_t> expected = MaterialRecordBytes([&](mvuStreamWriter& w) {
    // The explicit int32_t, CString and double values select the same stream operators as the
    // members do, since the bytes written depend on the type. The three flags at the end read:
    // cost found, class missing, material found. Adding, dropping or moving a field in Write
    // changes these bytes, and records already stored would then no longer match.
    w << int32_t{999} << ids.s235 << int32_t{0} << CString(u"Library") << int32_t{7} << CString(u"Steels")
      << CString(u"S235") << CString(u"S235") << 8.25 << 3.5 << 7.85 << false << true << false;
  });
  EXPECT_EQ(bytes, expected);

  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  // This material has no owner and is never refreshed, so every value checked below must come out
  // of the record.
  Weldment::mvmStockMaterial back;
  back.Read(reader);
  EXPECT_EQ(back.GetClassId(), 999);
  EXPECT_EQ(back.GetMaterialId(), ids.s235);
  EXPECT_EQ(back.GetStockRowId(), material.GetStockRowId());
  EXPECT_EQ(back.GetDatabaseName(), material.GetDatabaseName());
  EXPECT_EQ(back.GetHostMaterialId(), 7);
  EXPECT_EQ(back.GetClassName(), material.GetClassName());
  EXPECT_EQ(back.GetSpecificName(), material.GetSpecificName());
  EXPECT_EQ(back.GetMaterialName(), material.GetMaterialName());
  EXPECT_DOUBLE_EQ(back.GetUserCost(), 8.25);
  EXPECT_DOUBLE_EQ(back.GetTemplateCost(), 3.5);
  EXPECT_DOUBLE_EQ(back.GetDensity(), 7.85);
  EXPECT_FALSE(back.IsCostMissing());
  EXPECT_TRUE(back.IsClassMissing());
  EXPECT_FALSE(back.IsMaterialMissing());
}

// Class 999 and the user cost of 3.0 make sure there is a missing flag and an override to clear.
// Without them the checks after Reset would also pass if it left both alone.
TEST_F(mvmStockMaterial, ResetClearsTheMaterialButKeepsTheLibraryNameAndHostId) {
  Weldment::mvmStockMaterial material(&owner);
  material.SetClassId(999);
  material.SetMaterialId(ids.s235);
  material.Refresh();
  material.SetUserCost(3.0);
  material.Reset();
  EXPECT_EQ(material.GetClassId(), 0);
  EXPECT_EQ(material.GetMaterialId(), 0);
  EXPECT_TRUE(material.GetClassName().IsEmpty());
  EXPECT_TRUE(material.GetMaterialName().IsEmpty());
  EXPECT_TRUE(material.GetDatabaseName().IsEmpty());
  EXPECT_FALSE(material.IsCostOverridden());
  EXPECT_DOUBLE_EQ(material.GetCost(), 0.0);
  EXPECT_DOUBLE_EQ(material.GetDensity(), 0.0);
  EXPECT_FALSE(material.IsMissing());
  EXPECT_EQ(material.GetSpecificName(), CString(u"S235"));
  EXPECT_EQ(material.GetHostMaterialId(), 7);
}

// ---- the machined body ----

class MaterialBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  // The stock type and plate are kept here: only what the material asks of them is under test.
  int32_t stock = -1;
  int32_t plateId = 0;
  double plateValue = 0.0;
  double computedPlateThickness = 0.0;
  // Logs every call to SetStockType, so a test can tell a stock type that was never requested from
  // one that was set again to the same value.
  std::vector<int32_t> stockTypeRequests;
  void UseTemplate(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  // Body and stock thickness both report the one value a test sets, and length and width are zero.
  // The choice of a plate then depends on computedPlateThickness alone.
  void GetPlateDimensions(double* length, double* width, double* bodyThickness, double* stockThickness) override {
    *length = *width = 0.0;
    *bodyThickness = *stockThickness = computedPlateThickness;
  }
  void SetStockType(int32_t type) override {
    stockTypeRequests.push_back(type);
    stock = type;
  }
  int32_t GetStockType() override { return stock; }
  void SetPlateThicknessId(int32_t id) override { plateId = id; }
  int32_t GetPlateThicknessId() override { return plateId; }
  void SetPlateThicknessValue(double value) override { plateValue = value; }
  void SetTemplateShopRate(double rate, bool applied) {
    templateShopRate = rate;
    templateShopRateApplied = applied;
  }
  void SetTotal(double total) { totalCost = total; }
  // Sets name and count directly, so that the cost text can be tested without a host part or a
  // real cut list.
  void SetCutListItem(const CString& name, int32_t count) {
    cutListItemName = name;
    bodyCount = count;
  }
  double ImportedCost() const { return importedCost; }
  Weldment::mvmStockMaterial& Material() { return stockMaterial; }
};

class MachiningBodyMaterial : public enginetest::HostModelTest {
 protected:
  // The base class comes first because the add-in takes the host application from it. The add-in
  // must exist before the project, which receives a plain pointer to it, and before it is
  // published for the whole process.
  void SetUp() override {
    HostModelTest::SetUp();
    configtest::RegisterConfigTestBodies();
    recordtest::RegisterRecordingFactories();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    ids = AddMaterialRows(*fixture.Get());
  }
  // Takes things down in the reverse order of SetUp. The active body is cleared while the
  // configuration still exists, the project goes before the add-in it points to, and the
  // process-wide pointer is cleared before the add-in is destroyed. Many tests never open a part,
  // hence the null check.
  void TearDown() override {
    if (part && part->GetCurrentConfiguration()) part->GetCurrentConfiguration()->SetActiveBody(nullptr);
    project.reset();
    part = nullptr;
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    HostModelTest::TearDown();
  }
  // The host model must be open before the add-in can make a sink for it, and the part must be in
  // the project before it loads. Configuration, IdOf and the body managers can be used only after
  // this has run; tests that need none of them build their bodies with a null configuration.
  void OpenPart(Morvhost::ModelDescription description) {
    Open(std::move(description));
    sink = addin->AddPart(model);
    project->SetDataLoaded(true);
    part = new Weldment::PartDoc(sink, nullptr);
    project->AddDocument(sink, part);
    part->Load();
    part->ReactivateConfiguration();
  }
  Weldment::ConfigurationData* Configuration() { return part->GetCurrentConfiguration(); }
  // The material id a block body takes from the host: its own "database|name" material, else the part's.
  int32_t ResolveHostMaterial(const char* bodyMaterial, const char16_t* partDatabase, const char16_t* partMaterial) {
    host::TestModelBuilder builder = configtest::Blocks(1);
    // An empty text means that the block gets no material of its own, which leaves the part's
    // material as the only source.
    if (*bodyMaterial) builder.Material(bodyMaterial, 7.85);
    Morvhost::ModelDescription description = builder.Part();
    description.configurations.front().material = partMaterial;
    description.configurations.front().materialDatabase = partDatabase;
    OpenPart(std::move(description));
    MaterialBody body(Configuration(), IdOf(u"A"));
    body.UseTemplate(fixture.Get());
    body.stock = 1;
    // With no body to copy from, the material is taken from the host.
    body.CopyMaterialFrom(nullptr);
    // A class without a matching material would break this equality, as the case "class without
    // that material" shows for names given directly. Here both are found or neither is.
    EXPECT_EQ(body.IsMaterialResolved(), body.GetMaterialId() != 0);
    return body.GetMaterialId();
  }
  mvuPersistentID IdOf(const char16_t* name) { return part->GetPersistentIdOfHostBody(Body(name)); }
  // Starting from visible means that a failed GetVisible counts as not hidden, so the checks for
  // hidden bodies cannot pass by accident.
  bool IsHidden(const char16_t* name) {
    VARIANT_BOOL visible = VARIANT_TRUE;
    Body(name)->GetVisible(&visible);
    return visible == VARIANT_FALSE;
  }

  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  parttest::TestPartSink* sink = nullptr;
  Weldment::PartDoc* part = nullptr;
  Weldment::machiningtest::TemplateFixture fixture;
  MaterialIds ids;
};

// The stock type is adjusted after the material is found. C45 on block stock (1) moves to 3, the
// only form it is offered in; custom stock (5) is left as it is; and a name that finds no material
// sets -1. Finding the class is enough for IsMaterialResolved, so it can be true while HasMaterial
// is false.
TEST_F(MachiningBodyMaterial, NamesResolveTheMaterialAndFitTheStockTypeToWhatItIsOfferedAs) {
  struct Case {
    const char* what;
    int32_t stockType;
    const char16_t* className;
    const char16_t* materialName;
    bool materialFound;
    bool classFound;
    int32_t stockTypeAfter;
  };
  const Case cases[] = {
      {"block material on block stock", 1, u"Steels", u"S235", true, true, 1},
      {"cylinder-only material", 1, u"Steels", u"C45", true, true, 3},
      {"custom stock stays", 5, u"Steels", u"C45", true, true, 5},
      {"class without that material", 1, u"Steels", u"Unknown", false, true, -1},
      {"unknown class", 1, u"Nope", u"Nope", false, false, -1},
      {"quoted names are compared, never run", 1, u"Steels' OR '1'='1", u"S235' OR '1'='1", false, false, -1},
  };
  for (const Case& c : cases) {
    // Resolving names needs only the template, so the body has neither a configuration nor a host
    // body.
    MaterialBody body(nullptr, mvuPersistentID());
    body.UseTemplate(fixture.Get());
    body.stock = c.stockType;
    body.ResolveMaterial(c.className, c.materialName, false);
    EXPECT_EQ(body.GetStockType(), c.stockTypeAfter) << c.what;
    EXPECT_EQ(body.HasMaterial(), c.materialFound) << c.what;
    EXPECT_EQ(body.IsMaterialResolved(), c.classFound) << c.what;
    EXPECT_EQ(body.Material().GetClassId() != 0, c.classFound) << c.what;
    if (c.materialFound) {
      EXPECT_EQ(body.GetMaterialName(), CString(c.materialName)) << c.what;
      EXPECT_EQ(body.GetMaterialClass(), CString(u"Steels")) << c.what;
      // Custom stock is priced as block, which C45 is not offered as.
      EXPECT_EQ(body.Material().IsCostMissing(), c.stockTypeAfter == 5) << c.what;
    }
  }
}

// A computed thickness of 18.0 lies 2 from the 20 plate and 8 from the 10 plate, so the thick one
// is taken and its cost of 3.5 follows. With the layout kept, the id -5 and the value 0.0 must
// survive, which shows that neither setter was called with a new value.
TEST_F(MachiningBodyMaterial, PlateStockTakesTheNearestPlateUnlessTheLayoutIsKept) {
  for (bool keep : {false, true}) {
    MaterialBody body(nullptr, mvuPersistentID());
    body.UseTemplate(fixture.Get());
    body.stock = 2;
    body.SetPlateThicknessId(-5);
    body.computedPlateThickness = 18.0;
    body.ResolveMaterial(u"Steels", u"S235", keep);
    EXPECT_EQ(body.GetStockType(), 2);
    EXPECT_EQ(body.GetPlateThicknessId(), keep ? -5 : ids.thick) << keep;
    EXPECT_DOUBLE_EQ(body.plateValue, keep ? 0.0 : 20.0) << keep;
    if (!keep) {
      EXPECT_DOUBLE_EQ(body.Material().GetCost(), 3.5);
    }
  }
}

TEST_F(MachiningBodyMaterial, ABodyWithAMaterialKeepsItWhenResolvedAgain) {
  MaterialBody body(nullptr, mvuPersistentID());
  body.UseTemplate(fixture.Get());
  body.stock = 1;
  body.ResolveMaterial(u"Steels", u"S235", false);
  // Forgets the requests of the first call, so that the list shows only what the second one asks
  // for. Had C45 been accepted, the stock type would have moved to 3.
  body.stockTypeRequests.clear();
  body.ResolveMaterial(u"Steels", u"C45", false);
  EXPECT_EQ(body.GetMaterialId(), ids.s235);
  EXPECT_EQ(body.GetStockType(), 1);
  EXPECT_TRUE(body.stockTypeRequests.empty());
  EXPECT_TRUE(body.IsMaterialResolved());

  // Without a template nothing is looked up.
  MaterialBody bare(nullptr, mvuPersistentID());
  bare.ResolveMaterial(u"Steels", u"S235", false);
  EXPECT_FALSE(bare.HasMaterial());
  EXPECT_TRUE(bare.stockTypeRequests.empty());
}

// Body and part name different materials, so the returned id tells which of them won.
TEST_F(MachiningBodyMaterial, TheBodysOwnHostMaterialComesFirst) {
  EXPECT_EQ(ResolveHostMaterial("Library|C45", u"Library", u"S235"), ids.c45);
}

TEST_F(MachiningBodyMaterial, WithoutABodyMaterialThePartsMaterialIsResolved) {
  EXPECT_EQ(ResolveHostMaterial("", u"Library", u"S235"), ids.s235);
}

// The template does hold an S235, but in "Library". Database and name must both match, and the
// empty part material offers nothing to fall back on.
TEST_F(MachiningBodyMaterial, AHostMaterialTheTemplateDoesNotHoldLeavesTheBodyUnresolved) {
  EXPECT_EQ(ResolveHostMaterial("Other|S235", u"", u""), 0);
}

// Once the body's own switch is set it wins in both directions: off against a template that says
// on, and later on against one that says off. SetShopRateApplied returns the state that now holds.
// The custom rate follows the rule of the user cost: 0.0 is a real rate, and a negative value
// gives the template's 60.0 back.
TEST_F(MachiningBodyMaterial, TheShopRateSwitchOverridesTheTemplatesOnceSet) {
  MaterialBody body(nullptr, mvuPersistentID());
  body.SetTemplateShopRate(60.0, true);
  EXPECT_TRUE(body.IsShopRateApplied());
  EXPECT_FALSE(body.SetShopRateApplied(false));
  EXPECT_FALSE(body.IsShopRateApplied());
  body.SetTemplateShopRate(60.0, false);
  EXPECT_TRUE(body.SetShopRateApplied(true));
  EXPECT_TRUE(body.IsShopRateApplied());

  EXPECT_DOUBLE_EQ(body.GetShopRate(), 60.0);
  body.SetCustomShopRate(0.0);
  EXPECT_TRUE(body.HasCustomShopRate());
  EXPECT_DOUBLE_EQ(body.GetShopRate(), 0.0);
  body.SetCustomShopRate(-1.0);
  EXPECT_FALSE(body.HasCustomShopRate());
  EXPECT_DOUBLE_EQ(body.GetShopRate(), 60.0);
}

// An imported cost outranks a custom one: while index 2 is kept, the total is the imported 9.0,
// although HasCustomCost is already true. Only the reset, which sets the index to -1, lets the
// 12.0 through.
TEST_F(MachiningBodyMaterial, ACustomCostWithImportResetForgetsTheImportAndTheCustomDensity) {
  for (bool reset : {false, true}) {
    MaterialBody body(nullptr, mvuPersistentID());
    body.SetImportedCostIndex(2);
    body.SetImportedCost(9.0);
    body.SetCustomDensity(2.7);
    body.SetCustomCost(12.0, reset);
    EXPECT_TRUE(body.HasCustomCost());
    EXPECT_EQ(body.GetImportedCostIndex(), reset ? -1 : 2);
    EXPECT_EQ(body.HasCustomDensity(), !reset);
    EXPECT_DOUBLE_EQ(body.GetTotalCost(false, nullptr), reset ? 12.0 : 9.0);
  }
  MaterialBody body(nullptr, mvuPersistentID());
  body.SetCustomCost(12.0, false);
  body.UseCustomCost();
  EXPECT_EQ(body.GetBodyType(), 2);
  // Going back to the calculated cost also drops the custom value, not just the body type.
  body.UseCalculatedCost();
  EXPECT_EQ(body.GetBodyType(), 1);
  EXPECT_FALSE(body.HasCustomCost());
}

// The stored total is per body. For a cut list item of 4 bodies, the formula therefore starts from
// 2.5 * 4 = 10.0; without an item the text is the plain currency amount.
TEST_F(MachiningBodyMaterial, TheCostTextOfACutListItemIsItsPerUnitFormulaInBrackets) {
  MaterialBody body(nullptr, mvuPersistentID());
  body.SetTotal(2.5);
  CString text;
  body.GetCostText(&text);
  CString currency;
  Weldment::FormatCurrency(currency, 2.5);
  EXPECT_EQ(text, currency);

  body.SetCutListItem(u"Cut-List-Item1", 4);
  body.GetCostText(&text);
  CString formula;
  Weldment::FormatPerUnitCostFormula(formula, 10.0, 4);
  EXPECT_EQ(text, CString(u"[") + formula + CString(u"]"));
}

// The factors apply to a length of 1.0 and are squared for area and cubed for volume: 1000 gives
// 1e6 and 1e9, and 39.3701 gives about 1550 for the area.
TEST_F(MachiningBodyMaterial, ConversionsFollowTheTemplateUnitsAndAnswerZeroWithoutTemplate) {
  struct Case {
    int units;  // -1: no template
    double length, area, volume;
    int32_t lengthUnit;
  };
  const Case cases[] = {
      {1, 1000.0, 1e6, 1e9, 0},
      {0, 39.3701, 39.3701 * 39.3701, 39.3701 * 39.3701 * 39.3701, 3},
      // An unknown unit system: length 0, area and volume unchanged.
      {2, 0.0, 1.0, 1.0, 3},
      {-1, 0.0, 0.0, 0.0, 3},
  };
  for (const Case& c : cases) {
    MaterialBody body(nullptr, mvuPersistentID());
    if (c.units >= 0) {
      fixture.SetUnits(c.units);
      body.UseTemplate(fixture.Get());
    }
    // The tolerance grows with the expected value, as an absolute 1e-6 would be too strict for
    // 1e9. The added 1 keeps it above zero where the expected result is 0.0.
    EXPECT_NEAR(body.ToTemplateLength(1.0), c.length, 1e-6 * (1 + c.length)) << c.units;
    EXPECT_NEAR(body.ToTemplateArea(1.0), c.area, 1e-6 * (1 + c.area)) << c.units;
    EXPECT_NEAR(body.ToTemplateVolume(1.0), c.volume, 1e-6 * (1 + c.volume)) << c.units;
    EXPECT_EQ(body.GetTemplateLengthUnit(), c.lengthUnit) << c.units;
  }
}

// A member answers its cut list's name: when the host renames the list, a lookup by name after the body
// took the new name finds it by the new name only, though the list of bodies itself did not change.
TEST_F(MachiningBodyMaterial, ALookupByNameFollowsTheCutListsNewName) {
  host::TestModelBuilder builder = configtest::Blocks(4);
  builder.CutList("Item", 1, {"A", "B", "C"});
  OpenPart(builder.Part());
  part->GetBodyManager().RefreshCutLists(false);
  MaterialBody member(Configuration(), IdOf(u"A"));
  MaterialBody loose(Configuration(), IdOf(u"D"));
  // In the configuration's own list, the one its bodies tell of their names; taken out before they go.
  Weldment::BodyList& bodies = Configuration()->GetBodies();
  bodies.push_front(&loose);
  bodies.push_front(&member);
  // Turns the end iterator into a null pointer, so that found and not found can both be checked
  // with a plain comparison.
  const auto named = [&](const char16_t* name) {
    const auto found = Weldment::FindBodyNamed(bodies, name);
    return found == bodies.end() ? nullptr : *found;
  };
  EXPECT_EQ(named(u"Item"), &member);
  EXPECT_EQ(named(u"D"), &loose);

  // The rename happens in the host alone. The part has to refresh its cut lists first, and only
  // then can the member pick up the new name from them.
  ASSERT_EQ(document->RenameFeature(u"Item", u"Frame"), S_OK);
  part->GetBodyManager().RefreshCutLists(false);
  member.RefreshHostBodyInfo();
  ASSERT_EQ(member.GetName(), CString(u"Frame"));
  EXPECT_EQ(named(u"Frame"), &member);
  EXPECT_EQ(named(u"Item"), nullptr);
  EXPECT_EQ(named(u"D"), &loose);
  bodies.remove(&member);
  bodies.remove(&loose);
}

// Only A has a machined body here. B and C must follow through the cut list item they share with
// it, while D, which belongs to no list, stays visible.
TEST_F(MachiningBodyMaterial, ExclusionHidesTheBodyAndTheOtherMembersOfItsCutListItem) {
  host::TestModelBuilder builder = configtest::Blocks(4);
  builder.CutList("Item", 1, {"A", "B", "C"});
  OpenPart(builder.Part());
  part->GetBodyManager().RefreshCutLists(false);
  MaterialBody body(Configuration(), IdOf(u"A"));
  // If the body did not know its cut list item, the checks on B and C would say nothing, so the
  // test stops here.
  ASSERT_EQ(body.GetCutListItemName(), CString(u"Item"));

  body.SetExcluded(true);
  EXPECT_TRUE(body.IsExcluded());
  for (const char16_t* name : {u"A", u"B", u"C"}) EXPECT_TRUE(IsHidden(name)) << CString(name).ToUtf8();
  EXPECT_FALSE(IsHidden(u"D"));

  body.SetExcluded(false);
  for (const char16_t* name : {u"A", u"B", u"C"}) EXPECT_FALSE(IsHidden(name)) << CString(name).ToUtf8();
}

// Holding on to the old pointer has a purpose: the old object stays alive, its address cannot be
// reused, and so a different pointer afterwards proves that the body was fetched again.
TEST_F(MachiningBodyMaterial, AHostBodyThatWasDisconnectedIsFetchedAgainOnce) {
  OpenPart(configtest::Blocks(1).Part());
  MaterialBody body(Configuration(), IdOf(u"A"));
  CComPtr<Morvhost::IBody> before = body.GetHostBody();
  ASSERT_NE(before, nullptr);
  document->DisconnectEntities();
  VARIANT_BOOL visible = VARIANT_TRUE;
  // Confirms that the old pointer is really dead. Otherwise hiding the body could succeed without
  // any new fetch.
  ASSERT_EQ(before->GetVisible(&visible), RPC_E_DISCONNECTED);

  body.SetHostVisible(false, false);
  EXPECT_TRUE(IsHidden(u"A"));
  EXPECT_NE(body.GetHostBody(), before);
  body.RestoreHostVisibility();
  EXPECT_FALSE(IsHidden(u"A"));
}

// Resolving C45 has moved the source to stock type 3, and the copy ends up with 3 as well,
// although it has no template to work that out from. With settings only, the custom cost is still
// taken over, but material and exclusion are not.
TEST_F(MachiningBodyMaterial, ACopyOfSettingsTakesMaterialCostAndExclusionOfAnotherMachinedBody) {
  MaterialBody source(nullptr, mvuPersistentID());
  source.UseTemplate(fixture.Get());
  source.stock = 1;
  source.ResolveMaterial(u"Steels", u"C45", false);
  source.Material().SetUserCost(6.0);
  source.SetCustomCost(30.0, false);
  source.SetExcluded(true);

  MaterialBody copy(nullptr, mvuPersistentID());
  copy.CopySettingsFrom(&source, false);
  EXPECT_EQ(copy.GetMaterialId(), ids.c45);
  EXPECT_EQ(copy.Material().GetClassId(), source.Material().GetClassId());
  EXPECT_DOUBLE_EQ(copy.Material().GetUserCost(), 6.0);
  EXPECT_DOUBLE_EQ(copy.GetCustomCost(), 30.0);
  EXPECT_TRUE(copy.IsExcluded());
  EXPECT_EQ(copy.GetStockType(), 3);

  // Settings only: the material stays.
  MaterialBody settings(nullptr, mvuPersistentID());
  settings.CopySettingsFrom(&source, true);
  EXPECT_EQ(settings.GetMaterialId(), 0);
  EXPECT_FALSE(settings.IsExcluded());
  EXPECT_DOUBLE_EQ(settings.GetCustomCost(), 30.0);
}

// Two separate objects on host body A count as the same, so object identity plays no part. The
// body types must agree too: switching one to custom cost ends the match, although the host body
// is unchanged.
TEST_F(MachiningBodyMaterial, TwoBodiesAreTheSameOnlyWhenTheHostSaysTheirHostBodiesAre) {
  OpenPart(configtest::Blocks(2).Part());
  MaterialBody first(Configuration(), IdOf(u"A"));
  MaterialBody again(Configuration(), IdOf(u"A"));
  MaterialBody other(Configuration(), IdOf(u"B"));
  EXPECT_TRUE(first.IsSameBody(&again));
  EXPECT_FALSE(first.IsSameBody(&other));
  again.UseCustomCost();  // another body type
  EXPECT_FALSE(first.IsSameBody(&again));
  EXPECT_FALSE(first.IsSameBody(nullptr));
}

TEST_F(MachiningBodyMaterial, TheHostMaterialIsSetOnTheHostBodyAndThePart) {
  OpenPart(configtest::Blocks(1).Part());
  MaterialBody body(Configuration(), IdOf(u"A"));
  body.SetHostMaterial(0, u"S235", u"Library");
  CComBSTR database, name;
  ASSERT_EQ(Body(u"A")->GetMaterialPropertyName(u"", &database, &name), S_OK);
  EXPECT_EQ(CString(name.m_str), CString(u"S235"));
  EXPECT_EQ(CString(database.m_str), CString(u"Library"));
  CComQIPtr<Morvhost::IPartDocument> hostPart(model);
  CComBSTR partDatabase, partName;
  ASSERT_EQ(hostPart->GetMaterial(CComBSTR(u""), &partDatabase, &partName), S_OK);
  EXPECT_EQ(CString(partName.m_str), CString(u"S235"));
  // The notifications held back during the call are running again.
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(65));
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(34));
}

// The stock material asks its owner for template, stock type and plate. If the copy kept the
// source's owner, it would follow the source's stock and be left with a dangling pointer once the
// source is gone. The cast yields the interface pointer that GetOwner is compared with.
TEST_F(MachiningBodyMaterial, ACopiedBodysStockMaterialServesTheCopy) {
  MaterialBody source(nullptr, mvuPersistentID());
  source.UseTemplate(fixture.Get());
  source.stock = 1;
  source.ResolveMaterial(u"Steels", u"S235", false);
  MaterialBody copy(source, nullptr, mvuPersistentID());
  EXPECT_EQ(copy.GetStockMaterial()->GetOwner(), static_cast<Weldment::MachiningBodyInterface*>(&copy));
  EXPECT_EQ(copy.GetMaterialId(), ids.s235);
  EXPECT_EQ(source.GetStockMaterial()->GetOwner(), static_cast<Weldment::MachiningBodyInterface*>(&source));
}

}  // namespace machining_body_material_test
