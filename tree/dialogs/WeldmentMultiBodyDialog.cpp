// The body list: folders made once and kept in a fixed order, rows placed by the body's cost state and
// kind, and the menu for several rows chosen by the kinds of the selected rows.
#include "dialogs/WeldmentMultiBodyDialog.h"

#include "dialogs/TreeDialogBand.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>

#include "BodyFolders.h"
#include "BodyInterface.h"
#include "BodyItems.h"
#include "CaptionItems.h"
#include "ConfigInterface.h"
#include "CustomOperationItems.h"
#include "EstimateTreeServices.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "SetupCostItem.h"
#include "TemplateInterface.h"
#include "TreeViewDataType.h"
#include "WeldItems.h"
#include "WeldmentPrjInterface.h"
#include "mvcEventMenu.h"

#include "base/CaseFold.h"
#include "ui/WinUser.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/mfc/CDataExchange.h"

namespace Weldment {

namespace {

using mrv::tree::rows::LoadText;

// These control ids tie the message map and DoDataExchange to the dialog template, so a changed id
// has to change in the template as well.
constexpr int kTimeButton = 3089;
constexpr int kCostButton = 3090;
constexpr int kAddOperationButton = 3091;
constexpr int kTreeControl = 3016;

constexpr unsigned kAddOperationTip = 3009;
constexpr unsigned kIncludeText = 3013;
constexpr unsigned kExcludeText = 3014;
constexpr unsigned kEnterValueText = 3058;
constexpr unsigned kEditValueText = 3059;
constexpr unsigned kRemoveValueText = 3060;
constexpr unsigned kZeroValueText = 3079;
constexpr unsigned kConfigurationNoCostText = 3180;
constexpr int kCustomOperationKind = 38;

// 0 every row's value is the user's, 1 none is, 2 some are.
int UserValueFold(const mvcTreeView::NodeList& nodes) {
  bool any = false, all = true;
  for (TreeViewNode* node : nodes) {
    const bool overridden = node->IsValueOverridden();
    any = any || overridden;
    all = all && overridden;
  }
  // Asking for any first matters for an empty list: the loop then leaves all true, yet the answer
  // is 1, none. One overridden row beside one that is not gives any true and all false, hence 2.
  if (!any) return 1;
  return all ? 0 : 2;
}

// One row at exactly zero is enough for false, which keeps the set-to-zero command out of the
// menu. An empty list gives true.
bool AllValuesNonZero(const mvcTreeView::NodeList& nodes) {
  for (TreeViewNode* node : nodes)
    if (node->GetValue() == 0.0) return false;
  return true;
}

// The part's current configuration (the engine's wrappers answer it for index -1).
ConfigInterface* CurrentConfiguration(PartInterface* part) { return part ? part->GetConfiguration(-1) : nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(WeldmentMultiBodyDialog, CDialog)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_BN_CLICKED(kTimeButton, &WeldmentMultiBodyDialog::OnTimeButton)
  ON_BN_CLICKED(kCostButton, &WeldmentMultiBodyDialog::OnCostButton)
  ON_BN_CLICKED(kAddOperationButton, &WeldmentMultiBodyDialog::OnAddOperationButton)
END_MESSAGE_MAP()

WeldmentMultiBodyDialog::WeldmentMultiBodyDialog(CWnd* parent, HMODULE, HMODULE treeResources)
    : CDialog(IDD, parent), TreeViewController(treeResources), m_parent(parent), m_treeModule(treeResources) {}

// The window is destroyed here, while this class and its tree member still exist, so that
// OnDestroy runs and takes the tree's handlers off. In the base destructors it would be too late
// for both.
WeldmentMultiBodyDialog::~WeldmentMultiBodyDialog() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL WeldmentMultiBodyDialog::Create() {
  // The scope needs a name so that it lives until Create has returned; a temporary would be gone
  // before the dialog template is looked up.
  mrv::tree::rows::ResourceModuleScope resources(m_treeModule);
  return CDialog::Create(IDD, m_parent);
}

void WeldmentMultiBodyDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kTimeButton, m_timeButton);
  DDX_Control(pDX, kCostButton, m_costButton);
  DDX_Control(pDX, kAddOperationButton, m_addOperationButton);
  DDX_Control(pDX, kTreeControl, m_tree);
}

BOOL WeldmentMultiBodyDialog::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the tree and the buttons to their windows.
  // Whatever touches the controls therefore has to follow it.
  CDialog::OnInitDialog();
  // With its children clipped, the dialog can fill the band and the background in Paint without
  // drawing over the buttons and the tree.
  ModifyStyle(0, WS_CLIPCHILDREN);
  Subscribe(true);
  m_tree.Initialize();
  m_tree.SetDragCursor(0, 215);
  m_tree.SetDragCursor(1, 216);
  m_tree.SetDragCursor(2, 217);
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(RGB(226, 228, 236));
  LoadImages();
  m_costButton.SetChecked(1);
  return TRUE;
}

void WeldmentMultiBodyDialog::Subscribe(bool add) {
  // A second call with the same value does nothing, so no handler is registered twice or removed
  // twice. The two lists below must stay in step: a handler that is added but not removed would
  // leave the tree holding a pointer to this dialog.
  if (add == m_subscribed) return;
  m_subscribed = add;
  if (add) {
    m_tree.SelectionChanged += std::make_pair(this, &WeldmentMultiBodyDialog::OnSelectionChanged);
    m_tree.NodeDoubleClicked += std::make_pair(this, &WeldmentMultiBodyDialog::OnNodeDoubleClicked);
    m_tree.ValueEdited += std::make_pair(this, &WeldmentMultiBodyDialog::OnValueEdited);
    m_tree.TimeEdited += std::make_pair(this, &WeldmentMultiBodyDialog::OnTimeEdited);
    m_tree.NodeToggled += std::make_pair(this, &WeldmentMultiBodyDialog::OnNodeToggled);
    m_tree.NodeDropped += std::make_pair(this, &WeldmentMultiBodyDialog::OnNodeDropped);
    m_tree.RenameRejected += std::make_pair(this, &WeldmentMultiBodyDialog::OnRenameRejected);
    m_tree.MultiContextMenu += std::make_pair(this, &WeldmentMultiBodyDialog::OnMultiContextMenu);
    m_tree.MultiValueEdited += std::make_pair(this, &WeldmentMultiBodyDialog::OnMultiValueEdited);
  } else {
    m_tree.SelectionChanged -= std::make_pair(this, &WeldmentMultiBodyDialog::OnSelectionChanged);
    m_tree.NodeDoubleClicked -= std::make_pair(this, &WeldmentMultiBodyDialog::OnNodeDoubleClicked);
    m_tree.ValueEdited -= std::make_pair(this, &WeldmentMultiBodyDialog::OnValueEdited);
    m_tree.TimeEdited -= std::make_pair(this, &WeldmentMultiBodyDialog::OnTimeEdited);
    m_tree.NodeToggled -= std::make_pair(this, &WeldmentMultiBodyDialog::OnNodeToggled);
    m_tree.NodeDropped -= std::make_pair(this, &WeldmentMultiBodyDialog::OnNodeDropped);
    m_tree.RenameRejected -= std::make_pair(this, &WeldmentMultiBodyDialog::OnRenameRejected);
    m_tree.MultiContextMenu -= std::make_pair(this, &WeldmentMultiBodyDialog::OnMultiContextMenu);
    m_tree.MultiValueEdited -= std::make_pair(this, &WeldmentMultiBodyDialog::OnMultiValueEdited);
  }
}

void WeldmentMultiBodyDialog::LoadImages() {
  Band().LoadImages();
  m_toolTip.AddTool(&m_addOperationButton, LoadText(m_treeModule, kAddOperationTip));
  m_addOperationButton.SetToolTip(&m_toolTip);
}

mrv::tree::TreeDialogBand WeldmentMultiBodyDialog::Band() {
  // The band holds references to these members, so a temporary one is enough for each call, and
  // LoadImages stores the header in m_headerImage through it. The order is that of the struct's
  // fields; as the three buttons have one type, two swapped ones would still compile.
  return {m_addOperationButton, m_costButton, m_timeButton, m_headerImage};
}

void WeldmentMultiBodyDialog::OnPaint() { Band().Paint(*this); }

// TRUE tells Windows that the erasing is done. Paint fills the whole client area itself, and
// erasing first would only make it flicker.
BOOL WeldmentMultiBodyDialog::OnEraseBkgnd(CDC*) { return TRUE; }

void WeldmentMultiBodyDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  Band().Layout(*this, m_tree, cx, cy);
}

void WeldmentMultiBodyDialog::OnDestroy() {
  // The handlers come off before the base class handles the message, so no tree event reaches the
  // dialog while it is being taken down.
  Subscribe(false);
  CDialog::OnDestroy();
}

void WeldmentMultiBodyDialog::OnTimeButton() {
  Band().Press(true);
  SetTimeDisplay(true);
}

void WeldmentMultiBodyDialog::OnCostButton() {
  Band().Press(false);
  SetTimeDisplay(false);
}

void WeldmentMultiBodyDialog::OnAddOperationButton() {
  // While updates are suspended the click is only answered by LockedClick, and the operation page
  // is not opened.
  if (AreUpdatesSuspended()) {
    LockedClick();
    return;
  }
  if (std::shared_ptr<WeldmentPrjInterface> project = mrv::tree::rows::Project())
    project->ShowCustomOperationPage(false, nullptr);
}

void WeldmentMultiBodyDialog::SetTimeDisplay(bool time) {
  m_tree.SetTimeMode(time);
  for (TreeViewNode* folder : m_folders)
    if (folder) folder->SetTimeMode(time);
  if (m_tree.GetSafeHwnd()) {
    m_tree.Invalidate();
    m_tree.UpdateWindow();
  }
}

// ---- rebuild ----

void WeldmentMultiBodyDialog::AttachModel(ModelInterface* model) {
  if (auto* part = dynamic_cast<PartInterface*>(model)) Rebuild(part);
}

void WeldmentMultiBodyDialog::CreateFolders() {
  struct Slot {
    Folder folder;
    unsigned text;
  };
  // The fixed order of the folders; a folder made again goes after the one before it that exists.
  static constexpr Slot kOrder[] = {{kSetupCostFolder, 3015},    {kStructuralFolder, 3016},  {kSheetMetalFolder, 3011},
                                    {kMachinedFolder, 3012},     {kCustomBodiesFolder, 3017}, {kWeldingFolder, 3018},
                                    {kGussetsFolder, 3230},      {kEndcapsFolder, 3231},      {kCustomOperationsFolder, 3019},
                                    {kNoCostFolder, 3118}};
  // The last folder passed, new or old, is where the next new one goes. If only the sheet-metal
  // folder is missing, previous is the structural folder when its turn comes, and it lands between
  // that and the machined one. InsertRootNode without a neighbour serves the first slot only.
  TreeViewNode* previous = nullptr;
  for (const Slot& slot : kOrder) {
    // A reference to the array's entry, so the folder made below is stored at once and the next
    // rebuild finds it.
    TreeViewNode*& folder = m_folders[slot.folder];
    if (!folder) {
      const CString caption = LoadText(m_treeModule, slot.text);
      switch (slot.folder) {
        case kSetupCostFolder: folder = new SetupCostBodiesFolder(caption, m_treeModule); break;
        case kStructuralFolder: folder = new StructuralBodiesFolder(caption, m_treeModule); break;
        case kSheetMetalFolder: folder = new SheetMetalBodiesFolder(caption, m_treeModule); break;
        case kMachinedFolder: folder = new MachinedBodiesFolder(caption, m_treeModule); break;
        case kCustomBodiesFolder: folder = new CustomBodiesFolder(caption, m_treeModule); break;
        case kWeldingFolder: folder = new WeldingFolder(caption, m_treeModule); break;
        case kGussetsFolder: folder = new GussetsFolder(caption, m_treeModule); break;
        case kEndcapsFolder: folder = new EndcapFolder(caption, m_treeModule); break;
        case kCustomOperationsFolder: folder = new CustomOperationsBodyFolder(caption, m_treeModule); break;
        // The default stands for kNoCostFolder, the one slot without a case. A slot added to
        // kOrder needs its own case, or it becomes a no-cost folder.
        default: folder = new NoCostAssignedBodiesFolder(caption, m_treeModule); break;
      }
      if (previous) m_tree.InsertRootNodeAfter(folder, previous);
      else m_tree.InsertRootNode(folder);
    }
    previous = folder;
  }
}

// Chooses one folder and one row class for the body; the first test that holds wins, so their
// order is part of the rule. CreateFolders must have run, because each row is built with its
// folder's pointer and inserted below it.
void WeldmentMultiBodyDialog::PlaceBody(BodyInterface* body) {
  Folder folder = kNoCostFolder;
  TreeViewNode* row = nullptr;
  bool captions = false;
  auto make = [&](Folder where, auto* node, bool withCaptions) {
    folder = where;
    row = node;
    captions = withCaptions;
  };
  // Exclusion beats everything else: an excluded body of type 2 goes to the no-cost folder and
  // gets no feature row below it.
  if (body->IsExcluded()) {
    make(kNoCostFolder, new NoCostBodyItem(m_folders[kNoCostFolder], body, m_treeModule), false);
  } else if (body->GetBodyType() == 2) {
    make(kCustomBodiesFolder, new CustomBodyItem(m_folders[kCustomBodiesFolder], body, m_treeModule), false);
  } else {
    // A custom cost is enough by itself. Without one the body has to be ready for costing and also
    // have a total, so a ready body with no total yet counts as not costed.
    const bool costed = (body->IsReadyForCosting() && body->HasTotalCost()) || body->HasCustomCost();
    const int32_t member = body->GetMemberKind();
    // Without a cost, gussets (member kind 1) and endcaps (2) still go to their own folders, with
    // captions; other bodies go to the no-cost folder.
    if (!costed) {
      if (member == 1) make(kGussetsFolder, new GussetFeatureItem(m_folders[kGussetsFolder], body, m_treeModule), true);
      else if (member == 2) make(kEndcapsFolder, new EndcapFeatureItem(m_folders[kEndcapsFolder], body, m_treeModule), true);
      else make(kNoCostFolder, new NoCostBodyItem(m_folders[kNoCostFolder], body, m_treeModule), false);
    } else if (body->GetBodyType() == 0 || body->GetBodyCategory() == 0) {
      // Tested before the member kind, so a costed gusset of body type 0 is listed under sheet
      // metal, while the same body without a cost is listed under gussets.
      make(kSheetMetalFolder, new SheetMetalBodyItem(m_folders[kSheetMetalFolder], body, m_treeModule), true);
    } else if (body->GetBodyCategory() == 3) {
      ModelInterface* model = body->GetModel();
      auto* owner = dynamic_cast<PartInterface*>(model);
      // A body without a model counts as structural. With one, the model must be a part that knows
      // the body's persistent id as a structural member; otherwise the body is listed as machined.
      const bool structural = !model || (owner && owner->IsStructuralMemberBody(body->GetPersistentId()));
      if (structural) make(kStructuralFolder, new StructuralBodyItem(m_folders[kStructuralFolder], body, m_treeModule), true);
      else make(kMachinedFolder, new MachinedBodyItem(m_folders[kMachinedFolder], body, m_treeModule), true);
    } else if (member == 1) {
      make(kGussetsFolder, new GussetFeatureItem(m_folders[kGussetsFolder], body, m_treeModule), true);
    } else if (member == 2) {
      make(kEndcapsFolder, new EndcapFeatureItem(m_folders[kEndcapsFolder], body, m_treeModule), true);
    } else {
      make(kMachinedFolder, new MachinedBodyItem(m_folders[kMachinedFolder], body, m_treeModule), true);
    }
  }
  // The shown name is asked of the row itself, as each row class may build its own, and is stored
  // before the row enters the tree.
  CString name;
  row->GetDisplayName(name);
  row->SetName(name);
  m_tree.InsertNode(row, m_folders[folder]);
  // The child rows come after the body's row has been inserted, since that row is their parent.
  if (body->GetBodyType() == 2 && !body->IsExcluded())
    m_tree.InsertNode(new CustomBodyFeatureItem(body, m_treeModule), row);
  if (captions) {
    m_tree.InsertNode(new CostingMethodItem(body, nullptr, m_treeModule), row);
    m_tree.InsertNode(new TemplateItem(body, nullptr, m_treeModule), row);
  }
}

// Drops the body and weld folders that got no row. The setup, custom operation and no-cost folders
// are left out of the list on purpose of order: Rebuild fills the first two only after this call
// and needs their pointers. A cleared pointer makes CreateFolders build the folder again next
// time.
void WeldmentMultiBodyDialog::RemoveEmptyFolders() {
  static constexpr Folder kRemovable[] = {kCustomBodiesFolder, kSheetMetalFolder, kMachinedFolder, kStructuralFolder,
                                          kWeldingFolder,      kGussetsFolder,    kEndcapsFolder};
  for (Folder slot : kRemovable) {
    TreeViewNode*& folder = m_folders[slot];
    if (folder && folder->GetChildCount() == 0) {
      m_tree.RemoveNode(folder);
      folder = nullptr;
    }
  }
}

// Empties the folders and fills them again from the part's current configuration. Without a
// configuration the old rows still go, leaving the three folders that are not removable. The
// folders that stay are the same objects as before; only their rows are new.
void WeldmentMultiBodyDialog::Rebuild(PartInterface* part) {
  if (!m_tree.GetSafeHwnd()) return;
  // Drawing is held off twice, by the tree's own flag and by WM_SETREDRAW, and both are released
  // at the end. A return added in between would leave the tree frozen.
  m_tree.SetRedrawSuspended(true);
  m_tree.SendMessage(WM_SETREDRAW, FALSE, 0);
  // The caret is cleared while the rows are still there, because DeleteChildNodes below removes
  // the row it may stand on.
  m_tree.ClearCaret();
  CreateFolders();
  for (TreeViewNode* folder : m_folders)
    if (folder) m_tree.DeleteChildNodes(folder);
  ConfigInterface* configuration = CurrentConfiguration(part);
  if (configuration) {
    for (BodyInterface* body : configuration->GetBodies())
      if (body) PlaceBody(body);
    // Welds have to be in before RemoveEmptyFolders, or their folder would be removed as empty.
    // The weld, operation and setup rows take the tree and the folder in their constructors, so no
    // InsertNode follows.
    for (WeldFeatureInterface* weld : configuration->GetWeldFeatures())
      if (weld) new WeldFeatureItem(&m_tree, m_folders[kWeldingFolder], weld, m_treeModule);
  }
  RemoveEmptyFolders();
  if (configuration) {
    for (CustomOperationInterface* operation : configuration->GetCustomOperations())
      if (operation) new CustomOperationItem(&m_tree, m_folders[kCustomOperationsFolder], operation, m_treeModule);
    // The group setups, the template's, the user's and the welds', in that order.
    using Getter = void (ConfigInterface::*)(SetupCostList&);
    for (Getter getter : {&ConfigInterface::GetTemplateSetups, &ConfigInterface::GetTemplateDefinedSetups,
                          &ConfigInterface::GetLocalSetups, &ConfigInterface::CollectWeldSetups}) {
      // Each getter fills a fresh list, so the setups of one group cannot show up again under the
      // next.
      SetupCostList list;
      (configuration->*getter)(list);
      for (mvcSetupCostInterface* setup : list)
        if (setup) new SetupCostItem(&m_tree, m_folders[kSetupCostFolder], setup, m_treeModule);
    }
    std::shared_ptr<TemplateInterface> costing = configuration->GetTemplate();
    // Without a template, or with one that hides the detailed data, both buttons are disabled and
    // the display cannot be switched between cost and time.
    const bool details = costing && costing->GetShowDetailedCostingData();
    if (details) m_costButton.SendMessage(BM_SETCHECK, 1, 0);
    if (m_costButton.GetSafeHwnd()) m_costButton.EnableWindow(details);
    if (m_timeButton.GetSafeHwnd()) m_timeButton.EnableWindow(details);
  }
  CString currency;
  int32_t units = -1;
  // Values are shown unless the part's template says otherwise, which also covers a call without a
  // part.
  bool showValues = true;
  if (part) part->GetTemplateCurrencyInfo(currency, units, &showValues);
  for (TreeViewNode* folder : m_folders)
    if (folder) folder->SetShowValue(showValues);
  // Drawing has to be switched on again before Invalidate and UpdateWindow, so that the rebuilt
  // rows are painted once, in their final state.
  m_tree.SendMessage(WM_SETREDRAW, TRUE, 0);
  m_tree.Invalidate();
  m_tree.UpdateWindow();
  m_tree.SetRedrawSuspended(false);
}

// ---- tree events ----

void WeldmentMultiBodyDialog::OnSelectionChanged(TreeViewNode* node, bool) {
  PartInterface* part = mrv::tree::rows::CurrentPart();
  if (!part) return;
  // The model's selection is cleared even when node is null, so that giving up the selection in
  // the tree gives it up in the model too.
  part->ClearHostSelection();
  if (node) node->SelectInModel();
}

void WeldmentMultiBodyDialog::OnNodeDoubleClicked(TreeViewNode* node) {
  if (node) node->Activate();
}

void WeldmentMultiBodyDialog::OnValueEdited(TreeViewNode* node, CString text) {
  if (!node || !mrv::tree::rows::CurrentPart()) return;
  double value = 0.0;
  if (!mrv::tree::rows::ParseTypedNumber(node, text, value)) return;  // told once; the row keeps its value
  node->SetValue(value);
  Recalculate();
}

void WeldmentMultiBodyDialog::OnTimeEdited(TreeViewNode* node, double minutes) {
  if (node) node->SetTime(minutes);
}

void WeldmentMultiBodyDialog::OnNodeToggled(TreeViewNode*, bool) {}
// The bodies dropped have only stored their costs: the part is costed once for all of them.
void WeldmentMultiBodyDialog::OnNodeDropped(TreeViewNode*, TreeViewNode*) { Recalculate(); }
void WeldmentMultiBodyDialog::OnRenameRejected() {}

void WeldmentMultiBodyDialog::OnMultiValueEdited(NodeList nodes, CString text) {
  // The text is parsed once, against the first row, and the number then goes to all of them. If it
  // cannot be read, no row is changed. The part is recalculated after the loop, once for the whole
  // selection.
  double value = 0.0;
  if (nodes.empty() || !mrv::tree::rows::ParseTypedNumber(nodes.front(), text, value)) return;
  for (TreeViewNode* node : nodes) node->SetValue(value);
  Recalculate();
}

void WeldmentMultiBodyDialog::Recalculate() {
  // The edit handlers call this after their last row has been set, not once for each row, since it
  // costs the whole configuration.
  mrv::tree::rows::RecalculateAndTell(CurrentConfiguration(mrv::tree::rows::CurrentPart()), true);
}

// ---- the menu for several rows ----

WeldmentMultiBodyDialog::Selection WeldmentMultiBodyDialog::ClassifySelection(const NodeList& nodes) {
  // Each kind of row found clears one bit, and several rows of a kind clear the same one. In the
  // text form the leftmost character is bit 13. The named kinds go to bits 10 to 13 whatever their
  // own numbers are; a kind that no test takes clears nothing and so does not affect the result.
  std::bitset<14> working("11111111111111");
  for (TreeViewNode* node : nodes) {
    const int kind = node->GetNodeKind();
    if (kind == kCustomBodyItem) working.reset(10);
    else if (kind == kSetupCostItem) working.reset(11);
    else if (kind >= 0 && kind <= 13) working.reset(static_cast<size_t>(kind));
    else if (kind == kCustomOperationKind) working.reset(12);
    else if (kind == kNoCostBodyItem) working.reset(13);
  }
  // A reference has exactly one zero, so only a selection of a single group matches. Rows of kind
  // 8 give "11111011111111", the machined bodies; kinds 8 and 9 together clear two bits and match
  // nothing. An empty selection leaves all ones and gets no menu either.
  static const std::pair<std::bitset<14>, Selection> kReferences[] = {
      {std::bitset<14>("11111011111111"), Selection::MachinedBodies},
      {std::bitset<14>("11110111111111"), Selection::SheetMetalBodies},
      {std::bitset<14>("11101111111111"), Selection::StructuralOrCustomBodies},
      {std::bitset<14>("11011111111111"), Selection::SetupCosts},
      {std::bitset<14>("10111111111111"), Selection::CustomOperations},
      {std::bitset<14>("01111111111111"), Selection::NoCostBodies}};
  for (const auto& [reference, selection] : kReferences)
    if (working == reference) return selection;
  return Selection::None;
}

void WeldmentMultiBodyDialog::OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point) {
  ShowSelectionMenu(std::move(nodes), tree, point);
}

void WeldmentMultiBodyDialog::ShowSelectionMenu(NodeList nodes, mvcTreeView* tree, CPoint point) {
  const Selection selection = ClassifySelection(nodes);
  if (selection == Selection::None) return;
  mvcEventMenu menu;
  // The fold decides the value commands: 1 offers entering a value, 0 offers editing and removing
  // it, and 2, a mixed selection, offers none of these.
  const int fold = UserValueFold(nodes);
  auto text = [this](unsigned id) { return LoadText(m_treeModule, id); };
  switch (selection) {
    case Selection::NoCostBodies:
      menu.AppendItem(text(kIncludeText), this, &WeldmentMultiBodyDialog::OnSetNoCost, nodes, false);
      break;
    case Selection::MachinedBodies:
    case Selection::SheetMetalBodies:
    case Selection::StructuralOrCustomBodies:
      // With values hidden the body menus lose their value commands but keep the exclude and
      // no-cost commands below.
      if (m_tree.GetShowValues()) {
        if (fold == 1) {
          menu.AppendItem(text(kEnterValueText), this, &WeldmentMultiBodyDialog::OnBeginValueEdit, point);
        } else if (fold == 0) {
          menu.AppendItem(text(kEditValueText), this, &WeldmentMultiBodyDialog::OnBeginValueEdit, point);
          menu.AppendSeparator();
          menu.AppendItem(text(kRemoveValueText), this, &WeldmentMultiBodyDialog::OnRemoveUserValues, nodes);
        }
      }
      menu.AppendItem(text(kExcludeText), this, &WeldmentMultiBodyDialog::OnSetNoCost, nodes, true);
      menu.AppendItem(text(kConfigurationNoCostText), this, &WeldmentMultiBodyDialog::OnConfigurationNoCost, nodes);
      break;
    case Selection::SetupCosts:
    case Selection::CustomOperations: {
      if (!m_tree.GetShowValues()) break;
      // With every value non-zero, fold 1 gives enter, separator, zero; fold 0 gives zero, edit,
      // separator, remove; fold 2 gives zero alone. With a zero among them the zero command is
      // left out.
      const bool nonZero = AllValuesNonZero(nodes);
      if (fold == 1) {
        menu.AppendItem(text(kEnterValueText), this, &WeldmentMultiBodyDialog::OnBeginValueEdit, point);
        // This break leaves the switch, so the menu does not end in a separator with nothing after
        // it.
        if (!nonZero) break;
        menu.AppendSeparator();
      }
      if (nonZero) menu.AppendItem(text(kZeroValueText), this, &WeldmentMultiBodyDialog::OnZeroValues, nodes);
      if (fold == 0) {
        menu.AppendItem(text(kEditValueText), this, &WeldmentMultiBodyDialog::OnBeginValueEdit, point);
        menu.AppendSeparator();
        menu.AppendItem(text(kRemoveValueText), this, &WeldmentMultiBodyDialog::OnRemoveUserValues, nodes);
      }
      break;
    }
    case Selection::None: break;
  }
  // Reached without commands when setup costs or custom operations are selected and values are
  // hidden, or when the selection is mixed and holds a zero; no empty menu pops up.
  if (menu.GetCommandCount() == 0) return;
  menu.Track(tree ? static_cast<CWnd*>(tree) : this, point);
}

void WeldmentMultiBodyDialog::OnBeginValueEdit(CPoint point) { m_tree.BeginValueEditAt(&point); }

void WeldmentMultiBodyDialog::OnRemoveUserValues(NodeList nodes) {
  // The -1 takes the user's value away. It is not a cost, unlike the 0.0 that OnZeroValues writes,
  // which is a value of its own.
  for (TreeViewNode* node : nodes) node->SetValue(-1.0);
  Recalculate();
}

// One handler serves both commands: the exclude item passes true, the include item of the no-cost
// rows false.
void WeldmentMultiBodyDialog::OnSetNoCost(NodeList nodes, bool noCost) {
  for (TreeViewNode* node : nodes) node->SetNoCost(noCost);
  Recalculate();
}

void WeldmentMultiBodyDialog::OnConfigurationNoCost(NodeList nodes) {
  // The call goes to the first row only, not to each of the selected ones.
  if (!nodes.empty()) nodes.front()->SetConfigurationNoCost();
  Recalculate();
}

void WeldmentMultiBodyDialog::OnZeroValues(NodeList nodes) {
  // Rows whose value cannot be edited are passed over and keep what they have, while the others
  // are still set to zero.
  for (TreeViewNode* node : nodes)
    if (node->IsValueEditable()) node->SetValue(0.0);
  Recalculate();
}

// ---- selection by host names ----

namespace {

// The folded host names, looked up once a row: the names' units in one buffer and an open-addressed table
// of their indices, so that a lookup reads the table's line and the name's units beside the others', where a
// set of strings read a bucket, a node and each name's own block, and asked the heap for each name of a
// thousand.
class FoldedNameSet {
 public:
  explicit FoldedNameSet(const std::vector<CString>& names) {
    // The units are counted first so that the buffer is reserved once; folding turns each unit
    // into one unit, so the count is exact.
    size_t units = 0;
    for (const CString& name : names) units += name.view().size();
    m_units.reserve(units);
    m_names.reserve(names.size());
    // The slot count is a power of two, which Mask needs, and at least twice the number of names.
    // Five names ask for 10 and get 16. At least half of the slots thus stay empty, and that is
    // what ends every probe, here and in Contains.
    size_t slots = 8;
    while (slots < names.size() * 2) slots *= 2;
    m_slots.assign(slots, kEmpty);
    for (const CString& name : names) {
      const size_t offset = m_units.size();
      for (char16_t ch : name.view()) m_units.push_back(CaseFold::Fold(ch));
      const size_t length = m_units.size() - offset;
      const Name added{offset, length, std::hash<std::u16string_view>{}(View(offset, length))};
      size_t at = added.hash & Mask();
      // A slot taken by another name sends the search on to the next one, wrapping at the end:
      // with 16 slots, 15 is followed by (15 + 1) & 15 = 0. It stops at an empty slot or at the
      // same folded name.
      while (m_slots[at] != kEmpty && !Equal(m_names[m_slots[at]], added.hash, View(offset, length)))
        at = (at + 1) & Mask();
      if (m_slots[at] != kEmpty) {  // a name given twice
        // Takes back the units just appended. Names that differ only in case fold to the same text
        // and count as one here.
        m_units.resize(offset);
        continue;
      }
      // The slot gets the index the name is about to have, so it must be written before the
      // push_back.
      m_slots[at] = static_cast<uint32_t>(m_names.size());
      m_names.push_back(added);
    }
  }

  // The caller folds the name first, in the same way as the constructor; an unfolded one would
  // hash differently and be missed. The probe starts and steps as it did on insertion, so an empty
  // slot proves that the name is absent.
  bool Contains(std::u16string_view folded) const {
    const size_t hash = std::hash<std::u16string_view>{}(folded);
    for (size_t at = hash & Mask(); m_slots[at] != kEmpty; at = (at + 1) & Mask())
      if (Equal(m_names[m_slots[at]], hash, folded)) return true;
    return false;
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct Name {
    size_t offset, length, hash;
  };
  // Names are kept as offsets and viewed on demand, so they stay right even if the buffer moves.
  std::u16string_view View(size_t offset, size_t length) const { return {m_units.data() + offset, length}; }
  bool Equal(const Name& name, size_t hash, std::u16string_view folded) const {
    // The stored hash is compared first, so the units are read only when the hashes agree; they
    // still decide, as two names can share a hash.
    return name.hash == hash && View(name.offset, name.length) == folded;
  }
  // Valid only while the slot count is a power of two: 16 slots give 15, and hash & 15 is then the
  // remainder by 16.
  size_t Mask() const { return m_slots.size() - 1; }

  std::u16string m_units;
  std::vector<Name> m_names;
  std::vector<uint32_t> m_slots;
};

}  // namespace

void WeldmentMultiBodyDialog::SelectByNames(const std::vector<CString>& names) {
  // The host may name a thousand bodies of a part of thousands: one pass over the rows against the folded
  // names, not a pass per name. Each row's name and its folded form go into the same two buffers, and the
  // rows into the list kept for them: a block asked of the heap for every row of thousands left it
  // thousands of small free blocks to sweep at its next larger request.
  const FoldedNameSet wanted(names);
  std::u16string key;
  std::list<TreeViewNode*> result;
  CString text;
  auto take = [&](TreeViewNode* folder, bool members) {
    // A folder is null once RemoveEmptyFolders has taken it away, and then it has no rows to
    // offer.
    if (!folder) return;
    folder->GetChildren(m_rowsRead);
    for (TreeViewNode* node : m_rowsRead) {
      text.Empty();  // a name may be built onto what it is given
      node->GetName(text);
      std::u16string_view name = text.view();
      // A member row is named with its count after it, "Beam(2)": the host names the body without it.
      if (const int count = members ? node->GetMemberCount() : 0; count > 0) {
        CString suffix;
        suffix.Format(u"(%d)", count);
        const int at = text.Find(suffix);
        // For "Beam(2)" with count 2 the suffix is found at 4 and "Beam" is left. At 0 nothing
        // would remain, so the name is kept whole. The view points into text, which must not
        // change until the key has been assigned.
        if (at > 0) name = name.substr(0, static_cast<size_t>(at));
      }
      key.assign(name);
      for (char16_t& ch : key) ch = CaseFold::Fold(ch);
      if (wanted.Contains(key)) result.push_back(node);
    }
  };
  // Only body folders are searched, and only structural rows have the count cut off. The matches
  // are collected in this folder order, not in the order of the names given.
  for (Folder slot : {kMachinedFolder, kSheetMetalFolder, kCustomBodiesFolder}) take(m_folders[slot], false);
  take(m_folders[kStructuralFolder], true);
  // When no row matches, the tree keeps the selection it has.
  if (!result.empty()) m_tree.SelectNodes(std::move(result));
}

}  // namespace Weldment
