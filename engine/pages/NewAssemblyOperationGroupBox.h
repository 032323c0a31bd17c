// The box of the assembly-operation page: the operation's name, its time in seconds, once for the assembly
// or once per selected component, the hourly rate the assembly's template proposes (shown and changeable
// only when the template shows its details, with a button that brings the template's rate back), the
// components, and the live cost. Accepting the page adds an assembly operation to the assembly
// configuration, or replaces the one shown by LoadOperation.
//
// Once or per component is read from the radio buttons, not from texts. The operation is made before its
// definition is registered, and a replacement before the shown operation goes: a refusal leaves the
// document's definitions and the user's operation as they were and keeps the page open with a message.
#pragma once

#include <cstdint>

#include "AssemblyConfigInterface.h"
#include "NewOperationGroupBox.h"
#include "WeldmentTemplateInterface.h"

namespace Weldment {

class AssemblyOperationNewOp;

namespace asmopbox {

constexpr UINT kOnce = 3606;
constexpr UINT kSecondMode = 3607;
constexpr UINT kPerComponent = 3579;
constexpr UINT kTime = 3608;
constexpr UINT kSeconds = 3609;
constexpr UINT kHourlyRate = 3610;
constexpr UINT kResetTip = 3612;
constexpr int32_t kOnceUnitType = 30;
constexpr int32_t kPerComponentUnitType = 29;
// A typed rate this close to the template's is the template's.
constexpr double kRateTolerance = 1e-5;

// A rate the checked reading takes (ReadTypedAmount).
bool IsNonNegativeNumberText(const CString& text);

}  // namespace asmopbox

class NewAssemblyOperationGroupBox : public NewOperationGroupBox<AssemblyConfigInterface> {
 public:
  NewAssemblyOperationGroupBox(AssemblyConfigInterface* owner, HINSTANCE resources);

  void CreateControls(PropertyPageInterface* page) override;
  // Shows an assembly operation; any other operation is ignored.
  void LoadOperation(CustomOperationInterface* operation) override;
  void RefreshSummary() override;

  // The assembly template's hourly rate of assembly operations; 0 without owner, document, configuration,
  // template or record.
  double GetTemplateRate();
  // Whether the template lets the user see and change the rate; true without a template record.
  bool IsRateShown();
  // The template's rate when it is not shown, else the typed one; -1 without rate box or for a bad text.
  double GetRate();
  void UpdateResetButton();
  // Once (string 3606) or per component (string 3579), filled from the radio button when still empty.
  CString GetModeText();
  // 30 once, 29 per component, from the radio button.
  int32_t GetUnitType();
  void OnRateTextChanged();
  void NormaliseRateText();

  PropertyPageRadioButtonInterface* GetOnceRadio() const { return m_onceRadio; }
  PropertyPageRadioButtonInterface* GetPerComponentRadio() const { return m_perComponentRadio; }
  PropertyPageTextBoxInterface* GetRateTextBox() const { return m_rateTextBox; }
  PropertyPageBitmapButtonInterface* GetResetButton() const { return m_resetButton; }

 protected:
  void iOnOptionChecked(int32_t controlId) override;
  void iOnTextChanged(int32_t controlId, const CString& text) override;
  void iOnButtonPressed(int32_t controlId) override;
  void iOnKeyStroke(int32_t key, int32_t, int32_t, int32_t controlId, bool& handled) override;
  bool AddNewOperation() override;
  bool ApplyToLoadedOperation() override;

 private:
  struct AssemblyInputs {
    CString name;
    double seconds = 0.0;
    double rate = 0.0;
    bool rateSetByUser = false;
    int32_t unitType = asmopbox::kPerComponentUnitType;
  };
  bool ReadAssemblyInputs(AssemblyInputs& inputs);
  void FillAssemblyOperation(CustomOperationInterface* operation, const AssemblyInputs& inputs, const CString& name);
  void CreateAssemblyControls();
  std::unique_ptr<WeldmentTemplateInfo> TemplateRecord();
  void ReactToText(int32_t controlId);

  PropertyPageRadioButtonInterface* m_onceRadio = nullptr;
  PropertyPageRadioButtonInterface* m_perComponentRadio = nullptr;
  PropertyPageTextBoxInterface* m_rateTextBox = nullptr;
  PropertyPageBitmapButtonInterface* m_resetButton = nullptr;
  int32_t m_onceRadioId = -1;
  int32_t m_perComponentRadioId = -1;
  int32_t m_timeBoxId = -1;
  int32_t m_resetButtonId = -1;
  int32_t m_rateTextBoxId = -1;
  CString m_modeText;
  AssemblyOperationNewOp* m_assemblyOption = nullptr;
};

}  // namespace Weldment
