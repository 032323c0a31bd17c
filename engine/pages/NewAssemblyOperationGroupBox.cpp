// The box of the assembly-operation page.
#include "NewAssemblyOperationGroupBox.h"

#include <cmath>

#include "AssemblyInterface.h"
#include "AssemblyOperationNewOp.h"
#include "CostEntityInterface.h"
#include "PageNumberText.h"

namespace Weldment {

namespace asmopbox {

// Runs the box in which an assembly operation is typed by hand: a description, a time, an hourly
// rate and one of two modes. The inherited m_rateBox holds the time here, so ReadRate gives
// seconds, while the hourly rate has its own m_rateTextBox and GetRate. Text events put the typed
// number in order, then update the reset button and the summary. On accepting, ReadAssemblyInputs
// checks everything before AddNewOperation or ApplyToLoadedOperation touches the document. The
// default rate, and whether rates may be shown, come from the template record of the assembly's
// current configuration.
bool IsNonNegativeNumberText(const CString& text) { return ReadTypedAmount(text, nullptr).has_value(); }

}  // namespace asmopbox

namespace {

using AssemblyPageOwner = PageOwner<AssemblyConfigInterface>;

// Stands in the rate box while rates are hidden. It is not a number, so code that reads the box
// has to ask IsRateShown first.
constexpr char16_t kHiddenRate[] = u"***";

CString ResetImagePath() {
  return mvuGetDataFilePath(GetAddinModuleName(),
                            u"resources\\mrvcostcommon\\mrvcommonfeature\\i_costingresetimage_20.png");
}

}  // namespace

NewAssemblyOperationGroupBox::NewAssemblyOperationGroupBox(AssemblyConfigInterface* owner, HINSTANCE resources)
    : NewOperationGroupBox<AssemblyConfigInterface>(owner, resources, true) {}

// Replaces the base class's set of controls with a single option, registered under the text of the
// first mode. Both radios work on that option and differ only in the unit type, so switching modes
// does not change the current option.
void NewAssemblyOperationGroupBox::CreateControls(PropertyPageInterface* page) {
  m_page = page;
  if (!page) return;
  m_groupBox.reset(page->AddGroupBox(Text(m_loadedOperation ? pagetext::kLoadedOperationCaption
                                                            : pagetext::kNewOperationCaption)));
  if (!m_groupBox) return;
  m_groupBox->SetExpanded(false);
  CreateAssemblyControls();
  BindEvents();
  PropertyPageSelectionBoxInterface* selectionBox = newopbox::AddOptionSelectionBox(m_groupBox.get(), 9);
  if (selectionBox) {
    selectionBox->SetHeight(60);
    selectionBox->SetTop(700);
  }
  PropertyPageLabelInterface* summary = Place(m_groupBox->AddLabel(1, nullptr), 20, 815);
  if (summary) summary->SetPictureFile(newopbox::SummaryPicturePath());
  auto option = std::make_unique<AssemblyOperationNewOp>(m_resources, m_owner, summary, selectionBox);
  m_assemblyOption = option.get();
  RegisterOption(Text(asmopbox::kOnce), std::move(option));
  SelectOption(Text(asmopbox::kOnce), true);
  // Called for its effect: it fills m_modeText from the radio that CreateAssemblyControls has just
  // checked.
  GetModeText();
}

void NewAssemblyOperationGroupBox::CreateAssemblyControls() {
  const auto units = GetUnitSystem();
  auto symbol = [&](int32_t kind) { return units ? units->GetUnitSymbol(kind) : CString(); };
  Place(AddLabel(1, pagetext::kDescription), 0, 5);
  m_descriptionBox = Place(m_groupBox->AddTextBox(2, nullptr), 0, 25);
  Place(AddLabel(1, asmopbox::kTime), 0, 95);
  m_rateBox = Place(m_groupBox->AddTextBox(2, &m_timeBoxId), 0, 115, 30);
  // Both ids name the time box, because m_rateBox holds the time in this class.
  m_rateBoxId = m_timeBoxId;
  if (m_rateBox) m_rateBox->SetText(FormatNumber(0.0, 2));
  if (auto* label = Place(m_groupBox->AddLabel(1, nullptr), 35, 115, 15)) {
    label->SetStyle(1);
    label->SetCaption(symbol(12) + u" " + Text(asmopbox::kSeconds));
  }
  m_onceRadio = m_groupBox->AddRadioButton(2, &m_onceRadioId);
  if (m_onceRadio) {
    m_onceRadio->SetCaption(Text(asmopbox::kOnce));
    m_onceRadio->SetPosition(15, 135);
    m_onceRadio->SetChecked(true);
  }
  m_perComponentRadio = m_groupBox->AddRadioButton(2, &m_perComponentRadioId);
  if (m_perComponentRadio) {
    m_perComponentRadio->SetCaption(Text(asmopbox::kSecondMode));
    m_perComponentRadio->SetPosition(15, 142);
    m_perComponentRadio->SetChecked(false);
  }
  Place(AddLabel(1, asmopbox::kHourlyRate), 0, 180);
  m_rateTextBox = Place(m_groupBox->AddTextBox(2, &m_rateTextBoxId), 0, 195, 30);
  if (m_rateTextBox) {
    // When rates are hidden the box is created all the same, but filled with the mask and made
    // invisible, so that the real rate is never put into a control.
    if (IsRateShown()) {
      m_rateTextBox->SetText(FormatNumber(GetTemplateRate(), 2));
    } else {
      m_rateTextBox->SetText(kHiddenRate);
      m_rateTextBox->SetVisible(false);
    }
  }
  if (auto* label = Place(m_groupBox->AddLabel(1, nullptr), 35, 190, 10)) {
    label->SetStyle(1);
    label->SetCaption(symbol(7) + u"/" + symbol(10));
  }
  m_resetButton = Place(m_groupBox->AddBitmapButton(2, &m_resetButtonId), 46, 190);
  if (m_resetButton) {
    m_resetButton->SetBitmaps(ResetImagePath());
    m_resetButton->SetTip(Text(asmopbox::kResetTip));
    // The button starts hidden because the box holds the template's rate, and there is nothing to
    // reset until the two differ.
    m_resetButton->SetVisible(false);
  }
}

void NewAssemblyOperationGroupBox::LoadOperation(CustomOperationInterface* operation) {
  auto* assembly = dynamic_cast<ComponentCustomOperationInterface*>(operation);
  // A per-component operation has no time or hourly rate: replacing it by an assembly operation would
  // change what it is.
  if (!assembly || operation->GetKind() != 10 || !m_groupBox) return;
  // CreateControls must have run, as the values go straight into its controls. Time and rate are
  // shown to four decimals, where the defaults use two, so 12.3456 is not cut to 12.35 and then
  // read back that way on accepting.
  m_loadedOperation = operation;
  m_groupBox->SetCaption(Text(pagetext::kLoadedOperationCaption));
  if (m_descriptionBox) m_descriptionBox->SetText(operation->GetDescription());
  if (m_rateBox) m_rateBox->SetText(FormatNumber(assembly->GetTimeSeconds(), 4));
  if (m_rateTextBox) m_rateTextBox->SetText(IsRateShown() ? FormatNumber(assembly->GetHourlyRate(), 4) : CString(kHiddenRate));
  const bool once = assembly->GetUnitType() == asmopbox::kOnceUnitType;
  if (m_onceRadio) m_onceRadio->SetChecked(once);
  if (m_perComponentRadio) m_perComponentRadio->SetChecked(!once);
  m_modeText = Text(once ? asmopbox::kOnce : asmopbox::kPerComponent);
  UpdateResetButton();
  RefreshSummary();
}

// A time that cannot be read comes back negative, and the summary then keeps its last text until
// the input is usable again.
void NewAssemblyOperationGroupBox::RefreshSummary() {
  if (!m_groupBox || !m_groupBox->IsExpanded() || !m_currentOption) return;
  const double seconds = ReadRate();
  if (seconds < 0.0 || !m_currentOption->Validate()) return;
  m_currentOption->UpdateSummary(seconds, GetRate(), -1, GetUnitType());
}

// Walks from the document to the template of the assembly's current configuration. Any missing
// link, or a template that is not a weldment one, gives null, which callers must expect. The
// caller owns the record, and each call fetches it again.
std::unique_ptr<WeldmentTemplateInfo> NewAssemblyOperationGroupBox::TemplateRecord() {
  auto* assembly = AssemblyWrapperOf(Document());
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  CostEntityInterface* entity = configuration ? configuration->AsCostEntity() : nullptr;
  std::shared_ptr<TemplateInterface> costingTemplate = entity ? entity->GetTemplate() : nullptr;
  auto* weldment = dynamic_cast<WeldmentTemplateInterface*>(costingTemplate.get());
  return weldment ? weldment->GetTemplateInfo() : nullptr;
}

double NewAssemblyOperationGroupBox::GetTemplateRate() {
  std::unique_ptr<WeldmentTemplateInfo> record = TemplateRecord();
  // A negative stored rate means none was entered.
  return record && record->assembly_operation_cost > 0.0 ? record->assembly_operation_cost : 0.0;
}

// Without a template record there is nothing that asks for hiding, so the rate is shown.
bool NewAssemblyOperationGroupBox::IsRateShown() {
  std::unique_ptr<WeldmentTemplateInfo> record = TemplateRecord();
  return record ? record->show_detailed_costing_data : true;
}

// Returns -1 when there is no box or its text is not an amount. While rates are hidden the box
// holds only the mask, so the template's rate is returned without reading it: with 40 in the
// template, the result is 40.
double NewAssemblyOperationGroupBox::GetRate() {
  if (!m_rateTextBox) return -1.0;
  if (!IsRateShown()) return GetTemplateRate();
  const auto units = GetUnitSystem();
  return ReadTypedAmount(m_rateTextBox->GetText(), units.get()).value_or(-1.0);
}

// The comparison uses a tolerance because the typed text and the stored rate may differ by
// rounding alone. With hidden rates both sides are the template's rate, so the difference is 0.
void NewAssemblyOperationGroupBox::UpdateResetButton() {
  if (m_resetButton) m_resetButton->SetVisible(std::fabs(GetTemplateRate() - GetRate()) > asmopbox::kRateTolerance);
}

// Works the text out only while it is empty; after that, LoadOperation and iOnOptionChecked set it
// whenever the mode changes.
CString NewAssemblyOperationGroupBox::GetModeText() {
  if (m_modeText.IsEmpty())
    m_modeText = Text(m_onceRadio && m_onceRadio->IsChecked() ? asmopbox::kOnce : asmopbox::kPerComponent);
  return m_modeText;
}

int32_t NewAssemblyOperationGroupBox::GetUnitType() {
  return m_onceRadio && m_onceRadio->IsChecked() ? asmopbox::kOnceUnitType : asmopbox::kPerComponentUnitType;
}

// Separators are put right before the check, so that "1,5" and ".5" are numbers the user meant.
void NewAssemblyOperationGroupBox::OnRateTextChanged() {
  if (!m_rateTextBox) return;
  CString text = m_rateTextBox->GetText();
  const auto units = GetUnitSystem();
  // The text is written back only if it was changed, so ordinary typing does not have its box set
  // again on every key.
  if (NormaliseNumberText(text, units && units->UsesDecimalComma())) m_rateTextBox->SetText(text);
  // With hidden rates the mask would fail the number check, so no message is shown then.
  if (IsRateShown() && !asmopbox::IsNonNegativeNumberText(text)) ShowMessage(m_rateTextBox, pagetext::kNotANumber);
}

void NewAssemblyOperationGroupBox::NormaliseRateText() {
  if (!m_rateBox) return;
  NormaliseBox(m_rateBox);
  if (!asmopbox::IsNonNegativeNumberText(m_rateBox->GetText())) ShowMessage(m_rateBox, pagetext::kNotANumber);
}

void NewAssemblyOperationGroupBox::iOnOptionChecked(int32_t) {
  if (!m_groupBox || !m_groupBox->IsExpanded() || !m_currentOption) return;
  m_currentOption->OnModeChanged();
  m_modeText = Text(GetUnitType() == asmopbox::kOnceUnitType ? asmopbox::kOnce : asmopbox::kPerComponent);
  RefreshSummary();
}

// Any id other than the rate box's is taken as the time box, so callers filter the ids first. The
// text is put in order before the button and the summary are updated, because both read it back
// from the boxes.
void NewAssemblyOperationGroupBox::ReactToText(int32_t controlId) {
  if (controlId == m_rateTextBoxId)
    OnRateTextChanged();
  else
    NormaliseRateText();
  UpdateResetButton();
  RefreshSummary();
}

void NewAssemblyOperationGroupBox::iOnTextChanged(int32_t controlId, const CString&) {
  if (controlId != m_rateTextBoxId && controlId != m_timeBoxId) return;
  ReactToText(controlId);
}

void NewAssemblyOperationGroupBox::iOnKeyStroke(int32_t key, int32_t, int32_t, int32_t controlId, bool& handled) {
  // Enter in one of the two number boxes applies the value and is marked as handled; other keys
  // and controls are left to the page.
  if (key != newopbox::kEnterKey || (controlId != m_rateTextBoxId && controlId != m_timeBoxId)) return;
  ReactToText(controlId);
  handled = true;
}

void NewAssemblyOperationGroupBox::iOnButtonPressed(int32_t controlId) {
  if (!Document() || controlId != m_resetButtonId || !m_rateTextBox) return;
  m_rateTextBox->SetText(FormatNumber(GetTemplateRate(), 2));
  if (m_resetButton) m_resetButton->SetVisible(false);
  // FormatNumber's text goes through the same treatment as typed text, so its separator ends up in
  // the form the unit system asks for.
  OnRateTextChanged();
  RefreshSummary();
}

// Stops at the first input that fails, with a message at its box where there is one to show, and
// may leave inputs partly filled. A true result also means that m_currentOption is set, which the
// callers rely on when they use it without a test.
bool NewAssemblyOperationGroupBox::ReadAssemblyInputs(AssemblyInputs& inputs) {
  inputs.name = m_descriptionBox ? m_descriptionBox->GetText() : CString();
  if (inputs.name.IsEmpty()) {
    ShowMessage(m_descriptionBox, pagetext::kEmptyDescription);
    return false;
  }
  if (!m_rateBox || !asmopbox::IsNonNegativeNumberText(m_rateBox->GetText())) {
    ShowMessage(m_rateBox, pagetext::kNotANumber);
    return false;
  }
  const bool rateShown = IsRateShown();
  if (rateShown && (!m_rateTextBox || !asmopbox::IsNonNegativeNumberText(m_rateTextBox->GetText()))) {
    ShowMessage(m_rateTextBox, pagetext::kNotANumber);
    return false;
  }
  inputs.seconds = ReadRate();
  if (inputs.seconds < 0.0 || !m_currentOption || !m_currentOption->Validate()) return false;
  inputs.rate = GetRate();
  // The earlier check reads the text without a unit system, while GetRate reads it with one, so
  // the result is checked once more before it is used.
  if (inputs.rate < 0.0) {
    ShowMessage(m_rateTextBox, pagetext::kNotANumber);
    return false;
  }
  inputs.unitType = GetUnitType();
  // Decided by value, not by whether the box was edited: with 40 in the template, typing 40 again
  // still counts as the template's rate, while 45 counts as the user's.
  inputs.rateSetByUser = std::fabs(inputs.rate - GetTemplateRate()) > asmopbox::kRateTolerance;
  return true;
}

void NewAssemblyOperationGroupBox::FillAssemblyOperation(CustomOperationInterface* operation,
                                                         const AssemblyInputs& inputs, const CString& name) {
  m_currentOption->ApplyToOperation(operation);
  operation->SetDescription(inputs.name);
  // The general rate and setup fields are cleared, because this kind carries its cost inputs in
  // the time and hourly rate set below.
  operation->SetRate(0.0);
  operation->SetSetupCostValue(0.0);
  operation->SetSetupDistribution(-1);
  operation->SetName(name);
  operation->SetUserDefined();
  if (auto* assembly = dynamic_cast<ComponentCustomOperationInterface*>(operation)) {
    assembly->SetUnitType(inputs.unitType);
    assembly->SetTimeSeconds(inputs.seconds);
    assembly->SetHourlyRate(inputs.rate, inputs.rateSetByUser);
  }
}

// The operation is created before its definition is stored, so a refused kind leaves no definition
// behind. Until Add hands it to the owner, the new operation belongs to this method and must be
// destroyed on failure.
bool NewAssemblyOperationGroupBox::AddNewOperation() {
  AssemblyInputs inputs;
  if (!ReadAssemblyInputs(inputs)) return false;
  ModelInterface* document = Document();
  const int32_t kind = m_currentOption->GetKind();
  CustomOperationInterface* operation =
      document ? document->CreateCustomOperation(kind, AssemblyPageOwner::Entity(m_owner)) : nullptr;
  if (!operation) {
    ShowMessage(m_descriptionBox, newopbox::kKindRefused);
    return false;
  }
  if (!document->AddCustomOperationDefinition(inputs.name, inputs.seconds, kind, inputs.rate, -1, inputs.unitType)) {
    DestroyCustomOperation(operation);
    ShowMessage(m_descriptionBox, pagetext::kDescriptionTaken);
    return false;
  }
  FillAssemblyOperation(operation, inputs, MakeOperationName(inputs.name));
  AssemblyPageOwner::Add(m_owner, operation);
  return true;
}

// Needs a loaded operation. The new one is built beside it, and every failure returns before the
// loaded one is removed, so the user's operation stays in place when something is refused.
bool NewAssemblyOperationGroupBox::ApplyToLoadedOperation() {
  AssemblyInputs inputs;
  if (!ReadAssemblyInputs(inputs)) return false;
  ModelInterface* document = Document();
  const int32_t kind = m_currentOption->GetKind();
  CustomOperationInterface* replacement =
      document ? document->CreateCustomOperation(kind, AssemblyPageOwner::Entity(m_owner)) : nullptr;
  if (!replacement) {
    ShowMessage(m_descriptionBox, newopbox::kKindRefused);
    return false;
  }
  const CString oldName = m_loadedOperation->GetDescription();
  // The definition is first updated under its old description; only if that fails is a new one
  // added. Changing "Bolt" to "Rivet" tries to turn "Bolt" into "Rivet", then to add "Rivet". If
  // both fail, the replacement is destroyed.
  if (!document->UpdateCustomOperationDefinition(oldName, inputs.name, inputs.seconds, kind, inputs.rate, -1,
                                                 inputs.unitType) &&
      !document->AddCustomOperationDefinition(inputs.name, inputs.seconds, kind, inputs.rate, -1, inputs.unitType)) {
    DestroyCustomOperation(replacement);
    ShowMessage(m_descriptionBox, pagetext::kDescriptionTaken);
    return false;
  }
  // The name is read while the loaded operation still exists, so the replacement appears under the
  // same name; an empty one is replaced by a numbered name.
  const CString keptName = m_loadedOperation->GetName();
  FillAssemblyOperation(replacement, inputs, keptName.IsEmpty() ? MakeOperationName(inputs.name) : keptName);
  // In the list before the shown one goes, so the definition they share stays.
  AssemblyPageOwner::Add(m_owner, replacement);
  CustomOperationInterface* replaced = m_loadedOperation;
  // Cleared before the removal, so that nothing reached from Remove can use the pointer to the
  // operation being taken out.
  m_loadedOperation = nullptr;
  AssemblyPageOwner::Remove(m_owner, replaced);
  return true;
}

}  // namespace Weldment
