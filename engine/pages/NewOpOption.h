// The options of the new-operation box: one object per operation kind, driving that kind's controls (which
// are enabled, what the two radio buttons mean, which host geometry the selection box takes), handing the
// host selection, a typed count or a typed time to a new operation, checking typed values and writing the
// live cost summary. Options store nothing and never attach an operation to the owner; the group box does.
// Typed times and counts below zero are refused like negative rates, so "-1" never silently switches a
// stroke operation to counting its selection.
#pragma once

#include <algorithm>
#include <cstdint>

#include "CostEntityInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "ModelInterface.h"
#include "PageHostSelection.h"
#include "PageNumberText.h"
#include "PageOwner.h"
#include "PageTexts.h"
#include "PartInterface.h"
#include "PropertyPageControlKindInterfaces.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"

#include "EngineAccessors.h"

namespace Weldment {

// What the new-operation box asks of an option whatever the owner's type, so the box's code is compiled once.
class NewOpOptionBase {
 public:
  NewOpOptionBase() = default;
  // The box keeps each option in a unique_ptr and recognises the current one by its address, so a
  // copy would be an option the box doesn't know.
  NewOpOptionBase(const NewOpOptionBase&) = delete;
  NewOpOptionBase& operator=(const NewOpOptionBase&) = delete;
  virtual ~NewOpOptionBase() = default;

  // Only the body option reads `selectAll`; the others start with whatever their set-up leaves.
  // The box deactivates the former option first, so two options that share controls end in the
  // state set here.
  virtual void Activate(bool selectAll) = 0;
  virtual void Deactivate() = 0;
  virtual void OnModeChanged() = 0;
  virtual int32_t GetKind() = 0;
  virtual void ToggleMode() = 0;
  // Reads the host selection, radios and texts as they are at the moment of the call, so it has to
  // run before the selection is cleared or the option is deactivated. Both the temporary preview
  // operation and the one that is really added go through it.
  virtual void ApplyToOperation(CustomOperationInterface* operation) = 0;
  // The box calls this only with a rate and setup cost that are not negative and after Validate
  // has passed. `unitType` is -1 when no unit applies.
  virtual void UpdateSummary(double rate, double setupCost, int32_t setupDistribution, int32_t unitType) = 0;
  // Not a pure check: an empty box may be filled with a zero text and a refused text shows a
  // balloon, so calling it can change what the user sees.
  virtual bool Validate() = 0;
};

// Common ground of the options. PageOwner<T> turns the owner into its cost entity and its model,
// so the options need no code per owner type. The owner, the label and the derived classes'
// controls are plain pointers that are not deleted here; they must outlive the option.
template <class T>
class NewOpOption : public NewOpOptionBase {
 public:
  NewOpOption(HINSTANCE resources, T* owner, PropertyPageLabelInterface* summaryLabel)
      : m_resources(resources), m_owner(owner), m_summaryLabel(summaryLabel) {}

  int32_t GetDistributionCount(int32_t setupDistribution) {
    return GetSetupDistributionCount(PageOwner<T>::Entity(m_owner), setupDistribution);
  }

 protected:
  // Null without an owner, so callers that need a document test this result instead of testing the
  // owner separately.
  ModelInterface* Document() const { return m_owner ? PageOwner<T>::Model(m_owner) : nullptr; }
  CString Text(UINT id) const { return mvuLoadString(m_resources, id); }
  static std::shared_ptr<UnitSystemInterface> Units() { return GetUnitSystem(); }
  CostSummaryHeadings Headings() const {
    return {Text(pagetext::kSetupCostPerPart), Text(pagetext::kOperationCost), Text(pagetext::kTotalCost)};
  }
  // Only the setup cost is spread: with a setup cost of 50 and a distribution count of 10 the
  // share is 5, while `operationCost` goes into the text undivided.
  void WriteSummary(double setupCost, int32_t setupDistribution, double operationCost, bool trailingBreaks) {
    if (!m_summaryLabel) return;
    const double share = setupCost / GetDistributionCount(setupDistribution);
    m_summaryLabel->SetCaption(FormatCostSummary(Headings(), share, operationCost, Units().get(), trailingBreaks));
  }
  // The cost a temporary operation of this kind gives for the inputs; false when none can be made.
  bool PreviewCost(double rate, double setupCost, int32_t setupDistribution, int32_t unitType, bool passUnit,
                   double& cost) {
    ModelInterface* document = Document();
    // Leaves before anything is created, so a false result from here needs no clean-up and `cost`
    // keeps the caller's value.
    if (!m_owner || !document) return false;
    CustomOperationInterface* operation = document->CreateCustomOperation(GetKind(), PageOwner<T>::Entity(m_owner));
    if (!operation) return false;
    // Only its cost is read: the host is not asked for ids that nothing would read.
    if (auto* preview = dynamic_cast<PreviewSelectionInterface*>(operation)) preview->DeferSelectionIds();
    // The same hand-over the accepted operation gets, so the previewed cost rests on the same
    // selection or typed value as the final one.
    ApplyToOperation(operation);
    operation->SetRate(rate);
    operation->SetSetupCostValue(setupCost);
    operation->SetSetupDistribution(setupDistribution);
    // A unit type of -1 means that no unit was recognised; the operation then keeps the unit type
    // it was created with. Kinds whose cost takes no unit pass false for `passUnit`.
    if (passUnit && unitType != -1)
      if (auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation))
        geometric->SetUnitType(unitType);
    cost = operation->GetCost();
    // Never attached to the owner: it goes straight back to its factory.
    DestroyCustomOperation(operation);
    return true;
  }
  // Empty text becomes `emptyText` in the box; a refused text shows the not-a-number balloon.
  bool ValidateTextBox(PropertyPageTextBoxInterface* box, const char16_t* emptyText, bool integer) {
    // A missing or disabled box counts as valid because its text is not used in the present mode.
    // A bad stroke count, for example, does not block the page while the strokes are counted from
    // the selection.
    if (!box || !box->IsEnabled()) return true;
    CString text = box->GetText();
    if (text.IsEmpty()) {
      text = emptyText;
      box->SetText(text);
    }
    // Asks only whether a value was read, not what it is: a typed 0 is valid. Counts and amounts
    // go through different readers, so a text fit for a time need not be fit for a count.
    const bool valid = integer ? ReadTypedCount(text).has_value() : ReadTypedAmount(text, Units().get()).has_value();
    if (!valid) box->ShowBalloon(CString(), Text(pagetext::kNotANumber), CString());
    return valid;
  }
  // Accepts null because an option may lack a control: the body options, for instance, are built
  // without a select-all button.
  static void Enable(PropertyPageControlInterface* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
  }
  static void Check(PropertyPageRadioButtonInterface* radio, bool checked) {
    if (radio) radio->SetChecked(checked);
  }
  static bool IsChecked(PropertyPageRadioButtonInterface* radio) { return radio && radio->IsChecked(); }
  static void Prime(PropertyPageSelectionBoxInterface* box) {
    if (box) box->SetFocus();
  }
  // The filter goes as well as the enabled state, so an option that shares the box doesn't inherit
  // it. Whoever enables the box for a kind has to set the filter again, as SetUpControls does.
  static void DisableSelectionBox(PropertyPageSelectionBoxInterface* box) {
    if (!box) return;
    box->SetEnabled(false);
    box->ClearFilter();
  }

  HINSTANCE m_resources;
  T* m_owner;
  // May be null; WriteSummary then does nothing.
  PropertyPageLabelInterface* m_summaryLabel;
};

// The fixed-price option: the typed rate is the operation's whole cost, with no quantity to
// multiply. It has no controls of its own, so most of its methods are empty.
template <class T>
class PartNewOp : public NewOpOption<T> {
 public:
  using NewOpOption<T>::NewOpOption;
  void Activate(bool) override { pageselection::Clear(this->Document()); }
  void Deactivate() override {}
  void OnModeChanged() override {}
  int32_t GetKind() override {
    ModelInterface* document = this->Document();
    if (!document) return 0;
    // Document type 1 gives kind 0, every other type kind 9. The box's KindItemIndex leads both
    // back to the same list item when an operation is loaded.
    return document->GetDocType() == 1 ? 0 : 9;
  }
  void ToggleMode() override {}
  void ApplyToOperation(CustomOperationInterface*) override {}
  void UpdateSummary(double rate, double setupCost, int32_t setupDistribution, int32_t) override {
    // The rate goes in directly as the operation cost: a rate of 12.5 shows 12.5, whatever the
    // size of the part. No temporary operation is needed.
    this->WriteSummary(setupCost, setupDistribution, rate, false);
  }
  bool Validate() override { return true; }
};

// Prices the owner's stock weight. The weight comes from the cost entity and not from the page, so
// there is nothing to validate and nothing to hand to the operation.
template <class T>
class WeightNewOp : public NewOpOption<T> {
 public:
  WeightNewOp(HINSTANCE resources, T* owner, PropertyPageLabelInterface* summaryLabel,
              PropertyPageLabelInterface* weightLabel)
      : NewOpOption<T>(resources, owner, summaryLabel), m_weightLabel(weightLabel) {}
  void Activate(bool) override {
    pageselection::Clear(this->Document());
    this->Enable(m_weightLabel, true);
  }
  void Deactivate() override { this->Enable(m_weightLabel, false); }
  void OnModeChanged() override {}
  int32_t GetKind() override { return 1; }
  void ToggleMode() override {}
  void ApplyToOperation(CustomOperationInterface*) override {}
  void UpdateSummary(double rate, double setupCost, int32_t setupDistribution, int32_t) override {
    if (!this->m_owner) return;
    CostEntityInterface* entity = PageOwner<T>::Entity(this->m_owner);
    // Without an entity the weight counts as 0, so the summary still appears, with an operation
    // cost of 0.
    const double weight = entity ? entity->GetStockWeight(false, nullptr) : 0.0;
    if (m_weightLabel) {
      const auto units = this->Units();
      // Unit kind 1 is also the one whose symbol stands in the weight item of the kind list.
      // Without a unit system the bare number is shown.
      const CString amount = units ? units->Format(1, weight, 2) : mvuFormatDouble(weight, 2, true, -1e5, 1e5);
      m_weightLabel->SetCaption(this->Text(pagetext::kWeightHeading) + u" " + amount);
    }
    // Multiplies the unrounded weight; the two decimals apply to the caption only. A weight of
    // 1.234 at a rate of 10 costs 12.34, not the 12.30 that the displayed 1.23 would suggest.
    this->WriteSummary(setupCost, setupDistribution, weight * rate, true);
  }
  bool Validate() override { return true; }

 private:
  PropertyPageLabelInterface* m_weightLabel;
};

// Prices typed hours. Hours() feeds both the summary and the new operation, so the two cannot
// disagree about the same text: 0.5 hours at a rate of 60 show as 30.
template <class T>
class TimeNewOp : public NewOpOption<T> {
 public:
  TimeNewOp(HINSTANCE resources, T* owner, PropertyPageLabelInterface* summaryLabel,
            PropertyPageTextBoxInterface* timeBox, PropertyPageLabelInterface* timeLabel)
      : NewOpOption<T>(resources, owner, summaryLabel), m_timeBox(timeBox), m_timeLabel(timeLabel) {}
  // Leaves the host selection alone, unlike the other options, and needs neither owner nor
  // document.
  void Activate(bool) override {
    this->Enable(m_timeLabel, true);
    this->Enable(m_timeBox, true);
  }
  void Deactivate() override {
    this->Enable(m_timeLabel, false);
    this->Enable(m_timeBox, false);
  }
  void OnModeChanged() override {}
  int32_t GetKind() override { return 5; }
  void ToggleMode() override {}
  void ApplyToOperation(CustomOperationInterface* operation) override {
    // An operation of another kind fails the cast and is left unchanged.
    if (auto* timed = dynamic_cast<TimeCustomOperationInterface*>(operation)) timed->SetTimeHours(Hours());
  }
  void UpdateSummary(double rate, double setupCost, int32_t setupDistribution, int32_t) override {
    this->WriteSummary(setupCost, setupDistribution, Hours() * rate, false);
  }
  // An empty box becomes 0.00 and passes, so a time operation of zero hours can be accepted.
  bool Validate() override { return this->ValidateTextBox(m_timeBox, u"0.00", false); }
  // Minutes shown as hours with 2 decimals.
  void ShowTime(double minutes) {
    if (!m_timeBox) return;
    const auto units = this->Units();
    // The typed side works in hours, so minutes are converted before display: 90 minutes become
    // 1.5.
    const double hours = minutes / 60.0;
    m_timeBox->SetText(units ? units->Format(12, hours, 2) : mvuFormatDouble(hours, 2, true, -1e5, 1e5));
  }

 private:
  double Hours() const {
    if (!m_timeBox) return 0.0;
    const auto units = this->Units();
    const CString text = m_timeBox->GetText();
    // A refused text (negative, not finite) counts as no time at all.
    return ReadTypedAmount(text, units.get()).value_or(0.0);
  }

  PropertyPageTextBoxInterface* m_timeBox;
  PropertyPageLabelInterface* m_timeLabel;
};

// Face, edge and body options: radio A takes the whole geometry of the kind, radio B the user's selection.
template <class T>
class SelectionNewOp : public NewOpOption<T> {
 public:
  // The controls come from the box and any of them may be null. The null-tolerant helpers of the
  // base class are what make that work.
  SelectionNewOp(HINSTANCE resources, T* owner, PropertyPageLabelInterface* summaryLabel,
                 PropertyPageRadioButtonInterface* radioA, PropertyPageRadioButtonInterface* radioB,
                 PropertyPageSelectionBoxInterface* selectionBox, PropertyPageButtonInterface* button)
      : NewOpOption<T>(resources, owner, summaryLabel),
        m_radioA(radioA),
        m_radioB(radioB),
        m_selectionBox(selectionBox),
        m_button(button) {}
  // Switches off the controls only; the host selection stays as it is, and clearing it is left to
  // the next option that needs an empty one.
  void Deactivate() override {
    this->Enable(m_radioA, false);
    this->Enable(m_radioB, false);
    this->DisableSelectionBox(m_selectionBox);
    this->Enable(m_button, false);
  }
  // Both modes start from an empty selection, so entities picked by hand never mix with the whole
  // geometry. Only radio B is asked: if neither radio is checked, the whole geometry is taken.
  void OnModeChanged() override {
    ModelInterface* document = this->Document();
    if (!document) return;
    pageselection::Clear(document);
    if (this->IsChecked(m_radioB)) {
      this->Enable(m_selectionBox, true);
      this->Enable(m_button, true);
      this->Prime(m_selectionBox);
    } else {
      this->Enable(m_selectionBox, false);
      this->Enable(m_button, false);
      pageselection::Clear(document);
      // Whole geometry is put into the host selection like a user's picks. ApplyToOperation
      // therefore reads one place in both modes and need not know which radio is on.
      SelectWhole(document);
    }
  }
  void ToggleMode() override {
    this->Check(m_radioA, !this->IsChecked(m_radioA));
    this->Check(m_radioB, !this->IsChecked(m_radioB));
    // The flipped radios alone change nothing else; this call brings the selection and the enabled
    // controls into line with them.
    OnModeChanged();
  }
  void UpdateSummary(double rate, double setupCost, int32_t setupDistribution, int32_t unitType) override {
    double cost = 0.0;
    // When no preview operation can be made, the label keeps its former text rather than showing a
    // cost of 0.
    if (this->PreviewCost(rate, setupCost, setupDistribution, unitType, true, cost))
      this->WriteSummary(setupCost, setupDistribution, cost, true);
  }
  // Nothing is typed here, and an empty selection is accepted.
  bool Validate() override { return true; }

 protected:
  // Called with a document that is not null and a selection that has just been cleared; an
  // implementation only adds to it.
  virtual void SelectWhole(ModelInterface* document) = 0;
  virtual void SetFilter() = 0;
  // Radio A off, radio B on, the kind's filter, primed, all four enabled.
  void SetUpControls() {
    this->Check(m_radioA, false);
    this->Check(m_radioB, true);
    // Needed on each activation, since Deactivate clears the box's filter.
    SetFilter();
    this->Prime(m_selectionBox);
    this->Enable(m_radioA, true);
    this->Enable(m_radioB, true);
    this->Enable(m_selectionBox, true);
    this->Enable(m_button, true);
  }
  // The operation as `Kind`, when it is one and the page has an owner and a document to take the
  // selection from; null otherwise.
  template <class Kind>
  Kind* SelectionTarget(CustomOperationInterface* operation) {
    // The result is null unless all three conditions hold, so callers can read the document's
    // selection without testing for it again.
    auto* target = dynamic_cast<Kind*>(operation);
    return target && this->m_owner && this->Document() ? target : nullptr;
  }
  template <class Kind>
  void CopySelectionTo(CustomOperationInterface* operation) {
    if (Kind* target = SelectionTarget<Kind>(operation))
      target->CopyEntities(pageselection::GetSelected(this->Document()));
  }

  PropertyPageRadioButtonInterface* m_radioA;
  PropertyPageRadioButtonInterface* m_radioB;
  PropertyPageSelectionBoxInterface* m_selectionBox;
  // Null for the body options, which have no select-all button.
  PropertyPageButtonInterface* m_button;
};

// Follows the base class flow but hands over dispatch objects instead of the entities
// CopySelectionTo would pass.
template <class T>
class FaceNewOp : public SelectionNewOp<T> {
 public:
  using SelectionNewOp<T>::SelectionNewOp;
  // Ignores the argument: even when the box asks for everything, faces start with an empty
  // selection and radio B on.
  void Activate(bool) override {
    pageselection::Clear(this->Document());
    this->SetUpControls();
  }
  int32_t GetKind() override { return 2; }
  // The selection as the host gave it: the operation measures the dispatch objects as they come.
  void ApplyToOperation(CustomOperationInterface* operation) override {
    if (auto* target = this->template SelectionTarget<FaceCustomOperationInterface>(operation))
      target->CopyDispatchEntities(pageselection::GetSelectedDispatches(this->Document()));
  }

 protected:
  void SelectWhole(ModelInterface* document) override { pageselection::SelectAllFaces(document); }
  void SetFilter() override {
    if (this->m_selectionBox) this->m_selectionBox->SetFaceFilter();
  }
};

template <class T>
class EdgeNewOp : public SelectionNewOp<T> {
 public:
  using SelectionNewOp<T>::SelectionNewOp;
  void Activate(bool) override {
    // Without an owner only the face and time options set their controls.
    if (!this->m_owner) return;
    pageselection::Clear(this->Document());
    this->SetUpControls();
  }
  int32_t GetKind() override { return 3; }
  void ApplyToOperation(CustomOperationInterface* operation) override {
    this->template CopySelectionTo<EdgeCustomOperationInterface>(operation);
  }

 protected:
  void SelectWhole(ModelInterface* document) override { pageselection::SelectAllEdges(document); }
  void SetFilter() override {
    if (this->m_selectionBox) this->m_selectionBox->SetEdgeFilter();
  }
};

// Volume flag 0 prices bodies (kind 6), 1 their volume (kind 7); both share one radio pair and box.
template <class T>
class BodyNewOp : public SelectionNewOp<T> {
 public:
  // Two of these objects, one per flag, can be given the same controls. The base class gets null
  // for the select-all button.
  BodyNewOp(HINSTANCE resources, T* owner, PropertyPageLabelInterface* summaryLabel,
            PropertyPageRadioButtonInterface* radioA, PropertyPageRadioButtonInterface* radioB,
            PropertyPageSelectionBoxInterface* selectionBox, int32_t volumeFlag)
      : SelectionNewOp<T>(resources, owner, summaryLabel, radioA, radioB, selectionBox, nullptr),
        m_volumeFlag(volumeFlag) {}
  // The order matters: selecting all bodies comes last, because an earlier selection would be
  // wiped by the clearing.
  void Activate(bool selectAll) override {
    ModelInterface* document = this->Document();
    if (!document) return;
    pageselection::Clear(document);
    auto* part = PartWrapperOf(document);
    // In a part with an active body the radios and the box stay disabled as Deactivate left them,
    // so the user cannot pick other bodies. In any other document the controls are set up
    // normally.
    if (!part || !part->GetActiveBody()) this->SetUpControls();
    if (selectAll) pageselection::SelectAllBodies(document);
  }
  // Only flag 1 means volume; any other value is priced as bodies.
  int32_t GetKind() override { return m_volumeFlag == 1 ? 7 : 6; }
  void ApplyToOperation(CustomOperationInterface* operation) override {
    // The type asked for here has to match GetKind. With the wrong one the cast in SelectionTarget
    // gives null and the selection is dropped without a message.
    if (m_volumeFlag == 1)
      this->template CopySelectionTo<VolumeCustomOperationInterface>(operation);
    else
      this->template CopySelectionTo<BodyCustomOperationInterface>(operation);
  }

 protected:
  void SelectWhole(ModelInterface* document) override { pageselection::SelectAllBodies(document); }
  void SetFilter() override {
    if (this->m_selectionBox) this->m_selectionBox->SetBodyFilter();
  }

 private:
  int32_t m_volumeFlag;
};

// Radio A counts the selected edges and faces, radio B takes the typed count.
template <class T>
class StrokeNewOp : public NewOpOption<T> {
 public:
  // The radios mean the opposite of those in SelectionNewOp: here A works with the selection and B
  // does not.
  StrokeNewOp(HINSTANCE resources, T* owner, PropertyPageLabelInterface* summaryLabel,
              PropertyPageRadioButtonInterface* radioA, PropertyPageRadioButtonInterface* radioB,
              PropertyPageSelectionBoxInterface* selectionBox, PropertyPageLabelInterface* countLabel,
              PropertyPageTextBoxInterface* countBox)
      : NewOpOption<T>(resources, owner, summaryLabel),
        m_radioA(radioA),
        m_radioB(radioB),
        m_selectionBox(selectionBox),
        m_countLabel(countLabel),
        m_countBox(countBox) {}
  // Starts in typed mode: radio B on, count box enabled, selection box disabled.
  void Activate(bool) override {
    if (!this->m_owner) return;
    pageselection::Clear(this->Document());
    this->Check(m_radioA, false);
    this->Check(m_radioB, true);
    // Set although the box starts disabled: OnModeChanged only enables and focuses it and would
    // not supply the filter later.
    if (m_selectionBox) m_selectionBox->SetEdgeAndFaceFilter();
    this->Prime(m_selectionBox);
    this->Enable(m_countLabel, false);
    this->Enable(m_countBox, true);
    this->Enable(m_radioA, true);
    this->Enable(m_radioB, true);
    this->Enable(m_selectionBox, false);
  }
  void Deactivate() override {
    this->Enable(m_radioA, false);
    this->Enable(m_radioB, false);
    this->DisableSelectionBox(m_selectionBox);
    this->Enable(m_countLabel, false);
    this->Enable(m_countBox, false);
  }
  void OnModeChanged() override {
    // Without a document only the clearing is skipped; the controls still follow the radio.
    if (ModelInterface* document = this->Document()) pageselection::Clear(document);
    if (this->IsChecked(m_radioA)) {
      this->Enable(m_selectionBox, true);
      this->Prime(m_selectionBox);
      this->Enable(m_countBox, false);
    } else {
      this->Enable(m_selectionBox, false);
      this->Enable(m_countBox, true);
    }
  }
  int32_t GetKind() override { return 4; }
  void ToggleMode() override {
    this->Check(m_radioA, !this->IsChecked(m_radioA));
    this->Check(m_radioB, !this->IsChecked(m_radioB));
    OnModeChanged();
  }
  void ApplyToOperation(CustomOperationInterface* operation) override {
    auto* stroke = dynamic_cast<StrokeCustomOperationInterface*>(operation);
    if (!stroke || !this->m_owner) return;
    if (this->IsChecked(m_radioA)) {
      // The stroke count is not set in this mode; the copied edges and faces are what the
      // operation has to go by.
      if (ModelInterface* document = this->Document()) stroke->CopyEntities(pageselection::GetSelected(document));
    } else {
      // -1 would mean "count the selection": a typed count never asks for that.
      stroke->SetStrokeCount(std::max<int32_t>(0, ParseCountText(m_countBox ? m_countBox->GetText() : CString())));
    }
  }
  void UpdateSummary(double rate, double setupCost, int32_t setupDistribution, int32_t unitType) override {
    double cost = 0.0;
    // The unit type is not passed on: strokes are counted, not measured.
    if (this->PreviewCost(rate, setupCost, setupDistribution, unitType, false, cost))
      this->WriteSummary(setupCost, setupDistribution, cost, true);
  }
  // Takes effect in typed mode only, because the count box is disabled while the selection is
  // counted. An empty box becomes 0.
  bool Validate() override { return this->ValidateTextBox(m_countBox, u"0", true); }
  PropertyPageTextBoxInterface* CountBox() const { return m_countBox; }

 private:
  PropertyPageRadioButtonInterface* m_radioA;
  PropertyPageRadioButtonInterface* m_radioB;
  PropertyPageSelectionBoxInterface* m_selectionBox;
  PropertyPageLabelInterface* m_countLabel;
  PropertyPageTextBoxInterface* m_countBox;
};

// Per component: radio A takes every component of the assembly, radio B the user's selection.
template <class T>
class ComponentNewOp : public SelectionNewOp<T> {
 public:
  using SelectionNewOp<T>::SelectionNewOp;
  void Activate(bool) override {
    if (!this->m_owner || !this->Document()) return;
    pageselection::Clear(this->Document());
    this->SetUpControls();
  }
  int32_t GetKind() override { return 8; }
  // Does not use CopySelectionTo, because the target takes a list of components and not the raw
  // selected objects.
  void ApplyToOperation(CustomOperationInterface* operation) override {
    auto* target = dynamic_cast<ComponentCustomOperationInterface*>(operation);
    ModelInterface* document = this->Document();
    if (!target || !this->m_owner || !document) return;
    HostComponentList components;
    for (const CComPtr<IUnknown>& object : pageselection::GetSelected(document)) {
      CComQIPtr<Morvhost::IComponent> component(object.p);
      // A selected object that doesn't answer to the component interface leaves the pointer null
      // and is skipped, so a stray face or edge in the selection does no harm.
      if (component) components.emplace_back(component.p);
    }
    // Also called with an empty list, so a selection without components hands over none.
    target->SetComponents(components);
  }
  void UpdateSummary(double rate, double setupCost, int32_t setupDistribution, int32_t unitType) override {
    double cost = 0.0;
    if (this->PreviewCost(rate, setupCost, setupDistribution, unitType, false, cost))
      this->WriteSummary(setupCost, setupDistribution, cost, true);
  }

 protected:
  void SelectWhole(ModelInterface* document) override { pageselection::SelectAllComponents(document); }
  void SetFilter() override {
    if (this->m_selectionBox) this->m_selectionBox->SetComponentFilter();
  }
};

}  // namespace Weldment
