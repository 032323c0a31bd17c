// The sheet-metal tree dialog. The six folders are made once and kept across rebuilds; bends, cut paths
// and library features are removed while empty and made again after the nearest folder before them.
// Another body gets a new cut-path folder: it switches the cut paths of the body it was made for. The
// template's information is read before the tree is touched, so that a template that cannot be read leaves
// the tree as it was.
#include "SheetMetalTreeViewDialog.h"

#include <exception>
#include <memory>
#include <utility>

#include "CostCustomOperation.h"
#include "CostingOptionsInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationItems.h"
#include "PartInterface.h"
#include "RowSupport.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalFolders.h"
#include "SheetMetalItems.h"
#include "SheetMetalRowKinds.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateReadSnapshot.h"
#include "mvcCutPathInterface.h"
#include "mvcEventMenu.h"
#include "mvcFeatureInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvcTemplateInfo.h"

namespace Weldment::SheetMetal {

namespace smdialog {
using mrv::tree::rows::LoadText;

// Ids of texts in the tree's resource module: folder titles first, then the value commands, then
// the captions of the custom cost choices. They are handed to LoadText or AppendValueCommands, so
// each must match an entry in that module.
constexpr unsigned kCutPathsText = 3002;
constexpr unsigned kBendsText = 3003;
constexpr unsigned kLibraryFeaturesText = 3004;
constexpr unsigned kCustomOperationsText = 3005;
constexpr unsigned kNoCostText = 3006;
constexpr unsigned kSetupCostsText = 3027;
constexpr unsigned kEnterValueText = 3010;
constexpr unsigned kEditValueText = 3021;
constexpr unsigned kResetValuesText = 3022;
constexpr unsigned kZeroValuesText = 3038;
constexpr unsigned kCustomBendCostText = 3183;
constexpr unsigned kCustomHemCostText = 3184;
constexpr unsigned kCustomPunchCostText = 3185;

// The first three are compared with GetFeatureType. kCuttingMask is passed to GetOperations and
// shares no bit with the masks 4, 8 and 16 that AppendFeatureOperations uses for bends, hems and
// punches, so cut path and feature menus ask for different operations.
constexpr int32_t kBend = 1;
constexpr int32_t kHem = 2;
constexpr int32_t kPunch = 3;
constexpr int32_t kCuttingMask = 3;
constexpr int32_t kCustomCostingKind = 2;

// A positive cost is not enough: it must also come from costing or from the user. A feature with
// cost 12 but neither flag counts as without cost and is listed in that folder by FillFolders.
bool Costed(mvcFeatureInterface* feature) {
  return feature->GetCost() > 0.0 && (feature->IsCosted() || feature->HasUserCost());
}

// Stricter than Costed, since a user cost does not replace IsCosted here. Writing the test as
// !(cost > 0.0) also turns away a cost that is not a number.
bool PricedBy(mvcFeatureInterface* feature, std::initializer_list<int32_t> types) {
  if (!feature->IsCosted() || !(feature->GetCost() > 0.0)) return false;
  for (int32_t type : types)
    if (feature->GetFeatureType() == type) return true;
  return false;
}

// The values in order with runs of equal neighbours collapsed into one.
template <class T>
std::vector<T> Collapsed(const std::vector<T>& values) {
  // Neighbours alone are compared, so {4, 7, 7, 4} becomes {4, 7, 4}. Callers rely on one
  // property: the result has exactly one element when all values are equal, and none for an empty
  // input.
  std::vector<T> out;
  for (const T& value : values)
    if (out.empty() || out.back() != value) out.push_back(value);
  return out;
}

CString PricedText(const CString& name, double price, bool showPrice) {
  if (!showPrice) return name;
  // "<name> [<price>]" put together in one buffer: a menu of 500 cutters makes one text for each.
  const CString value = mrv::tree::rows::FormatValue(3, price, 2);
  // The 3 extra characters are the space and the two brackets: a name of 5 and a value of 4
  // characters need 12. Change the count together with the literals below.
  CString text;
  text.Preallocate(name.GetLength() + value.GetLength() + 3);
  text += name;
  text += u" [";
  text += value;
  text += u']';
  return text;
}

}  // namespace smdialog

BEGIN_MESSAGE_MAP(SheetMetalTreeViewDialog, BandTreeDialog)
ON_BN_CLICKED(kTimeButtonId, &SheetMetalTreeViewDialog::OnTimeButton)
ON_BN_CLICKED(kCostButtonId, &SheetMetalTreeViewDialog::OnCostButton)
ON_BN_CLICKED(kBackButtonId, &SheetMetalTreeViewDialog::OnBackButton)
ON_BN_CLICKED(kAddOperationButtonId, &SheetMetalTreeViewDialog::OnAddOperationButton)
END_MESSAGE_MAP()

SheetMetalTreeViewDialog::SheetMetalTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources)
    : BandTreeDialog(IDD, {kTreeId, kBackButtonId, kTimeButtonId, kCostButtonId, kCaptionId, kAddOperationButtonId},
                     parent, module, treeResources) {}

SheetMetalTreeViewDialog::~SheetMetalTreeViewDialog() = default;

// A model that is not a part, or a part without an active body, leaves the dialog as it is. An
// active body of another kind fails the inner cast and reaches SetBody as null, which releases the
// current body.
void SheetMetalTreeViewDialog::AttachModel(ModelInterface* model) {
  auto* part = dynamic_cast<PartInterface*>(model);
  if (!part) return;
  if (BodyInterface* active = part->GetActiveBody()) SetBody(dynamic_cast<SheetMetalBodyInterface*>(active));
}

// Listed in the order the folders stand in the tree. Entries are null for folders that were
// removed while empty or not made yet, so test each one before use.
std::vector<TreeViewNode*> SheetMetalTreeViewDialog::ExistingFolders() {
  return {m_setupCostFolder, m_cutPathFolder, m_bendsFolder, m_libraryFolder, m_customOperationsFolder, m_noCostFolder};
}

CostEntityInterface* SheetMetalTreeViewDialog::EditedEntity() { return m_body; }

// False while no body is attached. When true, the menus show operation names without prices and
// offer no value commands.
bool SheetMetalTreeViewDialog::IsCustomCosting() const {
  return m_body && m_body->GetBodyType() == smdialog::kCustomCostingKind;
}

// ---- building the tree ----

void SheetMetalTreeViewDialog::SetBody(SheetMetalBodyInterface* body) {
  // The one template read of the dialog, before anything changes.
  mvcTemplateInfo info;
  // A failing read returns here with m_body, caption and tree still those of the previous body. A
  // body without a template is no failure: info then keeps its initial values.
  if (body) {
    try {
      if (std::shared_ptr<SheetMetalTemplateInterface> costing = body->GetSheetMetalTemplate())
        costing->GetTemplateInfo(info);
    } catch (const std::exception& error) {
      ReportTemplateError(error);
      return;
    }
  }
  // Must run while m_body still names the old body. Clearing the pointer is what makes
  // CreateMissingFolders build a folder for the new one. Passing null also lands here, so
  // detaching a body removes its cut-path folder.
  if (m_body && body != m_body && m_cutPathFolder) {
    m_tree.RemoveNode(m_cutPathFolder);
    m_cutPathFolder = nullptr;
  }
  // Set before CreateMissingFolders, which hands m_body to the constructor of the cut-path folder.
  m_body = body;
  m_tree.SetRedrawSuspended(true);
  // Nothing is rebuilt without a body, so the suspension just made is undone at once and the
  // remaining rows stay.
  if (!body) {
    m_tree.SetRedrawSuspended(false);
    return;
  }
  // Stops the window from painting while rows are deleted and added. The handle is tested because
  // a message can be sent only to a window that exists.
  if (m_tree.GetSafeHwnd()) m_tree.SendMessage(WM_SETREDRAW, 0, 0);
  if (m_caption.GetSafeHwnd()) m_caption.SetText(body->GetName());
  // The handler below does not return, so the display flags and FinishRebuild are reached after a
  // failed fill as well as after a complete one.
  try {
    CreateMissingFolders();
    // Rows are thrown away but the folder nodes stay, so a refresh of the same body keeps its
    // folders and fills them again from the start.
    for (TreeViewNode* folder :
         std::initializer_list<TreeViewNode*>{m_noCostFolder, m_customOperationsFolder, m_bendsFolder, m_cutPathFolder,
                                              m_libraryFolder, m_setupCostFolder})
      if (folder) m_tree.DeleteChildNodes(folder);
    // FillFolders can switch the warning on but never off, so a warning from the previous fill has
    // to be cleared first.
    m_noCostFolder->SetWarning(false);
    FillFolders();
  } catch (const std::exception& error) {
    // A template failing half way: told once, the tree keeps what was built, without empty folders.
    ReportTemplateError(error);
    // A failure may come before FillFolders reached its own removals. Calling this for a folder
    // already removed does no harm, as a null pointer is ignored.
    RemoveIfEmpty(m_bendsFolder);
    RemoveIfEmpty(m_cutPathFolder);
    RemoveIfEmpty(m_libraryFolder);
  }
  // Covers folders that were kept as well as new ones, because the setting may differ from that of
  // the template read before.
  for (TreeViewNode* folder : ExistingFolders())
    if (folder) folder->SetShowValue(info.show_detailed_costing_data);
  ApplyDisplayButtons(body->HasTimes(), info.show_detailed_costing_data);
  FinishRebuild();
}

// Expects m_body to be set. The calls to place must follow the order of the tree, because each new
// folder is inserted behind the one handled before it.
void SheetMetalTreeViewDialog::CreateMissingFolders() {
  const HMODULE texts = GetTreeResources();
  TreeViewNode* previous = nullptr;
  // The factory runs just for a null pointer, so existing folders cost nothing. If cut paths and
  // bends are both missing, cut paths go after setup costs, become previous, and bends then go
  // after cut paths. The generic pointer reference lets one lambda assign members of different
  // folder types.
  auto place = [&](auto*& folder, auto make) {
    if (!folder) {
      folder = make();
      if (previous)
        m_tree.InsertRootNodeAfter(folder, previous);
      else
        m_tree.InsertRootNode(folder);
      // The tree may have been switched to or from times while this folder was absent, so a new
      // folder takes over the current mode.
      folder->SetTimeMode(m_tree.GetTimeMode());
    }
    // Advanced for existing folders too; otherwise a later folder would be inserted too far up.
    previous = folder;
  };
  place(m_setupCostFolder,
        [&] { return new SetupCostFolder(mrv::tree::rows::LoadText(texts, smdialog::kSetupCostsText), texts); });
  place(m_cutPathFolder,
        [&] { return new CutPathesFolder(mrv::tree::rows::LoadText(texts, smdialog::kCutPathsText), texts, m_body); });
  place(m_bendsFolder, [&] { return new BendsFolder(mrv::tree::rows::LoadText(texts, smdialog::kBendsText), texts); });
  place(m_libraryFolder, [&] {
    return new LibraryFeaturesFolder(mrv::tree::rows::LoadText(texts, smdialog::kLibraryFeaturesText), texts);
  });
  place(m_customOperationsFolder, [&] {
    return new CustomOperationsFolder(mrv::tree::rows::LoadText(texts, smdialog::kCustomOperationsText), texts);
  });
  place(m_noCostFolder,
        [&] { return new NoCostAssignedFolder(mrv::tree::rows::LoadText(texts, smdialog::kNoCostText), texts); });
}

// The member must become null together with the removal: a pointer left behind would be used by
// the next rebuild, and CreateMissingFolders would not make the folder again.
template <class Folder>
void SheetMetalTreeViewDialog::RemoveIfEmpty(Folder*& folder) {
  if (!folder || folder->GetChildCount() != 0) return;
  m_tree.RemoveNode(folder);
  folder = nullptr;
}

// Needs a body and all six folders, which SetBody provides, emptied of rows. Rows are given their
// tree and parent folder when constructed and no pointer is kept here. Each removable folder is
// tested for emptiness after its own rows are in.
void SheetMetalTreeViewDialog::FillFolders() {
  mvcTreeView* tree = &m_tree;
  const HMODULE texts = GetTreeResources();
  SheetMetalBodyInterface& body = *m_body;

  // A feature listed under custom operations is not listed again under no cost, whatever its cost.
  for (mvcFeatureInterface* feature : body.GetFeatures()) {
    if (smdialog::Costed(feature) || IsListedAsCustomCost(feature)) continue;
    new FeatureItem(tree, m_noCostFolder, feature, texts);
    if (feature->IsCostMissing()) m_noCostFolder->SetWarning(true);
  }
  // The exact complement of the test for the cut-path folder below, so a path is listed in one of
  // the two folders and never in both.
  for (mvcCutPathInterface* path : body.GetCutPaths()) {
    if (path->GetCost() > 0.0) continue;
    new CutPathItem(tree, m_noCostFolder, path, texts);
    if (path->IsCostMissing()) m_noCostFolder->SetWarning(true);
  }

  for (CustomOperationInterface* operation : body.GetCustomOperations())
    new CustomOperationItem(tree, m_customOperationsFolder, operation, texts);
  for (CostCustomOperation* operation : body.GetFixedCostOperations())
    new CostCustomOperationItem(tree, m_customOperationsFolder, operation, texts);
  for (mvcFeatureInterface* feature : body.GetFeatures())
    if (IsListedAsCustomCost(feature)) new FeatureItem(tree, m_customOperationsFolder, feature, texts);

  for (mvcFeatureInterface* feature : body.GetFeatures())
    if (smdialog::PricedBy(feature, {smdialog::kHem, smdialog::kBend}))
      new FeatureItem(tree, m_bendsFolder, feature, texts);
  RemoveIfEmpty(m_bendsFolder);
  for (mvcCutPathInterface* path : body.GetCutPaths())
    if (path->GetCost() > 0.0) new CutPathItem(tree, m_cutPathFolder, path, texts);
  RemoveIfEmpty(m_cutPathFolder);
  for (mvcFeatureInterface* feature : body.GetFeatures())
    if (smdialog::PricedBy(feature, {smdialog::kPunch})) new FeatureItem(tree, m_libraryFolder, feature, texts);
  RemoveIfEmpty(m_libraryFolder);

  // One list serves all five sources, and addSetups makes a row for whatever it holds at that
  // moment. Entries left from the source before would therefore be listed twice, which is why it
  // is cleared before CollectCustomOperationSetups.
  SheetMetalSetupList setups;
  auto addSetups = [&] {
    for (mvcSetupCostInterface* setup : setups) new SetupCostItem(tree, m_setupCostFolder, setup, texts);
  };
  body.GetSetupCosts(setups);
  addSetups();
  body.GetTemplateSetupCosts(setups);
  addSetups();
  body.GetLocalSetupCosts(setups);
  addSetups();
  setups.clear();
  body.CollectCustomOperationSetups(setups);
  addSetups();
  body.GetFeatureSetups(setups);
  addSetups();
}

// ---- the menu for several rows ----

SheetMetalTreeViewDialog::SelectionKind SheetMetalTreeViewDialog::ClassifySelection(
    const std::vector<TreeViewNode*>& nodes) {
  // Decides from the row kinds alone which commands fit the selection. Null nodes are skipped, and
  // an empty selection ends as kNoMenu.
  std::vector<int> kinds;
  bool cutPaths = false, features = false, setups = false, operations = false;
  for (TreeViewNode* node : nodes) {
    if (!node) continue;
    const int kind = node->GetNodeKind();
    kinds.push_back(kind);
    cutPaths = cutPaths || kind == kSheetMetalCutPathItem;
    features = features || kind == kSheetMetalFeatureItem;
    setups = setups || kind == kSheetMetalSetupCostItem;
    operations = operations || kind == kCostCustomOperationItem;
  }
  if (!cutPaths && !features && !setups && !operations) return kNoMenu;
  const std::vector<int> collapsed = smdialog::Collapsed(kinds);
  // A folder selected along with rows blocks the menu. With a single kind left there is nothing to
  // look for: one of the four flags is set, so that kind is a row kind.
  if (collapsed.size() >= 2)
    for (int kind : collapsed)
      if (kind == 1 || kind == 7 || (kind >= kSheetMetalBendsFolder && kind <= kSheetMetalSetupCostFolder))
        return kNoMenu;
  // Cut paths with features are the one mixture of these four kinds that gets a menu. Adding a
  // setup cost or a custom operation to it gives kNoMenu.
  if (cutPaths) {
    if (setups || operations) return kNoMenu;
    return features ? kCutPathsAndFeatures : kCutPathsOnly;
  }
  if (features && !operations && !setups) return kFeaturesOnly;
  if (operations && !features && !setups) return kCustomOperationsOnly;
  if (setups && !features && !operations) return kSetupCostsOnly;
  return kNoMenu;
}

void SheetMetalTreeViewDialog::OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point) {
  // No menu is offered while the tree shows times.
  if (m_timeButton.IsChecked()) return;
  // The value commands bind the point they edit at.
  m_menuPoint = point;
  mvcEventMenu menu;
  switch (ClassifySelection(nodes)) {
    case kCutPathsOnly:
      AppendCutPathOperations(nodes, menu);
      AppendSheetMetalValueCommands(nodes, menu);
      break;
    case kFeaturesOnly:
      AppendFeatureOperations(menu, nodes);
      AppendSheetMetalValueCommands(nodes, menu);
      break;
    case kCustomOperationsOnly:
    // These selections have no shared list of operations to choose from, so they get the value
    // commands alone.
    case kSetupCostsOnly:
    case kCutPathsAndFeatures:
      AppendSheetMetalValueCommands(nodes, menu);
      break;
    case kNoMenu:
      break;
  }
  // An empty menu is not shown.
  if (menu.GetCommandCount() > 0) menu.Track(tree ? static_cast<CWnd*>(tree) : this, point);
}

void SheetMetalTreeViewDialog::AppendCutPathOperations(const NodeList& nodes, mvcEventMenu& menu) {
  if (!m_body) return;
  mvcMaterialDataInterface* material = m_body->GetMaterialData();
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body->GetSheetMetalTemplate();
  if (!costing) return;
  // The cutters and a price for each, read in one snapshot of the template.
  const TemplateReadSnapshot<SheetMetalTemplateInterface> reads(costing);
  std::vector<mvcOperationInfo> operations;
  if (SheetMetalReader<mvcOperationInfo> reader = costing->GetOperations(smdialog::kCuttingMask))
    for (mvcOperationInfo row; reader->ReadNext(row);) operations.push_back(std::move(row));
  // The ids serve the check mark: rows with 12 and 12 collapse to {12} and tick operation 12,
  // while 12 and 15 leave two ids and tick nothing.
  std::vector<int32_t> ids;
  for (TreeViewNode* node : nodes)
    if (node) ids.push_back(node->GetOperationId());
  ids = smdialog::Collapsed(ids);
  mvcTemplateInfo info;
  costing->GetTemplateInfo(info);
  const bool showPrices = !IsCustomCosting() && info.show_detailed_costing_data;
  if (operations.empty()) return;
  const int32_t materialId = material ? material->GetMaterialId() : 0;
  const int32_t thicknessId = material ? material->GetThicknessId() : 0;
  // All commands of this menu share one copy of the selection instead of holding a copy for each
  // cutter.
  const auto selection = std::make_shared<const NodeList>(nodes);
  for (const mvcOperationInfo& operation : operations) {
    const double price = costing->GetOperationCostValue(materialId, thicknessId, operation.id);
    // An operation without a positive price for this material and thickness is left out of the
    // menu.
    if (!(price > 0.0)) continue;
    const uintptr_t command = menu.AppendItem(smdialog::PricedText(operation.name, price, showPrices), this,
                                              &SheetMetalTreeViewDialog::ApplyCutPathOperation, selection, operation.id);
    if (ids.size() == 1 && ids.front() == operation.id) menu.CheckItem(nullptr, command);
  }
  menu.AppendSeparator();
}

// Sets every selected row first and recalculates once at the end, not once for each row.
void SheetMetalTreeViewDialog::ApplyCutPathOperation(std::shared_ptr<const NodeList> nodes, int32_t operationId) {
  for (TreeViewNode* node : *nodes)
    if (node) node->SetOperationId(operationId);
  Recalculate(true);
}

void SheetMetalTreeViewDialog::AppendFeatureOperations(mvcEventMenu& menu, const NodeList& nodes) {
  std::vector<int32_t> types;
  bool allCustom = true;
  for (TreeViewNode* node : nodes) {
    auto* item = dynamic_cast<FeatureItem*>(node);
    mvcFeatureInterface* feature = item ? item->GetFeature() : nullptr;
    if (!feature) continue;
    types.push_back(feature->GetFeatureType());
    allCustom = allCustom && feature->UsesCustomCost();
  }
  types = smdialog::Collapsed(types);
  // Operations are offered for a single feature type. A bend and a hem collapse to {1, 2} and get
  // none; selected rows that hold no feature do not count.
  if (types.size() != 1 || !m_body) return;
  CostingOptionsInterface* options = m_body->GetCostingOptions();
  mvcMaterialDataInterface* material = m_body->GetMaterialData();
  std::shared_ptr<SheetMetalTemplateInterface> costing = m_body->GetSheetMetalTemplate();
  if (!costing) return;
  mvcTemplateInfo info;
  costing->GetTemplateInfo(info);
  const bool showPrices = !IsCustomCosting() && info.show_detailed_costing_data;

  // A mask of 0 marks a feature type without operations. Such a type also keeps offered false, so
  // it leaves below without adding a command.
  int32_t mask = 0;
  unsigned customText = 0;
  bool offered = false;
  double customValue = 0.0;
  switch (types.front()) {
    case smdialog::kBend:
      mask = 4, customText = smdialog::kCustomBendCostText;
      if (options) offered = options->GetUseCustomBendCost() == 1, customValue = options->GetCustomBendCost();
      break;
    case smdialog::kHem:
      mask = 8, customText = smdialog::kCustomHemCostText;
      if (options) offered = options->GetUseCustomHemCost() == 1, customValue = options->GetCustomHemCost();
      break;
    case smdialog::kPunch:
      mask = 16, customText = smdialog::kCustomPunchCostText;
      if (options)
        offered = options->GetUseCustomLibraryFeatureCost() == 1, customValue = options->GetCustomLibraryFeatureCost();
      break;
    default:
      break;
  }
  // Offered when the costing options switch the custom cost on for this type. The command carries
  // operation id 0 and customCost true, which selects the first branch of ApplyFeatureOperation.
  if (options && offered) {
    const CString text =
        smdialog::PricedText(mrv::tree::rows::LoadText(GetTreeResources(), customText), customValue, showPrices);
    const uintptr_t command =
        menu.AppendItem(text, this, &SheetMetalTreeViewDialog::ApplyFeatureOperation, 0, true, nodes);
    if (allCustom) menu.CheckItem(nullptr, command);
  }
  std::vector<int32_t> ids;
  for (TreeViewNode* node : nodes)
    if (node) ids.push_back(node->GetOperationId());
  ids = smdialog::Collapsed(ids);
  if (!mask) return;
  const int32_t materialId = material ? material->GetMaterialId() : 0;
  const int32_t thicknessId = material ? material->GetThicknessId() : 0;
  bool anyPriced = false;
  SheetMetalReader<mvcOperationInfo> reader = costing->GetOperations(mask);
  // Testing the reader in the loop condition makes a null reader simply yield no operations.
  for (mvcOperationInfo operation; reader && reader->ReadNext(operation);) {
    const double price = costing->GetOperationCostValue(materialId, thicknessId, operation.id);
    if (!(price > 0.0)) continue;
    anyPriced = true;
    const uintptr_t command =
        menu.AppendItem(smdialog::PricedText(operation.name, price, showPrices), this,
                        &SheetMetalTreeViewDialog::ApplyFeatureOperation, operation.id, false, nodes);
    // The allCustom test keeps an operation from being ticked when all selected features use the
    // custom cost, so the two kinds of choice are not marked together.
    if (ids.size() == 1 && ids.front() == operation.id && !allCustom) menu.CheckItem(nullptr, command);
  }
  // The custom cost command alone gets no separator after it.
  if (anyPriced) menu.AppendSeparator();
}

void SheetMetalTreeViewDialog::ApplyFeatureOperation(int32_t operationId, bool customCost, NodeList nodes) {
  for (TreeViewNode* node : nodes) {
    auto* item = dynamic_cast<FeatureItem*>(node);
    mvcFeatureInterface* feature = item ? item->GetFeature() : nullptr;
    if (!feature) continue;
    // Replaces a cost the user had set, in both branches, so that it does not stay beside the new
    // choice.
    feature->SetUserCost(-1.0);
    if (customCost) {
      // Operation and custom rule exclude each other: the custom cost goes with id 0 and rule 1, a
      // chosen operation with its own id and rule 0. Keep both calls paired when changing either
      // branch.
      feature->SetOperationId(0);
      feature->SetCustomCostRule(1);
    } else {
      feature->SetOperationId(operationId);
      feature->SetUserSelectedOperation(true);
      feature->SetCustomCostRule(0);
    }
  }
  Recalculate(false);
}

void SheetMetalTreeViewDialog::AppendSheetMetalValueCommands(const NodeList& nodes, mvcEventMenu& menu) {
  if (!m_body || IsCustomCosting()) return;
  if (std::shared_ptr<SheetMetalTemplateInterface> costing = m_body->GetSheetMetalTemplate()) {
    mvcTemplateInfo info;
    costing->GetTemplateInfo(info);
    // Values that the template hides are not offered for editing either. A body without a template
    // skips this test and still gets the commands.
    if (!info.show_detailed_costing_data) return;
  }
  AppendValueCommands(menu, nodes,
                      {smdialog::kEnterValueText, smdialog::kEditValueText, smdialog::kResetValuesText,
                       smdialog::kZeroValuesText, /*separatorAfterEnter=*/false});
}

}  // namespace Weldment::SheetMetal
