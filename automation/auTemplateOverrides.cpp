// The template overrides object.
#include "auTemplateOverrides.h"

#include <cmath>
#include <new>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "MachiningBodyInterface.h"
#include "PartInterface.h"
#include "auAnalysisCreators.h"
#include "auDispatchSupport.h"
#include "mvuUnitConversion.h"

#include "ui/res/ModuleState.h"

using Weldment::BodyInterface;
using Weldment::ConfigInterface;
using Weldment::CostEntityInterface;
using Weldment::CostingOptionsInterface;
using Weldment::PartInterface;

// Keeps a private set of costing options that a script edits and then puts to use on request.
// Calls arrive through the dispatch map or the XDispatch members, and both lead to the same plain
// methods, which read and write m_options. The constructor and SetNewBody fill that set from the
// current one; edits stay in it until ApplyOverrides or SaveCostingOverrideSettings stamps the
// units and passes it on. Some setters drop the value unless the switch or mode they depend on is
// already set, so a script must write that first. m_hasBody decides whether the body or the part
// is the target.
BEGIN_DISPATCH_MAP(auTemplateOverrides, CCmdTarget)
  DISP_FUNCTION(auTemplateOverrides, u"ResetAll", ResetAll, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(auTemplateOverrides, u"ApplyOverrides", ApplyOverrides, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION(auTemplateOverrides, u"SaveCostingOverrideSettings", SaveCostingOverrideSettings, VT_EMPTY, VTS_NONE)
  DISP_PROPERTY_EX(auTemplateOverrides, u"UseCustomBendCost", GetUseCustomBendCost, SetUseCustomBendCost, VT_BOOL)
  DISP_PROPERTY_EX(auTemplateOverrides, u"UseCustomHemCost", GetUseCustomHemCost, SetUseCustomHemCost, VT_BOOL)
  DISP_PROPERTY_EX(auTemplateOverrides, u"UseCustomLibraryFeatureCost", GetUseCustomLibraryFeatureCost,
                   SetUseCustomLibraryFeatureCost, VT_BOOL)
  DISP_PROPERTY_EX(auTemplateOverrides, u"CustomBendCost", GetCustomBendCost, SetCustomBendCost, VT_R8)
  DISP_PROPERTY_EX(auTemplateOverrides, u"CustomHemCost", GetCustomHemCost, SetCustomHemCost, VT_R8)
  DISP_PROPERTY_EX(auTemplateOverrides, u"CustomLibraryFeatureCost", GetCustomLibraryFeatureCost,
                   SetCustomLibraryFeatureCost, VT_R8)
  DISP_PROPERTY_EX(auTemplateOverrides, u"RemovedMaterialProcessingType", GetRemovedMaterialProcessingType,
                   SetRemovedMaterialProcessingType, VT_I4)
  DISP_PROPERTY_EX(auTemplateOverrides, u"SlotFeatureRecognitionType", GetSlotFeatureRecognitionType,
                   SetSlotFeatureRecognitionType, VT_I4)
  DISP_PROPERTY_EX(auTemplateOverrides, u"ShowUndeterminedSlotsInNCAFolder", GetShowUndeterminedSlotsInNCAFolder,
                   SetShowUndeterminedSlotsInNCAFolder, VT_BOOL)
  DISP_PROPERTY_EX(auTemplateOverrides, u"VolumeFeatureCalculationType", GetVolumeFeatureCalculationType,
                   SetVolumeFeatureCalculationType, VT_I4)
  DISP_PROPERTY_EX(auTemplateOverrides, u"DefaultMachiningOperationTool", GetDefaultMachiningOperationTool,
                   SetDefaultMachiningOperationTool, VT_I4)
  DISP_PROPERTY_EX(auTemplateOverrides, u"RoughingCostPerVolume", GetRoughingCostPerVolume,
                   SetRoughingCostPerVolume, VT_R8)
  DISP_PROPERTY_EX(auTemplateOverrides, u"SemiFinishingCostPerVolume", GetSemiFinishingCostPerVolume,
                   SetSemiFinishingCostPerVolume, VT_R8)
  DISP_PROPERTY_EX(auTemplateOverrides, u"FinishingCostPerVolume", GetFinishingCostPerVolume,
                   SetFinishingCostPerVolume, VT_R8)
  DISP_PROPERTY_EX(auTemplateOverrides, u"DefaultFinishingOperation", GetDefaultFinishingOperation,
                   SetDefaultFinishingOperation, VT_I4)
  DISP_PROPERTY_EX(auTemplateOverrides, u"UseOffsetBasedFinishing", GetUseOffsetBasedFinishing,
                   SetUseOffsetBasedFinishing, VT_BOOL)
  DISP_PROPERTY_EX(auTemplateOverrides, u"SemiFinishingOffset", GetSemiFinishingOffset, SetSemiFinishingOffset,
                   VT_R8)
  DISP_PROPERTY_EX(auTemplateOverrides, u"FinishingOffset", GetFinishingOffset, SetFinishingOffset, VT_R8)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(auTemplateOverrides, CCmdTarget)
  INTERFACE_PART(auTemplateOverrides, __uuidof(ITemplateOverrides), Dispatch)
END_INTERFACE_MAP()

namespace {

// The automation's true value; only it switches a custom cost on.
constexpr short kOverridesAutomationTrue = -1;
// The engine's plate stock: its slots are recognised the plate's way whatever a script asks later.
constexpr int32_t kOverridesPlateStock = 2;
// Length codes of the unit conversions.
constexpr int kOverridesMillimetre = 0;
// The script's side of the volume cost conversions; the template's side is the inch or millimetre
// code.
constexpr int kOverridesMetre = 2;
constexpr int kOverridesInch = 3;

// The length code of a template unit system (0 inch, 1 millimetre); -1 for any other.
int OverridesLengthCodeOf(int units) { return units == 0 ? kOverridesInch : units == 1 ? kOverridesMillimetre : -1; }

// Costs per cubic metre run a cubic metre's worth of millimetres above the amounts typed per cubic millimetre.
bool OverridesRefused(double value) { return !au::IsTakenNumber(value, {0.0, kMaxTypedAmount * 1e9}); }

}  // namespace

// Without a live part m_options stays null. The getters then answer false, 0.0 or -1, and the
// setters store nothing.
auTemplateOverrides::auTemplateOverrides(const auPartRef& part) : m_part(part) {
  // Sets up the IDispatch that auCreateTemplateOverrides later takes with GetIDispatch, so it has
  // to run on every path, before the early return below.
  EnableAutomation();
  EnableConnections();
  PartInterface* live = part.Get();
  if (!live) return;
  ConfigInterface* configuration = live->GetConfiguration(-1);
  // A part without a configuration, or a configuration without an active body, leaves m_hasBody
  // false, and the object then works on the part itself.
  if (BodyInterface* active = configuration ? configuration->GetActiveBody() : nullptr) {
    m_body = auBodyRef(part, active);
    // Set together with m_body and never cleared. It records that there was a body even after the
    // reference no longer resolves, so a lost body is not mistaken for work on the whole part.
    m_hasBody = true;
  }
  // The set must exist, and the body must be chosen, before StartFromCurrentOptions runs: that
  // method returns at once without a set and picks its source by the body. The unique_ptr takes
  // ownership of what the part creates.
  m_options.reset(live->CreateCostingOptions());
  StartFromCurrentOptions();
}

auTemplateOverrides::~auTemplateOverrides() = default;

// Edits not yet applied are overwritten when the new body has a current set. When it has none, the
// values already held stay. m_part and m_recognitionLocked are not touched.
void auTemplateOverrides::SetNewBody(const auBodyRef& body) {
  m_body = body;
  m_hasBody = true;
  StartFromCurrentOptions();
}

void auTemplateOverrides::StartFromCurrentOptions() {
  if (!m_options) return;
  // The body's (or document's) set answers in its template's units, which this set then keeps.
  CostingOptionsInterface* current = nullptr;
  // The part's set is read only when the object never had a body. With a body that is gone both
  // branches give null, so the document's values never slip into a body's set.
  if (BodyInterface* body = Body())
    current = body->GetCostingOptions();
  else if (PartInterface* part = m_hasBody ? nullptr : m_part.Get())
    current = part->GetCostingOptions();
  // A null source leaves the set as it was: freshly created in the constructor, or with the
  // earlier values after SetNewBody. The second test avoids copying the set onto itself.
  if (current && current != m_options.get()) m_options->CopyValuesFrom(*current);
}

// Answers null when the body is gone or there is no part or configuration. Callers then pass
// lengths through unconverted, and CurrentUnits answers -1.
CostEntityInterface* auTemplateOverrides::LengthOwner() const {
  if (m_hasBody) return Body();
  PartInterface* part = m_part.Get();
  return part ? part->GetConfiguration(-1) : nullptr;
}

int auTemplateOverrides::CurrentUnits() const {
  CostEntityInterface* owner = LengthOwner();
  return owner ? owner->GetTemplateUnits() : -1;
}

// ---- methods ----

void auTemplateOverrides::ResetAll() {
  // Makes this module's MFC state current until the method returns, as an exported entry point
  // called from another module needs. The other methods reached by scripts open the same way.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Only the target loses its options. m_options keeps the script's values, so a later
  // ApplyOverrides puts them back. With a body that is gone nothing happens; the part is not reset
  // in its place.
  if (m_hasBody) {
    if (BodyInterface* body = Body()) body->SetCostingOptions(nullptr);
  } else if (PartInterface* part = m_part.Get()) {
    part->SetCostingOptions(nullptr);
  }
}

void auTemplateOverrides::StampUnits() {
  // Values were converted into the current template's units; a set still marked with the defaults' units would
  // be read in the wrong ones once saved.
  const int units = CurrentUnits();
  // The test is >= 0 because 0 is a real unit system, the inch. An unknown system (-1) leaves the
  // earlier mark in place.
  if (m_options && units >= 0) m_options->SetUnitSystem(units);
}

void auTemplateOverrides::ApplyOverrides() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return;
  // Has to come before the set is handed over, since the receiver reads lengths and volume costs
  // by this mark.
  StampUnits();
  if (m_hasBody) {
    // When the body is gone the call ends here without effect, because the part branch belongs
    // only to objects that never had a body.
    BodyInterface* body = Body();
    // Only machined and sheet-metal bodies are costed with these options.
    if (body && (body->GetBodyType() == 0 || body->GetBodyType() == 1)) body->SetCostingOptions(m_options.get());
  } else if (PartInterface* part = m_part.Get()) {
    // The pointer is lent with get(), so m_options still owns the set and the script can go on
    // editing it.
    part->SetCostingOptions(m_options.get());
  }
}

void auTemplateOverrides::SaveCostingOverrideSettings() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  PartInterface* part = m_part.Get();
  BodyInterface* body = Body();
  // A null body is accepted only when the object never had one. A lost body stops the save, as
  // otherwise its values would be passed on as those of the whole part.
  if (!m_options || !part || (m_hasBody && !body)) return;
  // Type codes 2 and above are not saved, in line with the types ApplyOverrides accepts. Work on
  // the part itself has no body and passes this test.
  if (body && body->GetBodyType() >= 2) return;
  StampUnits();
  part->SaveCostingOptionsAsDefaults(*m_options, body);
}

// ---- custom costs ----

#define AU_OVERRIDES_SWITCH(Name)                                                   \
  bool auTemplateOverrides::Get##Name() {                                           \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    return m_options && m_options->Get##Name() == 1;                                \
  }                                                                                 \
  void auTemplateOverrides::Set##Name(short use) {                                  \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    if (m_options) m_options->Set##Name(use == kOverridesAutomationTrue ? 1 : 0);   \
  }
// Set compares with -1 and not with zero, so a caller passing 1 stores 0 and Get then answers
// false. Each switch also gates its cost: SetCustomBendCost is ignored until UseCustomBendCost is
// on.
AU_OVERRIDES_SWITCH(UseCustomBendCost)
AU_OVERRIDES_SWITCH(UseCustomHemCost)
AU_OVERRIDES_SWITCH(UseCustomLibraryFeatureCost)
#undef AU_OVERRIDES_SWITCH

// A cost is taken only while its switch is on.
#define AU_OVERRIDES_COST(Name)                                                     \
  double auTemplateOverrides::Get##Name() {                                         \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    return m_options ? m_options->Get##Name() : 0.0;                                \
  }                                                                                 \
  void auTemplateOverrides::Set##Name(double cost) {                                \
    AFX_MANAGE_STATE(AfxGetStaticModuleState());                                    \
    if (m_options && m_options->GetUse##Name() == 1 && !OverridesRefused(cost))     \
      m_options->Set##Name(cost);                                                   \
  }
AU_OVERRIDES_COST(CustomBendCost)
AU_OVERRIDES_COST(CustomHemCost)
AU_OVERRIDES_COST(CustomLibraryFeatureCost)
#undef AU_OVERRIDES_COST

// ---- removal and recognition ----

long auTemplateOverrides::GetRemovedMaterialProcessingType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // -1 means there is no set to read, so it stays apart from the two real answers, 0 and 1.
  if (!m_options) return -1;
  return m_options->GetRemovedMaterialProcessingType() == 1 ? 1 : 0;
}

void auTemplateOverrides::SetRemovedMaterialProcessingType(long type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return;
  // Read before the write below, since the change mark compares the old value with the new one.
  const int old = m_options->GetRemovedMaterialProcessingType();
  // Any code but 1 becomes 0; a script writing 5 reads back 0.
  const int now = type == 1 ? 1 : 0;
  m_options->SetRemovedMaterialProcessingType(now);
  // A change not yet applied stays marked when the same value is written again.
  m_options->SetSimpleCostingChanged(m_options->GetSimpleCostingChanged() != 0 || old != now);
}

long auTemplateOverrides::GetSlotFeatureRecognitionType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return -1;
  // The script's codes run opposite to the stored ones: stored 1 reads as 0, and anything else
  // reads as 1. The setter applies the same reversal, and the two must change together.
  return m_options->GetSlotFeatureRecognitionType() != 1 ? 1 : 0;
}

void auTemplateOverrides::SetSlotFeatureRecognitionType(long type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The cast gives null for a missing body or one that is not machined, and the lock is then left
  // alone. This runs before the test of m_options, so plate stock sets the lock even when no value
  // can be stored.
  if (auto* machined = dynamic_cast<Weldment::MachiningBodyInterface*>(Body()))
    if (machined->GetStockType() == kOverridesPlateStock) m_recognitionLocked = true;
  if (!m_options) return;
  const int old = m_options->GetSlotFeatureRecognitionType();
  // Any nonzero type is stored as 0, so writing 7 reads back as 1, and writing 0 stores 1.
  const int now = type != 0 ? 0 : 1;
  m_options->SetSlotFeatureRecognitionType(now);
  // The lock holds back only the change mark; the value itself has been stored above. Without the
  // lock, a mark once set survives a write back to the old value.
  if (!m_recognitionLocked)
    m_options->SetSlotRecognitionChanged(m_options->GetSlotRecognitionChanged() != 0 || old != now);
}

bool auTemplateOverrides::GetShowUndeterminedSlotsInNCAFolder() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_options && m_options->GetShowUndeterminedSlotsInNCAFolder() == 1;
}

void auTemplateOverrides::SetShowUndeterminedSlotsInNCAFolder(bool show) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_options) m_options->SetShowUndeterminedSlotsInNCAFolder(show ? 1 : 0);
}

long auTemplateOverrides::GetVolumeFeatureCalculationType() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return -1;
  return m_options->GetVolumeFeatureCalculationType() == 1 ? 1 : 0;
}

void auTemplateOverrides::SetVolumeFeatureCalculationType(long type) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // This value gates other setters: 1 admits costs per volume and 0 admits the default tool. A
  // script has to write it before either of them.
  if (m_options) m_options->SetVolumeFeatureCalculationType(type == 1 ? 1 : 0);
}

long auTemplateOverrides::GetDefaultMachiningOperationTool() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return -1;
  const int tool = m_options->GetDefaultMachiningOperationTool();
  // A stored code outside 0 to 6 reads as -1, the same answer as for no set.
  return tool >= 0 && tool <= 6 ? tool : -1;
}

void auTemplateOverrides::SetDefaultMachiningOperationTool(long tool) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The default tool applies to removal by operation only, not to removal priced per volume.
  if (!m_options || m_options->GetVolumeFeatureCalculationType() != 0) return;
  // An out-of-range tool is not ignored but clears the choice: writing 9 stores -1 and replaces
  // the earlier tool.
  m_options->SetDefaultMachiningOperationTool(tool >= 0 && tool <= 6 ? static_cast<int>(tool) : -1);
}

// ---- costs per removed volume, per cubic metre across the interface ----

double auTemplateOverrides::CostPerVolume(int kind) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return 0.0;
  const double stored = m_options->GetCostPerVolume(kind);
  // Template units 1 give the millimetre code, so a stored 0.001 per cubic millimetre is answered
  // as 0.001 x 1e9 = 1,000,000 per cubic metre. With unknown units the stored number goes out as
  // it is.
  const int unit = OverridesLengthCodeOf(CurrentUnits());
  return unit < 0 ? stored : mvuConvertPerVolume(unit, kOverridesMetre, stored);
}

void auTemplateOverrides::SetCostPerVolume(int kind, double cost) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The cost is dropped silently unless removal is priced per volume. The range is checked on the
  // figure per cubic metre, before conversion, which is why its upper limit carries the factor
  // 1e9.
  if (!m_options || m_options->GetVolumeFeatureCalculationType() != 1 || OverridesRefused(cost)) return;
  const int unit = OverridesLengthCodeOf(CurrentUnits());
  // The reverse of the getter: 1,000,000 per cubic metre becomes 0.001 in a millimetre template.
  // The options take the value first and the kind second, the other way round from this method.
  m_options->SetCostPerVolume(unit < 0 ? cost : mvuConvertPerVolume(kOverridesMetre, unit, cost), kind);
}

// ---- finishing ----

long auTemplateOverrides::GetDefaultFinishingOperation() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return -1;
  const int operation = m_options->GetDefaultFinishingOperation();
  // Stored operations count from 1 and the script's from 0, so 1, 2, 3 read as 0, 1, 2. Anything
  // else stored, 0 included, reads as -1.
  return operation >= 1 && operation <= 3 ? operation - 1 : -1;
}

void auTemplateOverrides::SetDefaultFinishingOperation(long operation) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Codes 0, 1 and 2 are stored as 1, 2 and 3. Any other code, such as 5, falls back to 1 and
  // reads back as 0.
  if (m_options) m_options->SetDefaultFinishingOperation(operation == 1 ? 2 : operation == 2 ? 3 : 1);
}

bool auTemplateOverrides::GetUseOffsetBasedFinishing() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_options && m_options->GetUseOffsetBasedFinishing() != 0;
}

void auTemplateOverrides::SetUseOffsetBasedFinishing(bool use) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_options) m_options->SetUseOffsetBasedFinishing(use ? 1 : 0);
}

double auTemplateOverrides::Offset(int kind) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_options) return 0.0;
  const double stored = m_options->GetFinishingOffset(kind);
  CostEntityInterface* owner = LengthOwner();
  // Turns the template's length into the metres scripts see; without an owner the stored number is
  // returned unchanged.
  return owner ? owner->FromTemplateLength(stored) : stored;
}

void auTemplateOverrides::SetOffset(int kind, double offset) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Offset-based finishing must be on first, or the offset is dropped without notice. The range
  // test sees the metres as given and shares its limits with the costs per volume.
  if (!m_options || m_options->GetUseOffsetBasedFinishing() == 0 || OverridesRefused(offset)) return;
  CostEntityInterface* owner = LengthOwner();
  m_options->SetFinishingOffset(owner ? owner->ToTemplateLength(offset) : offset, kind);
}

// ---- ITemplateOverrides ----

AU_IMPLEMENT_DISPATCH_MEMBERS(auTemplateOverrides, Dispatch)

HRESULT auTemplateOverrides::XDispatch::ResetAll() {
  // Finds the enclosing object from the address of its embedded interface part and names it pThis.
  METHOD_PROLOGUE(auTemplateOverrides, Dispatch)
  pThis->ResetAll();
  return S_OK;
}

HRESULT auTemplateOverrides::XDispatch::ApplyOverrides() {
  METHOD_PROLOGUE(auTemplateOverrides, Dispatch)
  pThis->ApplyOverrides();
  // S_OK comes back even when nothing was applied, for instance with no set or a body that is
  // gone, so a script cannot tell from the result.
  return S_OK;
}

HRESULT auTemplateOverrides::XDispatch::SaveCostingOverrideSettings() {
  METHOD_PROLOGUE(auTemplateOverrides, Dispatch)
  pThis->SaveCostingOverrideSettings();
  // A save that was declined also answers S_OK.
  return S_OK;
}

// The three switches answered S_FALSE from the start; scripts written against them expect it.
#define AU_OVERRIDES_SWITCH_METHODS(Name)                                       \
  HRESULT auTemplateOverrides::XDispatch::get_##Name(VARIANT_BOOL* use) {       \
    METHOD_PROLOGUE(auTemplateOverrides, Dispatch)                              \
    if (!use) return E_POINTER;                                                 \
    *use = au::BoolOf(pThis->Get##Name());                                      \
    return S_FALSE;                                                             \
  }                                                                             \
  HRESULT auTemplateOverrides::XDispatch::put_##Name(VARIANT_BOOL use) {        \
    METHOD_PROLOGUE(auTemplateOverrides, Dispatch)                              \
    pThis->Set##Name(use);                                                      \
    return S_FALSE;                                                             \
  }
// S_FALSE is still a success code, so SUCCEEDED holds for these calls. The raw VARIANT_BOOL goes
// on to the setter, where only -1 counts as on, whereas the flag properties further down take any
// nonzero value as true.
AU_OVERRIDES_SWITCH_METHODS(UseCustomBendCost)
AU_OVERRIDES_SWITCH_METHODS(UseCustomHemCost)
AU_OVERRIDES_SWITCH_METHODS(UseCustomLibraryFeatureCost)
#undef AU_OVERRIDES_SWITCH_METHODS

#define AU_OVERRIDES_METHODS(Name, Type)                                 \
  HRESULT auTemplateOverrides::XDispatch::get_##Name(Type* value) {      \
    METHOD_PROLOGUE(auTemplateOverrides, Dispatch)                       \
    return au::ValueOut<Type>(pThis->Get##Name(), value);                \
  }                                                                      \
  HRESULT auTemplateOverrides::XDispatch::put_##Name(Type value) {       \
    METHOD_PROLOGUE(auTemplateOverrides, Dispatch)                       \
    pThis->Set##Name(value);                                             \
    return S_OK;                                                         \
  }
AU_OVERRIDES_METHODS(CustomBendCost, double)
AU_OVERRIDES_METHODS(CustomHemCost, double)
AU_OVERRIDES_METHODS(CustomLibraryFeatureCost, double)
AU_OVERRIDES_METHODS(RemovedMaterialProcessingType, long)
AU_OVERRIDES_METHODS(SlotFeatureRecognitionType, long)
AU_OVERRIDES_METHODS(VolumeFeatureCalculationType, long)
AU_OVERRIDES_METHODS(DefaultMachiningOperationTool, long)
AU_OVERRIDES_METHODS(RoughingCostPerVolume, double)
AU_OVERRIDES_METHODS(SemiFinishingCostPerVolume, double)
AU_OVERRIDES_METHODS(FinishingCostPerVolume, double)
AU_OVERRIDES_METHODS(DefaultFinishingOperation, long)
AU_OVERRIDES_METHODS(SemiFinishingOffset, double)
AU_OVERRIDES_METHODS(FinishingOffset, double)
#undef AU_OVERRIDES_METHODS

#define AU_OVERRIDES_FLAG_METHODS(Name)                                  \
  HRESULT auTemplateOverrides::XDispatch::get_##Name(VARIANT_BOOL* value) { \
    METHOD_PROLOGUE(auTemplateOverrides, Dispatch)                       \
    return au::ValueOut(au::BoolOf(pThis->Get##Name()), value);          \
  }                                                                      \
  HRESULT auTemplateOverrides::XDispatch::put_##Name(VARIANT_BOOL value) { \
    METHOD_PROLOGUE(auTemplateOverrides, Dispatch)                       \
    pThis->Set##Name(value != 0);                                        \
    return S_OK;                                                         \
  }
AU_OVERRIDES_FLAG_METHODS(ShowUndeterminedSlotsInNCAFolder)
AU_OVERRIDES_FLAG_METHODS(UseOffsetBasedFinishing)
#undef AU_OVERRIDES_FLAG_METHODS

IDispatch* auCreateTemplateOverrides(const auPartRef& part) {
  if (!part.Get()) return nullptr;
  auto* overrides = new (std::nothrow) auTemplateOverrides(part);
  // A new CCmdTarget starts with one reference, and FALSE adds none, so that single reference
  // passes to the caller, whose Release destroys the object. With TRUE the count would be 2 and
  // the object would outlive its caller.
  return overrides ? overrides->GetIDispatch(FALSE) : nullptr;
}

void auTemplateOverridesNewBody(IDispatch* overrides, const auBodyRef& body) {
  // A dispatch pointer that belongs to some other class fails the cast and is ignored.
  if (auto* object = dynamic_cast<auTemplateOverrides*>(CCmdTarget::FromIDispatch(overrides)))
    object->SetNewBody(body);
}

namespace {

// The library hands the object out from its start: the costing part's "TemplateOverrides" makes it.
[[maybe_unused]] const bool kOverridesInstalled = [] {
  // Runs during static initialisation, when this module loads, so callers reach both functions
  // through these pointers without naming the class.
  auAnalysisCreators& creators = auGetAnalysisCreators();
  creators.overrides = &auCreateTemplateOverrides;
  creators.overridesNewBody = &auTemplateOverridesNewBody;
  // The value itself is not used; the constant exists so that its initialiser runs.
  return true;
}();

}  // namespace
