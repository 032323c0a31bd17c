// The part's template overrides as scripts reach them: custom bend, hem and library-feature costs, how
// removed material is processed, slot and volume recognition, the default machining operation, the costs
// per removed volume, the default finishing operation and offset-based finishing. The object edits a set of
// costing options of its own, which starts as the active body's (or the document's) current set, so that a
// script changing one value keeps the others the user chose; the set is put on the body or the part, taken
// back or saved as the defaults for new work only when the script asks. Costs per volume cross this
// interface per cubic metre and offsets in metres.
#pragma once

#include <memory>

#include "CostingOptionsInterface.h"
#include "auDispatchSupport.h"
#include "auEngineRefs.h"

#include "com/CmdTarget.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

struct ITemplateOverrides : public IDispatch {
  MRV_INTERFACE_ID("C7A1F2E8-6D34-4B9A-8E51-2F0B9D7C3A64");
  virtual HRESULT ResetAll() = 0;
  virtual HRESULT ApplyOverrides() = 0;
  // The three switches answer S_FALSE as the interface always did; every other method S_OK.
  virtual HRESULT get_UseCustomBendCost(VARIANT_BOOL* use) = 0;
  virtual HRESULT put_UseCustomBendCost(VARIANT_BOOL use) = 0;
  virtual HRESULT get_UseCustomHemCost(VARIANT_BOOL* use) = 0;
  virtual HRESULT put_UseCustomHemCost(VARIANT_BOOL use) = 0;
  virtual HRESULT get_UseCustomLibraryFeatureCost(VARIANT_BOOL* use) = 0;
  virtual HRESULT put_UseCustomLibraryFeatureCost(VARIANT_BOOL use) = 0;
  virtual HRESULT get_CustomBendCost(double* cost) = 0;
  virtual HRESULT put_CustomBendCost(double cost) = 0;
  virtual HRESULT get_CustomHemCost(double* cost) = 0;
  virtual HRESULT put_CustomHemCost(double cost) = 0;
  virtual HRESULT get_CustomLibraryFeatureCost(double* cost) = 0;
  virtual HRESULT put_CustomLibraryFeatureCost(double cost) = 0;
  virtual HRESULT get_RemovedMaterialProcessingType(long* type) = 0;
  virtual HRESULT put_RemovedMaterialProcessingType(long type) = 0;
  virtual HRESULT get_SlotFeatureRecognitionType(long* type) = 0;
  virtual HRESULT put_SlotFeatureRecognitionType(long type) = 0;
  virtual HRESULT get_ShowUndeterminedSlotsInNCAFolder(VARIANT_BOOL* show) = 0;
  virtual HRESULT put_ShowUndeterminedSlotsInNCAFolder(VARIANT_BOOL show) = 0;
  virtual HRESULT get_VolumeFeatureCalculationType(long* type) = 0;
  virtual HRESULT put_VolumeFeatureCalculationType(long type) = 0;
  virtual HRESULT get_DefaultMachiningOperationTool(long* tool) = 0;
  virtual HRESULT put_DefaultMachiningOperationTool(long tool) = 0;
  virtual HRESULT get_RoughingCostPerVolume(double* cost) = 0;
  virtual HRESULT put_RoughingCostPerVolume(double cost) = 0;
  virtual HRESULT get_SemiFinishingCostPerVolume(double* cost) = 0;
  virtual HRESULT put_SemiFinishingCostPerVolume(double cost) = 0;
  virtual HRESULT get_FinishingCostPerVolume(double* cost) = 0;
  virtual HRESULT put_FinishingCostPerVolume(double cost) = 0;
  virtual HRESULT get_DefaultFinishingOperation(long* operation) = 0;
  virtual HRESULT put_DefaultFinishingOperation(long operation) = 0;
  virtual HRESULT get_UseOffsetBasedFinishing(VARIANT_BOOL* use) = 0;
  virtual HRESULT put_UseOffsetBasedFinishing(VARIANT_BOOL use) = 0;
  virtual HRESULT get_SemiFinishingOffset(double* offset) = 0;
  virtual HRESULT put_SemiFinishingOffset(double offset) = 0;
  virtual HRESULT get_FinishingOffset(double* offset) = 0;
  virtual HRESULT put_FinishingOffset(double offset) = 0;
  virtual HRESULT SaveCostingOverrideSettings() = 0;

 protected:
  ~ITemplateOverrides() = default;
};

class auTemplateOverrides : public CCmdTarget {
 public:
  // On the active body of the part's current configuration, or the part itself when none is active.
  explicit auTemplateOverrides(const auPartRef& part);
  ~auTemplateOverrides() override;

  // The body that replaced the one the object was made on; its current set becomes the object's.
  void SetNewBody(const auBodyRef& body);

  void ResetAll();
  void ApplyOverrides();
  void SaveCostingOverrideSettings();
  // Only the automation's true (-1) switches a custom cost on; any other value switches it off.
  bool GetUseCustomBendCost();
  void SetUseCustomBendCost(short use);
  bool GetUseCustomHemCost();
  void SetUseCustomHemCost(short use);
  bool GetUseCustomLibraryFeatureCost();
  void SetUseCustomLibraryFeatureCost(short use);
  double GetCustomBendCost();
  void SetCustomBendCost(double cost);
  double GetCustomHemCost();
  void SetCustomHemCost(double cost);
  double GetCustomLibraryFeatureCost();
  void SetCustomLibraryFeatureCost(double cost);
  long GetRemovedMaterialProcessingType();
  void SetRemovedMaterialProcessingType(long type);
  long GetSlotFeatureRecognitionType();
  void SetSlotFeatureRecognitionType(long type);
  bool GetShowUndeterminedSlotsInNCAFolder();
  void SetShowUndeterminedSlotsInNCAFolder(bool show);
  long GetVolumeFeatureCalculationType();
  void SetVolumeFeatureCalculationType(long type);
  long GetDefaultMachiningOperationTool();
  void SetDefaultMachiningOperationTool(long tool);
  double GetRoughingCostPerVolume() { return CostPerVolume(1); }
  void SetRoughingCostPerVolume(double cost) { SetCostPerVolume(1, cost); }
  double GetSemiFinishingCostPerVolume() { return CostPerVolume(2); }
  void SetSemiFinishingCostPerVolume(double cost) { SetCostPerVolume(2, cost); }
  double GetFinishingCostPerVolume() { return CostPerVolume(3); }
  void SetFinishingCostPerVolume(double cost) { SetCostPerVolume(3, cost); }
  long GetDefaultFinishingOperation();
  void SetDefaultFinishingOperation(long operation);
  bool GetUseOffsetBasedFinishing();
  void SetUseOffsetBasedFinishing(bool use);
  double GetSemiFinishingOffset() { return Offset(2); }
  void SetSemiFinishingOffset(double offset) { SetOffset(2, offset); }
  double GetFinishingOffset() { return Offset(3); }
  void SetFinishingOffset(double offset) { SetOffset(3, offset); }

  // The object's own set (null when it was made without a part).
  const Weldment::CostingOptionsInterface* Options() const { return m_options.get(); }

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ITemplateOverrides)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(ResetAll)() override;
  STDMETHOD(ApplyOverrides)() override;
  STDMETHOD(get_UseCustomBendCost)(VARIANT_BOOL* use) override;
  STDMETHOD(put_UseCustomBendCost)(VARIANT_BOOL use) override;
  STDMETHOD(get_UseCustomHemCost)(VARIANT_BOOL* use) override;
  STDMETHOD(put_UseCustomHemCost)(VARIANT_BOOL use) override;
  STDMETHOD(get_UseCustomLibraryFeatureCost)(VARIANT_BOOL* use) override;
  STDMETHOD(put_UseCustomLibraryFeatureCost)(VARIANT_BOOL use) override;
  STDMETHOD(get_CustomBendCost)(double* cost) override;
  STDMETHOD(put_CustomBendCost)(double cost) override;
  STDMETHOD(get_CustomHemCost)(double* cost) override;
  STDMETHOD(put_CustomHemCost)(double cost) override;
  STDMETHOD(get_CustomLibraryFeatureCost)(double* cost) override;
  STDMETHOD(put_CustomLibraryFeatureCost)(double cost) override;
  STDMETHOD(get_RemovedMaterialProcessingType)(long* type) override;
  STDMETHOD(put_RemovedMaterialProcessingType)(long type) override;
  STDMETHOD(get_SlotFeatureRecognitionType)(long* type) override;
  STDMETHOD(put_SlotFeatureRecognitionType)(long type) override;
  STDMETHOD(get_ShowUndeterminedSlotsInNCAFolder)(VARIANT_BOOL* show) override;
  STDMETHOD(put_ShowUndeterminedSlotsInNCAFolder)(VARIANT_BOOL show) override;
  STDMETHOD(get_VolumeFeatureCalculationType)(long* type) override;
  STDMETHOD(put_VolumeFeatureCalculationType)(long type) override;
  STDMETHOD(get_DefaultMachiningOperationTool)(long* tool) override;
  STDMETHOD(put_DefaultMachiningOperationTool)(long tool) override;
  STDMETHOD(get_RoughingCostPerVolume)(double* cost) override;
  STDMETHOD(put_RoughingCostPerVolume)(double cost) override;
  STDMETHOD(get_SemiFinishingCostPerVolume)(double* cost) override;
  STDMETHOD(put_SemiFinishingCostPerVolume)(double cost) override;
  STDMETHOD(get_FinishingCostPerVolume)(double* cost) override;
  STDMETHOD(put_FinishingCostPerVolume)(double cost) override;
  STDMETHOD(get_DefaultFinishingOperation)(long* operation) override;
  STDMETHOD(put_DefaultFinishingOperation)(long operation) override;
  STDMETHOD(get_UseOffsetBasedFinishing)(VARIANT_BOOL* use) override;
  STDMETHOD(put_UseOffsetBasedFinishing)(VARIANT_BOOL use) override;
  STDMETHOD(get_SemiFinishingOffset)(double* offset) override;
  STDMETHOD(put_SemiFinishingOffset)(double offset) override;
  STDMETHOD(get_FinishingOffset)(double* offset) override;
  STDMETHOD(put_FinishingOffset)(double offset) override;
  STDMETHOD(SaveCostingOverrideSettings)() override;
  END_INTERFACE_PART(Dispatch)

 private:
  // The body the object works on; null when it has none or it is gone (HasBody tells the two apart).
  Weldment::BodyInterface* Body() const { return m_hasBody ? m_body.Get() : nullptr; }
  // The body when the object has one, else the part's current configuration: what lengths convert with.
  Weldment::CostEntityInterface* LengthOwner() const;
  // 0 inch, 1 millimetre, -1 unknown.
  int CurrentUnits() const;
  // The object's set takes the values of the body's current set, or the document's without a body.
  void StartFromCurrentOptions();
  // The set is marked with the units its lengths and costs per volume are kept in.
  void StampUnits();
  double CostPerVolume(int kind);
  void SetCostPerVolume(int kind, double cost);
  double Offset(int kind);
  void SetOffset(int kind, double offset);

  auPartRef m_part;
  auBodyRef m_body;
  bool m_hasBody = false;
  std::unique_ptr<Weldment::CostingOptionsInterface> m_options;
  // Set for good by the first recognition write that finds plate stock.
  bool m_recognitionLocked = false;
};

// The overrides of the part, with one reference for the caller; null without a part.
IDispatch* auCreateTemplateOverrides(const auPartRef& part);
// Tells the overrides object the body that replaced its own.
void auTemplateOverridesNewBody(IDispatch* overrides, const auBodyRef& body);
