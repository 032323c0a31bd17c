// The multiple-selection page: its boxes, loading a part or an assembly, the message and the multibody
// template box. The bodies' handlers are in MultiselectBodies.cpp, the components' in MultiselectComponents.cpp.
#include "pages/MultiselectDialog.h"

#include <list>
#include <exception>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MessageDialog.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "WeldmentPrjInterface.h"
#include "WeldmentTemplateInterface.h"
#include "WeldmentTreeViewInterface.h"
#include "boxes/BodyTypeDialog.h"
#include "boxes/ComponentTypeDialog.h"
#include "boxes/CostingMethodDialog.h"
#include "boxes/OperationOptionsDialog.h"
#include "boxes/PartshelfPartTypeDialog.h"
#include "boxes/TemplateBoxes.h"
#include "material/TaskListMaterialDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvuTextHelpers.h"
#include "pages/MultibodyPageSupport.h"
#include "ui/WinUser.h"

namespace Weldment {

namespace {

// All of these are string resource ids. iText looks them up in m_hResources, so the module passed
// to the constructor must contain them.
constexpr UINT kCaptionText = 3016;
constexpr UINT kButtonText = 3020;
constexpr UINT kNeedsInputText = 3017;
constexpr UINT kStructuralText = 3313;
constexpr UINT kReadyText = 3019;
constexpr UINT kUpdatePendingText = 3224;
constexpr UINT kAssemblyText = 3357;
constexpr UINT kMaterialCaption = 3003;
constexpr UINT kProtectedCopyText = 3242;
constexpr UINT kTemplateMissingText = 3445;


// Boxes that could not be created are null after Create, so the helper tests first and callers can
// pass any box without checking it.
template <class Box>
void Show(const std::unique_ptr<Box>& box, bool shown) {
  if (IsMade(box.get())) box->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

IMPLEMENT_DYNAMIC(MultiselectDialog, TaskpanePageView)

BEGIN_MESSAGE_MAP(MultiselectDialog, TaskpanePageView)
END_MESSAGE_MAP()

MultiselectDialog::MultiselectDialog(HINSTANCE resourceModule, PaneShellInterface* shell)
    : TaskpanePageView(kTemplateId), m_hResources(resourceModule), m_shell(shell) {
  // The engine hands the switch over through the reference. Without an engine the member keeps its
  // initial 0, and iUnsubscribe later writes back whatever the member holds by then.
  if (const auto engine = GetWeldmentPrj()) engine->GetProcessPartshelf(m_processPartshelf);
}

MultiselectDialog::~MultiselectDialog() {
  // The window has to go first. Here the boxes still exist and virtual calls still reach this
  // class, so OnPageDestroy can unlink the handlers; in the base destructor this override would no
  // longer be called.
  if (GetSafeHwnd()) DestroyWindow();
  m_partshelf.reset();
  m_component.reset();
  m_costingMethod.reset();
  m_customCost.reset();
  m_material.reset();
  m_message.reset();
  m_template.reset();
  m_bodyType.reset();
  // Released after the boxes because each of them was given a raw pointer to this manager in
  // Create.
  m_layout.reset();
}

CString MultiselectDialog::iText(UINT id) const { return PaneText(m_hResources, id); }

// Only a failure of the page window itself returns 0. A box that fails is dropped and the page
// goes on without it, which is why the other methods test a box before using it.
int MultiselectDialog::Create(CWnd* parent) {
  // Lives until the function returns, so it covers the page window as well as the boxes created
  // below.
  mvuResourceScope scope(m_hResources);
  if (!TaskpanePageView::Create(parent, kTemplateId, 0x41200000, CRect(0, 0, 0, 0))) return 0;
  m_layout = std::make_shared<mvcClientTaskpaneLayoutManager>(this);
  // Takes the member by reference, so a failed box is set back to null in the page itself. On
  // success the box gets the shared layout manager and is shown; the result tells the caller
  // whether its further setup may run.
  auto made = [&](auto& box, bool ok) {
    if (!ok) {
      box.reset();
      return false;
    }
    box->SetLayoutManager(m_layout.get());
    box->ShowWindow(SW_SHOW);
    return true;
  };
  m_template = std::make_unique<TaskpaneTemplateDialog>(m_hResources);
  made(m_template, m_template->CreateBox(this));
  m_message = std::make_unique<MessageDialog>();
  if (made(m_message, CreateBoxFromModule(*m_message, m_hResources, 3182, this))) {
    m_message->SetWindowText(iText(kCaptionText));
    m_message->SetButtonText(iText(kButtonText));
    m_message->SetMessage(iText(kNeedsInputText));
  }
  m_bodyType = std::make_unique<BodyTypeDialog>(m_hResources);
  if (made(m_bodyType, m_bodyType->CreateBox(this))) {
    // Nothing can be excluded or typed until a part is loaded; iRefreshPartTemplates switches
    // these controls on once the template's references are complete.
    m_bodyType->EnableInclusion(false, false);
    m_bodyType->SetTypeChoices({});
    m_bodyType->EnableTypeChoice(false);
  }
  m_component = std::make_unique<ComponentTypeDialog>(m_hResources);
  if (made(m_component, m_component->CreateBox(this))) {
    m_component->EnableTypeChoice(false);
    m_component->EnableCostEdit(false);
    m_component->EnableReset(false);
    m_component->SetExpanded(false);
    // The helper has just shown the box, so it is hidden again. The page starts in its part
    // layout, and the component and Partshelf boxes belong to assemblies.
    m_component->ShowWindow(SW_HIDE);
  }
  m_partshelf = std::make_unique<PartshelfPartTypeDialog>(m_hResources);
  if (made(m_partshelf, m_partshelf->CreateBox(this))) {
    m_partshelf->AddHeaderCheckBox(kPartshelfHeaderCheck);
    m_partshelf->EnableInclusion(false, false);
    m_partshelf->EnableReset(false);
    m_partshelf->SetExpanded(false);
    m_partshelf->ShowWindow(SW_HIDE);
  }
  m_costingMethod = std::make_unique<CostingMethodDialog>(true, m_hResources);
  made(m_costingMethod, m_costingMethod->CreateBox(this));
  m_customCost = std::make_unique<OperationOptionsDialog>(m_hResources);
  if (made(m_customCost, m_customCost->CreateBox(this))) {
    m_customCost->SetExpanded(false);
    m_customCost->EnableWindow(FALSE);
  }
  m_material = std::make_unique<TaskListMaterialDialog>();
  if (made(m_material, m_material->CreateBox(m_hResources, this))) m_material->SetWindowText(iText(kMaterialCaption));
  // Runs after all boxes are made, because iLinkEvents skips null ones and the subscribed flag
  // stops a second pass from linking a box added later. The setup calls above also come before any
  // page handler is attached.
  iSubscribe();
  m_layout->Arrange();
  return 1;
}

// The flag makes repeated calls harmless: each handler is linked once until iUnsubscribe clears
// it.
void MultiselectDialog::iSubscribe() {
  if (m_bSubscribed) return;
  m_bSubscribed = true;
  iLinkEvents(true);
}

// Reached through OnPageDestroy. After the first call, or when Create never got as far as
// subscribing, it does nothing, so the engine's switch is not overwritten by a page that was never
// built.
void MultiselectDialog::iUnsubscribe() {
  if (!m_bSubscribed) return;
  m_bSubscribed = false;
  // The switch is written back once, when the page goes.
  if (m_partshelf)
    if (const auto engine = GetWeldmentPrj()) engine->SetProcessPartshelf(m_processPartshelf);
  // Needs the boxes to be alive: a box already reset would be skipped, not unlinked.
  iLinkEvents(false);
}

// Every handler of the page on its boxes' events, subscribed (`on`) or let go by the same list.
void MultiselectDialog::iLinkEvents(bool on) {
  using P = MultiselectDialog;
  if (m_template) {
    LinkEvent(m_template->EditTemplateClicked, std::make_pair(this, &P::iOnEditTemplate), on);
    LinkEvent(m_template->MultibodyTemplateChosen, std::make_pair(this, &P::iOnTemplateChosen), on);
    LinkEvent(m_template->SheetMetalTemplateChosen, std::make_pair(this, &P::iOnSheetMetalTemplateChosen), on);
    LinkEvent(m_template->MachiningTemplateChosen, std::make_pair(this, &P::iOnMachiningTemplateChosen), on);
    LinkEvent(m_template->MultibodyListNeeded, std::make_pair(this, &P::iFillMultibodyTemplateList), on);
  }
  if (m_message) LinkEvent(m_message->ButtonClicked, std::make_pair(this, &P::OnCostNow), on);
  if (m_bodyType) {
    LinkEvent(m_bodyType->SelectionChanged, std::make_pair(this, &P::OnBodySelectionChanged), on);
    LinkEvent(m_bodyType->ExclusionRequested, std::make_pair(this, &P::OnBodyInclusionChanged), on);
    // The iOn... targets for the two type choices only adapt arguments: they drop the event's
    // second flag and call the public handler with true, so a user's choice also refills the
    // dependent lists.
    LinkEvent(m_bodyType->BodyTypeChosen, std::make_pair(this, &P::iOnBodyTypeChosen), on);
  }
  if (m_customCost) {
    LinkEvent(m_customCost->CostOptionChanged, std::make_pair(this, &P::OnCustomCostEntered), on);
    LinkEvent(m_customCost->RateOptionChanged, std::make_pair(this, &P::OnCustomRateEntered), on);
    LinkEvent(m_customCost->ListOptionChosen, std::make_pair(this, &P::OnDefaultToolChosen), on);
    LinkEvent(m_customCost->ListModeToggled, std::make_pair(this, &P::OnCustomOptionModeChanged), on);
  }
  if (m_costingMethod) LinkEvent(m_costingMethod->MethodChosen, std::make_pair(this, &P::OnCostingMethodChanged), on);
  if (m_material) {
    LinkEvent(m_material->MaterialClassChanged, std::make_pair(this, &P::OnMaterialClassChosen), on);
    LinkEvent(m_material->MaterialChanged, std::make_pair(this, &P::OnMaterialChosen), on);
  }
  if (m_component) {
    LinkEvent(m_component->SelectionChanged, std::make_pair(this, &P::OnComponentSelectionChanged), on);
    LinkEvent(m_component->ExclusionRequested, std::make_pair(this, &P::OnComponentInclusionChanged), on);
    LinkEvent(m_component->ComponentTypeChosen, std::make_pair(this, &P::iOnComponentTypeChosen), on);
    LinkEvent(m_component->CostChanged, std::make_pair(this, &P::OnPurchasedCostEdited), on);
    LinkEvent(m_component->CostReset, std::make_pair(this, &P::OnPurchasedCostReset), on);
    LinkEvent(m_component->Clicked, std::make_pair(this, &P::iOnClearPartshelfSelection), on);
    LinkEvent(m_component->Mode1Chosen, std::make_pair(this, &P::OnSubassemblyCostingOff), on);
    LinkEvent(m_component->Mode2Chosen, std::make_pair(this, &P::OnSubassemblyCostingOn), on);
    LinkEvent(m_component->Mode2OptionToggled, std::make_pair(this, &P::iOnNestedSubassembliesChanged), on);
  }
  if (m_partshelf) {
    LinkEvent(m_partshelf->SelectionChanged, std::make_pair(this, &P::OnPartshelfSelectionChanged), on);
    LinkEvent(m_partshelf->ExclusionRequested, std::make_pair(this, &P::OnPartshelfInclusionChanged), on);
    LinkEvent(m_partshelf->CostChanged, std::make_pair(this, &P::OnPartshelfCostEdited), on);
    LinkEvent(m_partshelf->CostReset, std::make_pair(this, &P::OnPartshelfCostReset), on);
    LinkEvent(m_partshelf->ProcessingToggled, std::make_pair(this, &P::OnProcessPartshelfChanged), on);
    LinkEvent(m_partshelf->Clicked, std::make_pair(this, &P::iOnClearComponentSelection), on);
    LinkEvent(m_partshelf->Mode1Chosen, std::make_pair(this, &P::OnPartshelfListModeOn), on);
    LinkEvent(m_partshelf->Mode2Chosen, std::make_pair(this, &P::OnPartshelfListModeOff), on);
  }
}

void MultiselectDialog::iNoticeAt(CWnd* anchor, UINT textId) {
  ShowPaneNotification(ScreenTopLeft(anchor), iText(textId), CString());
}

// ---- loading ----

void MultiselectDialog::AttachPart(PartInterface* part) {
  // A null part, or one without a configuration, returns here before any box is touched, so the
  // page keeps what it showed before.
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration) return;
  // Only excluded bodies are changed in the host; the visibility of the others is left alone.
  for (BodyInterface* body : configuration->GetBodies())
    if (body && body->IsExcluded()) body->SetHostVisible(false, false);
  if (IsMade(m_bodyType.get())) {
    m_bodyType->SetExpanded(true);
    m_bodyType->ShowWindow(SW_SHOW);
  }
  // Two unrelated pointer types share one loop by way of CWnd. The cast back is unchecked at run
  // time, so a box added to this list must derive from mvcGroupBox.
  for (CWnd* box : {static_cast<CWnd*>(m_component.get()), static_cast<CWnd*>(m_partshelf.get())}) {
    if (!IsMade(box)) continue;
    static_cast<mvcGroupBox*>(box)->SetExpanded(false);
    box->ShowWindow(SW_HIDE);
  }
  Show(m_material, true);
  Show(m_customCost, true);
  Show(m_costingMethod, true);
  // The material lists start empty and disabled because they depend on which bodies are selected;
  // nothing from the previous part may remain in them.
  if (IsMade(m_material.get())) {
    m_material->SetMaterialClasses({});
    m_material->SetMaterials({});
    m_material->SetExpanded(false);
    m_material->EnableWindow(FALSE);
  }
  if (IsMade(m_customCost.get())) m_customCost->EnableWindow(FALSE);
  // The rows go in before the template refresh on purpose. When the template's references are
  // incomplete, iRefreshPartTemplates clears the rows again; in the opposite order they would come
  // back.
  if (IsMade(m_bodyType.get())) m_bodyType->SetBodies(iBodyItems(part));
  iRefreshPartTemplates(true);
  if (IsMade(m_costingMethod.get())) {
    m_costingMethod->SetExpanded(false);
    m_costingMethod->EnableWindow(FALSE);
  }
  // Starts as true so that a missing template, missing info or an exception all count as
  // protected, and the selection event below is then not raised.
  bool protectedCopy = true;
  try {
    if (const std::shared_ptr<WeldmentTemplateInterface> multibody = configuration->GetWeldmentTemplate())
      if (const std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo())
        protectedCopy = info->protected_copy;
  } catch (const std::exception&) {
  }
  // Raises the box's own event, which runs OnBodySelectionChanged(true) as if the user had changed
  // the selection.
  if (!protectedCopy && IsMade(m_bodyType.get())) m_bodyType->SelectionChanged(true);
  // Comes after the rows are filled, since the text depends on whether the box holds an incomplete
  // body.
  UpdateMessage();
  if (m_layout) m_layout->Arrange();
}

void MultiselectDialog::LoadAssembly(AssemblyInterface* assembly) {
  if (!assembly) return;
  if (IsMade(m_bodyType.get())) {
    m_bodyType->SetExpanded(false);
    m_bodyType->ShowWindow(SW_HIDE);
  }
  // Fills the component lists before the template refresh, which empties them again when the
  // template's references are incomplete.
  iShowComponents(assembly);
  // Material, custom cost and costing method are set per body, so an assembly does not show them.
  // AttachPart shows them again.
  Show(m_material, false);
  Show(m_customCost, false);
  Show(m_costingMethod, false);
  iRefreshAssemblyTemplates(true, assembly);
  // As for a part, true is the value for everything that cannot be read, and it suppresses the
  // selection event below.
  bool protectedCopy = true;
  try {
    AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
    if (const auto multibody = configuration ? configuration->GetTemplatePointer() : nullptr)
      if (const std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo())
        protectedCopy = info->protected_copy;
  } catch (const std::exception&) {
  }
  if (!protectedCopy && IsMade(m_component.get())) m_component->SelectionChanged(true, true);
  if (!m_shell) {
    ShowRegistrationProblem();
  } else if (IsMade(m_message.get())) {
    iShowMessage(1, iText(kAssemblyText));
  }
  if (m_layout) m_layout->Arrange();
}

// The first condition that applies decides the text: no engine or shell, then a pending update of
// the part, then bodies that still need input, and otherwise ready. Mode 0 goes with the two
// states that hold the user up, mode 1 with ready.
void MultiselectDialog::UpdateMessage() {
  if (!IsMade(m_message.get())) return;
  const auto engine = GetWeldmentPrj();
  if (!engine || !m_shell) {
    ShowRegistrationProblem();
    return;
  }
  // A part whose reload is pending does not get the update text; the check falls through to the
  // state of its bodies.
  PartInterface* part = engine->GetCurrentPart();
  if (part && !part->IsReloadPending() && m_shell->IsUpdatePending()) {
    iShowMessage(0, iText(kUpdatePendingText));
  } else if (IsMade(m_bodyType.get()) && m_bodyType->HasIncompleteBody()) {
    // With an incomplete body and one of category three the message is both texts joined directly,
    // shown in mode 0. Nothing is put between them, so any separator has to be in the resource
    // strings.
    CString text = iText(kNeedsInputText);
    if (m_bodyType->HasCategoryThreeBody()) text += iText(kStructuralText);
    iShowMessage(0, text);
  } else {
    iShowMessage(1, iText(kReadyText));
  }
}

// The caller must have checked that the message box exists, as it is used here without a test.
void MultiselectDialog::iShowMessage(int mode, const CString& text) {
  // Every choice on the page ends here: the box is laid out again only when what it says changes.
  if (mode == m_shownMessageMode && text == m_shownMessage) return;
  // The remembered mode starts at -1, while callers in this file pass 0 or 1, so the first call
  // gets through even if its text equals the one Create put in directly.
  m_shownMessageMode = mode;
  m_shownMessage = text;
  m_message->SetMode(mode);
  m_message->SetMessage(text);
}

// ---- the multibody template box ----

void MultiselectDialog::iFillMultibodyTemplateList(bool selectFirst) {
  // Also the handler of the box's MultibodyListNeeded event, so it can run at the box's request
  // and not only during a refresh.
  if (!IsMade(m_template.get())) return;
  if (!GetWeldmentPrj()) {
    ShowRegistrationProblem();
    return;
  }
  m_template->FillMultibodyList(MultibodyTemplateFiles(), selectFirst);
}

// Tries the list as it stands first. Only when the path is not listed is it added to the project,
// the list filled again and the selection repeated; a path that fails the file test leaves the
// selection as it was.
void MultiselectDialog::iSelectOrAddTemplate(const CString& path) {
  if (!IsMade(m_template.get()) || m_template->SelectMultibodyTemplate(path)) return;
  // The path comes from the document: only an existing multibody template file joins the project's paths.
  const auto engine = GetWeldmentPrj();
  if (!engine || !IsTemplateFileOf(path, u".mrvctc")) return;
  engine->AddTemplatePath(path);
  // Passes false because the next line selects the wanted entry itself.
  iFillMultibodyTemplateList(false);
  m_template->SelectMultibodyTemplate(path);
}

// Each list starts with the multibody template's own reference, followed by the differing paths
// the bodies use. With reference A and body paths A, B and an empty one, the list becomes A, B.
void MultiselectDialog::iShowSubTemplates(const CString& sheetMetal, const CString& machining) {
  if (!IsMade(m_template.get())) return;
  std::vector<CString> sheetList{sheetMetal}, machiningList{machining};
  if (IsMade(m_bodyType.get())) {
    std::vector<CString> paths;
    m_bodyType->CollectSheetMetalTemplatePaths(paths);
    for (const CString& path : paths)
      if (!path.IsEmpty() && path != sheetMetal) sheetList.push_back(path);
    // The vector is reused, so it is emptied to keep sheet-metal paths out of the machining list.
    paths.clear();
    m_bodyType->CollectMachiningTemplatePaths(paths);
    for (const CString& path : paths)
      if (!path.IsEmpty() && path != machining) machiningList.push_back(path);
  }
  // Passes on the mismatch marks as they are now, so callers have to settle both flags before
  // calling.
  ShowSubTemplateLists(*m_template, sheetList, machiningList, m_bSheetMetalMismatch, m_bMachiningMismatch);
}

// Fills the template box from the current part and works out the mismatch marks. Both marks are
// cleared before any early return, so those of an earlier template cannot survive.
void MultiselectDialog::iRefreshPartTemplates(bool selectFirst) {
  m_bSheetMetalMismatch = false;
  m_bMachiningMismatch = false;
  iFillMultibodyTemplateList(selectFirst);
  const auto engine = GetWeldmentPrj();
  PartInterface* part = engine ? engine->GetCurrentPart() : nullptr;
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration || !IsMade(m_template.get())) return;
  try {
    std::shared_ptr<WeldmentTemplateInterface> multibody = configuration->GetWeldmentTemplate();
    if (multibody) {
      iSelectOrAddTemplate(multibody->GetTemplatePath());
    } else {
      // A configuration without a template receives the one selected in the box. That is why the
      // list is filled first, and why AttachPart asks for the first entry to be selected. The
      // template is then read back, as applying it may still leave none.
      configuration->ApplyTemplate(m_template->GetSelectedMultibodyTemplate(), false, true);
      multibody = configuration->GetWeldmentTemplate();
    }
    if (!multibody) return;
    const std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
    if (!info) return;
    const SubTemplateRefs refs = ShowSubTemplateRefs(*m_template, *multibody, *info);
    const CString& sheetRef = refs.sheetMetal;
    const CString& machiningRef = refs.machining;
    const bool complete = refs.complete;
    if (IsMade(m_bodyType.get())) {
      // Without complete references the bodies cannot be set up, so the rows and type choices are
      // removed and the controls below are disabled by the same flag.
      if (!complete) {
        m_bodyType->ClearBodies();
        m_bodyType->SetTypeChoices({});
      }
      m_bodyType->EnableList(complete);
      m_bodyType->EnableTypeChoice(complete);
      m_bodyType->EnableInclusion(complete, complete);
    }
    // The sheet-metal mark follows the last sheet-metal body; the walk ends at the first machining mismatch.
    for (BodyInterface* body : configuration->GetBodies()) {
      if (m_bMachiningMismatch) break;
      if (!body) continue;
      // Bodies without an opened template change nothing.
      if (body->GetBodyType() == 0) {
        // Type 0 stands for sheet metal and type 1 for machining, as in iApplySubTemplate. The
        // checked cast yields null if the object is of another class, and such a body then leaves
        // the mark unchanged.
        auto* sheet = dynamic_cast<SheetMetalBodyInterface*>(body);
        if (const auto opened = sheet ? sheet->GetSheetMetalTemplate() : nullptr)
          m_bSheetMetalMismatch = SubTemplateMismatch(opened, body->GetTemplatePath(), sheetRef, m_bSheetMetalMismatch);
      } else if (body->GetBodyType() == 1) {
        auto* machined = dynamic_cast<MachiningBodyInterface*>(body);
        if (const auto opened = machined ? machined->GetMachiningTemplate() : nullptr)
          m_bMachiningMismatch = SubTemplateMismatch(opened, body->GetTemplatePath(), machiningRef, m_bMachiningMismatch);
      }
    }
    iShowSubTemplates(sheetRef, machiningRef);
  } catch (const std::exception&) {
    // The refresh ends; the boxes keep what the completed steps set.
  }
}

// Does for an assembly what iRefreshPartTemplates does for a part, but finds mismatches by
// comparing the templates of the component parts with the assembly's.
void MultiselectDialog::iRefreshAssemblyTemplates(bool selectFirst, AssemblyInterface* assembly) {
  if (!assembly) return;
  m_bSheetMetalMismatch = false;
  m_bMachiningMismatch = false;
  iFillMultibodyTemplateList(selectFirst);
  AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  if (!configuration || !IsMade(m_template.get())) return;
  try {
    std::shared_ptr<WeldmentTemplateInterface> multibody = configuration->GetTemplatePointer();
    if (multibody) {
      iSelectOrAddTemplate(multibody->GetTemplatePath());
    } else {
      configuration->ApplyTemplate(m_template->GetSelectedMultibodyTemplate(), false);
      multibody = configuration->GetTemplatePointer();
    }
    if (!multibody) return;
    const std::unique_ptr<WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
    if (!info) return;
    const SubTemplateRefs refs = ShowSubTemplateRefs(*m_template, *multibody, *info);
    const bool complete = refs.complete;
    if (IsMade(m_component.get())) {
      // Empties both component lists, which is why LoadAssembly must fill them before calling this
      // method.
      if (!complete) m_component->SetComponents({}, {});
      m_component->EnableTypeChoice(complete);
      m_component->EnableCostEdit(complete);
      m_component->EnableInclusion(complete, complete);
    }
    ComponentDocumentList models;
    assembly->GetAllComponents(models);
    for (ModelInterface* model : models) {
      if (m_bMachiningMismatch) break;
      // A model that is not a part gives null here, and the null is carried through the next three
      // lines until the row test skips it. A part without a configuration or template of its own
      // is skipped the same way.
      auto* part = dynamic_cast<PartInterface*>(model);
      ConfigInterface* partConfiguration = part ? part->GetConfiguration(-1) : nullptr;
      const auto own = partConfiguration ? partConfiguration->GetWeldmentTemplate() : nullptr;
      const std::unique_ptr<WeldmentTemplateInfo> row = own ? own->GetTemplateInfo() : nullptr;
      if (!row) continue;
      // Case is ignored, so two spellings of a path that differ only in capitals count as the same
      // template. In this loop the marks are only ever set: one differing part is enough, and
      // later matching parts do not clear it.
      if (row->sheetmetal_template.CompareNoCase(info->sheetmetal_template) != 0) m_bSheetMetalMismatch = true;
      if (row->machining_template.CompareNoCase(info->machining_template) != 0) m_bMachiningMismatch = true;
    }
    // Unlike the part page, each list holds just the assembly's own reference; differing component
    // templates show only through the two marks.
    ShowSubTemplateLists(*m_template, {refs.sheetMetal}, {refs.machining}, m_bSheetMetalMismatch,
                         m_bMachiningMismatch);
  } catch (const std::exception&) {
  }
}

// The selected path is checked before the bridge is fetched, so a missing file gives a notice at
// the template box rather than the registration message.
void MultiselectDialog::iOnEditTemplate() {
  if (!IsMade(m_template.get())) return;
  const CString path = m_template->GetSelectedMultibodyTemplate();
  // Only an existing multibody template file goes to the editor.
  if (!IsTemplateFileOf(path, u".mrvctc")) {
    iNoticeAt(m_template.get(), kTemplateMissingText);
    return;
  }
  CostingAppBridgeInterface* bridge = GetPaneBridge();
  if (!bridge) {
    ShowRegistrationProblem();
    return;
  }
  bridge->LaunchTemplateEditor(path);
  if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
}

// A choice in the list takes the same route as a call from the pane; the result is not needed
// because the path came from the list itself.
void MultiselectDialog::iOnTemplateChosen(CString path) { ApplyCostingTemplate(path); }

bool MultiselectDialog::ApplyCostingTemplate(const CString& path) {
  // Selecting also serves as the test that the template is listed. An unknown path ends here,
  // before anything is applied to the model.
  if (!IsMade(m_template.get()) || !m_template->SelectMultibodyTemplate(path)) return false;
  const auto engine = GetWeldmentPrj();
  if (!engine || !m_shell) {
    ShowRegistrationProblem();
    return false;
  }
  // A current part takes precedence; the assembly is looked up only when there is none.
  if (PartInterface* part = engine->GetCurrentPart()) {
    ConfigInterface* configuration = part->GetConfiguration(-1);
    if (!configuration) return false;
    configuration->ApplyTemplate(path, false, true);
    // When the template is not accepted, the stored path is applied again and the box's selection
    // follows it. The result is still true, because it reports that the name was listed, not that
    // the template was taken over. The refresh and model update below are skipped.
    if (!configuration->IsTemplateAccepted()) {
      const CString requested = configuration->GetStoredTemplatePath();
      configuration->ApplyTemplate(requested, false, true);
      m_template->SelectMultibodyTemplate(requested);
      return true;
    }
    // Starts as false, the reverse of the loading methods: if the info cannot be read, the edit
    // button stays enabled and no notice appears.
    bool protectedCopy = false;
    try {
      const auto multibody = configuration->GetWeldmentTemplate();
      const auto info = multibody ? multibody->GetTemplateInfo() : nullptr;
      protectedCopy = info && info->protected_copy;
      if (info && part->GetTreeView()) part->GetTreeView()->SetTreeOption(info->show_detailed_costing_data);
    } catch (const std::exception&) {
    }
    EnableItem(m_template.get(), TaskpaneTemplateDialog::kEdit, !protectedCopy);
    if (protectedCopy) iNoticeAt(m_template.get(), kProtectedCopyText);
    // Passes false so that the refill does not jump to the first entry; the refresh then selects
    // the path the configuration really holds.
    iRefreshPartTemplates(false);
    m_shell->UpdateCurrentModel();
    return true;
  }
  AssemblyInterface* assembly = engine->GetAssembly(false);
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  if (!configuration) return false;
  // Costed and its tree refreshed: one announcement of the figures after both.
  ModelInterface::AnnouncementScope announcement(assembly);
  // Has to precede both template calls, as it prepares the assembly for the change they make.
  assembly->PrepareTemplateChange();
  configuration->ApplyTemplate(path, false);
  configuration->ApplyTemplateToComponents(path, false);
  // Unlike the part branch this one does not return early: after falling back to the requested
  // path it still refreshes the boxes and updates the model.
  if (!configuration->IsAssemblyTemplateValid()) {
    const CString requested = configuration->GetRequestedTemplatePath();
    configuration->ApplyTemplate(requested, false);
    m_template->SelectMultibodyTemplate(requested);
  }
  iRefreshAssemblyTemplates(false, assembly);
  m_shell->UpdateCurrentModel();
  assembly->RefreshView();
  // Comes last so that the component lists are read after the model update. It also goes through
  // the template refresh once more and sets the assembly message.
  LoadAssembly(assembly);
  return true;
}

void MultiselectDialog::iOnSheetMetalTemplateChosen(CString path) {
  if (IsMade(m_template.get())) m_template->SelectSheetMetalTemplate(path);
  iApplySubTemplate(0, path);
}

void MultiselectDialog::iOnMachiningTemplateChosen(CString path) {
  if (IsMade(m_template.get())) m_template->SelectMachiningTemplate(path);
  iApplySubTemplate(1, path);
}

// The kind uses the same numbers as GetBodyType, 0 for sheet metal and 1 for machining. With an
// assembly there is no current part, so the method returns without applying anything.
void MultiselectDialog::iApplySubTemplate(int kind, const CString& path) {
  const auto engine = GetWeldmentPrj();
  PartInterface* part = engine ? engine->GetCurrentPart() : nullptr;
  ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
  if (!configuration || !IsMade(m_bodyType.get())) return;
  try {
    // The multibody template takes the new reference first. If that throws, the method ends before
    // any body is changed, so bodies do not get a template their multibody template failed to
    // take.
    const auto multibody = configuration->GetWeldmentTemplate();
    if (!multibody) return;
    if (kind == 0)
      multibody->SetSheetMetalTemplate(path);
    else
      multibody->SetMachiningTemplate(path);
  } catch (const std::exception&) {
    return;
  }
  // Only selected bodies of the matching kind are changed. With a sheet-metal and a machining body
  // selected and kind 0, the path goes to the sheet-metal body alone.
  const std::vector<BodyInterface*> selected = m_bodyType->GetSelectedBodies();
  for (BodyInterface* body : configuration->GetBodies()) {
    if (!body || body->GetBodyType() != kind) continue;
    // The box may hold a different object for the same body, so IsSameBody is asked when the
    // pointers differ. The break applies the template once even if several selected entries match.
    for (BodyInterface* chosen : selected)
      if (chosen == body || body->IsSameBody(chosen)) {
        body->SetTemplate(path, false);
        break;
      }
  }
}

// ---- what the pane and the switcher call ----

void MultiselectDialog::UpdateCostBreakdown() {
  // The order matters: the rows are rebuilt first, the selection handler then works on the new
  // rows, and the message last reflects their state.
  iRefreshBodies();
  OnBodySelectionChanged(true);
  UpdateMessage();
}

void MultiselectDialog::RefreshBodyList() { iRefreshBodies(); }

void MultiselectDialog::SelectBodies(const std::vector<CString>& names) {
  if (IsMade(m_bodyType.get())) m_bodyType->SelectBodiesByName(names);
}

// Splits the models between two boxes: parts with IsPartOverride set go to the Partshelf,
// everything else, including models that are not parts, to the components. Both boxes are called
// even with an empty list, so neither is left out when all models belong to the other.
bool MultiselectDialog::ApplyComponentSelection(const std::vector<ModelInterface*>& models) {
  std::vector<ModelInterface*> partshelf, components;
  for (ModelInterface* model : models) {
    auto* part = dynamic_cast<PartInterface*>(model);
    (part && part->IsPartOverride() ? partshelf : components).push_back(model);
  }
  if (IsMade(m_partshelf.get())) m_partshelf->SelectParts(partshelf);
  if (IsMade(m_component.get())) m_component->SelectComponents(components);
  return true;
}

// The wheel goes to the body list for a part and to the focused component list for an assembly.
// With neither open the message is dropped.
void MultiselectDialog::ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto engine = GetWeldmentPrj();
  if (!engine) return;
  if (engine->GetCurrentPart()) {
    if (IsMade(m_bodyType.get())) m_bodyType->GetList().SendMessage(message, wParam, lParam);
  } else if (engine->GetAssembly(false) && IsMade(m_component.get())) {
    m_component->ForwardToFocusedList(message, wParam, lParam);
  }
}

// Clears the part's and the assembly's boxes alike without asking which kind is loaded, so hidden
// boxes do not keep an old selection. The value -1 stands for no costing method.
void MultiselectDialog::ResetSelection() {
  if (IsMade(m_bodyType.get())) m_bodyType->GetList().SelectNone();
  if (IsMade(m_customCost.get())) m_customCost->ResetOptions();
  if (IsMade(m_costingMethod.get())) m_costingMethod->SelectMethod(-1);
  if (IsMade(m_component.get())) m_component->ClearSelection();
  if (IsMade(m_partshelf.get())) m_partshelf->ClearSelection();
}

}  // namespace Weldment
