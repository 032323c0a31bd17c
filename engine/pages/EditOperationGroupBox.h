// The edit-operation box of the custom-operation page: the template's custom operation rows and the
// document's definitions in one list; choosing one shows the kind's controls and a live summary, and
// accepting the page gives the owner an operation with that definition's values (or replaces the loaded
// one). Definitions are made in the new-operation box, which the list's "new" entry opens.
//
// The options are the new-operation box's own option objects: they drive the same controls and hand over
// the same geometry, count or time. Accepting makes the new operation before the loaded one goes, so a
// refused kind or a missing document leaves the user's operation where it was.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ConfirmDialog.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "DelegateParam.h"
#include "EngineAccessors.h"
#include "ModelInterface.h"
#include "NewOpOption.h"
#include "NewOperationGroupBox.h"
#include "OperationDefinitionList.h"
#include "PageOwner.h"
#include "PageTexts.h"
#include "PartInterface.h"
#include "PropertyPageGroupBoxInterface.h"
#include "PropertyPageInterface.h"
#include "TemplateInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

namespace Weldment {

// Runs a property-page box that lets the user pick a ready-made operation definition and turns it
// into an operation of the owner. The combo box index is also the index into m_list, so each
// choice is resolved through that list to a definition, whose kind selects one of the options in
// m_optionsByKind. Control and selection events reach the current option and refresh the summary.
// When the page closes, the option supplies the geometry, count or time and the definition
// supplies the costs. CreateControls has to run before Show or LoadOperation, since those need the
// group box, the filled list and the registered options.
class CustomOperationPage;

namespace editopbox {

// Kinds whose option has a "whole model" and a "selection" mode.
inline bool HasSelectionMode(int32_t kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7; }

// The box can be built when no project is there; the dialog then gets an empty root instead of the
// call going through a null pointer.
inline CString ConfirmRegistryRoot() {
  WeldmentPrj* project = PeekWeldmentPrj();
  return project ? project->GetRegistryRoot() : CString();
}

}  // namespace editopbox

// T is the owner type, and whatever differs between owners goes through PageOwner<T>, so the code
// here stays the same for each of them. The box owns its group box and options; the owner, the
// page, the single controls and the loaded operation are plain pointers that it does not delete.
template <class T>
class EditOperationGroupBox {
 public:
  // `switchToNew` opens the new-operation box when the list's "new" entry is chosen (may be empty).
  EditOperationGroupBox(T* owner, HINSTANCE resources, bool timeAllowed = true,
                        std::function<void()> switchToNew = {})
      : m_owner(owner),
        m_resources(resources),
        m_timeAllowed(timeAllowed),
        m_switchToNew(std::move(switchToNew)),
        m_confirmDialog(editopbox::ConfirmRegistryRoot()) {}
  // The event lists are bound to this object's address, and m_currentOption, m_strokeOption and
  // m_timeOption point into its own map, so a copy would share pointers to options it does not
  // own.
  EditOperationGroupBox(const EditOperationGroupBox&) = delete;
  EditOperationGroupBox& operator=(const EditOperationGroupBox&) = delete;
  // The event lists keep their subscribers until the page's Closed; the page is deleted only after it.
  virtual ~EditOperationGroupBox() {
    // The options hold raw pointers to controls made by the group box, so they go first, while
    // those controls still exist.
    m_optionsByKind.clear();
    m_groupBox.reset();
  }

  // Order matters after the group box exists: the list control must be there before it is filled,
  // and the options before a definition can select one. Without a page or group box nothing else
  // is made, and the later methods test for that.
  void CreateControls(PropertyPageInterface* page) {
    m_page = page;
    if (!page) return;
    m_groupBox.reset(page->AddGroupBox(Text(pagetext::kEditOperationCaption)));
    if (!m_groupBox) return;
    m_operationList = m_groupBox->AddComboBox(2, &m_operationListId);
    if (m_operationList) {
      m_operationList->SetPosition(20, 65);
      m_operationList->SetWidth(85);
    }
    BindEvents();
    CreateOptions();
    FillOperationList();
  }

  // Expands and activates the first definition's option, or collapses and lets the option go.
  void Show(bool show) {
    if (!m_groupBox) return;
    m_groupBox->SetExpanded(show);
    if (show) {
      // Template definitions come before document ones. With no template rows, the first document
      // definition is taken, and templates.empty() then passes true to FindEntry, so the name is
      // looked up among the document's entries.
      const auto& templates = m_list.TemplateDefinitions();
      const auto& documents = m_list.DocumentDefinitions();
      const CustomOperationInfo* first = !templates.empty()   ? &templates.front()
                                         : !documents.empty() ? &documents.front()
                                                              : nullptr;
      if (first) {
        SelectOption(first->type, true);
        // The list shows the definition whose option is up, so accepting at once applies that one.
        if (m_operationList && m_operationList->GetSelectedIndex() < 0)
          if (const std::optional<int32_t> entry = m_list.FindEntry(first->name, templates.empty())) {
            // The remembered selection moves together with the list, so that a later change the
            // user declines goes back to this entry.
            m_operationList->SetSelectedIndex(static_cast<int16_t>(*entry));
            m_lastSelection = static_cast<int16_t>(*entry);
          }
      }
    } else if (m_currentOption) {
      m_currentOption->Deactivate();
    }
    RefreshSummary();
  }

  // Shows an existing operation; accepting the page then replaces it.
  void LoadOperation(CustomOperationInterface* operation) {
    // The definition is found by the operation's description, not its name, because the name can
    // carry a number such as " <2>". The user-defined flag says whether to look among the
    // document's definitions or the template's.
    if (!operation) return;
    m_loadedOperation = operation;
    const int32_t kind = operation->GetKind();
    const std::optional<int32_t> entry = m_list.FindEntry(operation->GetDescription(), operation->IsUserDefined());
    if (entry) {
      const OperationDefinitionList::Resolved resolved = m_list.Resolve(*entry);
      if (resolved.definition) SelectOption(resolved.definition->type, false);
      // From the whole model to the selection mode, so that the operation's own geometry is what is taken.
      if (m_currentOption && kind != 4) m_currentOption->ToggleMode();
    }
    if (kind == 4 && m_strokeOption) {
      auto* stroke = dynamic_cast<StrokeCustomOperationInterface*>(operation);
      // A stroke count of -1 means that no count was typed, so the mode is left as SelectOption
      // set it. Any other count, say 12, switches the mode and is written into the count box.
      if (stroke && stroke->GetStrokeCount() != -1) {
        m_strokeOption->ToggleMode();
        if (m_strokeOption->CountBox()) m_strokeOption->CountBox()->SetText(IntText(stroke->GetStrokeCount()));
      }
    }
    // m_timeOption is null when the box was created without time operations, and the time is then
    // not shown.
    if (kind == 5 && m_timeOption)
      if (auto* timed = dynamic_cast<TimeCustomOperationInterface*>(operation))
        m_timeOption->ShowTime(timed->GetTimeMinutes());
    // If no definition matches the description, the list is set to -1, so that it does not show a
    // definition the operation did not come from.
    if (m_operationList) m_operationList->SetSelectedIndex(static_cast<int16_t>(entry.value_or(-1)));
    RefreshSummary();
  }

  bool HasDefinitions() const { return m_list.HasDefinitions(); }
  CustomOperationInterface* GetLoadedOperation() const { return m_loadedOperation; }
  T* GetOwner() const { return m_owner; }
  PropertyPageGroupBoxInterface* GetGroupBox() const { return m_groupBox.get(); }
  NewOpOption<T>* GetCurrentOption() const { return m_currentOption; }
  const OperationDefinitionList& GetList() const { return m_list; }

  // The document supplies the number, and 0 means that the plain description will do. For "Paint",
  // a 0 gives "Paint" and a 2 gives "Paint <2>". Without a document the name is empty.
  CString MakeOperationName(const CString& description) {
    ModelInterface* document = Document();
    if (!document) return CString();
    const int32_t number = document->NextCustomOperationNumber(description);
    if (number == 0) return description;
    return description + u" <" + IntText(number) + u">";
  }

 protected:
  // Asked before the list changes while an operation is loaded; a confirmation spares later questions.
  virtual bool ConfirmChange() {
    // Three cases pass without a question: nothing is loaded, the user already agreed in this box,
    // or the dialog is suppressed. Only a yes sets m_confirmed, so after a no the next change asks
    // again.
    if (!m_loadedOperation || m_confirmed || m_confirmDialog.IsSuppressed()) return true;
    if (!m_confirmDialog.Ask(m_resources)) return false;
    m_confirmed = true;
    return true;
  }

  // The control already shows the new entry when this runs, so a declined change has to be undone
  // by setting the old index again. The new index is remembered only at the end, because the
  // comparison below needs the previous one.
  void iOnComboSelectionChanged(int32_t controlId, int32_t) {
    if (!m_operationList || controlId != m_operationListId) return;
    if (!ConfirmChange()) {
      m_operationList->SetSelectedIndex(m_lastSelection);
      return;
    }
    const int16_t index = m_operationList->GetSelectedIndex();
    // The old option is let go before the new entry is looked at. If that entry is the "new" one
    // or resolves to nothing, no option is current, and closing the page then skips this box.
    if (index != m_lastSelection && m_currentOption) {
      m_currentOption->Deactivate();
      m_currentOption = nullptr;
    }
    if (m_list.IsNewOperationEntry(index)) {
      if (m_switchToNew) m_switchToNew();
    } else if (const CustomOperationInfo* definition = m_list.Resolve(index).definition) {
      SelectOption(definition->type, true);
      RefreshSummary();
    }
    m_lastSelection = index;
  }

  // The radio's id is not needed, because the current option works out its own mode; the summary
  // follows, as the mode can change what is counted.
  void iOnOptionChecked(int32_t) {
    if (!m_currentOption) return;
    m_currentOption->OnModeChanged();
    RefreshSummary();
  }

  void iOnSelectionChanged(int32_t, int32_t) { RefreshSummary(); }
  void iOnTextChanged(int32_t, const CString&) { RefreshSummary(); }

  void iOnPageClosing(int32_t reason, int32_t& keepOpen) {
    // A collapsed box, or one with no current option, has no part in closing, and keepOpen is left
    // as the caller passed it.
    if (!m_owner || !m_groupBox || !m_groupBox->IsExpanded() || !m_currentOption) return;
    // Only close reasons 1 and 6 create an operation; for others the method returns before
    // anything in the document is touched.
    if (reason != 1 && reason != 6) return;
    if (!m_currentOption->Validate()) {
      keepOpen = 1;
      return;
    }
    const OperationDefinitionList::Resolved chosen = SelectedDefinition();
    // The "new" entry, or an entry that shows no definition, has nothing to give an operation.
    if (!chosen.definition) {
      keepOpen = 1;
      return;
    }
    CString name;
    // The replacement takes over the loaded operation's name, read here while that operation still
    // exists. A loaded operation without a name keeps the page open, and nothing has been created
    // by then.
    if (m_loadedOperation) {
      name = m_loadedOperation->GetName();
      if (name.IsEmpty()) {
        keepOpen = 1;
        return;
      }
    }
    ModelInterface* document = Document();
    // A missing document and a refused kind both end as a null operation and share one message.
    // The loaded operation has not been touched at this point.
    CustomOperationInterface* operation =
        document ? document->CreateCustomOperation(m_currentOption->GetKind(), PageOwner<T>::Entity(m_owner)) : nullptr;
    if (!operation) {
      ShowMessage(m_operationList, newopbox::kKindRefused);
      keepOpen = 1;
      return;
    }
    // The option writes first, so that ApplyDefinition can see a unit type it has set and keep it.
    // The kept name also goes in beforehand, because ApplyDefinition makes up a numbered name
    // whenever it finds none.
    m_currentOption->ApplyToOperation(operation);
    if (!name.IsEmpty()) operation->SetName(name);
    ApplyDefinition(operation, chosen);
    PageOwner<T>::Add(m_owner, operation);
    if (m_loadedOperation) {
      // The member is cleared before the removal, so anything that runs during Remove does not
      // find a pointer to an operation that is going away.
      CustomOperationInterface* replaced = m_loadedOperation;
      m_loadedOperation = nullptr;
      PageOwner<T>::Remove(m_owner, replaced);
    }
    keepOpen = 0;
    // Refresh and recalculation come last, so both see the new operation in place and the replaced
    // one gone.
    PageOwner<T>::Refresh(m_owner);
    PageOwner<T>::Recalculate(m_owner);
  }

  void iOnHelp(bool& handled) {
    // Help counts as handled even when there is no document or bridge and so nothing is shown.
    handled = true;
    ModelInterface* document = Document();
    if (!document) return;
    uint32_t topic = newopbox::kHelpGeneral;
    if (auto* part = PartWrapperOf(document))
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

  void iOnButtonPressed(int32_t controlId) {
    ModelInterface* document = Document();
    if (!document) return;
    // The ids start at -1 and are filled in when the buttons are created, so the two buttons can
    // be told apart here; other buttons on the page match neither and are ignored.
    if (controlId == m_faceButtonId)
      pageselection::SelectAllFaces(document);
    else if (controlId == m_edgeButtonId)
      pageselection::SelectAllEdges(document);
  }

 private:
  OperationDefinitionList::Resolved SelectedDefinition() const {
    // The selection is read from the control each time rather than from m_lastSelection, so the
    // result matches what the user sees. Without a list control the result holds no definition.
    if (!m_operationList) return {};
    return m_list.Resolve(m_operationList->GetSelectedIndex());
  }

  // The definition's values, the rate last; a document definition makes the operation user-defined.
  void ApplyDefinition(CustomOperationInterface* operation, const OperationDefinitionList::Resolved& chosen) {
    // The caller must have checked that chosen.definition is not null. The reference points to the
    // definition chosen from m_list, so the list must not be refilled while this runs.
    const CustomOperationInfo& definition = *chosen.definition;
    operation->SetSetupCostValue(definition.setup_cost);
    operation->SetSetupDistribution(definition.setup_distribution);
    operation->SetDescription(definition.name);
    operation->SetTemplateOperationId(definition.id);
    if (auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation))
      if (geometric->GetUnitType() == -1) geometric->SetUnitType(definition.unit_type);
    // A replacement already carries the loaded operation's name here and keeps it; only an
    // operation without a name gets a numbered one.
    if (operation->GetName().IsEmpty()) operation->SetName(MakeOperationName(definition.name));
    if (chosen.isDocument) operation->SetUserDefined();
    operation->SetRate(definition.cost);
  }

  void RefreshSummary() {
    if (!m_owner || !m_currentOption) return;
    const CustomOperationInfo* definition = SelectedDefinition().definition;
    if (!definition) return;
    // Costs are shown unless a template says otherwise, so an owner without a template still gets
    // a summary. When they are hidden the label is blanked, so that figures from an earlier choice
    // do not stay on the page.
    bool shown = true;
    if (std::shared_ptr<TemplateInterface> costing = PageOwner<T>::Template(m_owner))
      shown = costing->GetShowDetailedCostingData();
    if (shown)
      m_currentOption->UpdateSummary(definition->cost, definition->setup_cost, definition->setup_distribution,
                                     definition->unit_type);
    else if (m_summaryLabel)
      m_summaryLabel->SetCaption(CString());
  }

  // An option with a whole-model mode always starts in it (the options' own activation leaves them in
  // the selection mode); loading an operation toggles it back.
  void SelectOption(int32_t kind, bool activate) {
    // A kind with no option, such as 5 when time is not allowed, leaves the current option as it
    // was, and so does choosing the option that is already up; its mode is not toggled a second
    // time.
    auto it = m_optionsByKind.find(kind);
    if (it == m_optionsByKind.end() || it->second.get() == m_currentOption) return;
    // The old option is deactivated before the new one is activated. Kinds 6 and 7 work on the
    // same radios and selection box, so in the reverse order the old option would act last on
    // controls the new one had just set up.
    if (m_currentOption) m_currentOption->Deactivate();
    m_currentOption = it->second.get();
    m_currentOption->Activate(activate);
    if (editopbox::HasSelectionMode(kind)) m_currentOption->ToggleMode();
  }

  void FillOperationList() {
    OperationDefinitionList::Settings settings;
    std::unique_ptr<TemplateReaderInterface<CustomOperationInfo>> rows;
    std::vector<CustomOperationInfo> documentDefinitions;
    // Without an owner the list is still filled, with neither template rows nor document
    // definitions. Template rows need a costing template and document definitions need a document,
    // so either source can be absent on its own.
    if (m_owner) {
      if (std::shared_ptr<TemplateInterface> costing = PageOwner<T>::Template(m_owner)) {
        rows = costing->GetCustomOperations();
        settings.rateShown = costing->GetShowDetailedCostingData();
      }
      if (BodyInterface* body = PageOwner<T>::AsBody(m_owner)) {
        settings.owner = OperationDefinitionList::OwnerKind::Body;
        settings.bodyMaterialClass = body->GetMaterialClass();
      }
      if (ModelInterface* document = Document()) documentDefinitions = document->GetCustomOperations();
    }
    settings.newOperationText = Text(pagetext::kNewOperationEntry);
    settings.anyMaterialText = Text(pagetext::kAnyMaterialClass);
    // The unit system and the rows are held in locals while Fill works on their raw pointers. The
    // control gets its items afterwards, from the filled list, which keeps its indexes equal to
    // the list's entries.
    const auto units = GetUnitSystem();
    m_list.Fill(rows.get(), std::move(documentDefinitions), settings, units.get());
    if (m_operationList) m_operationList->SetItems(m_list.Texts());
  }

  template <class Control>
  Control* Place(Control* control, int16_t left, int16_t top, int16_t width = -1) {
    // A control that could not be created passes through as null, so calls can be nested. A
    // negative width leaves the control's own width alone.
    if (!control) return control;
    control->SetPosition(left, top);
    if (width >= 0) control->SetWidth(width);
    return control;
  }

  PropertyPageLabelInterface* AddLabel(int32_t alignment, UINT textId) {
    return newopbox::AddCaptionedLabel(m_groupBox.get(), alignment, Text(textId));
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

  // Needs a group box, which CreateControls has checked. The controls for all kinds are created up
  // front, several at the same place: the stroke and time labels both sit at 20, 700. This works
  // because only one option is active at a time.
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
    // The stroke option's first radio counts the selection, the second the typed count.
    auto* strokeSelected = AddRadio(pagetext::kStrokeSelected);
    auto* strokeTyped = AddRadio(pagetext::kStrokeTyped);
    auto* strokeLabel = Place(AddLabel(2, pagetext::kStrokeCount), 20, 700);
    auto* strokeCount = Place(m_groupBox->AddTextBox(2, nullptr), 75, 700, 30);
    auto* strokeBox = AddSelectionBox(-1);
    auto* timeLabel = Place(AddLabel(2, pagetext::kTimeHours), 20, 700, 35);
    auto* timeBox = Place(m_groupBox->AddTextBox(2, nullptr), 55, 700);
    // The time controls are created even when time is not allowed, but disabled; no option for
    // kind 5 is registered then.
    if (timeLabel) timeLabel->SetEnabled(m_timeAllowed);
    if (timeBox) timeBox->SetEnabled(m_timeAllowed);
    auto* bodyA = Place(AddRadio(pagetext::kBodyWhole), 10, 650);
    if (bodyA) bodyA->SetLeft(10);
    auto* bodyB = AddRadio(pagetext::kBodySelected);
    if (bodyB) bodyB->SetLeft(10);
    auto* bodyBox = AddSelectionBox(9);
    if (bodyBox) bodyBox->SetTop(700);
    m_summaryLabel = Place(m_groupBox->AddLabel(1, nullptr), 20, 800);
    if (m_summaryLabel) m_summaryLabel->SetPictureFile(newopbox::SummaryPicturePath());
    PropertyPageLabelInterface* summary = m_summaryLabel;

    RegisterOption(2, std::make_unique<FaceNewOp<T>>(m_resources, m_owner, summary, faceA, faceB, faceBox,
                                                     faceButton));
    RegisterOption(3, std::make_unique<EdgeNewOp<T>>(m_resources, m_owner, summary, edgeA, edgeB, edgeBox,
                                                     edgeButton));
    RegisterOption(1, std::make_unique<WeightNewOp<T>>(m_resources, m_owner, summary, weightLabel));
    auto stroke = std::make_unique<StrokeNewOp<T>>(m_resources, m_owner, summary, strokeSelected, strokeTyped,
                                                   strokeBox, strokeLabel, strokeCount);
    // The plain pointer is taken before the move. Moving the unique_ptr hands over ownership but
    // leaves the object where it is, so the pointer stays good as long as the map keeps the
    // option.
    m_strokeOption = stroke.get();
    RegisterOption(4, std::move(stroke));
    if (m_timeAllowed) {
      auto time = std::make_unique<TimeNewOp<T>>(m_resources, m_owner, summary, timeBox, timeLabel);
      m_timeOption = time.get();
      RegisterOption(5, std::move(time));
    }
    RegisterOption(0, std::make_unique<PartNewOp<T>>(m_resources, m_owner, summary));
    // The body kinds depend on the owner: without one neither is offered, a body gets kind 7 only,
    // and other owners get both 6 and 7.
    if (!m_owner) return;
    if (!PageOwner<T>::AsBody(m_owner))
      RegisterOption(6, std::make_unique<BodyNewOp<T>>(m_resources, m_owner, summary, bodyA, bodyB, bodyBox, 0));
    RegisterOption(7, std::make_unique<BodyNewOp<T>>(m_resources, m_owner, summary, bodyA, bodyB, bodyBox, 1));
  }

  void RegisterOption(int32_t kind, std::unique_ptr<NewOpOption<T>> option) {
    // Each option starts inactive, so nothing is up until SelectOption chooses one. Registering a
    // kind twice would destroy the earlier option and leave any plain pointer to it dangling.
    option->Deactivate();
    m_optionsByKind[kind] = std::move(option);
  }

  void BindEvents() {
    PropertyPageEvents* events = m_groupBox->GetEvents();
    if (!events) return;
    using Self = EditOperationGroupBox<T>;
    BindEvent(events->ComboSelectionChanged, this, &Self::iOnComboSelectionChanged);
    BindEvent(events->OptionChecked, this, &Self::iOnOptionChecked);
    BindEvent(events->Closing, this, &Self::iOnPageClosing);
    BindEvent(events->SelectionListChanged, this, &Self::iOnSelectionChanged);
    BindEvent(events->TextChanged, this, &Self::iOnTextChanged);
    BindEvent(events->WhatsNewRequested, this, &Self::iOnWhatsNew);
    BindEvent(events->HelpRequested, this, &Self::iOnHelp);
    BindEvent(events->Closed, this, &Self::iOnPageClosed);
    BindEvent(events->ButtonPressed, this, &Self::iOnButtonPressed);
  }

  // A message needs a control to attach its balloon to; without one it is dropped, and the caller
  // still has to refuse the action itself.
  void ShowMessage(PropertyPageControlInterface* control, UINT id) {
    if (control) control->ShowBalloon(CString(), Text(id), CString());
  }

  CString Text(UINT id) const { return mvuLoadString(m_resources, id); }
  ModelInterface* Document() const { return m_owner ? PageOwner<T>::Model(m_owner) : nullptr; }

  T* m_owner;
  HINSTANCE m_resources;
  bool m_timeAllowed;
  std::function<void()> m_switchToNew;
  ConfirmDialog m_confirmDialog;
  // Set once the user agrees to change a loaded operation, and not reset afterwards, so the
  // question is answered for the life of this box.
  bool m_confirmed = false;
  PropertyPageInterface* m_page = nullptr;
  std::unique_ptr<PropertyPageGroupBoxInterface> m_groupBox;
  PropertyPageComboBoxInterface* m_operationList = nullptr;
  PropertyPageLabelInterface* m_summaryLabel = nullptr;
  // Points into m_optionsByKind, or is null when no option is chosen. It is not owned here.
  NewOpOption<T>* m_currentOption = nullptr;
  StrokeNewOp<T>* m_strokeOption = nullptr;
  TimeNewOp<T>* m_timeOption = nullptr;
  std::map<int32_t, std::unique_ptr<NewOpOption<T>>> m_optionsByKind;
  OperationDefinitionList m_list;
  // Null while a new operation is being made. Otherwise this is the operation that accepting the
  // page will replace; it belongs to the owner, not to this box.
  CustomOperationInterface* m_loadedOperation = nullptr;
  int32_t m_operationListId = -1;
  int32_t m_faceButtonId = -1;
  int32_t m_edgeButtonId = -1;
  // The entry to go back to when the user declines a change of the list.
  int16_t m_lastSelection = 0;
};

}  // namespace Weldment
