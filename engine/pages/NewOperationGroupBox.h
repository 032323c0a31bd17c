// The new-operation box of the custom-operation page: description, rate, setup cost and distribution, the
// operation kind with its unit and the kind's own controls (an option per kind). Accepting the page adds
// the operation to the owner, or replaces the operation shown by LoadOperation.
//
// Adding makes the operation before it registers the definition, and replacing makes the new operation
// before it touches the old one: a kind the document refuses, or a description another definition holds,
// leaves the document and the user's operation as they were and keeps the page open with a message.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "DelegateParam.h"
#include "EngineAccessors.h"
#include "ModelInterface.h"
#include "NewOpOption.h"
#include "PageOwner.h"
#include "PageTexts.h"
#include "PartInterface.h"
#include "PropertyPageGroupBoxInterface.h"
#include "PropertyPageInterface.h"
#include "ReferencedPartCostReader.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace newopbox {

constexpr UINT kKindRefused = 3619;  // the document refuses the kind
constexpr uint32_t kHelpSheetMetal = 186108;
constexpr uint32_t kHelpGeneral = 186109;
constexpr uint32_t kWhatsNewTopic = 120541;
constexpr int32_t kEnterKey = 13;

inline CString SummaryPicturePath() {
  return mvuGetDataFilePath(GetAddinModuleName(), u"resources\\estimatepane\\sheetmetalcostingpp.bmp");
}

// The controls both operation boxes add alike: a caption from the engine's texts, the group's alignment 2.
inline PropertyPageLabelInterface* AddCaptionedLabel(PropertyPageGroupBoxInterface* groupBox, int32_t alignment,
                                                     const CString& caption) {
  PropertyPageLabelInterface* label = groupBox->AddLabel(alignment, nullptr);
  if (label) label->SetCaption(caption);
  return label;
}

// A selection box without filters, 50 high, with the standard picture when one is given (-1 for none).
inline PropertyPageSelectionBoxInterface* AddOptionSelectionBox(PropertyPageGroupBoxInterface* groupBox,
                                                                int32_t picture) {
  PropertyPageSelectionBoxInterface* box = groupBox->AddSelectionBox(2, nullptr);
  if (!box) return box;
  box->ClearFilter();
  box->SetHeight(50);
  if (picture >= 0) box->SetStandardPicture(picture);
  return box;
}

inline PropertyPageRadioButtonInterface* AddCaptionedRadio(PropertyPageGroupBoxInterface* groupBox,
                                                           const CString& caption) {
  PropertyPageRadioButtonInterface* radio = groupBox->AddRadioButton(2, nullptr);
  if (radio) radio->SetCaption(caption);
  return radio;
}

inline PropertyPageButtonInterface* AddCaptionedButton(PropertyPageGroupBoxInterface* groupBox, int32_t* id,
                                                       const CString& caption) {
  PropertyPageButtonInterface* button = groupBox->AddButton(2, id);
  if (button) button->SetCaption(caption);
  return button;
}

}  // namespace newopbox

template <class T>
class NewOperationGroupBox {
 public:
  NewOperationGroupBox(T* owner, HINSTANCE resources, bool timeAllowed = true)
      : m_owner(owner), m_resources(resources), m_timeAllowed(timeAllowed) {}
  NewOperationGroupBox(const NewOperationGroupBox&) = delete;
  NewOperationGroupBox& operator=(const NewOperationGroupBox&) = delete;
  // The event lists keep their subscribers until the page's Closed; the page is deleted only after it.
  virtual ~NewOperationGroupBox() {
    m_optionsByKindText.clear();
    m_groupBox.reset();
  }

  virtual void CreateControls(PropertyPageInterface* page) {
    m_page = page;
    if (!page) return;
    m_groupBox.reset(page->AddGroupBox(Text(m_loadedOperation ? pagetext::kLoadedOperationCaption
                                                              : pagetext::kNewOperationCaption)));
    if (!m_groupBox) return;
    m_groupBox->SetExpanded(false);
    CreateValueControls();
    m_kindCombo = m_groupBox->AddComboBox(2, &m_kindComboId);
    m_kindCombo->SetPosition(45, 115);
    m_kindCombo->SetWidth(60);
    BindEvents();
    m_kindItems = KindItems();
    m_kindCombo->SetItems(m_kindItems);
    CreateOptions();
    SelectOption(Text(pagetext::kKindPart), true);
  }

  // Shows an existing operation; accepting the page then replaces it.
  virtual void LoadOperation(CustomOperationInterface* operation) {
    if (!operation || !m_groupBox) return;
    m_loadedOperation = operation;
    m_groupBox->SetCaption(Text(pagetext::kLoadedOperationCaption));
    auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation);
    const int32_t unitKind = geometric ? geometric->GetUnitType() : -1;
    const int32_t kind = operation->GetKind();
    // The item of the kind in this box's own list, so a list without the time item stays in range.
    const int index = KindItemIndex(kind);
    if (index < 0 || !m_kindCombo) return;
    m_kindCombo->SetSelectedIndex(static_cast<int16_t>(index));
    const CString kindText = m_kindItems[static_cast<size_t>(index)];
    const auto units = GetUnitSystem();
    m_loadedUnitText = unitKind == -1 || !units ? CString() : units->GetUnitSymbol(unitKind);
    UpdateUnitChoices(kindText, m_kindComboId);
    auto* part = dynamic_cast<PartInterface*>(Document());
    SelectOption(kindText, part && part->GetActiveBody() && kind == 7);
    if (m_descriptionBox) m_descriptionBox->SetText(operation->GetDescription());
    if (m_rateBox) m_rateBox->SetText(FormatNumber(operation->GetRate(), 7));
    if (m_setupCostBox) m_setupCostBox->SetText(FormatNumber(operation->GetSetupCostValue(), 2));
    if (m_distributionCombo)
      m_distributionCombo->SetSelectedIndex(static_cast<int16_t>(operation->GetSetupDistribution()));
    if (kind == 4 && m_strokeOption) {
      auto* stroke = dynamic_cast<StrokeCustomOperationInterface*>(operation);
      if (stroke && stroke->GetStrokeCount() != -1) {
        if (m_strokeOption->CountBox()) m_strokeOption->CountBox()->SetText(IntText(stroke->GetStrokeCount()));
      } else {
        m_strokeOption->ToggleMode();
      }
    }
    if (kind == 5 && m_timeOption)
      if (auto* timed = dynamic_cast<TimeCustomOperationInterface*>(operation))
        m_timeOption->ShowTime(timed->GetTimeMinutes());
    // A definition several operations use keeps its kind.
    if (m_owner && PageOwner<T>::CountNamed(m_owner, operation->GetName()) > 1 && m_kindCombo)
      m_kindCombo->SetVisible(false);
    RefreshSummary();
  }

  virtual void RefreshSummary() {
    if (!m_groupBox || !m_groupBox->IsExpanded() || !m_currentOption) return;
    const double rate = ReadRate();
    const double setupCost = ReadSetupCost();
    const int32_t unitKind = GetUnitKindOfText(m_unitText);
    if (rate < 0.0 || setupCost < 0.0 || !m_currentOption->Validate()) return;
    const CString distribution = m_distributionCombo ? m_distributionCombo->GetSelectedText() : CString();
    m_currentOption->UpdateSummary(rate, setupCost, GetSetupDistributionOfText(distribution), unitKind);
  }

  void SelectOption(const CString& kindText, bool activate) {
    auto it = m_optionsByKindText.find(kindText);
    if (it == m_optionsByKindText.end() || it->second.get() == m_currentOption) return;
    if (m_currentOption) m_currentOption->Deactivate();
    it->second->Activate(activate);
    m_currentOption = it->second.get();
    RefreshSummary();
  }

  void UpdateUnitChoices(const CString& kindText, int32_t controlId) {
    const auto units = GetUnitSystem();
    auto symbol = [&](int32_t kind) { return units ? units->GetUnitSymbol(kind) : CString(); };
    if (controlId == m_kindComboId) {
      struct Choice {
        UINT item;
        UINT unitTexts[2][3];  // [system 0][...], [other systems][...]
        int32_t unitKinds[3];
      };
      static const Choice kChoices[] = {
          {pagetext::kKindFace, {{3561, 3564, 3567}, {3570, 3573, 3576}}, {4, 21, 24}},
          {pagetext::kKindEdge, {{3560, 3563, 3566}, {3569, 3572, 3575}}, {0, 20, 23}},
          {pagetext::kKindVolume, {{3562, 3565, 3568}, {3571, 3574, 3577}}, {17, 22, 25}},
      };
      for (const Choice& choice : kChoices) {
        if (kindText != Text(choice.item)) continue;
        Enable(m_unitLabel, true);
        Enable(m_unitCombo, true);
        const int system = units && units->GetUnitSystem() != 0 ? 1 : 0;
        if (m_unitCombo)
          m_unitCombo->SetItems({Text(choice.unitTexts[system][0]), Text(choice.unitTexts[system][1]),
                                 Text(choice.unitTexts[system][2])});
        int index = 0;
        if (!m_loadedUnitText.IsEmpty() && m_loadedUnitText == symbol(choice.unitKinds[1]))
          index = 1;
        else if (!m_loadedUnitText.IsEmpty() && m_loadedUnitText == symbol(choice.unitKinds[2]))
          index = 2;
        if (m_unitCombo) m_unitCombo->SetSelectedIndex(static_cast<int16_t>(index));
        m_unitChoiceKinds.assign(std::begin(choice.unitKinds), std::end(choice.unitKinds));
        m_unitText = symbol(choice.unitKinds[index]);
        return;
      }
      if (kindText == WeightItemText())
        m_unitText = symbol(1);
      else if (kindText == Text(pagetext::kKindStroke))
        m_unitText = symbol(3);
      else if (kindText == Text(pagetext::kKindTime))
        m_unitText = symbol(10);
      else
        m_unitText = CString();
      m_unitChoiceKinds.clear();
      Enable(m_unitLabel, false);
      Enable(m_unitCombo, false);
    } else if (controlId == m_unitComboId && m_unitCombo) {
      m_unitText = ChosenUnitSymbol();
    }
  }

  // -1.0 when the box holds no usable amount (a balloon says so).
  double ReadRate() { return ReadAmount(m_rateBox); }
  double ReadSetupCost() { return ReadAmount(m_setupCostBox); }

  int32_t GetSetupDistributionOfText(const CString& text) const {
    if (text.CompareNoCase(Text(pagetext::kDistributionLot).GetString()) == 0) return 1;
    if (text.CompareNoCase(Text(pagetext::kDistributionNone).GetString()) == 0) return 2;
    return 0;
  }

  static int32_t GetUnitKindOfText(const CString& text) {
    const auto units = GetUnitSystem();
    if (!units || text.IsEmpty()) return -1;
    for (int32_t kind = 0; kind <= 30; ++kind) {
      if (kind == 28) continue;
      if (text.CompareNoCase(units->GetUnitSymbol(kind).GetString()) == 0) return kind;
    }
    return -1;
  }

  CString MakeOperationName(const CString& description) {
    ModelInterface* document = Document();
    if (!document) return description;
    const int32_t number = document->NextCustomOperationNumber(description);
    if (number == 0) return description;
    return description + u" <" + IntText(number) + u">";
  }

  PropertyPageGroupBoxInterface* GetGroupBox() const { return m_groupBox.get(); }
  NewOpOption<T>* GetCurrentOption() const { return m_currentOption; }
  CustomOperationInterface* GetLoadedOperation() const { return m_loadedOperation; }
  T* GetOwner() const { return m_owner; }

  // The page expands the box and activates its option, or collapses it and lets the option go.
  void Expand(bool expanded) {
    if (!m_groupBox) return;
    m_groupBox->SetExpanded(expanded);
    if (!m_currentOption) return;
    if (expanded) {
      m_currentOption->Activate(true);
      RefreshSummary();
    } else {
      m_currentOption->Deactivate();
    }
  }

 protected:
  virtual void iOnOptionChecked(int32_t) {
    if (!m_groupBox || !m_groupBox->IsExpanded() || !m_currentOption) return;
    m_currentOption->OnModeChanged();
    RefreshSummary();
  }

  virtual void iOnTextChanged(int32_t controlId, const CString&) {
    if (controlId == m_setupCostBoxId)
      NormaliseBox(m_setupCostBox);
    else if (controlId == m_rateBoxId)
      NormaliseBox(m_rateBox);
    RefreshSummary();
  }

  virtual void iOnButtonPressed(int32_t controlId) {
    ModelInterface* document = Document();
    if (!document) return;
    if (controlId == m_faceButtonId)
      pageselection::SelectAllFaces(document);
    else if (controlId == m_edgeButtonId)
      pageselection::SelectAllEdges(document);
  }

  virtual void iOnKeyStroke(int32_t key, int32_t, int32_t, int32_t controlId, bool& handled) {
    if (key != newopbox::kEnterKey) return;
    if (controlId == m_rateBoxId)
      NormaliseBox(m_rateBox);
    else if (controlId == m_setupCostBoxId)
      NormaliseBox(m_setupCostBox);
    else
      return;
    RefreshSummary();
    handled = true;
  }

  virtual void iOnSelectionChanged(int32_t, int32_t) { RefreshSummary(); }

  void iOnComboSelectionChanged(int32_t controlId, int32_t) {
    if (!m_groupBox || !m_groupBox->IsExpanded() || !m_kindCombo) return;
    const CString text = m_kindCombo->GetSelectedText();
    UpdateUnitChoices(text, controlId);
    SelectOption(text, true);
    RefreshSummary();
  }

  void iOnPageClosing(int32_t reason, int32_t& keepOpen) {
    if (!m_groupBox || !m_groupBox->IsExpanded() || !m_owner || !m_currentOption) return;
    if (reason != 1 && reason != 6) return;
    const bool done = m_loadedOperation ? ApplyToLoadedOperation() : AddNewOperation();
    if (!done) {
      keepOpen = 1;
      return;
    }
    keepOpen = 0;
    if (reason != 6) m_currentOption->Deactivate();
    PageOwner<T>::Refresh(m_owner);
    PageOwner<T>::Recalculate(m_owner);
  }

  void iOnHelp(bool& handled) {
    handled = true;
    ModelInterface* document = Document();
    if (!document) return;
    uint32_t topic = newopbox::kHelpGeneral;
    if (auto* part = dynamic_cast<PartInterface*>(document))
      if (BodyInterface* body = part->GetActiveBody(); body && body->GetBodyCategory() == 0)
        topic = newopbox::kHelpSheetMetal;
    if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowHelp(topic);
  }

  void iOnWhatsNew() {
    if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowWhatsNew(newopbox::kWhatsNewTopic);
  }

  void iOnPageClosed() {
    // The project only retires the page here: it is deleted once this dispatch has finished.
    if (WeldmentPrj* project = PeekWeldmentPrj()) project->CloseOperationPage();
  }

  virtual bool AddNewOperation() {
    Inputs inputs;
    if (!ReadInputs(inputs)) return false;
    ModelInterface* document = Document();
    CustomOperationInterface* operation = document ? document->CreateCustomOperation(inputs.kind, PageOwner<T>::Entity(m_owner)) : nullptr;
    if (!operation) {
      ShowMessage(m_kindCombo, newopbox::kKindRefused);
      return false;
    }
    if (!document->AddCustomOperationDefinition(inputs.description, inputs.rate, inputs.kind, inputs.setupCost,
                                                inputs.distribution, inputs.unitKind)) {
      DestroyCustomOperation(operation);
      ShowMessage(m_descriptionBox, pagetext::kDescriptionTaken);
      return false;
    }
    FillOperation(operation, inputs, MakeOperationName(inputs.description));
    PageOwner<T>::Add(m_owner, operation);
    return true;
  }

  virtual bool ApplyToLoadedOperation() {
    Inputs inputs;
    if (!ReadInputs(inputs)) return false;
    ModelInterface* document = Document();
    CustomOperationInterface* replacement =
        document ? document->CreateCustomOperation(inputs.kind, PageOwner<T>::Entity(m_owner)) : nullptr;
    if (!replacement) {
      ShowMessage(m_kindCombo, newopbox::kKindRefused);
      return false;
    }
    const CString oldDescription = m_loadedOperation->GetDescription();
    if (!document->UpdateCustomOperationDefinition(oldDescription, inputs.description, inputs.rate, inputs.kind,
                                                   inputs.setupCost, inputs.distribution, inputs.unitKind) &&
        !document->AddCustomOperationDefinition(inputs.description, inputs.rate, inputs.kind, inputs.setupCost,
                                                inputs.distribution, inputs.unitKind)) {
      DestroyCustomOperation(replacement);
      ShowMessage(m_descriptionBox, pagetext::kDescriptionTaken);
      return false;
    }
    const CString keptName = m_loadedOperation->GetName();
    FillOperation(replacement, inputs, keptName.IsEmpty() ? MakeOperationName(inputs.description) : keptName);
    // The new one is in the owner's list before the old one goes, so the definition they share stays.
    PageOwner<T>::Add(m_owner, replacement);
    CustomOperationInterface* replaced = m_loadedOperation;
    m_loadedOperation = nullptr;
    PageOwner<T>::Remove(m_owner, replaced);
    return true;
  }

 protected:
  struct Inputs {
    CString description;
    double rate = 0.0;
    double setupCost = 0.0;
    int32_t distribution = 0;
    int32_t kind = 0;
    int32_t unitKind = -1;
  };

  bool ReadInputs(Inputs& inputs) {
    inputs.description = m_descriptionBox ? m_descriptionBox->GetText() : CString();
    inputs.rate = ReadRate();
    inputs.setupCost = ReadSetupCost();
    if (inputs.rate < 0.0 || inputs.setupCost < 0.0) return false;
    if (inputs.description.IsEmpty()) {
      ShowMessage(m_descriptionBox, pagetext::kEmptyDescription);
      return false;
    }
    if (!m_currentOption->Validate()) return false;
    inputs.distribution =
        GetSetupDistributionOfText(m_distributionCombo ? m_distributionCombo->GetSelectedText() : CString());
    inputs.kind = m_currentOption->GetKind();
    if (m_unitCombo && m_unitCombo->IsEnabled()) m_unitText = ChosenUnitSymbol();
    if (m_unitText.IsEmpty() && m_kindCombo) m_unitText = m_kindCombo->GetSelectedText();
    inputs.unitKind = GetUnitKindOfText(m_unitText);
    if (const int16_t index = m_unitCombo && m_unitCombo->IsEnabled() ? m_unitCombo->GetSelectedIndex() : -1;
        index >= 0 && static_cast<size_t>(index) < m_unitChoiceKinds.size())
      inputs.unitKind = m_unitChoiceKinds[static_cast<size_t>(index)];
    return true;
  }

  void FillOperation(CustomOperationInterface* operation, const Inputs& inputs, const CString& name) {
    m_currentOption->ApplyToOperation(operation);
    operation->SetDescription(inputs.description);
    operation->SetRate(inputs.rate);
    operation->SetSetupCostValue(inputs.setupCost);
    operation->SetSetupDistribution(inputs.distribution);
    operation->SetName(name);
    if (auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation))
      geometric->SetUnitType(inputs.unitKind);
    operation->SetUserDefined();
  }

  // The unit of the chosen item by its position: the items' own texts need not be the unit system's symbols.
  CString ChosenUnitSymbol() const {
    const int16_t index = m_unitCombo ? m_unitCombo->GetSelectedIndex() : -1;
    const auto units = GetUnitSystem();
    if (index < 0 || static_cast<size_t>(index) >= m_unitChoiceKinds.size() || !units)
      return m_unitCombo ? m_unitCombo->GetSelectedText() : CString();
    return units->GetUnitSymbol(m_unitChoiceKinds[static_cast<size_t>(index)]);
  }

  double ReadAmount(PropertyPageTextBoxInterface* box) {
    if (!box) return -1.0;
    const auto units = GetUnitSystem();
    const std::optional<double> value = ReadTypedAmount(box->GetText(), units.get());
    if (value) return *value;
    ShowMessage(box, pagetext::kNotANumber);
    return -1.0;
  }

  void NormaliseBox(PropertyPageTextBoxInterface* box) {
    if (!box) return;
    const auto units = GetUnitSystem();
    CString text = box->GetText();
    if (NormaliseNumberText(text, units && units->UsesDecimalComma())) box->SetText(text);
  }

  void ShowMessage(PropertyPageControlInterface* control, UINT id) {
    if (control) control->ShowBalloon(CString(), Text(id), CString());
  }

  CString FormatNumber(double value, int decimals) const {
    const auto units = GetUnitSystem();
    return units ? units->Format(12, value, decimals) : mvuFormatDouble(value, decimals, true, -1e5, 1e5);
  }

  CString Text(UINT id) const { return mvuLoadString(m_resources, id); }
  ModelInterface* Document() const { return m_owner ? PageOwner<T>::Model(m_owner) : nullptr; }
  static void Enable(PropertyPageControlInterface* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
  }

  CString WeightItemText() const {
    const auto units = GetUnitSystem();
    return Text(pagetext::kKindWeight) + u" (" + (units ? units->GetUnitSymbol(1) : CString()) + u")";
  }

  bool IsConfiguration() const { return std::is_same_v<T, ConfigInterface>; }

  std::vector<CString> KindItems() const {
    std::vector<CString> items = {Text(pagetext::kKindPart), Text(pagetext::kKindFace), Text(pagetext::kKindEdge),
                                  WeightItemText(), Text(pagetext::kKindStroke)};
    if (m_timeAllowed) items.push_back(Text(pagetext::kKindTime));
    if (IsConfiguration()) items.push_back(Text(pagetext::kKindBody));
    items.push_back(Text(pagetext::kKindVolume));
    return items;
  }

  int KindItemIndex(int32_t kind) const {
    CString text;
    switch (kind) {
      // The part item makes kind 0 in a part and kind 9 (once for the assembly) in an assembly.
      case 0: case 8: case 9: text = Text(pagetext::kKindPart); break;
      case 1: text = WeightItemText(); break;
      case 2: text = Text(pagetext::kKindFace); break;
      case 3: text = Text(pagetext::kKindEdge); break;
      case 4: text = Text(pagetext::kKindStroke); break;
      case 5: text = Text(pagetext::kKindTime); break;
      case 6: text = Text(pagetext::kKindBody); break;
      case 7: text = Text(pagetext::kKindVolume); break;
      default: return -1;
    }
    for (size_t i = 0; i < m_kindItems.size(); ++i)
      if (m_kindItems[i] == text) return static_cast<int>(i);
    return -1;
  }

  template <class Control>
  Control* Place(Control* control, int16_t left, int16_t top, int16_t width = -1) {
    if (!control) return control;
    control->SetPosition(left, top);
    if (width >= 0) control->SetWidth(width);
    return control;
  }

  PropertyPageLabelInterface* AddLabel(int32_t alignment, UINT textId) {
    return newopbox::AddCaptionedLabel(m_groupBox.get(), alignment, Text(textId));
  }

  void CreateValueControls() {
    const auto units = GetUnitSystem();
    const CString zero = FormatNumber(0.0, 2);
    const CString money = (units ? units->GetUnitSymbol(7) : CString()) + u"/";
    Place(AddLabel(1, pagetext::kDescription), 0, 5);
    m_descriptionBox = Place(m_groupBox->AddTextBox(2, nullptr), 0, 25);
    Place(AddLabel(1, pagetext::kSetupCostPerPart), 0, 55);
    m_setupCostBox = Place(m_groupBox->AddTextBox(2, &m_setupCostBoxId), 0, 75, 20);
    if (m_setupCostBox) m_setupCostBox->SetText(zero);
    if (auto* label = Place(m_groupBox->AddLabel(1, nullptr), 31, 75, 12)) {
      label->SetStyle(4);
      label->SetCaption(money);
    }
    m_distributionCombo = Place(m_groupBox->AddComboBox(2, nullptr), 45, 75, 60);
    if (m_distributionCombo)
      m_distributionCombo->SetItems({Text(pagetext::kDistributionTotal), Text(pagetext::kDistributionLot),
                                     Text(pagetext::kDistributionNone)});
    Place(AddLabel(1, pagetext::kOperationCost), 0, 95);
    m_rateBox = Place(m_groupBox->AddTextBox(2, &m_rateBoxId), 0, 115, 20);
    if (m_rateBox) m_rateBox->SetText(zero);
    if (auto* label = Place(m_groupBox->AddLabel(1, nullptr), 31, 115, 12)) {
      label->SetStyle(4);
      label->SetCaption(money);
    }
    m_unitCombo = Place(m_groupBox->AddComboBox(2, &m_unitComboId), 45, 130, 60);
    Enable(m_unitCombo, false);
    m_unitLabel = Place(AddLabel(1, pagetext::kUnit), 0, 130, 43);
    if (m_unitLabel) {
      m_unitLabel->SetStyle(4);
      m_unitLabel->SetEnabled(false);
    }
  }

  PropertyPageSelectionBoxInterface* AddSelectionBox(int32_t picture) {
    return newopbox::AddOptionSelectionBox(m_groupBox.get(), picture);
  }

  PropertyPageRadioButtonInterface* AddRadio(UINT textId) {
    return newopbox::AddCaptionedRadio(m_groupBox.get(), Text(textId));
  }

  PropertyPageButtonInterface* AddSelectAllButton(int32_t* id) {
    return newopbox::AddCaptionedButton(m_groupBox.get(), id, Text(pagetext::kSelectAll));
  }

  void CreateOptions() {
    PropertyPageLabelInterface* weightLabel = m_groupBox->AddLabel(2, nullptr);
    if (weightLabel) weightLabel->SetCaption(Text(pagetext::kWeightHeading) + u" ");
    auto* faceA = AddRadio(pagetext::kFaceWhole);
    auto* faceB = AddRadio(pagetext::kFaceSelected);
    auto* faceBox = AddSelectionBox(6);
    auto* faceButton = AddSelectAllButton(&m_faceButtonId);
    auto* edgeA = AddRadio(pagetext::kEdgeWhole);
    auto* edgeB = AddRadio(pagetext::kEdgeSelected);
    auto* edgeBox = AddSelectionBox(7);
    auto* edgeButton = AddSelectAllButton(&m_edgeButtonId);
    auto* strokeA = AddRadio(pagetext::kStrokeSelected);
    if (strokeA) strokeA->SetLeft(10);
    auto* strokeB = AddRadio(pagetext::kStrokeTyped);
    if (strokeB) {
      strokeB->SetWidth(50);
      strokeB->SetLeft(10);
      strokeB->SetPosition(10, 650);
    }
    auto* strokeBox = AddSelectionBox(-1);
    if (strokeBox) strokeBox->SetTop(700);
    auto* strokeLabel = AddLabel(2, pagetext::kStrokeCount);
    if (strokeLabel) strokeLabel->SetTop(700);
    auto* strokeCount = Place(m_groupBox->AddTextBox(2, nullptr), 65, 650);
    auto* timeLabel = Place(AddLabel(2, pagetext::kTimeHours), 20, 700, 35);
    auto* timeBox = Place(m_groupBox->AddTextBox(2, nullptr), 55, 700);
    Enable(timeLabel, m_timeAllowed);
    Enable(timeBox, m_timeAllowed);
    auto* bodyA = Place(AddRadio(pagetext::kBodyWhole), 20, 650);
    auto* bodyB = AddRadio(pagetext::kBodySelected);
    if (bodyB) bodyB->SetLeft(20);
    auto* bodyBox = AddSelectionBox(9);
    if (bodyBox) bodyBox->SetTop(700);
    PropertyPageLabelInterface* summary = Place(m_groupBox->AddLabel(1, nullptr), 20, 800);
    if (summary) summary->SetPictureFile(newopbox::SummaryPicturePath());

    RegisterOption(Text(pagetext::kKindPart), std::make_unique<PartNewOp<T>>(m_resources, m_owner, summary));
    RegisterOption(Text(pagetext::kKindFace), std::make_unique<FaceNewOp<T>>(m_resources, m_owner, summary, faceA,
                                                                             faceB, faceBox, faceButton));
    RegisterOption(Text(pagetext::kKindEdge), std::make_unique<EdgeNewOp<T>>(m_resources, m_owner, summary, edgeA,
                                                                             edgeB, edgeBox, edgeButton));
    RegisterOption(WeightItemText(), std::make_unique<WeightNewOp<T>>(m_resources, m_owner, summary, weightLabel));
    auto stroke = std::make_unique<StrokeNewOp<T>>(m_resources, m_owner, summary, strokeA, strokeB, strokeBox,
                                                   strokeLabel, strokeCount);
    m_strokeOption = stroke.get();
    RegisterOption(Text(pagetext::kKindStroke), std::move(stroke));
    if (m_timeAllowed) {
      auto time = std::make_unique<TimeNewOp<T>>(m_resources, m_owner, summary, timeBox, timeLabel);
      m_timeOption = time.get();
      RegisterOption(Text(pagetext::kKindTime), std::move(time));
    }
    if (IsConfiguration())
      RegisterOption(Text(pagetext::kKindBody),
                     std::make_unique<BodyNewOp<T>>(m_resources, m_owner, summary, bodyA, bodyB, bodyBox, 0));
    if (m_owner)
      RegisterOption(Text(pagetext::kKindVolume),
                     std::make_unique<BodyNewOp<T>>(m_resources, m_owner, summary, bodyA, bodyB, bodyBox, 1));
  }

  void RegisterOption(const CString& kindText, std::unique_ptr<NewOpOption<T>> option) {
    option->Deactivate();
    m_optionsByKindText[kindText] = std::move(option);
  }

  void BindEvents() {
    PropertyPageEvents* events = m_groupBox->GetEvents();
    if (!events) return;
    using Self = NewOperationGroupBox<T>;
    BindEvent(events->ComboSelectionChanged, this, &Self::iOnComboSelectionChanged);
    BindEvent(events->OptionChecked, this, &Self::iOnOptionChecked);
    BindEvent(events->Closing, this, &Self::iOnPageClosing);
    BindEvent(events->SelectionListChanged, this, &Self::iOnSelectionChanged);
    BindEvent(events->TextChanged, this, &Self::iOnTextChanged);
    BindEvent(events->WhatsNewRequested, this, &Self::iOnWhatsNew);
    BindEvent(events->HelpRequested, this, &Self::iOnHelp);
    BindEvent(events->Closed, this, &Self::iOnPageClosed);
    BindEvent(events->KeyPressed, this, &Self::iOnKeyStroke);
    BindEvent(events->ButtonPressed, this, &Self::iOnButtonPressed);
  }

  T* m_owner;
  HINSTANCE m_resources;
  bool m_timeAllowed;
  PropertyPageInterface* m_page = nullptr;
  std::unique_ptr<PropertyPageGroupBoxInterface> m_groupBox;
  PropertyPageComboBoxInterface* m_kindCombo = nullptr;
  PropertyPageTextBoxInterface* m_rateBox = nullptr;
  PropertyPageTextBoxInterface* m_descriptionBox = nullptr;
  PropertyPageTextBoxInterface* m_setupCostBox = nullptr;
  PropertyPageComboBoxInterface* m_distributionCombo = nullptr;
  PropertyPageComboBoxInterface* m_unitCombo = nullptr;
  PropertyPageLabelInterface* m_unitLabel = nullptr;
  NewOpOption<T>* m_currentOption = nullptr;
  StrokeNewOp<T>* m_strokeOption = nullptr;
  TimeNewOp<T>* m_timeOption = nullptr;
  std::map<CString, std::unique_ptr<NewOpOption<T>>> m_optionsByKindText;
  std::vector<CString> m_kindItems;
  CustomOperationInterface* m_loadedOperation = nullptr;
  int32_t m_setupCostBoxId = -1;
  int32_t m_rateBoxId = -1;
  int32_t m_faceButtonId = -1;
  int32_t m_edgeButtonId = -1;
  int32_t m_kindComboId = -1;
  int32_t m_unitComboId = -1;
  CString m_unitText;
  CString m_loadedUnitText;
  std::vector<int32_t> m_unitChoiceKinds;  // unit kinds of the unit combo's items
};

}  // namespace Weldment
