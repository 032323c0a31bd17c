// What the sheet-metal body tests share: a small sheet-metal template written through the store to a
// real ".mrvcts" file and opened again, and a body that answers only what material, blank and setup code
// ask of it.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <set>
#include <vector>
#include <string>

#include "EngineTestSupport.h"
#include "CustomOperations.h"
#include "EngineFactories.h"
#include "NeutralBody.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuPersistentID.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcTemplateInfo.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"

#include "base/CString.h"
#include "com/MemoryStream.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace smbodytest {

// The store every fixture template goes through.
inline TemplateManagerInterface* FixtureStore() {
  static TemplateManagerInterface* store = RatebookStore_Create();
  return store;
}

// A template of the given units (0 inch, 1 mm) saved by the store to a private folder, filled there by
// the SQL given (named columns) and opened from the file.
inline std::shared_ptr<Weldment::SheetMetalTemplateInterface> MakeTemplateFile(int units, const std::string& rows,
                                                                               int inputMethod = 0) {
  std::shared_ptr<TemplateInterface> made(FixtureStore()->CreateTemplate(0));
  auto fresh = std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(made);
  if (!fresh) {
    ADD_FAILURE() << "no sheet-metal template";
    return nullptr;
  }
  Weldment::mvcTemplateInfo info;
  fresh->GetTemplateInfo(info);
  info.units = units;
  info.input_method = inputMethod;
  info.currency_name = u"Dollar";
  info.currency_code = u"USD";
  info.delimiter = 0;
  fresh->SetTemplateInfo(info);
  static const std::string folder = enginetest::MakeFolderRemovedAtExit("sheetmetal-body");
  static int counter = 0;
  const std::string path = folder + "/t" + std::to_string(++counter) + ".mrvcts";
  if (!fresh->SaveAs(CString::FromUtf8(path), false, true)) {
    ADD_FAILURE() << "cannot save " << path;
    return nullptr;
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  if (sqlite3_exec(db, rows.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << "fixture rows: " << (error ? error : "?");
    sqlite3_free(error);
  }
  sqlite3_close(db);
  std::shared_ptr<TemplateInterface> opened(FixtureStore()->OpenTemplate(0, CString::FromUtf8(path)));
  return std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(opened);
}

// An archive in memory that starts with its format version.
class Archive {
 public:
  explicit Archive(int version) : m_stream(MemoryStream::Create()), m_writer(m_stream) { m_writer << version; }
  mvuStreamWriter& Writer() { return m_writer; }
  mvuStreamReader& Reader() {
    m_writer.Flush();
    LARGE_INTEGER zero{};
    m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    m_reader = std::make_unique<mvuStreamReader>(m_stream);
    m_reader->ReadVersion();
    return *m_reader;
  }
  std::vector<uint8_t> Bytes() {
    m_writer.Flush();
    return m_stream->Bytes();
  }
  // An archive holding exactly these bytes (version first).
  static std::unique_ptr<Archive> Of(const std::vector<uint8_t>& bytes) {
    auto archive = std::make_unique<Archive>();
    archive->m_writer.WriteBytes(static_cast<int>(bytes.size()), bytes.data());
    return archive;
  }
  Archive() : m_stream(MemoryStream::Create()), m_writer(m_stream) {}

 private:
  CComPtr<MemoryStream> m_stream;
  mvuStreamWriter m_writer;
  std::unique_ptr<mvuStreamReader> m_reader;
};

// One library, one class (id 1) and one material (id 1, density 7.85) every fixture starts from.
inline const char* kMaterialRows =
    "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
    "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
    "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain carbon', 7, 7.85);"
    "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');";

// A body costed on `costing` with the fixtures' material (class, material and thickness 1) and a custom
// blank of a square metre.
template <class Body, class Template>
void CostOnFixtureMaterial(Body& body, const Template& costing) {
  body.SetCostingTemplate(costing);
  body.GetMaterialData()->SetMaterialClassId(1);
  body.GetMaterialData()->SetMaterialId(1);
  body.GetMaterialData()->SetThicknessId(1);
  body.GetSurfaceAreaData()->SetBlankSizeType(3);
  body.GetSurfaceAreaData()->SetCustomBlankArea(1e6);
}

// A body that hands out a template and a material; everything else answers neutrally.
class TestBody : public NeutralCostEntityOf<Weldment::SheetMetalBodyInterface> {
 public:
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
  Weldment::mvcMaterialDataInterface* material = nullptr;
  double boundingBoxArea = 0.0;
  double flatPatternArea = 0.0;

  std::shared_ptr<Weldment::SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  Weldment::mvcMaterialDataInterface* GetMaterialData() override { return material; }
  double GetBoundingBoxBlankArea() override { return boundingBoxArea; }
  double GetFlatPatternBlankArea() override { return flatPatternArea; }

  bool IsReadyForCosting(IUnknown*) override { return false; }
  int32_t GetTotalQuantity() override { return 100; }
  int32_t GetLotSize() override { return 10; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
};

}  // namespace smbodytest

// ---- fakes of what the body owns, made through the body's factories while a FakeKinds lives ----

namespace smbodytest {

// A bend (1), hem (2) or punch (3) with a fixed cost; its record is name, operation, cost and id.
class FakeFeature : public Weldment::mvcFeatureInterface {
 public:
  FakeFeature(int32_t featureKind, Weldment::SheetMetalBodyInterface* owner) : kind(featureKind), body(owner) {}
  int32_t kind;
  Weldment::SheetMetalBodyInterface* body;
  CString name;
  int32_t operationId = 0;
  double cost = 0.0;
  double userCost = -1.0;
  mvuPersistentID id;
  int updates = 0;
  uint32_t resetFlags = 99;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    writer << name << operationId << cost;
    return id.Write(writer);
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    reader >> name >> operationId >> cost;
    return id.Read(reader);
  }
  int32_t GetFeatureType() const override { return kind; }
  Weldment::SheetMetalBodyInterface* GetBody() override { return body; }
  void SetUserCost(double value) override { userCost = value; }
  double GetUserCost() const override { return userCost; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  void SetOperationId(int32_t value) override { operationId = value; }
  int32_t GetOperationId() const override { return operationId; }
  void SetName(const CString& value) override { name = value; }
  const CString& GetName() const override { return name; }
  const CString& GetHostFeatureName() const override { return name; }
  int32_t GetCount() const override { return 1; }
  const CString& GetCostText() const override { return name; }
  double GetCost() const override { return HasUserCost() ? userCost : cost; }
  const CString& GetOperationName() const override { return name; }
  bool IsCosted() const override { return true; }
  void Select(bool) override {}
  void Reset(uint32_t flags) override { resetFlags = flags; }
  bool rebinds = true;
  bool RebindHostFeature() override { return rebinds; }
  void Update() override { ++updates; }
  void RequestRecalculate() override {}
  void RecordInBody() override {}
  bool IsRecordedInBody() const override { return false; }
  mvuPersistentID GetPersistentId() const override { return id; }
  bool IsCostMissing() const override { return false; }
  bool IsLibraryFeaturePunch() override { return false; }
  void SetCustomCostRule(int32_t) override {}
  bool UsesCustomCost() const override { return false; }
  void SetUserSelectedOperation(bool) override {}
  bool HasUserSelectedOperation() const override { return false; }
  bool IsOperationSetByRule() const override { return false; }
};

// A cut path with a fixed cut cost and time; its record is name, length, operation, cost and user cost.
class FakeCutPath : public Weldment::mvcCutPathInterface {
 public:
  explicit FakeCutPath(Weldment::SheetMetalBodyInterface* owner) : body(owner) {}
  Weldment::SheetMetalBodyInterface* body;
  CString name;
  double length = 0.0;
  int32_t operationId = 0;
  double cost = 0.0;
  double userCost = -1.0;
  double time = 0.0;
  int32_t pierces = 0;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    return writer << name << length << operationId << cost << userCost << time;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    return reader >> name >> length >> operationId >> cost >> userCost >> time;
  }
  int32_t GetFeatureType() const override { return 4; }
  Weldment::SheetMetalBodyInterface* GetBody() override { return body; }
  void SetUserCost(double value) override { userCost = value; }
  double GetUserCost() const override { return userCost; }
  bool HasUserCost() const override { return userCost >= 0.0; }
  void SetOperationId(int32_t value) override { operationId = value; }
  int32_t GetOperationId() const override { return operationId; }
  void SetName(const CString& value) override { name = value; }
  const CString& GetName() const override { return name; }
  const CString& GetCostText() const override { return name; }
  double GetCost() const override { return HasUserCost() ? userCost : cost; }
  const CString& GetOperationName() const override { return name; }
  void Select(bool) override {}
  double GetCutTime() const override { return time; }
  void Reset(uint32_t) override {}
  bool rebinds = true;
  bool RebindHostEntities() override { return rebinds; }
  void Update() override {}
  void RequestRecalculate() override {}
  bool IsCostMissing() const override { return false; }
  bool HasSameEntities(const std::set<IUnknown*>&) override { return false; }
  void SetCutLength(double metres) override { length = metres; }
  void ConvertCutLengthFromTemplate() override {}
  double GetCutLength() const override { return length; }
  bool IsNotLongerThan(const Weldment::mvcCutPathInterface& other) const override {
    return length - other.GetCutLength() <= 1e-8;
  }
  void ClearExtraCost() override {}
  void ClearCutTime() override {}
  void SetHostBodies(const std::set<IUnknown*>&) override {}
  void SetPierceCount(const int32_t& count) override { pierces = count; }
  int32_t GetPierceCount() const override { return pierces; }
};

// A setup of any kind with a fixed cost per part; its record is the source id, cost and name.
class FakeSetup : public Weldment::mvcSetupCostInterface, public Weldment::SetupCostBaseInterface {
 public:
  FakeSetup(Weldment::mvcSetupCostTypeEnum setupKind, int32_t source, double value)
      : kind(setupKind), sourceId(source), cost(value) {}
  Weldment::mvcSetupCostTypeEnum kind;
  int32_t sourceId;
  double cost;
  double time = 0.0;
  CString name;
  bool updateAnswer = true;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer << sourceId << cost << name; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader >> sourceId >> cost >> name; }
  Weldment::mvcSetupCostTypeEnum GetType() const override { return kind; }
  mvuVec3d GetDirection() const override { return {}; }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override { return name; }
  void SetUserCost(double) override {}
  bool HasUserCost() const override { return false; }
  double GetCost() const override { return cost; }
  void Select(bool, bool) override {}
  bool Update() override { return updateAnswer; }
  void SetName(const CString& value) override { name = value; }
  CString GetCostText() const override { return CString(); }
  int32_t GetSourceId() const override { return sourceId; }
  double GetTime() const override { return time; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return CString(); }
  void SetGroupName(const CString&) override {}
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override { return false; }
};

// What every fake automatic, custom, template or local setup costs when made.
inline double& FakeSetupCost() {
  static double cost = 2.0;
  return cost;
}

// The real part-wide custom operation (kind 0) while it lives, whatever other tests stood in for it.
class RealPartOperations {
 public:
  RealPartOperations()
      : m_previous(Weldment::CustomOperationFactory::Instance().Exchange(
            Weldment::CustomOperationSelectionEnum::Part,
            Weldment::CustomOperationEntry(Weldment::CustomOperationSelectionEnum::Part))) {}
  ~RealPartOperations() {
    Weldment::CustomOperationFactory::Instance().Exchange(Weldment::CustomOperationSelectionEnum::Part, m_previous);
  }
  RealPartOperations(const RealPartOperations&) = delete;
  RealPartOperations& operator=(const RealPartOperations&) = delete;

 private:
  Weldment::CustomOperationFactory::Entry m_previous;
};

// Puts the fakes above into the body's factories (features 1-3, cut paths 4, setups 7, 8 and 10) and the
// real entries back when it goes.
class FakeKinds {
 public:
  FakeKinds();
  ~FakeKinds();
  FakeKinds(const FakeKinds&) = delete;
  FakeKinds& operator=(const FakeKinds&) = delete;

 private:
  std::vector<Weldment::SheetMetalFeatureFactory::Entry> m_features;
  Weldment::CutPathFactory::Entry m_cutPath;
  Weldment::AutoFeatureSetupFactory::Entry m_auto;
  Weldment::CustomFeatureSetupFactory::Entry m_custom;
  Weldment::SheetMetal::TemplateSetupFactory::Entry m_template;
  Weldment::SheetMetal::LocalSetupFactory::Entry m_local;
};

}  // namespace smbodytest

namespace smbodytest {

// A part document with the switches the sheet-metal body reads, counting the events it raises.
class TestPart : public Weldment::PartInterface {
 public:
  bool singleBody = true;
  bool costNow = true;
  bool hasCostingData = false;
  int costsChanged = 0;
  int recalculationsStarted = 0;
  int readyChanged = 0;

  TestPart() {
    CostsChanged += std::make_pair(this, &TestPart::OnCostsChanged);
    RecalculationStarted += std::make_pair(this, &TestPart::OnStarted);
    ReadyChanged += std::make_pair(this, &TestPart::OnReady);
  }
  ~TestPart() override {
    CostsChanged -= std::make_pair(this, &TestPart::OnCostsChanged);
    RecalculationStarted -= std::make_pair(this, &TestPart::OnStarted);
    ReadyChanged -= std::make_pair(this, &TestPart::OnReady);
  }
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return hasCostingData; }
  void Recalculate(bool) override {}
  void Update() override {}
  bool HasCostingData() override { return hasCostingData; }
  bool IsSingleBody() override { return singleBody; }
  bool ShouldCostNow() override { return costNow; }

 private:
  void OnCostsChanged() { ++costsChanged; }
  void OnStarted() { ++recalculationsStarted; }
  void OnReady(bool) { ++readyChanged; }
};

}  // namespace smbodytest
