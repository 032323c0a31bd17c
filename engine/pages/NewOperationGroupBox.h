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

// Everything of the box that does not depend on the owner's type; the owner is reached through the hooks
// below, which NewOperationGroupBox<T> implements.
class NewOperationGroupBoxBase {
 public:
  NewOperationGroupBoxBase(HINSTANCE resources, bool timeAllowed);
  NewOperationGroupBoxBase(const NewOperationGroupBoxBase&) = delete;
  NewOperationGroupBoxBase& operator=(const NewOperationGroupBoxBase&) = delete;
  // The event lists keep their subscribers until the page's Closed; the page is deleted only after it.
  virtual ~NewOperationGroupBoxBase();

  virtual void CreateControls(PropertyPageInterface* page);
  // Shows an existing operation; accepting the page then replaces it.
  virtual void LoadOperation(CustomOperationInterface* operation);
  virtual void RefreshSummary();

  void SelectOption(const CString& kindText, bool activate);
  void UpdateUnitChoices(const CString& kindText, int32_t controlId);

  // -1.0 when the box holds no usable amount (a balloon says so).
  double ReadRate() { return ReadAmount(m_rateBox); }
  double ReadSetupCost() { return ReadAmount(m_setupCostBox); }

  int32_t GetSetupDistributionOfText(const CString& text) const;
  static int32_t GetUnitKindOfText(const CString& text);
  CString MakeOperationName(const CString& description);

  PropertyPageGroupBoxInterface* GetGroupBox() const { return m_groupBox.get(); }
  CustomOperationInterface* GetLoadedOperation() const { return m_loadedOperation; }

  // The page expands the box and activates its option, or collapses it and lets the option go.
  void Expand(bool expanded);

 protected:
  // The controls the kinds' options drive, made by CreateControls before the options.
  struct OptionControls {
    PropertyPageLabelInterface* summary = nullptr;
    PropertyPageLabelInterface* weightLabel = nullptr;
    PropertyPageRadioButtonInterface* faceA = nullptr;
    PropertyPageRadioButtonInterface* faceB = nullptr;
    PropertyPageSelectionBoxInterface* faceBox = nullptr;
    PropertyPageButtonInterface* faceButton = nullptr;
    PropertyPageRadioButtonInterface* edgeA = nullptr;
    PropertyPageRadioButtonInterface* edgeB = nullptr;
    PropertyPageSelectionBoxInterface* edgeBox = nullptr;
    PropertyPageButtonInterface* edgeButton = nullptr;
    PropertyPageRadioButtonInterface* strokeA = nullptr;
    PropertyPageRadioButtonInterface* strokeB = nullptr;
    PropertyPageSelectionBoxInterface* strokeBox = nullptr;
    PropertyPageLabelInterface* strokeLabel = nullptr;
    PropertyPageTextBoxInterface* strokeCount = nullptr;
    PropertyPageLabelInterface* timeLabel = nullptr;
    PropertyPageTextBoxInterface* timeBox = nullptr;
    PropertyPageRadioButtonInterface* bodyA = nullptr;
    PropertyPageRadioButtonInterface* bodyB = nullptr;
    PropertyPageSelectionBoxInterface* bodyBox = nullptr;
  };

  // The owner, by its type.
  virtual bool HasOwner() const = 0;
  virtual ModelInterface* Document() const = 0;
  virtual CostEntityInterface* OwnerEntity() const = 0;
  virtual int32_t CountOwnerOperationsNamed(const CString& name) const = 0;
  virtual void AddToOwner(CustomOperationInterface* operation) = 0;
  virtual void RemoveFromOwner(CustomOperationInterface* operation) = 0;
  // Brings the owner's operations and then its costs up to date.
  virtual void RefreshAndRecalculateOwner() = 0;
  virtual bool IsConfiguration() const = 0;
  // Registers the option of each kind the owner offers.
  virtual void CreateKindOptions(const OptionControls& controls) = 0;
  // The stroke count or the time of a loaded operation into its option's controls.
  virtual void LoadKindValues(CustomOperationInterface* operation, int32_t kind) = 0;

  virtual void iOnOptionChecked(int32_t);
  virtual void iOnTextChanged(int32_t controlId, const CString&);
  virtual void iOnButtonPressed(int32_t controlId);
  virtual void iOnKeyStroke(int32_t key, int32_t, int32_t, int32_t controlId, bool& handled);
  virtual void iOnSelectionChanged(int32_t, int32_t);
  void iOnComboSelectionChanged(int32_t controlId, int32_t);
  void iOnPageClosing(int32_t reason, int32_t& keepOpen);
  void iOnHelp(bool& handled);
  void iOnWhatsNew();
  void iOnPageClosed();

  virtual bool AddNewOperation();
  virtual bool ApplyToLoadedOperation();

  struct Inputs {
    CString description;
    double rate = 0.0;
    double setupCost = 0.0;
    int32_t distribution = 0;
    int32_t kind = 0;
    int32_t unitKind = -1;
  };

  bool ReadInputs(Inputs& inputs);
  void FillOperation(CustomOperationInterface* operation, const Inputs& inputs, const CString& name);
  // The unit of the chosen item by its position: the items' own texts need not be the unit system's symbols.
  CString ChosenUnitSymbol() const;
  double ReadAmount(PropertyPageTextBoxInterface* box);
  void NormaliseBox(PropertyPageTextBoxInterface* box);
  void ShowMessage(PropertyPageControlInterface* control, UINT id);
  CString FormatNumber(double value, int decimals) const;
  CString Text(UINT id) const;
  static void Enable(PropertyPageControlInterface* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
  }
  CString WeightItemText() const;
  std::vector<CString> KindItems() const;
  int KindItemIndex(int32_t kind) const;

  template <class Control>
  Control* Place(Control* control, int16_t left, int16_t top, int16_t width = -1) {
    if (!control) return control;
    control->SetPosition(left, top);
    if (width >= 0) control->SetWidth(width);
    return control;
  }

  PropertyPageLabelInterface* AddLabel(int32_t alignment, UINT textId);
  void CreateValueControls();
  PropertyPageSelectionBoxInterface* AddSelectionBox(int32_t picture);
  PropertyPageRadioButtonInterface* AddRadio(UINT textId);
  PropertyPageButtonInterface* AddSelectAllButton(int32_t* id);
  void CreateOptions();
  void RegisterOption(const CString& kindText, std::unique_ptr<NewOpOptionBase> option);
  void BindEvents();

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
  NewOpOptionBase* m_currentOption = nullptr;
  std::map<CString, std::unique_ptr<NewOpOptionBase>> m_optionsByKindText;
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

template <class T>
class NewOperationGroupBox : public NewOperationGroupBoxBase {
 public:
  NewOperationGroupBox(T* owner, HINSTANCE resources, bool timeAllowed = true)
      : NewOperationGroupBoxBase(resources, timeAllowed), m_owner(owner) {}

  // Every option this box registers is one of T's.
  NewOpOption<T>* GetCurrentOption() const { return static_cast<NewOpOption<T>*>(m_currentOption); }
  T* GetOwner() const { return m_owner; }

 protected:
  bool HasOwner() const override { return m_owner != nullptr; }
  ModelInterface* Document() const override { return m_owner ? PageOwner<T>::Model(m_owner) : nullptr; }
  CostEntityInterface* OwnerEntity() const override { return PageOwner<T>::Entity(m_owner); }
  int32_t CountOwnerOperationsNamed(const CString& name) const override {
    return PageOwner<T>::CountNamed(m_owner, name);
  }
  void AddToOwner(CustomOperationInterface* operation) override { PageOwner<T>::Add(m_owner, operation); }
  void RemoveFromOwner(CustomOperationInterface* operation) override { PageOwner<T>::Remove(m_owner, operation); }
  void RefreshAndRecalculateOwner() override {
    PageOwner<T>::Refresh(m_owner);
    PageOwner<T>::Recalculate(m_owner);
  }
  bool IsConfiguration() const override { return std::is_same_v<T, ConfigInterface>; }

  void CreateKindOptions(const OptionControls& c) override {
    RegisterOption(Text(pagetext::kKindPart), std::make_unique<PartNewOp<T>>(m_resources, m_owner, c.summary));
    RegisterOption(Text(pagetext::kKindFace), std::make_unique<FaceNewOp<T>>(m_resources, m_owner, c.summary, c.faceA,
                                                                             c.faceB, c.faceBox, c.faceButton));
    RegisterOption(Text(pagetext::kKindEdge), std::make_unique<EdgeNewOp<T>>(m_resources, m_owner, c.summary, c.edgeA,
                                                                             c.edgeB, c.edgeBox, c.edgeButton));
    RegisterOption(WeightItemText(), std::make_unique<WeightNewOp<T>>(m_resources, m_owner, c.summary, c.weightLabel));
    auto stroke = std::make_unique<StrokeNewOp<T>>(m_resources, m_owner, c.summary, c.strokeA, c.strokeB,
                                                   c.strokeBox, c.strokeLabel, c.strokeCount);
    m_strokeOption = stroke.get();
    RegisterOption(Text(pagetext::kKindStroke), std::move(stroke));
    if (m_timeAllowed) {
      auto time = std::make_unique<TimeNewOp<T>>(m_resources, m_owner, c.summary, c.timeBox, c.timeLabel);
      m_timeOption = time.get();
      RegisterOption(Text(pagetext::kKindTime), std::move(time));
    }
    if (IsConfiguration())
      RegisterOption(Text(pagetext::kKindBody),
                     std::make_unique<BodyNewOp<T>>(m_resources, m_owner, c.summary, c.bodyA, c.bodyB, c.bodyBox, 0));
    if (m_owner)
      RegisterOption(Text(pagetext::kKindVolume),
                     std::make_unique<BodyNewOp<T>>(m_resources, m_owner, c.summary, c.bodyA, c.bodyB, c.bodyBox, 1));
  }

  void LoadKindValues(CustomOperationInterface* operation, int32_t kind) override {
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
  }

  T* m_owner;
  StrokeNewOp<T>* m_strokeOption = nullptr;
  TimeNewOp<T>* m_timeOption = nullptr;
};

}  // namespace Weldment
