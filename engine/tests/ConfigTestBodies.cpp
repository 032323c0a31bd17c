// The configuration tests' body kind and part document.
#include "ConfigTestBodies.h"

#include <algorithm>

#include "EngineFactories.h"
#include "HostModelCalls.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace configtest {

namespace {

// Copies the id's bytes into a vector, which has the ordering that the set of structural members
// needs for its keys.
std::vector<uint8_t> Bytes(const mvuPersistentID& id) {
  return std::vector<uint8_t>(id.GetData(), id.GetData() + id.GetLength());
}

template <int Kind>
struct TestBodyEntry {
  static BodyInterface* Create(ConfigurationData* configuration, const mvuPersistentID& id) {
    return new ConfigTestBody(Kind, configuration, id);
  }
  static BodyInterface* Copy(BodyInterface* source, ConfigurationData* configuration, const mvuPersistentID& id) {
    // The unchecked cast relies on the source being a ConfigTestBody, as the bodies made by this
    // entry's Create and Copy are.
    return new ConfigTestBody(*static_cast<ConfigTestBody*>(source), Kind, configuration, id);
  }
  static void Destroy(BodyInterface* body) {
    // The address is noted before the delete and dangles afterwards. Use it to compare or count,
    // never to reach into the body.
    DestroyedTestBodies().push_back(static_cast<ConfigTestBody*>(body));
    delete body;
  }
  static void Register() {
    BodyFactory::Instance().Register(static_cast<BodyTypeEnum>(Kind), &Create, &Destroy, &Copy);
  }
};

}  // namespace

std::set<ConfigTestBody*>& LiveTestBodies() {
  // The constructor adds each body and the destructor removes it, so whatever is left here after a
  // test's cleanup was not deleted. SetUp does not empty this set.
  static std::set<ConfigTestBody*> live;
  return live;
}

std::vector<ConfigTestBody*>& DestroyedTestBodies() {
  static std::vector<ConfigTestBody*> destroyed;
  return destroyed;
}

void RegisterConfigTestBodies() {
  // Registration happens on the first call only. Kind 2 gets no entry; it appears in this class
  // only as the costing kind that UseCustomCost sets.
  static const bool registered = [] {
    TestBodyEntry<0>::Register();
    TestBodyEntry<1>::Register();
    TestBodyEntry<3>::Register();
    TestBodyEntry<4>::Register();
    TestBodyEntry<5>::Register();
    TestBodyEntry<6>::Register();
    return true;
  }();
  (void)registered;
}

ConfigTestBody::ConfigTestBody(int32_t classKind, ConfigurationData* configuration, const mvuPersistentID& id)
    : classKind(classKind), costingKind(classKind), configuration(configuration), id(id) {
  LiveTestBodies().insert(this);
}

// A copy takes the figures and the name, not the calls the source was asked.
ConfigTestBody::ConfigTestBody(const ConfigTestBody& source, int32_t classKind, ConfigurationData* configuration,
                               const mvuPersistentID& id)
    : ConfigTestBody(classKind, configuration, id) {
  // Costing kind 2 is not carried over: a source at 2 copied as class kind 3 starts at 3, while a
  // source at 4 copied as 3 keeps 4. The custom amount is still copied below, so GetTotalCost of
  // the copy returns it either way.
  costingKind = source.costingKind == 2 ? classKind : source.costingKind;
  category = source.category;
  bodyCount = source.bodyCount;
  name = source.name;
  templatePath = source.templatePath;
  material = source.material;
  manufacturing = source.manufacturing;
  customCost = source.customCost;
  copiedFrom = &source;
}

ConfigTestBody::~ConfigTestBody() { LiveTestBodies().erase(this); }

double ConfigTestBody::GetTotalCost(bool, CString*) {
  // A custom cost above -1 replaces the sum, and 0 counts as one. Otherwise material 5,
  // manufacturing 3 and markup 2 give 10 with the markup applied and 8 without; a negative sum is
  // raised to 0.
  if (customCost > -1) return customCost;
  return std::max(0.0, material + manufacturing + (markupApplied ? markup : 0.0));
}

void ConfigTestBody::ClearCostingData(unsigned flags) {
  calls.push_back("ClearCostingData " + std::to_string(flags));
}

double ConfigTestBody::GetStockWeight(bool, double* finished) {
  if (finished) *finished = 1.0;
  return 2.0;
}

// The flag shows only in the recorded text; material, manufacturing and name are taken in both
// cases. A null source, or one of another class, is recorded but changes nothing.
void ConfigTestBody::CopySettingsFrom(BodyInterface* source, bool materialOnly) {
  calls.push_back(std::string("CopySettingsFrom ") + (materialOnly ? "material" : "all"));
  if (auto* body = dynamic_cast<ConfigTestBody*>(source)) {
    material = body->material;
    manufacturing = body->manufacturing;
    name = body->name;
    copiedFrom = body;
  }
}

// Two bodies match on class kind and persistent id; their configurations are not compared. A null
// or foreign body gives false.
bool ConfigTestBody::IsSameBody(BodyInterface* other) {
  auto* body = dynamic_cast<ConfigTestBody*>(other);
  return body && body->classKind == classKind && body->id == id;
}

void ConfigTestBody::SetCustomCost(double value, bool) {
  customCost = value;
  // std::to_string writes six decimals, so a test looking for 12.5 must ask for "SetCustomCost
  // 12.500000".
  calls.push_back("SetCustomCost " + std::to_string(value));
}

bool ConfigTestBody::Update(bool) {
  calls.push_back("Update");
  return updateSucceeds;
}

// Switches the reported body type only; the amount comes from SetCustomCost, which in turn leaves
// the costing kind alone.
void ConfigTestBody::UseCustomCost() {
  costingKind = 2;
  calls.push_back("UseCustomCost");
}

// Undoes both halves, kind and amount, and leaves no entry in calls.
void ConfigTestBody::UseCalculatedCost() {
  costingKind = classKind;
  customCost = -1.0;
}

bool ConfigTestBody::SetTemplate(CString path, bool) {
  templatePath = path;
  calls.push_back("SetTemplate " + path.ToUtf8());
  return true;
}

void ConfigTestBody::SetHostVisible(bool visible, bool cutListToo) {
  // The two flags are written as adjacent digits: visible without the cut list gives
  // "SetHostVisible 10".
  calls.push_back(std::string("SetHostVisible ") + (visible ? "1" : "0") + (cutListToo ? "1" : "0"));
}

CComPtr<Morvhost::IBody> ConfigTestBody::GetHostBody() {
  // The host body is looked up by id on every call rather than kept. Without a configuration or a
  // part the result is an empty pointer.
  PartInterface* part = configuration ? configuration->GetPartDocument() : nullptr;
  return part ? part->GetHostBodyByPersistentId(id) : CComPtr<Morvhost::IBody>();
}

bool ConfigTestBody::SetSheetMetalBody(BodyInterface* body) {
  m_sheetMetalBody = body;
  return true;
}

mvuStreamWriter& ConfigTestBody::Write(mvuStreamWriter& writer) {
  // Read takes the fields in this same order, so the two must change together. The total is the
  // computed one, not its separate parts.
  writer << classKind << costingKind << name << GetTotalCost(false, nullptr);
  return writer;
}

mvuStreamReader& ConfigTestBody::Read(mvuStreamReader& reader) {
  // The kind stays the factory's: a body that took a damaged kind from its record would never be found
  // again by the destroy of its kind.
  double total = 0;
  int32_t storedKind = 0;
  reader >> storedKind >> costingKind >> name >> total;
  // The whole total lands in material: a body with material 5 and manufacturing 3 writes 8, and a
  // fresh body reads back material 8 and manufacturing 0, so its total is 8 again.
  material = total;
  return reader;
}

bool ConfigTestBody::Called(const std::string& call) const {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void ConfigTestPart::ActivateBody(BodyInterface* body, bool calculate) {
  calls.push_back(std::string("ActivateBody ") + (body ? "body" : "none") + (calculate ? " 1" : " 0"));
  if (configuration) configuration->SetActiveBody(body);
}

CComPtr<Morvhost::IBody> ConfigTestPart::GetHostBodyByPersistentId(const mvuPersistentID& id) {
  // The smart pointer queries the found object for IBody, so an object without that interface ends
  // up as null.
  CComQIPtr<Morvhost::IBody> body(::GetObjectByPersistentID(id, document));
  return CComPtr<Morvhost::IBody>(body.p);
}

mvuPersistentID ConfigTestPart::GetPersistentIdOfHostBody(Morvhost::IBody* body) {
  return ::GetPersistentID(document, body);
}

bool ConfigTestPart::IsStructuralMemberBody(const mvuPersistentID& id) {
  return structuralMembers.count(Bytes(id)) != 0;
}

void ConfigTestPart::FindCutListNameOfBody(CString& name, const CString& bodyName) {
  auto it = cutListOfBody.find(bodyName);
  // An unknown body clears the name, so the caller's earlier value does not survive a failed
  // lookup.
  name = it == cutListOfBody.end() ? CString() : it->second;
}

void ConfigTestPart::SetBodyUpdatePending(bool pending) {
  calls.push_back(pending ? "SetBodyUpdatePending 1" : "SetBodyUpdatePending 0");
}

void ConfigTestPart::MarkStructural(Morvhost::IBody* body) {
  // Stored under the id the document gives for the body, in the same byte form that
  // IsStructuralMemberBody looks up.
  structuralMembers.insert(Bytes(::GetPersistentID(document, body)));
}

}  // namespace configtest
