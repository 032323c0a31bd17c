// The machining tree dialog. Folders are made once and kept across rebuilds; those that only hold
// features are removed while empty and made again when a rebuild has rows for them, each after the nearest
// folder before it in the fixed order. Another body gets its folders anew: the setup sub-folders and the
// cut-path folder act on the body they were made for. Every placement test of the rows reads the feature's
// own cost, listing and check queries; a feature of a kind no rule takes is shown nowhere.
#include "MachiningTreeViewDialog.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "BaseFolder.h"
#include "ChamferRows.h"
#include "CostCustomOperation.h"
#include "CostedFeatureRows.h"
#include "CustomOperationInterface.h"
#include "CustomOperationItems.h"
#include "EstimateTreeServices.h"
#include "FaceRows.h"
#include "GeneralBodyInterface.h"
#include "HoleFeatureItems.h"
#include "HoleOperationItems.h"
#include "MachineSetupRows.h"
#include "MachiningBodyInterface.h"
#include "MachiningFolders.h"
#include "MachiningTemplateInterface.h"
#include "MillRows.h"
#include "ModelInterface.h"
#include "PartInterface.h"
#include "ProcessFeatureInterface.h"
#include "ProcessRows.h"
#include "ResourceManagerInterface.h"
#include "RowSupport.h"
#include "SetupGroupRows.h"
#include "TurnRows.h"
#include "VolumeRows.h"
#include "WeldmentPrjInterface.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "mvcEventMenu.h"
#include "mvcSetupCostInterface.h"
#include "mvmBaseSetupGroupInterface.h"
#include "mvmCustomSetupGroupInterface.h"
#include "mvmFeatureInterface.h"
#include "mvmTemplateInfo.h"

#include "base/CaseFold.h"
#include "base/CodePage.h"
#include "base/UnitKeySort.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CWaitCursor.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment::Machining {

namespace machiningdialog {
using mrv::tree::rows::LoadText;

// String ids in the tree's resource module. The folder names are loaded with LoadText while
// folders are made; the four value texts are handed on as ids to AppendValueCommands.
constexpr unsigned kBendsText = 3003;
constexpr unsigned kSetupCostsText = 3047;
constexpr unsigned kMillOperationsText = 3048;
constexpr unsigned kLibraryFeaturesText = 3050;
constexpr unsigned kCustomOperationsText = 3051;
constexpr unsigned kNoCostText = 3052;
constexpr unsigned kEnterValueText = 3058;
constexpr unsigned kEditValueText = 3059;
constexpr unsigned kResetValuesText = 3060;
constexpr unsigned kZeroValuesText = 3079;
constexpr unsigned kCutPathsText = 3082;
constexpr unsigned kTurnOperationsText = 3120;
constexpr unsigned kMachineSetupsText = 3167;
constexpr unsigned kOperationSetupsText = 3168;
constexpr unsigned kCustomSetupsText = 3169;
constexpr unsigned kCutByPathText = 3181;
constexpr unsigned kProcessText = 3190;
constexpr unsigned kEndCutsText = 3200;
constexpr unsigned kMoldingText = 3201;

// Body types as GetBodyType returns them. They decide which of the process and end-cut folders a
// body gets.
constexpr int32_t kMachinedBody = 1;
constexpr int32_t kWeldmentBody = 3;
constexpr int32_t kPlasticBody = 4;
constexpr int32_t kCastBody = 5;
// Values of GetCostingKind, a different scale from the body types above: 3 is a weldment as a body
// type but a turned body as a costing kind.
constexpr int32_t kPlateCosting = 2;
constexpr int32_t kTurnedCosting = 3;
// Values of a volume's GetCalculationType. They decide whether its row goes under the mill, hole
// or turn folder.
constexpr int32_t kMillingClass = 0;
constexpr int32_t kHoleMakingClass = 1;
constexpr int32_t kTurningClass = 2;

// Bodies of these two types have an end-cut folder and no process folder; for other types it is
// the other way round.
bool IsMachinedOrWeldment(int32_t type) { return type == kMachinedBody || type == kWeldmentBody; }

double CostOf(const mvmFeatureInterface* feature) { return feature->GetCost(); }
// The one test that splits features between the folder of their kind and the no-cost folder. It is
// strict, so a cost of exactly 0 counts as no cost.
bool Costed(const mvmFeatureInterface* feature) { return CostOf(feature) > 0.0; }

// A feature without a body gives -1, which equals none of the costing kinds the callers compare
// with.
int32_t CostingKindOf(const mvmFeatureInterface* feature) {
  MachiningBodyInterface* body = feature->GetBody();
  return body ? body->GetCostingKind() : -1;
}

}  // namespace machiningdialog
using namespace machiningdialog;

// A message map needs its control ids at compile time, while the base gets them only at run time
// through ControlIds. So the buttons are mapped here, and the ids must match those passed to the
// base constructor.
BEGIN_MESSAGE_MAP(MachiningTreeViewDialog, BandTreeDialog)
  ON_BN_CLICKED(kTimeButtonId, &MachiningTreeViewDialog::OnTimeButton)
  ON_BN_CLICKED(kCostButtonId, &MachiningTreeViewDialog::OnCostButton)
  ON_BN_CLICKED(kBackButtonId, &MachiningTreeViewDialog::OnBackButton)
  ON_BN_CLICKED(kAddOperationButtonId, &MachiningTreeViewDialog::OnAddOperationButton)
END_MESSAGE_MAP()

MachiningTreeViewDialog::MachiningTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources)
    : BandTreeDialog(IDD, {kTreeId, kBackButtonId, kTimeButtonId, kCostButtonId, kCaptionId, kAddOperationButtonId},
                     parent, module, treeResources),
      m_holeMenus(module, treeResources),
      m_millMenus(module, treeResources),
      m_volumeMenus(module, treeResources),
      m_selectionMenus(module, treeResources),
      m_turnMenus(module, treeResources) {}

MachiningTreeViewDialog::~MachiningTreeViewDialog() = default;

// A model that is no part, or a part without an active body, leaves the dialog as it is. An active
// body that is no machining body is different: the cast gives null, and AttachBody then lets go of
// the current body.
void MachiningTreeViewDialog::AttachModel(ModelInterface* model) {
  auto* part = dynamic_cast<PartInterface*>(model);
  if (!part) return;
  BodyInterface* active = part->GetActiveBody();
  if (!active) return;
  AttachBody(dynamic_cast<MachiningBodyInterface*>(active));
}

// Entries may be null, since empty folders are removed during a rebuild. The three setup
// sub-folders are not listed; they sit under the setup cost folder, which is.
std::vector<TreeViewNode*> MachiningTreeViewDialog::ExistingFolders() {
  return {m_setupCostFolder, m_cutPathFolder, m_libraryFolder, m_millFolder,   m_turnFolder,  m_customOperationsFolder,
          m_holeFolder,      m_noCostFolder,  m_processFolder, m_endCutFolder, m_bendsFolder};
}

// Null after AttachBody(nullptr), and then an edit has no entity to recalculate.
CostEntityInterface* MachiningTreeViewDialog::EditedEntity() { return m_body; }

// ---- building the tree ----

void MachiningTreeViewDialog::ClearFolders() {
  // Takes the member by reference so the pointer is cleared together with its node.
  // CreateMissingFolders makes a folder only where the pointer is null, so a pointer left behind
  // would stop the folder from being made again and would refer to a removed node.
  auto drop = [this](auto*& folder) {
    if (folder) m_tree.RemoveNode(folder);
    folder = nullptr;
  };
  drop(m_setupCostFolder);
  // The three sub-folders were inserted beneath the setup cost folder that has just been removed,
  // so only their pointers are cleared here. Removing them as nodes would touch them after their
  // parent had gone.
  m_operationSetupsFolder = nullptr;
  m_customSetupsFolder = nullptr;
  m_machineSetupsFolder = nullptr;
  drop(m_processFolder);
  drop(m_cutPathFolder);
  drop(m_millFolder);
  drop(m_turnFolder);
  drop(m_holeFolder);
  drop(m_endCutFolder);
  drop(m_bendsFolder);
  drop(m_customOperationsFolder);
  drop(m_libraryFolder);
  drop(m_noCostFolder);
}

// Rebuilds the whole tree for a body, also when the same body is attached again after a change.
// The order matters: folders first, then their old rows deleted, then the flags, then the rows,
// whose filling removes the folders that stay empty. Each way out has to resume the redraw
// suspended at the top.
void MachiningTreeViewDialog::AttachBody(MachiningBodyInterface* body) {
  m_tree.SetRedrawSuspended(true);
  // Another body gets folders of its own; no body leaves the tree as it is.
  if (m_body && body && body != m_body) ClearFolders();
  // Set before the folders are made, because CreateMissingFolders and the fill methods read m_body
  // and not the parameter.
  m_body = body;
  // The menu managers get the body even when it is null, so none of them goes on acting on the
  // previous one.
  for (MultiSelectionMenuBase* manager : std::initializer_list<MultiSelectionMenuBase*>{
           &m_holeMenus, &m_millMenus, &m_volumeMenus, &m_selectionMenus, &m_turnMenus})
    manager->SetBody(body);
  // Leaves before anything dereferences the body. The redraw has to be resumed here, because
  // FinishRebuild is not reached on this path.
  if (!body) {
    m_tree.SetRedrawSuspended(false);
    return;
  }
  // The plain name is the fallback; a general body replaces it with its display name.
  CString caption = body->GetName();
  if (auto* general = dynamic_cast<GeneralBodyInterface*>(body)) caption = general->GetDisplayName();
  if (m_caption.GetSafeHwnd()) m_caption.SetText(caption);
  // Stops the native control from painting while rows are deleted and added one by one. The window
  // checks here and above let a body be attached while the controls have no window yet.
  if (m_tree.GetSafeHwnd()) m_tree.SendMessage(WM_SETREDRAW, 0, 0);
  try {
    const int32_t type = body->GetBodyType();
    // Has to come first: the steps below use the folders without testing most of them for null,
    // and the previous rebuild may have removed some.
    CreateMissingFolders(type);
    // The folders whose rows are made anew. The setup cost folder is left out because its children
    // are the three sub-folders, which are kept, and the process folder because FillProcessFolder
    // empties it itself.
    TreeViewNode* contents[] = {m_millFolder,  m_turnFolder,    m_holeFolder,          m_bendsFolder,
                                m_customOperationsFolder, m_libraryFolder, m_endCutFolder, m_noCostFolder,
                                m_cutPathFolder, m_machineSetupsFolder, m_operationSetupsFolder,
                                m_customSetupsFolder};
    for (TreeViewNode* folder : contents)
      if (folder) m_tree.DeleteChildNodes(folder);
    // The no-cost folder exists here, since CreateMissingFolders makes it if needed and no fill
    // step removes it. AddFeatureItems can only raise the warning, so without this reset a warning
    // from an earlier rebuild would stay on.
    m_noCostFolder->SetWarning(false);
    // Runs before the fill steps, while the folders made above are still there, so the flag also
    // reaches those about to get rows.
    ApplyTemplateFlags();
    FillOperationSetups();
    FillCustomSetups();
    FillMachineSetups();
    FillProcessFolder();
    AddFeatureItems(type);
  } catch (const std::exception& error) {
    // A failed template read ends the filling, and the rows added so far stay. Control then goes
    // on to FinishRebuild, without which the tree would be left with its redraw switched off.
    ReportTemplateError(error);
  }
  FinishRebuild();
}

// Needs m_body to be set, as it reads the body's costing kind and hands the body to some folders.
// It may make folders that end up empty; the fill steps that follow remove those again, so the
// order among the folders is settled here while all of them exist.
void MachiningTreeViewDialog::CreateMissingFolders(int32_t type) {
  const HMODULE texts = GetTreeResources();
  if (!m_setupCostFolder) {
    m_setupCostFolder = new SetupCostFolder(LoadText(texts, kSetupCostsText), texts);
    m_tree.InsertRootNode(m_setupCostFolder);
  }
  // The sub-folders are tested one by one, but they go under the setup cost folder, so that one
  // has to be made before them.
  if (!m_operationSetupsFolder) {
    m_operationSetupsFolder = new OperationSetupCostSubFolder(LoadText(texts, kOperationSetupsText), texts, m_body);
    m_tree.InsertNode(m_operationSetupsFolder, m_setupCostFolder);
  }
  if (!m_customSetupsFolder) {
    m_customSetupsFolder = new CustomSetupCostSubFolder(LoadText(texts, kCustomSetupsText), texts, m_body);
    m_tree.InsertNode(m_customSetupsFolder, m_setupCostFolder);
  }
  if (!m_machineSetupsFolder) {
    m_machineSetupsFolder = new MachineSetupCostSubFolder(LoadText(texts, kMachineSetupsText), texts);
    m_tree.InsertNode(m_machineSetupsFolder, m_setupCostFolder);
  }

  // Types 4 and 5 get the molding text and other types the process text. A folder kept from the
  // last rebuild is renamed and not made again, because the type it was named for may differ from
  // the present one.
  if (!IsMachinedOrWeldment(type)) {
    const CString processName = LoadText(texts, type == kPlasticBody || type == kCastBody ? kMoldingText : kProcessText);
    if (m_processFolder) {
      m_processFolder->SetName(processName);
    } else {
      m_processFolder = new Weldment::BaseFolder(processName, texts);
      m_tree.InsertRootNodeAfter(m_processFolder, m_setupCostFolder);
    }
  } else if (m_processFolder) {
    m_tree.RemoveNode(m_processFolder);
    m_processFolder = nullptr;
  }
  // The cut-path folder goes after the process folder if there is one, otherwise directly after
  // the setup cost folder.
  TreeViewNode* anchor = m_processFolder ? static_cast<TreeViewNode*>(m_processFolder) : m_setupCostFolder;
  // An existing cut-path folder is taken as the anchor without asking for the costing kind again.
  // If it gets no rows this time, AddFeatureItems removes it.
  if (m_cutPathFolder) {
    anchor = m_cutPathFolder;
  } else if (m_body->GetCostingKind() == kPlateCosting) {
    m_cutPathFolder = new CutPathesFolder(LoadText(texts, kCutPathsText), texts, m_body);
    m_tree.InsertRootNodeAfter(m_cutPathFolder, anchor);
    anchor = m_cutPathFolder;
  }

  // Each missing folder goes after the nearest one before it in the fixed order.
  TreeViewNode* previous = anchor;
  // Makes a folder only if it is missing, and either way the folder becomes the anchor for the
  // next one. With the mill and hole folders present and the turn folder missing, the turn folder
  // is inserted after the mill folder, and the hole folder then serves as anchor for what follows.
  // The maker is passed as a callable so that nothing is constructed for a folder that exists.
  auto place = [&](auto*& folder, auto make) {
    if (!folder) {
      folder = make();
      m_tree.InsertRootNodeAfter(folder, previous);
      // A folder made in a later rebuild was not there when the user switched between cost and
      // time, so it takes the mode from the tree.
      folder->SetTimeMode(m_tree.GetTimeMode());
    }
    // Outside the test on purpose: an existing folder has to move the anchor on too, or the next
    // missing one would be inserted too early.
    previous = folder;
  };
  place(m_millFolder, [&] { return new MillOperationsFolder(LoadText(texts, kMillOperationsText), texts); });
  place(m_turnFolder, [&] { return new TurnOperationsFolder(LoadText(texts, kTurnOperationsText), texts); });
  place(m_holeFolder, [&] { return new HoleOperationsFolder(texts); });
  if (IsMachinedOrWeldment(type))
    place(m_endCutFolder, [&] { return new EndCutFeaturesFolder(LoadText(texts, kEndCutsText), texts); });
  else if (m_endCutFolder)
    previous = m_endCutFolder;
  // For a type without end cuts the anchor here is an end-cut folder left from before, if there is
  // one. Its rows are already deleted, and AddFeatureItems removes it.
  place(m_bendsFolder, [&] { return new BendsFolder(LoadText(texts, kBendsText), texts); });
  place(m_customOperationsFolder,
        [&] { return new CustomOperationsFolder(LoadText(texts, kCustomOperationsText), texts); });
  place(m_libraryFolder, [&] { return new LibraryFeaturesFolder(LoadText(texts, kLibraryFeaturesText), texts); });
  // Placed last, so the features without a cost close the list.
  place(m_noCostFolder, [&] { return new NCAFolder(LoadText(texts, kNoCostText), texts); });
}

// Passes the template's choice about detailed costing data to the tree, the folders and the two
// display buttons. A body without a template, or a template without info, counts as showing the
// values.
void MachiningTreeViewDialog::ApplyTemplateFlags() {
  bool showValues = true;
  if (std::shared_ptr<MachiningTemplateInterface> machining = m_body->GetMachiningTemplate())
    if (std::unique_ptr<mvmTemplateInfo> info = machining->GetTemplateInfo()) showValues = info->show_detailed_costing_data;
  m_tree.SetShowValues(showValues);
  TreeViewNode* folders[] = {m_millFolder,          m_turnFolder,          m_holeFolder,
                             m_bendsFolder,         m_customOperationsFolder, m_libraryFolder,
                             m_endCutFolder,        m_noCostFolder,        m_cutPathFolder,
                             m_machineSetupsFolder, m_operationSetupsFolder, m_customSetupsFolder,
                             m_processFolder,       m_setupCostFolder};
  for (TreeViewNode* folder : folders)
    if (folder) folder->SetShowValue(showValues);

  // The small threshold keeps a rounding remainder from counting as a time: 0.0000005 does not
  // offer the time display, 0.001 does if the detailed data is shown.
  ApplyDisplayButtons(m_body->GetTime() > 1e-6, showValues);
}

// Takes the member by reference and clears it, so the next CreateMissingFolders makes the folder
// again. A null folder is accepted, which lets callers skip the test. Call it only after the last
// loop that can add rows to the folder.
template <class Folder>
void MachiningTreeViewDialog::RemoveIfEmpty(Folder*& folder) {
  if (!folder || folder->GetChildCount() != 0) return;
  m_tree.RemoveNode(folder);
  folder = nullptr;
}

namespace machiningdialog {

// Where a name's trailing number starts, and its first digit that is not a leading zero. The first
// character always stays in the prefix.
struct TrailingNumber {
  // Equals the name's length when the name does not end in a digit.
  int start;
  // Equals the name's length when the trailing digits are all zeros: Hole00 gives a start of 4 and
  // a first significant index of 6.
  int firstSignificant;
};

// Walks back over the digits 0 to 9, then forward over leading zeros. Hole007 gives 4 and 6. The
// walk stops at index 1, so 123 gives a start of 1, with 1 as its prefix and 23 as its number. An
// empty name gives 0 and 0.
TrailingNumber TrailingNumberOf(const CString& name) {
  const int length = name.GetLength();
  int start = length;
  while (start > 1 && name[start - 1] >= u'0' && name[start - 1] <= u'9') --start;
  int firstSignificant = start;
  while (firstSignificant < length && name[firstSignificant] == u'0') ++firstSignificant;
  return {start, firstSignificant};
}

// A name's sort key, made once per name: the prefix folded to lower case, the trailing digits without
// leading zeros, the whole name for the last tie-break.
struct NaturalKey {
  CString foldedPrefix;
  // Empty for a name without a trailing number and for one whose number is all zeros.
  CString digits;
  // Borrowed: the name has to outlive the key, so a key must not be made from a temporary that
  // ends before the comparison.
  const CString* name = nullptr;
};

NaturalKey KeyOf(const CString& name) {
  MachiningTreeViewDialog::NameParts parts = MachiningTreeViewDialog::SplitTrailingNumber(name);
  parts.prefix.MakeLower();
  return {parts.prefix, parts.digits, &name};
}

// Compares numbers without converting them, so a long run of digits can't overflow. With leading
// zeros gone, the longer run is the larger number, and runs of equal length compare as text. Hole2
// comes before Hole10 because one digit is fewer than two. Hole07 and Hole7 tie on prefix and
// digits, so the whole name decides and Hole07 comes first.
bool KeyLess(const NaturalKey& a, const NaturalKey& b) {
  if (const int prefixes = a.foldedPrefix.Compare(b.foldedPrefix)) return prefixes < 0;
  if (a.digits.GetLength() != b.digits.GetLength()) return a.digits.GetLength() < b.digits.GetLength();
  if (const int numbers = a.digits.Compare(b.digits)) return numbers < 0;
  return a.name->Compare(*b.name) < 0;
}

// Sorts by the natural order of the names `nameOf` gives.
template <class T, class NameOf>
void SortNaturally(std::vector<T*>& items, NameOf nameOf) {
  // The names are collected once up front, so nameOf runs once per item and not once per
  // comparison.
  std::vector<CString> names;
  names.reserve(items.size());
  for (T* item : items) names.push_back(nameOf(item));
  const std::vector<size_t> order = MachiningTreeViewDialog::NaturalOrder(names);
  std::vector<T*> sorted;
  sorted.reserve(items.size());
  // Only the pointers are put in a new order; the objects they point to are not touched.
  for (size_t index : order) sorted.push_back(items[index]);
  items.swap(sorted);
}

}  // namespace machiningdialog

// Orders a single pair. Lists go through NaturalOrder, which applies the same four steps, so a
// change to the order has to be made in both places.
bool MachiningTreeViewDialog::CompareNamesNaturally(const CString& a, const CString& b) {
  return KeyLess(KeyOf(a), KeyOf(b));
}

// Returns indices and leaves the names alone: entry k is the index of the name that belongs at
// place k. Hole10 followed by Hole2 gives 1, 0.
std::vector<size_t> MachiningTreeViewDialog::NaturalOrder(const std::vector<CString>& names) {
  // Each name's prefix folded once into one block of units; the digit count (two units, high first), the
  // digits and the name are read where they lie. The sort moves small keys, not the names' keys.
  const size_t count = names.size();
  std::u16string folded;
  // One entry more than there are names, so the prefix of name i ends where that of i + 1 starts,
  // for the last name too. Offsets are stored and not views, because the folded text may move in
  // memory while it grows.
  std::vector<size_t> foldedStarts(count + 1);
  struct Number {
    size_t digitsStart;
    // The count split into units so that comparing it as text orders it as a number: 2 digits give
    // 0, 2 and 70000 digits give 1, 4464. The high unit has to come first for that.
    char16_t digitCount[2];
  };
  std::vector<Number> numbers(count);
  std::vector<mrv::UnitKey> keys(count);
  for (uint32_t i = 0; i < count; ++i) {
    const std::u16string_view name = names[i].view();
    const machiningdialog::TrailingNumber number = machiningdialog::TrailingNumberOf(names[i]);
    foldedStarts[i] = folded.size();
    for (int unit = 0; unit < number.start; ++unit) folded.push_back(CaseFold::ToLower(name[unit]));
    const size_t digits = name.size() - static_cast<size_t>(number.firstSignificant);
    numbers[i] = {static_cast<size_t>(number.firstSignificant),
                  {static_cast<char16_t>(digits >> 16), static_cast<char16_t>(digits & 0xFFFF)}};
    keys[i] = {0, i};
  }
  // Closes the last prefix; without it the slice of the last name would have no end.
  foldedStarts[count] = folded.size();
  // The order of KeyLess: the folded prefix, the digit count, the digits, the name.
  mrv::SortStablyByTexts(keys, 4, [&](uint32_t i, size_t field) -> std::u16string_view {
    // The views point into the folded block, the numbers and the caller's names, so none of these
    // may change until the sort is done. The field numbers give the priority, 0 being compared
    // first.
    switch (field) {
      case 0:
        return std::u16string_view(folded).substr(foldedStarts[i], foldedStarts[i + 1] - foldedStarts[i]);
      case 1:
        return std::u16string_view(numbers[i].digitCount, 2);
      case 2:
        // For a name without a number, or with only zeros, the start equals the name's length,
        // which substr accepts and answers with an empty text.
        return names[i].view().substr(numbers[i].digitsStart);
      default:
        return names[i].view();
    }
  });
  std::vector<size_t> order(count);
  for (size_t k = 0; k < count; ++k) order[k] = keys[k].index;
  return order;
}

// Leading zeros end up in neither part: Slot007 gives Slot and 7. Joining the parts therefore need
// not give back the name.
MachiningTreeViewDialog::NameParts MachiningTreeViewDialog::SplitTrailingNumber(const CString& name) {
  const machiningdialog::TrailingNumber number = machiningdialog::TrailingNumberOf(name);
  NameParts parts;
  parts.prefix = name.Left(number.start);
  parts.digits = name.Mid(number.firstSignificant);
  return parts;
}

// Shows the setup and other groups, each with its members below it. Custom groups are read too, as
// the body returns the three lists together, but FillCustomSetups shows them.
void MachiningTreeViewDialog::FillOperationSetups() {
  std::list<mvmBaseSetupGroupInterface*> setupGroups, otherGroups;
  std::list<mvmCustomSetupGroupInterface*> customGroups;
  m_body->GetSetupGroupLists(setupGroups, otherGroups, customGroups);
  std::vector<mvmBaseSetupGroupInterface*> groups(setupGroups.begin(), setupGroups.end());
  groups.insert(groups.end(), otherGroups.begin(), otherGroups.end());
  // Sorted after joining, so the two kinds of group mix by name and don't form two blocks.
  SortNaturally(groups, [](mvmBaseSetupGroupInterface* group) { return group->GetName(); });
  const HMODULE texts = GetTreeResources();
  for (mvmBaseSetupGroupInterface* group : groups) {
    auto* row = new SetupCostOperationItem(m_operationSetupsFolder, group, texts);
    // The group row is inserted explicitly and before its members are made. The member rows get
    // the tree and their parent row through the constructor and are not inserted here.
    m_tree.InsertNode(row, m_operationSetupsFolder);
    std::list<mvcSetupCostInterface*> members;
    group->CollectSetups(members, 0);
    // Copied to a vector because SortNaturally picks the items by index, which a list can't do.
    std::vector<mvcSetupCostInterface*> sorted(members.begin(), members.end());
    SortNaturally(sorted, [](mvcSetupCostInterface* member) { return member->GetName(); });
    for (mvcSetupCostInterface* member : sorted) new SetupCostFeatureItem(&m_tree, row, member, texts);
  }
}

// The counterpart of FillOperationSetups for the custom groups, with row types of its own. It
// reads the lists again, so the two methods don't depend on each other's order.
void MachiningTreeViewDialog::FillCustomSetups() {
  std::list<mvmBaseSetupGroupInterface*> setupGroups, otherGroups;
  std::list<mvmCustomSetupGroupInterface*> customGroups;
  m_body->GetSetupGroupLists(setupGroups, otherGroups, customGroups);
  std::vector<mvmCustomSetupGroupInterface*> groups(customGroups.begin(), customGroups.end());
  SortNaturally(groups, [](mvmCustomSetupGroupInterface* group) { return group->GetName(); });
  const HMODULE texts = GetTreeResources();
  for (mvmCustomSetupGroupInterface* group : groups) {
    auto* row = new CustomSetupCostOperationItem(m_customSetupsFolder, group, texts);
    m_tree.InsertNode(row, m_customSetupsFolder);
    std::list<mvcSetupCostInterface*> members;
    group->CollectSetups(members, 0);
    std::vector<mvcSetupCostInterface*> sorted(members.begin(), members.end());
    SortNaturally(sorted, [](mvcSetupCostInterface* member) { return member->GetName(); });
    for (mvcSetupCostInterface* member : sorted) new SetupCostItem(&m_tree, row, member, texts);
  }
}

// Groups of all three lists appear here under one sub-folder, one row each and without member rows
// made here. A group is therefore shown twice in the tree: here, and under the operation or custom
// setups.
void MachiningTreeViewDialog::FillMachineSetups() {
  std::list<mvmBaseSetupGroupInterface*> setupGroups, otherGroups;
  std::list<mvmCustomSetupGroupInterface*> customGroups;
  m_body->GetSetupGroupLists(setupGroups, otherGroups, customGroups);
  std::vector<mvmBaseSetupGroupInterface*> groups(setupGroups.begin(), setupGroups.end());
  groups.insert(groups.end(), customGroups.begin(), customGroups.end());
  groups.insert(groups.end(), otherGroups.begin(), otherGroups.end());
  SortNaturally(groups, [](mvmBaseSetupGroupInterface* group) { return group->GetName(); });
  for (mvmBaseSetupGroupInterface* group : groups)
    new MachineSetupCostItem(&m_tree, m_machineSetupsFolder, group, GetTreeResources());
}

void MachiningTreeViewDialog::FillProcessFolder() {
  if (!m_processFolder) return;
  // This folder is not among those AttachBody empties, so its old row is deleted here. Otherwise
  // each rebuild would add another one.
  m_tree.DeleteChildNodes(m_processFolder);
  // A body that is no general body has no process feature to offer, and its process folder is then
  // removed below.
  auto* general = dynamic_cast<GeneralBodyInterface*>(m_body);
  if (ProcessFeatureInterface* process = general ? general->GetProcessFeature() : nullptr) {
    auto* row = new AdditiveFeatureItem(m_processFolder, process, GetTreeResources());
    m_tree.InsertNode(row, m_processFolder);
  }
  // A body without a process feature shows no process folder, whatever its type.
  RemoveIfEmpty(m_processFolder);
}

// Works in two passes. The first puts the costed features under the folder of their kind and
// removes each folder left empty; the second lists the features without a cost under the no-cost
// folder. The rows attach themselves in their constructors, which is why no row is inserted here
// and why the child counts are right when RemoveIfEmpty asks for them. The folders passed to the
// rows have to exist, so CreateMissingFolders must have run just before.
void MachiningTreeViewDialog::AddFeatureItems(int32_t type) {
  MachiningBodyInterface& body = *m_body;
  mvcTreeView* tree = &m_tree;
  const HMODULE texts = GetTreeResources();
  NCAFolder* noCost = m_noCostFolder;
  // Can only raise the warning. A later feature with nothing missing doesn't take back what an
  // earlier one raised.
  auto attention = [noCost](bool raised) {
    if (raised) noCost->SetWarning(true);
  };

  if (m_cutPathFolder)
    for (mvmCutPathFeatInterface* path : body.GetCutPathFeatures())
      if (Costed(path) && path->IsIncludedInCosting()) new CutPathFeatureItem(tree, m_cutPathFolder, path, texts);
  RemoveIfEmpty(m_cutPathFolder);

  for (mvmMillingFeatInterface* mill : body.GetMillFeatures())
    if (Costed(mill) && mill->IsCostingEnabled()) new MillFeatureItem(tree, m_millFolder, mill, texts);
  for (mvmChamferInterface* chamfer : body.GetChamferFeatures())
    if (Costed(chamfer)) new ChamferFeatureItem(tree, m_millFolder, chamfer, texts);
  // Faces are walked once for each folder. Costing kinds 1 and 2 put a costed face under the mill
  // folder, kind 3 under the turn folder further down.
  for (mvmFaceFeatInterface* face : body.GetFaceFeatures()) {
    const int32_t kind = CostingKindOf(face);
    if (Costed(face) && face->IsIncluded() && (kind == 1 || kind == kPlateCosting))
      new FaceFeatureItem(tree, m_millFolder, face, texts);
  }
  // Volumes are walked three times, once for each calculation type: 0 here, 2 for the turn folder
  // and 1 for the hole folder. The types exclude each other, so a costed volume gets at most one
  // row.
  for (VolumeFeatureInterface* volume : body.GetVolumeFeatures())
    if (Costed(volume) && volume->GetCalculationType() == kMillingClass)
      new VolumeFeatureItem(tree, m_millFolder, volume, texts);
  // No cost test here: a fixed-cost operation is listed even at zero.
  for (CostCustomOperation* operation : body.GetFixedCostOperations())
    new CostCustomOperationItem(tree, m_customOperationsFolder, operation, texts);
  // Has to wait for the volume loop, since a volume may be the folder's only row.
  RemoveIfEmpty(m_millFolder);

  for (GrooveFeatureInterface* groove : body.GetGrooveFeatures())
    if (groove->IsFeatureIncluded() && Costed(groove)) new GrooveFeatureItem(tree, m_turnFolder, groove, texts);
  for (EndProfileFeatureInterface* profile : body.GetEndProfileFeatures())
    if (profile->IsFeatureIncluded() && Costed(profile) && profile->IsCostable())
      new EndProfileFeatureItem(tree, m_turnFolder, profile, texts);
  for (mvmFaceFeatInterface* face : body.GetFaceFeatures())
    if (Costed(face) && face->IsIncluded() && CostingKindOf(face) == kTurnedCosting)
      new FaceFeatureItem(tree, m_turnFolder, face, texts);
  for (VolumeFeatureInterface* volume : body.GetVolumeFeatures())
    if (Costed(volume) && volume->GetCalculationType() == kTurningClass)
      new VolumeFeatureItem(tree, m_turnFolder, volume, texts);
  RemoveIfEmpty(m_turnFolder);

  for (mvmHoleInterface* hole : body.GetHoleFeatures())
    if (Costed(hole) && hole->IsCostingEnabled()) new HoleFeatureItem(tree, m_holeFolder, hole, texts);
  // The row class decides whether a pattern is costed, so the rule for patterns lies there and not
  // in the Costed test used for single holes.
  for (mvmPatternedHoleInterface* pattern : body.GetPatternedHoles())
    if (PatternedHoleFeatureItem::IsCostedPattern(pattern))
      new PatternedHoleFeatureItem(tree, m_holeFolder, pattern, texts);
  for (VolumeFeatureInterface* volume : body.GetVolumeFeatures())
    if (Costed(volume) && volume->GetCalculationType() == kHoleMakingClass)
      new VolumeFeatureItem(tree, m_holeFolder, volume, texts);
  RemoveIfEmpty(m_holeFolder);

  // Every costed formed feature is a bend row, whatever its type: none of its cost goes unseen.
  for (mvmFeatureInterface* feature : body.GetOtherFeatures())
    if (auto* formed = dynamic_cast<mvmFormedFeatureInterface*>(feature); formed && Costed(formed))
      new FeatureItem(tree, m_bendsFolder, formed, texts);
  RemoveIfEmpty(m_bendsFolder);

  for (mvmLibFeatInterface* library : body.GetLibraryFeatures())
    if (Costed(library)) new LibraryFeatureItem(tree, m_libraryFolder, library, texts);
  RemoveIfEmpty(m_libraryFolder);

  // The second loop lists the included end cuts that have no cost. An end cut left out of the
  // costing gets no row in either loop.
  if (IsMachinedOrWeldment(type) && m_endCutFolder) {
    for (mvmEndCutFeatureInterface* cut : body.GetEndCutFeatures())
      if (Costed(cut) && cut->IsIncludedInCosting()) new EndCutFeatureItem(tree, m_endCutFolder, cut, texts);
    for (mvmEndCutFeatureInterface* cut : body.GetEndCutFeatures()) {
      if (Costed(cut) || !cut->IsIncludedInCosting()) continue;
      new EndCutFeatureItem(tree, noCost, cut, texts);
      attention(cut->IsCostMissing());
    }
  }
  // Outside the test on the type, so a folder left from an earlier body type is removed as well.
  RemoveIfEmpty(m_endCutFolder);

  // Custom operations are listed whatever their cost. Their folder is not tested for being empty,
  // so it stays visible without rows.
  for (CustomOperationInterface* operation : body.GetCustomOperations())
    new CustomOperationItem(tree, m_customOperationsFolder, operation, texts);
  // Machined fillets have no folder of their own; the costed ones are listed with the custom
  // operations.
  for (mvmFilletInterface* fillet : body.GetFilletFeatures())
    if (Costed(fillet) && fillet->IsMachined()) new FilletFeatureItem(tree, m_customOperationsFolder, fillet, texts);

  // Here the attention test runs for costed features too, so a library feature with a price can
  // still raise the warning if part of its cost is missing. The other loops ask only about
  // features they put in the no-cost folder.
  for (mvmLibFeatInterface* library : body.GetLibraryFeatures()) {
    attention(library->IsCostMissing());
    if (!Costed(library)) new LibraryFeatureItem(tree, noCost, library, texts);
  }
  // The test is given the no-cost folder, and the loop itself raises no attention. The end
  // profiles below are handled the same way.
  for (mvmMillingFeatInterface* mill : body.GetMillFeatures())
    if (MillFeatureItem::IsNoCostFeature(mill, noCost)) new MillFeatureItem(tree, noCost, mill, texts);
  for (GrooveFeatureInterface* groove : body.GetGrooveFeatures()) {
    // Skips what was left out and what the first pass has already shown, so a groove never has two
    // rows.
    if (!groove->IsFeatureIncluded() || Costed(groove)) continue;
    new GrooveFeatureItem(tree, noCost, groove, texts);
    attention(groove->HasNoPricedOperation());
  }
  for (EndProfileFeatureInterface* profile : body.GetEndProfileFeatures())
    if (TurnFeatureItem::IsNoCostCandidate(profile, profile, noCost))
      new EndProfileFeatureItem(tree, noCost, profile, texts);
  for (mvmHoleInterface* hole : body.GetHoleFeatures()) {
    if (Costed(hole) || !hole->IsCostingEnabled()) continue;
    new HoleFeatureItem(tree, noCost, hole, texts);
    attention(hole->IsMissingCostData());
  }
  for (mvmPatternedHoleInterface* pattern : body.GetPatternedHoles())
    if (PatternedHoleFeatureItem::IsNoCostPattern(pattern)) new PatternedHoleFeatureItem(tree, noCost, pattern, texts);
  for (mvmFaceFeatInterface* face : body.GetFaceFeatures()) {
    if (Costed(face) || !face->IsIncluded()) continue;
    new FaceFeatureItem(tree, noCost, face, texts);
    attention(face->IsMissingCostData());
  }
  // Chamfers have no inclusion test in either pass, so one without a cost is listed here.
  for (mvmChamferInterface* chamfer : body.GetChamferFeatures()) {
    if (Costed(chamfer)) continue;
    new ChamferFeatureItem(tree, noCost, chamfer, texts);
    attention(chamfer->IsMissingCostData());
  }
  for (mvmFilletInterface* fillet : body.GetFilletFeatures()) {
    if (Costed(fillet) || !fillet->IsMachined()) continue;
    new FilletFeatureItem(tree, noCost, fillet, texts);
    attention(fillet->IsMissingCostData());
  }
  for (mvmCutPathFeatInterface* path : body.GetCutPathFeatures()) {
    if (Costed(path) || !path->IsIncludedInCosting()) continue;
    new CutPathFeatureItem(tree, noCost, path, texts);
    attention(path->HasWarning());
  }
  // Neither the calculation type nor an inclusion flag is asked for: a volume without a cost is
  // listed here whatever its type.
  for (VolumeFeatureInterface* volume : body.GetVolumeFeatures()) {
    if (Costed(volume)) continue;
    new VolumeFeatureItem(tree, noCost, volume, texts);
    attention(volume->HasWarning());
  }
  for (mvmFeatureInterface* feature : body.GetOtherFeatures())
    if (auto* formed = dynamic_cast<mvmFormedFeatureInterface*>(feature); formed && !Costed(formed))
      new FeatureItem(tree, noCost, formed, texts);
}

// ---- selection menus ----

void MachiningTreeViewDialog::OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point) {
  // The value commands bind the point they edit at.
  m_menuPoint = point;
  mvcEventMenu menu;
  // The lambda tells the classification whether a hole row could be cut along with the plate. Both
  // single holes and members of a pattern can answer; other rows count as no.
  const SelectionMenuCode code = ClassifySelection(nodes, [](TreeViewNode& node) {
    if (auto* hole = dynamic_cast<HoleFeatureItem*>(&node)) return hole->CanCutWithPlate();
    if (auto* member = dynamic_cast<PatternedHoleSubFeatureItem*>(&node)) return member->CanCutWithPlate();
    return false;
  });
  const SelectionMenuPlan plan = PlanSelectionMenu(code);
  // A plan that needs a body loses its steps when none is attached. The value commands below are
  // decided on their own.
  if (!plan.needsBody || m_body)
    for (MenuStep step : plan.steps) AddMenuStep(menu, step, nodes);
  if (plan.valueCommandsAfter) AddValueCommands(menu, nodes);
  // If nothing was appended, no empty popup opens. The tree owns the menu when it is given,
  // otherwise the dialog does.
  if (menu.GetCommandCount() > 0) menu.Track(tree ? static_cast<CWnd*>(tree) : this, point);
}

// Turns one step of the plan into entries, through the menu manager that knows the row type. There
// is no default case, so a new step adds nothing until it gets a case here.
void MachiningTreeViewDialog::AddMenuStep(mvcEventMenu& menu, MenuStep step, const NodeList& nodes) {
  using S = MenuStep;
  switch (step) {
    case S::kSeparator: menu.AppendSeparator(); break;
    case S::kFaceFeatureSetupMenu: m_selectionMenus.AppendFaceSetupMenu(menu, nodes); break;
    // The step names and the calls cross over: face rows get the end-cut command, and the end-cut
    // step further down gets the command back to faces.
    case S::kFaceFeatureCommand: m_selectionMenus.AppendEndCutCommand(menu, nodes); break;
    case S::kFaceFeatureMachineMenu: m_selectionMenus.AppendFaceMachineMenu(menu, nodes); break;
    case S::kMillFeatureEntries: m_millMenus.AppendMillFeatureEntries(menu, nodes); break;
    case S::kHoleFeatureEntries: m_holeMenus.AppendHoleFeatureEntries(menu, nodes); break;
    case S::kMillOperationEntries: m_millMenus.AppendMillOperationEntries(menu, nodes); break;
    case S::kMillAdditionalOperationEntries: m_millMenus.AppendMillAdditionalOperationEntries(menu, nodes); break;
    case S::kMillAdditionalOperationDelete: m_millMenus.AppendDeleteAdditionalOperationCommand(menu, nodes); break;
    case S::kHoleOperationCommands: AddHoleOperationCommands(menu, nodes); break;
    case S::kFaceOperationEntries: m_selectionMenus.AppendFaceOperationEntries(menu, nodes); break;
    case S::kFaceAdditionalOperationEntries: m_selectionMenus.AppendFaceAdditionalOperationEntries(menu, nodes); break;
    case S::kVolumeFeatureMenuA: m_volumeMenus.AppendSetupMenu(menu, nodes); break;
    case S::kVolumeFeatureMenuB: m_volumeMenus.AppendMachineMenu(menu, nodes); break;
    case S::kVolumeFeatureMenuC: m_volumeMenus.AppendCostMethodMenu(menu, nodes); break;
    case S::kVolumeFeatureMenuD: m_volumeMenus.AppendMillToolTypeMenu(menu, nodes); break;
    case S::kVolumeFeatureMenuE: m_volumeMenus.AppendDrillToolTypeMenu(menu, nodes); break;
    case S::kVolumeFeatureMenuF: m_volumeMenus.AppendTurnToolTypeMenu(menu, nodes); break;
    // Apart from the separator, the one step that isn't given the selected rows.
    case S::kVolumeFeatureMenuG: m_volumeMenus.AppendSaveVolumesCommand(menu); break;
    case S::kVolumeFeatureMenuH: m_volumeMenus.AppendUnlinkCommand(menu, nodes); break;
    case S::kVolumeOperationEntries: m_volumeMenus.AppendOperationEntries(menu, nodes); break;
    case S::kCutPathEntries: m_selectionMenus.AppendCutPathEntries(menu, nodes); break;
    case S::kCutByPathCommand: AddCutByPathCommand(menu, nodes); break;
    case S::kEndCutSetupMenu: m_selectionMenus.AppendEndCutSetupMenu(menu, nodes); break;
    case S::kEndCutCommand: m_selectionMenus.AppendBackToFacesCommand(menu, nodes); break;
    case S::kTurnFeatureEntries: m_turnMenus.AppendFeatureEntries(menu, nodes); break;
    case S::kEndProfileOperationEntries: m_turnMenus.AppendEndProfileOperationEntries(menu, nodes); break;
    case S::kEndProfileAdditionalOperationEntries:
      m_turnMenus.AppendEndProfileAdditionalOperationEntries(menu, nodes);
      break;
    case S::kGrooveOperationEntries: m_turnMenus.AppendGrooveOperationEntries(menu, nodes); break;
    case S::kGrooveAdditionalOperationEntries: m_turnMenus.AppendGrooveAdditionalOperationEntries(menu, nodes); break;
  }
}

// The value commands are left out when the template hides detailed costing data, as the values
// themselves are then not shown. Without a body, template or info they are offered, the same
// default as in ApplyTemplateFlags.
void MachiningTreeViewDialog::AddValueCommands(mvcEventMenu& menu, const NodeList& nodes) {
  if (m_body)
    if (std::shared_ptr<MachiningTemplateInterface> machining = m_body->GetMachiningTemplate())
      if (std::unique_ptr<mvmTemplateInfo> info = machining->GetTemplateInfo())
        if (!info->show_detailed_costing_data) return;
  AppendValueCommands(menu, nodes,
                      {kEnterValueText, kEditValueText, kResetValuesText, kZeroValuesText, /*separatorAfterEnter=*/true});
}

void MachiningTreeViewDialog::AddHoleOperationCommands(mvcEventMenu& menu, const NodeList& nodes) {
  // Finds the kind shared by all the rows; 0 stands for none. An empty selection, a null row or a
  // mix of kinds gives 0, and once it is 0 it stays 0.
  int common = nodes.empty() || !nodes.front() ? 0 : nodes.front()->GetNodeKind();
  for (TreeViewNode* node : nodes)
    if (!node || node->GetNodeKind() != common) common = 0;
  // Deleting is offered for all the rows or not at all: one fixed additional operation, or one row
  // without a hole, turns the kind to 0 and takes the delete command away for the whole selection.
  if (common == kHoleAdditionalOperationKind) {
    for (TreeViewNode* node : nodes) {
      auto* additional = dynamic_cast<HoleAdditionalOperationItem*>(node);
      mvmHoleInterface* hole = additional ? additional->GetHole() : nullptr;
      if (additional && (!hole || hole->IsAdditionalOperationFixed(additional->GetKeyValue()))) common = 0;
    }
  }
  switch (common) {
    case kHoleDrillOperationKind:
    // Both drill kinds share their entries, so the kind is passed along to tell them apart.
    case kHoleCDrillOperationKind: m_holeMenus.AppendDrillOperationEntries(menu, nodes, common); break;
    case kHoleTappingOperationKind: m_holeMenus.AppendTappingOperationEntries(menu, nodes); break;
    case kHoleAdditionalOperationKind: m_holeMenus.AppendDeleteAdditionalOperationCommand(menu, nodes); break;
    default: break;
  }
  // Added here whatever the kind was. A plan that contains this step must not also ask for the
  // value commands afterwards, or they would appear twice.
  AddValueCommands(menu, nodes);
}

void MachiningTreeViewDialog::AddCutByPathCommand(mvcEventMenu& menu, const NodeList& nodes) {
  // The rows go with the menu item, and CutHolesByPath receives them when the command is chosen.
  menu.AppendItem(LoadText(GetTreeResources(), kCutByPathText), this, &MachiningTreeViewDialog::CutHolesByPath, nodes);
}

// Reaches the selected rows and their direct children, not deeper levels. Rows whose value can't
// be edited are passed over, but their children are still tried, so choosing a heading row clears
// the editable values right below it.
void MachiningTreeViewDialog::SetValuesToZero(NodeList nodes) {
  for (TreeViewNode* node : nodes) {
    if (!node) continue;
    if (node->IsValueEditable()) node->SetValue(0.0);
    if (node->GetChildCount() <= 0) continue;
    std::list<TreeViewNode*> children;
    node->GetChildren(children);
    for (TreeViewNode* child : children)
      if (child && child->IsValueEditable()) child->SetValue(0.0);
  }
  // Once after the loop: ten selected rows cost one recalculation, not ten.
  Recalculate();
}

void MachiningTreeViewDialog::CutHolesByPath(NodeList nodes) {
  // Finds the hole behind a single hole row or a pattern member; other rows give null and are
  // skipped.
  auto holeOf = [](TreeViewNode* node) -> mvmHoleInterface* {
    if (auto* member = dynamic_cast<PatternedHoleSubFeatureItem*>(node)) return member->GetHole();
    if (auto* hole = dynamic_cast<HoleFeatureItem*>(node)) return hole->GetHole();
    return nullptr;
  };
  for (TreeViewNode* node : nodes) {
    mvmHoleInterface* hole = holeOf(node);
    if (!hole) continue;
    // Both settings are made for each hole before anything is recalculated: drilling is no longer
    // forced, and the body marks the hole's cut path as used.
    hole->SetForceDrilling(false);
    if (MachiningBodyInterface* body = hole->GetBody()) body->SetCutPathUsed(hole->GetCutPathName());
  }
  // The rows come from one tree, which shows one body, so the first row's hole is enough to find
  // the body to recalculate.
  mvmHoleInterface* first = nodes.empty() ? nullptr : holeOf(nodes.front());
  RecalculateAndTell(first ? first->GetBody() : nullptr, true);
}

}  // namespace Weldment::Machining
