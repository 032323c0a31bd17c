/*
 * Gives machining tests a real template store, the process-wide bridge and units, and an in-memory
 * archive to read back. A TemplateFixture owns a manager, one editable template and a temporary
 * folder; its Add methods write rows and return their ids, which later rows take as keys, so
 * materials and machines come before the rows that name them. Copies are written to the folder and
 * reopened through the same manager. MachiningTextsScope installs the bridge and unit system for
 * as long as it lives.
 */
#include "FakeMachiningBody.h"

#include <cstdlib>
#include <filesystem>

#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "RatebookStore.h"
#include "TemplateErrorException.h"
#include "UnitSystem.h"
#include "mvmCutMachineCostInfo.h"
#include "mvmCutMachineInfo.h"
#include "mvmEndCutOperationCostFullInfo.h"
#include "mvmLibraryFeatureNameInfo.h"
#include "mvmMachineInfo.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmPlateFullInfo.h"
#include "mvmTemplateInfo.h"

#include "ui/res/Resources.h"

namespace Weldment::machiningtest {

TemplateFixture::TemplateFixture() {
  m_manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  std::unique_ptr<TemplateInterface> made = m_manager->CreateTemplate(1);
  auto* machining = dynamic_cast<MachiningTemplateInterface*>(made.get());
  if (!machining) {
    ADD_FAILURE() << "the store made no machining template";
    return;
  }
  // Ownership moves only after the cast has succeeded; on the failure path above, the unique_ptr
  // still frees the object.
  made.release();
  m_template.reset(machining);
  std::string pattern = (std::filesystem::temp_directory_path() / "machining-fixture-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern then holds the real folder name. If it
  // fails, m_folder stays empty and the destructor removes nothing.
  if (mkdtemp(pattern.data())) m_folder = pattern;
  SetUnits(1);
}

// Templates go before the manager that made them, and the folder goes last because the copies were
// opened from files in it.
TemplateFixture::~TemplateFixture() {
  m_copies.clear();
  m_template.reset();
  m_manager.reset();
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
}

// Starts from the stored info so that changing the units keeps its other fields.
void TemplateFixture::SetUnits(int units) {
  std::unique_ptr<mvmTemplateInfo> info = m_template->GetTemplateInfo();
  mvmTemplateInfo changed = info ? *info : mvmTemplateInfo();
  changed.units = units;
  m_template->SetTemplateInfo(changed);
}

// The file number is the count of copies held, so with two held it writes protected2.mrvctm.
// SavedCopy adds to the same list, so numbers can skip.
std::shared_ptr<MachiningTemplateInterface> TemplateFixture::ProtectedCopy() {
  const CString path = CString::FromUtf8(m_folder + "/protected" + std::to_string(m_copies.size()) + ".mrvctm");
  // A protected copy is written, not reopened: open it as any user of it would.
  m_template->SaveAs(path, true, true);
  std::unique_ptr<TemplateInterface> opened = m_manager->OpenTemplate(1, path);
  auto* machining = dynamic_cast<MachiningTemplateInterface*>(opened.get());
  if (!machining) return nullptr;
  opened.release();
  std::shared_ptr<MachiningTemplateInterface> copy(machining);
  m_copies.push_back(copy);
  return copy;
}

int TemplateFixture::AddMaterial(const char16_t* name) {
  mvmMaterialFullInfo material;
  material.name = name;
  material.general_name = u"Steel";
  material.specific_name = name;
  m_template->SetMaterial(material, 0, 1);
  // AddCutRow looks the name up here to give its plate the same specific name.
  m_materialNames[material.id] = name;
  return material.id;
}

// Costs are per hour: 45 for the machine and 15 for labor make 60 an hour, or 1 a minute. Machines
// share one name, so rows tell them apart by the returned id.
int TemplateFixture::AddMachine(double machineCost, double laborCost, double orientationTime, double maxRpm) {
  mvmMachineInfo machine;
  machine.operation_type = 7;
  machine.name = u"Machine";
  machine.machine_cost = machineCost;
  machine.labor_cost = laborCost;
  machine.orientation_time = orientationTime;
  machine.max_rpm = maxRpm;
  m_template->SetMachine(machine);
  return machine.id;
}

int TemplateFixture::AddMillRow(int materialId, int machineId, double D, double Fr, double S, double depth) {
  mvmMillMachineCostInfo row;
  row.material_id = materialId;
  row.stock_type_id = 1;
  row.machine_id = machineId;
  row.tool_type = 1;
  row.surface_finish = 1;
  row.D = D;
  row.Fr = Fr;
  row.S = S;
  row.depth = depth;
  row.r = 0.5;
  m_template->SetMillOperationCost(row);
  return row.id;
}

int TemplateFixture::AddLibraryFeature(const char16_t* name, double setupCost, int distribution) {
  mvmLibraryFeatureNameInfo feature;
  feature.name = name;
  feature.setup_cost = setupCost;
  feature.setup_distribution = distribution;
  m_template->SetLibraryFeature(feature);
  return feature.id;
}

int TemplateFixture::AddCutOperation(double machineCost, double laborCost, double loadUnloadTime, int distribution) {
  mvmCutMachineInfo operation;
  operation.name = u"Saw";
  operation.machine_cost = machineCost;
  operation.labor_cost = laborCost;
  operation.setup_time = 999.0;  // never the cut path's: its setup is the load and unload time
  operation.load_unload_time = loadUnloadTime;
  operation.setup_distribution = distribution;
  m_template->SetCutOperation(operation);
  return operation.id;
}

// The material must come from this fixture's AddMaterial, because the plate takes its name from
// the map filled there.
int TemplateFixture::AddCutRow(int materialId, int cutOperationId) {
  // Cut rows belong to a plate of the material.
  mvmPlateFullInfo plate;
  plate.id = materialId;
  plate.name = plate.specific_name = m_materialNames[materialId];
  plate.general_name = u"Steel";
  plate.specific_id = m_template->GetSpecificId(plate);
  plate.stock_material_id = materialId;
  plate.stock_type = 2;
  plate.stock_type_id = m_template->GetStockTypeId(2);
  plate.thickness = 10.0;
  plate.cost = 1.0;
  // A material gets one plate, however many cut rows it has. A second call, say for another cut
  // operation, reuses the remembered thickness id and adds only a row.
  if (m_plateThickness.count(materialId)) {
    plate.thickness_id = m_plateThickness[materialId];
  } else {
    m_template->AddPlate(plate);
    m_plateThickness[materialId] = plate.thickness_id;
  }
  mvmCutMachineCostInfo row;
  row.material_id = materialId;
  row.machine_id = cutOperationId;
  row.stock_type_id = plate.stock_type_id;
  row.thickness_id = plate.thickness_id;
  row.time_per_cut_length = 0.5;
  m_template->SetCutOperationCost(row);
  return row.id;
}

// The reverse of AddCutOperation: here setup_time is the real value and load_unload_time the 999,
// so a cost that reads the wrong field comes out far off.
int TemplateFixture::AddEndCutMachine(double machineCost, double laborCost, double setupTime, int distribution) {
  mvmCutMachineInfo machine;
  machine.name = u"End saw";
  machine.machine_cost = machineCost;
  machine.labor_cost = laborCost;
  machine.setup_time = setupTime;
  machine.load_unload_time = 999.0;  // never the end cut's
  machine.setup_distribution = distribution;
  m_template->SetEndCutMachine(machine);
  return machine.id;
}

int TemplateFixture::AddEndCutRow(int materialId, int endCutMachineId) {
  mvmEndCutOperationCostFullInfo row;
  row.specific_id = materialId;
  row.machine_id = endCutMachineId;
  row.surface_speed = 100.0;
  m_template->SetEndCutOperationCost(row);
  return row.id;
}

// The counter rises before anything can fail, so each call writes a new file, starting with
// saved1.mrvctm. The result is null when the file is refused with a TemplateErrorException or
// holds no machining template; other exceptions reach the test.
std::shared_ptr<MachiningTemplateInterface> TemplateFixture::SavedCopy(
    const std::function<void(const std::string& path)>& change) {
  const std::string file = m_folder + "/saved" + std::to_string(++m_savedCopies) + ".mrvctm";
  // The editable template SaveAs hands back holds the file; it goes before the file is touched.
  m_template->SaveAs(CString::FromUtf8(file), false, true);
  // Runs between writing and reopening, so a test can alter the file on disk; an empty function
  // leaves it as saved.
  if (change) change(file);
  std::unique_ptr<TemplateInterface> opened;
  try {
    opened = m_manager->OpenTemplate(1, CString::FromUtf8(file));
  } catch (const TemplateErrorException&) {
    return nullptr;
  }
  auto* machining = dynamic_cast<MachiningTemplateInterface*>(opened.get());
  if (!machining) return nullptr;
  opened.release();
  std::shared_ptr<MachiningTemplateInterface> copy(machining);
  m_copies.push_back(copy);
  return copy;
}

namespace {

// Adds the bridge's own English texts to the fake bridge. The module is loaded on first use and
// kept for the whole program; a failed load is kept too, so it is reported once and later calls
// return null.
class BridgeWithUnits : public FakeBridge {
 public:
  HMODULE GetBridgeResourceModule() override {
    static HMODULE module = [] {
      const char* root = std::getenv("MRV_SOURCE_DIR");
      CString error;
      HINSTANCE loaded = mrv::res::LoadResourceModule(
          CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres"), &error);
      if (!loaded) ADD_FAILURE() << "bridge resources: " << error.ToUtf8();
      return loaded;
    }();
    return module;
  }
};

}  // namespace

// The unit system is built on a raw pointer to the bridge, so the bridge has to outlive it. Scopes
// must not nest: the inner one's end sets both process-wide entries to null instead of restoring
// the outer one's.
MachiningTextsScope::MachiningTextsScope(const char16_t* decimalSeparator) : m_bridge(std::make_unique<BridgeWithUnits>()) {
  m_bridge->engineResources = enginetest::EngineResources();
  m_units = std::make_shared<UnitSystem>(m_bridge.get());
  m_units->SetUnitSystem(1, decimalSeparator, u"EUR");
  SetProcessBridge(m_bridge.get());
  SetProcessUnitSystem(m_units);
}

// Both entries are cleared before the members are destroyed, or the process would keep a pointer
// to a freed bridge.
MachiningTextsScope::~MachiningTextsScope() {
  SetProcessUnitSystem(nullptr);
  SetProcessBridge(nullptr);
}

MemoryArchive::MemoryArchive(int version) : m_stream(MemoryStream::Create()) {
  m_writer = std::make_unique<mvuStreamWriter>(m_stream);
  *m_writer << version;
}

MemoryArchive::~MemoryArchive() = default;

// Finish writing before calling this, since writer and reader share one stream and the seek moves
// its position. Each call starts again from the beginning and replaces the reader, which ends any
// reference returned earlier.
mvuStreamReader& MemoryArchive::Reader() {
  // Past its first values the writer sends whole blocks: what is still in its block must reach the stream.
  m_writer->Flush();
  LARGE_INTEGER zero{};
  m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  m_reader = std::make_unique<mvuStreamReader>(m_stream);
  // Consumes the version the constructor wrote, leaving the reader at the test's first value.
  m_reader->ReadVersion();
  return *m_reader;
}

}  // namespace Weldment::machiningtest
