// The assembly dialogs' shared part. A value typed into a row changes the row and then recalculates the
// project's top-level assembly (not the sub-assembly shown), whose events rebuild the tree.
#include "dialogs/AssemblyTreeViewInterface.h"

#include <algorithm>

#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "CustomOperationItems.h"
#include "RowSupport.h"
#include "SetupCostItem.h"
#include "WeldItems.h"
#include "WeldmentPrjInterface.h"
#include "dialogs/TreeDialogBand.h"

#include "ui/WinUser.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/mfc/CDataExchange.h"

namespace Weldment {

namespace {

using mrv::tree::rows::LoadText;

// Runs the window, events and common rows of an assembly tree dialog. Creation binds the controls
// and subscribes to the tree; after that a rebuild is framed by BeginRebuild and FinishRebuild,
// with AddAssemblyRows in between. Edits and drops travel the other way: the value is stored in
// the row, then one recalculation of the project assembly follows. m_folders is the shared state,
// where a null slot means that the folder does not exist at the moment.
constexpr unsigned kBandAddOperationTip = 3009;
constexpr unsigned kBandTimeTip = 3067;
constexpr unsigned kBandCostTip = 3068;

// The host's name of a row: its text without the instance count the row shows ("(n)", " (n)") and
// without a trailing "<n>" instance suffix.
CString AssemblyHostName(TreeViewNode* node) {
  CString text;
  node->GetName(text);
  int end = text.GetLength();
  // For "Plate<2> (12)" the scan walks back over the digits to the bracket at index 9, the space
  // before it moves end to 8, and the cut at the last "<" leaves "Plate".
  if (end > 2 && text[end - 1] == u')') {
    int open = end - 2;
    while (open > 0 && text[open] >= u'0' && text[open] <= u'9') --open;
    // At least one digit must stand between the brackets, so "Plate()" and "Plate(A)" keep their
    // endings.
    if (open < end - 2 && text[open] == u'(') end = open > 0 && text[open - 1] == u' ' ? open - 1 : open;
  }
  text = text.Left(end);
  const int at = text.ReverseFind(u'<');
  return at >= 0 ? text.Left(at) : text;
}

}  // namespace

// Button clicks are absent because their ids arrive at run time in Controls, while a message map
// is a static table; the derived dialog maps them to the handlers here.
BEGIN_MESSAGE_MAP(AssemblyTreeViewInterface, CDialog)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

AssemblyTreeViewInterface::AssemblyTreeViewInterface(UINT templateId, const Controls& controls, int folderCount,
                                                     CWnd* parent, HMODULE, HMODULE treeResources)
    : CDialog(templateId, parent),
      TreeViewController(treeResources),
      m_treeModule(treeResources),
      m_folders(static_cast<size_t>(folderCount), nullptr),
      m_templateId(templateId),
      m_controls(controls),
      m_parent(parent) {}

AssemblyTreeViewInterface::~AssemblyTreeViewInterface() {
  // The window has to go while m_tree and the buttons are still alive, since destroying it runs
  // OnDestroy, which unsubscribes from m_tree.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL AssemblyTreeViewInterface::Create() {
  // CDialog::Create looks the template up in the current resource module, so the scope must last
  // until that call returns.
  mrv::tree::rows::ResourceModuleScope resources(m_treeModule);
  return CDialog::Create(m_templateId, m_parent);
}

mrv::tree::TreeDialogBand AssemblyTreeViewInterface::Band() {
  return {m_addOperationButton, m_costButton, m_timeButton, m_headerImage};
}

CString AssemblyTreeViewInterface::LoadFolderText(unsigned id) const { return LoadText(m_treeModule, id); }

void AssemblyTreeViewInterface::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, m_controls.time, m_timeButton);
  DDX_Control(pDX, m_controls.cost, m_costButton);
  DDX_Control(pDX, m_controls.addOperation, m_addOperationButton);
  DDX_Control(pDX, m_controls.tree, m_tree);
}

BOOL AssemblyTreeViewInterface::OnInitDialog() {
  // This call runs DoDataExchange, which attaches the members to their controls. Anything that
  // needs the tree's or a button's window has to come after it.
  CDialog::OnInitDialog();
  // Keeps the dialog's own painting out of the areas its child controls cover.
  ModifyStyle(0, WS_CLIPCHILDREN);
  Subscribe(true);
  m_tree.Initialize();
  m_tree.SetDragCursor(0, 215);
  m_tree.SetDragCursor(1, 216);
  m_tree.SetDragCursor(2, 217);
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(0xECE4E2);
  Band().LoadImages();
  for (auto [button, tip] : {std::pair{&m_timeButton, kBandTimeTip}, std::pair{&m_costButton, kBandCostTip},
                             std::pair{&m_addOperationButton, kBandAddOperationTip}}) {
    m_toolTip.AddTool(button, LoadText(m_treeModule, tip));
    button->SetToolTip(&m_toolTip);
  }
  m_costButton.SetChecked(1);
  return TRUE;
}

void AssemblyTreeViewInterface::Subscribe(bool add) {
  // Makes repeated calls harmless: a second subscription would run each handler twice per event,
  // so one typed value would recalculate twice. The two lists below must name the same events and
  // handlers, or a handler stays registered with a pointer to this dialog.
  if (add == m_subscribed) return;
  m_subscribed = add;
  if (add) {
    m_tree.NodeToggled += std::make_pair(this, &AssemblyTreeViewInterface::OnNodeToggled);
    m_tree.SelectionChanged += std::make_pair(this, &AssemblyTreeViewInterface::OnSelectionChanged);
    m_tree.ValueEdited += std::make_pair(this, &AssemblyTreeViewInterface::OnValueEdited);
    m_tree.MultiValueEdited += std::make_pair(this, &AssemblyTreeViewInterface::OnMultiValueEdited);
    m_tree.NodeDropped += std::make_pair(this, &AssemblyTreeViewInterface::OnNodeDropped);
  } else {
    m_tree.NodeToggled -= std::make_pair(this, &AssemblyTreeViewInterface::OnNodeToggled);
    m_tree.SelectionChanged -= std::make_pair(this, &AssemblyTreeViewInterface::OnSelectionChanged);
    m_tree.ValueEdited -= std::make_pair(this, &AssemblyTreeViewInterface::OnValueEdited);
    m_tree.MultiValueEdited -= std::make_pair(this, &AssemblyTreeViewInterface::OnMultiValueEdited);
    m_tree.NodeDropped -= std::make_pair(this, &AssemblyTreeViewInterface::OnNodeDropped);
  }
}

void AssemblyTreeViewInterface::OnPaint() { Band().Paint(*this); }

// TRUE tells Windows that the background is done, so nothing is erased before OnPaint draws and
// resizing does not flicker.
BOOL AssemblyTreeViewInterface::OnEraseBkgnd(CDC*) { return TRUE; }

void AssemblyTreeViewInterface::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // WM_SIZE can arrive during creation, before the tree is attached to its control.
  if (m_tree.GetSafeHwnd()) Band().Layout(*this, m_tree, cx, cy);
}

void AssemblyTreeViewInterface::OnDestroy() {
  // The events hold a plain pointer to this dialog, so they are released before the base class
  // finishes the destruction.
  Subscribe(false);
  CDialog::OnDestroy();
}

void AssemblyTreeViewInterface::OnTimeButton() {
  Band().Press(true);
  SetDisplayMode(true);
}

void AssemblyTreeViewInterface::OnCostButton() {
  Band().Press(false);
  SetDisplayMode(false);
}

std::vector<TreeViewNode*> AssemblyTreeViewInterface::ExistingFolders() const {
  std::vector<TreeViewNode*> folders;
  for (TreeViewNode* folder : m_folders)
    if (folder) folders.push_back(folder);
  return folders;
}

void AssemblyTreeViewInterface::SetDisplayMode(bool time) {
  m_tree.SetTimeMode(time);
  // Folders carry their own mode, so the tree's setting alone would not change what they show. The
  // pressed state of the buttons is not touched here; the click handlers set it through the band.
  for (TreeViewNode* folder : ExistingFolders()) folder->SetTimeMode(time);
  if (m_tree.GetSafeHwnd()) {
    m_tree.Invalidate();
    m_tree.UpdateWindow();
  }
}

LRESULT AssemblyTreeViewInterface::ForwardToTree(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_tree.GetSafeHwnd() ? m_tree.SendMessage(message, wParam, lParam) : 0;
}

void AssemblyTreeViewInterface::AttachModel(ModelInterface* model) {
  if (auto* assembly = dynamic_cast<AssemblyInterface*>(model)) Rebuild(assembly);
}

// ---- rebuild steps ----

void AssemblyTreeViewInterface::BeginRebuild() {
  // Two locks are set, the tree's own flag and the window's WM_SETREDRAW. FinishRebuild releases
  // both, so a Rebuild must not return between the two calls or the tree stays frozen.
  m_tree.SetRedrawSuspended(true);
  m_tree.SendMessage(WM_SETREDRAW, FALSE, 0);
  m_tree.ClearCaret();
}

void AssemblyTreeViewInterface::AddAssemblyRows(AssemblyInterface* assembly, TreeViewNode* welding,
                                                TreeViewNode* setups, TreeViewNode* operations,
                                                TreeViewNode* assemblyOperations) {
  // A null folder means that the project has had no weld bead yet, and the weld rows are skipped.
  // The row constructors get both the tree and the folder; no separate insert follows as it does
  // for part rows.
  if (welding)
    for (WeldFeatureInterface* weld : assembly->GetWeldFeatures())
      if (weld) new WeldFeatureItem(&m_tree, welding, weld, m_treeModule);
  AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  // Weld rows come from the assembly itself and are already in place; setup costs and operations
  // need a configuration.
  if (!configuration) return;
  std::list<mvcSetupCostInterface*> setupCosts;
  configuration->GetCustomOperationSetups(setupCosts);
  configuration->GetWeldSetupCosts(setupCosts);
  for (mvcSetupCostInterface* setup : setupCosts)
    if (setup) (new SetupCostItem(&m_tree, setups, setup, m_treeModule))->SetOfAssembly();
  std::list<CustomOperationInterface*> own, ofAssembly;
  configuration->SplitCustomOperations(own, ofAssembly);
  for (CustomOperationInterface* operation : own)
    if (operation) (new CustomOperationItem(&m_tree, operations, operation, m_treeModule))->SetOfAssembly();
  for (CustomOperationInterface* operation : ofAssembly)
    if (operation) (new CustomOperationItem(&m_tree, assemblyOperations, operation, m_treeModule))->SetOfAssembly();
}

void AssemblyTreeViewInterface::FinishRebuild(AssemblyInterface* assembly) {
  CString currency;
  int32_t units = -1;
  // Starts as true, so the values stay visible if the call leaves the flag alone.
  bool showValues = true;
  assembly->GetTemplateCurrencyInfo(currency, units, &showValues);
  // The cost button is pressed only when values are shown. With values hidden, both buttons are
  // disabled and the folders are told to hide theirs.
  if (showValues && m_costButton.GetSafeHwnd()) m_costButton.SendMessage(BM_SETCHECK, 1, 0);
  if (m_costButton.GetSafeHwnd()) m_costButton.EnableWindow(showValues);
  if (m_timeButton.GetSafeHwnd()) m_timeButton.EnableWindow(showValues);
  for (TreeViewNode* folder : ExistingFolders()) folder->SetShowValue(showValues);
  // Turning WM_SETREDRAW on does not repaint by itself, hence the explicit Invalidate and
  // UpdateWindow. The tree's own flag is released last.
  m_tree.SendMessage(WM_SETREDRAW, TRUE, 0);
  m_tree.Invalidate();
  m_tree.UpdateWindow();
  m_tree.SetRedrawSuspended(false);
}

bool AssemblyTreeViewInterface::ProjectAssemblyHasWeldBeads() {
  // Asks the project's assembly, not the one passed to Rebuild, so the answer is the same
  // whichever assembly is on show.
  AssemblyInterface* project = mrv::tree::rows::ProjectAssembly();
  return project && !project->GetWeldFeatures().empty();
}

void AssemblyTreeViewInterface::SelectMatching(const std::list<TreeViewNode*>& candidates,
                                               const std::vector<CString>& names) {
  std::list<TreeViewNode*> matches;
  // Names form the outer loop, which gives the matches their order: for "B", "A" the rows of B
  // come first. One name can match several rows, as "Plate<1>" and "Plate<2>" both compare as
  // "Plate".
  for (const CString& name : names)
    for (TreeViewNode* node : candidates)
      if (AssemblyHostName(node).CompareNoCase(name) == 0) matches.push_back(node);
  // Without a match the present selection is left as it is.
  if (!matches.empty()) m_tree.SelectNodes(matches);
}

// ---- tree events ----

void AssemblyTreeViewInterface::OnNodeToggled(TreeViewNode*, bool) {}

void AssemblyTreeViewInterface::OnSelectionChanged(TreeViewNode* node, bool) {
  AssemblyInterface* assembly = mrv::tree::rows::ProjectAssembly();
  if (!assembly) return;
  // Cleared first so that the new row replaces the host's selection instead of adding to it. A
  // null node just clears it.
  assembly->ClearHostSelection();
  if (node) node->SelectInModel();
}

void AssemblyTreeViewInterface::OnValueEdited(TreeViewNode* node, CString text) {
  if (!node) return;
  double value = 0.0;
  if (!mrv::tree::rows::ParseTypedNumber(node, text, value)) return;  // told once; the row keeps its value
  node->SetValue(value);
  // Must come last: the recalculation leads to a rebuild that deletes the rows, so node may be
  // gone afterwards.
  RecalculateEditedAssembly();
}

// A second plain click on the caret row puts it in the selection list, and the commit then comes as a
// multi-row edit: without this handler the typed cost was dropped. Each row once, then one recalculation.
void AssemblyTreeViewInterface::OnMultiValueEdited(std::vector<TreeViewNode*> nodes, CString text) {
  std::vector<TreeViewNode*> rows;
  for (TreeViewNode* node : nodes)
    if (node && std::find(rows.begin(), rows.end(), node) == rows.end()) rows.push_back(node);
  if (rows.empty()) return;
  double value = 0.0;
  if (!mrv::tree::rows::ParseTypedNumber(rows.front(), text, value)) return;  // told once; the rows keep theirs
  // All rows are stored before the recalculation, because a rebuild inside this loop would leave
  // the remaining pointers dangling.
  for (TreeViewNode* row : rows) row->SetValue(value);
  RecalculateEditedAssembly();
}

// The rows only store a drop: a recalculation inside the drop loop rebuilt the tree under the rows still to
// be dropped, so only the first of several was dropped. The assembly is recalculated once after it.
void AssemblyTreeViewInterface::OnNodeDropped(TreeViewNode*, TreeViewNode*) { RecalculateEditedAssembly(); }

void AssemblyTreeViewInterface::RecalculateEditedAssembly() {
  mrv::tree::rows::RecalculateProjectAssembly(1);
}

}  // namespace Weldment
