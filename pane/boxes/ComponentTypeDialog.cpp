// The component box of the multiple-selection page.
#include "boxes/ComponentTypeDialog.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "PaneControls.h"
#include "PaneServices.h"
#include "WeldmentPrjInterface.h"
#include "base/CaseFold.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ListBoxControl.h"

namespace Weldment {

namespace {
// Shows an assembly's components in a manufactured and a purchased list, with the costing mode,
// exclusion buttons, a type combo and a cost row. The page supplies records through SetComponents,
// and FillLists carries the selection over from the old rows to the new ones. Row i of a list
// stands for item i of m_manufactured or m_purchased, so records and rows must be replaced
// together. OnCommand turns user input into delegates, while the setters mostly change the
// controls without raising them. The text of the cost edit is compared with m_strCommittedCost, so
// a cost shown by the page is not taken for one typed by the user.
constexpr int kMode1Radio = 3398;
constexpr int kMode2Radio = 3397;
constexpr int kMode2Option = 3406;
constexpr int kManufacturedCaption = 3189;
constexpr int kPurchasedCaption = 3190;
constexpr int kButtonsCaption = 3401;
constexpr int kComponentExclude = 3331;
constexpr int kComponentInclude = 3332;
constexpr int kComponentTypeCaption = 3337;
constexpr int kTypeCombo = 3333;
constexpr int kCostEdit = ComponentTypeDialog::kPurchaseCostEdit;
constexpr int kCostUnit = 3338;
constexpr int kPartshelfCost = 3339;
constexpr int kCostReset = 3335;
constexpr int kUnused = 3336;
constexpr int kRadioGlyph = 18;  // the radio's circle and its gap before the text
}  // namespace

// The purchased kind needs all three conditions: a sub-assembly in the purchased list, or a part
// there with costing mode 2, still gets kKindComponent.
int ComponentKind(const ComponentItem& item, bool purchasedList) {
  if (item.excluded) return kKindExcluded;
  if (purchasedList && item.costingMode == 1 && item.isPart) return kKindPurchasedPart;
  return kKindComponent;
}

// ShowsComponentText below repeats this rule without building the string; the two must change
// together, or refills would misjudge which rows are the same.
CString ComponentText(const ComponentItem& item) { return item.isPart && item.listMark ? u"*" + item.name : item.name; }

namespace {
// Whether `text` is ComponentText(item), without making it.
bool ShowsComponentText(const CString& text, const ComponentItem& item) {
  const std::u16string_view shown = text.view(), name = item.name.view();
  if (!(item.isPart && item.listMark)) return shown == name;
  // The length is tested first, so `front` is not called on an empty text. For "*Bolt" and the
  // name "Bolt": 5 equals 4 + 1, the star is there, and the rest matches.
  return shown.size() == name.size() + 1 && shown.front() == u'*' && shown.substr(1) == name;
}
}  // namespace

IMPLEMENT_DYNAMIC(ComponentTypeDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(ComponentTypeDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &ComponentTypeDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &ComponentTypeDialog::OnCharRefused)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

ComponentTypeDialog::ComponentTypeDialog(HINSTANCE resources)
    : m_hResources(resources),
      m_manufacturedList(TaskListBox::kComponentMode),
      m_purchasedList(TaskListBox::kComponentMode) {}

// OnDestroy removes the same handlers when the window goes; here they are taken off before the
// list members themselves are destroyed.
ComponentTypeDialog::~ComponentTypeDialog() {
  m_manufacturedList.SelectionChanged -= std::make_pair(this, &ComponentTypeDialog::iListSelectionChanged);
  m_purchasedList.SelectionChanged -= std::make_pair(this, &ComponentTypeDialog::iListSelectionChanged);
}

CString ComponentTypeDialog::Text(UINT id) const { return PaneText(m_hResources, id); }

BOOL ComponentTypeDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

// "USD" stands in when the unit system gives no currency symbol, so the label set at creation has
// a currency before the slash.
CString ComponentTypeDialog::iCostUnit() const {
  CString symbol = UnitSymbol(7);
  if (symbol.IsEmpty()) symbol = u"USD";
  return symbol + u"/" + Text(3356);
}

BOOL ComponentTypeDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_manufacturedList.SubclassDlgItem(kManufacturedList, this);
  m_purchasedList.SubclassDlgItem(kPurchasedList, this);
  m_manufacturedList.SelectionChanged += std::make_pair(this, &ComponentTypeDialog::iListSelectionChanged);
  m_purchasedList.SelectionChanged += std::make_pair(this, &ComponentTypeDialog::iListSelectionChanged);
  for (int id : {kManufacturedCaption, kPurchasedCaption, kButtonsCaption, kComponentTypeCaption, kCostUnit, kPartshelfCost,
                 kUnused}) {
    // Each control is a heap object looked up by its id, so its address stays the same after it
    // has been subclassed and handed to AddControl.
    m_statics[id] = std::make_unique<mvcStatic>();
    m_statics[id]->SubclassDlgItem(id, this);
  }
  for (int id : {kMode1Radio, kMode2Radio, kMode2Option, kComponentExclude, kComponentInclude}) {
    m_buttons[id] = std::make_unique<mvcBaseButton>();
    m_buttons[id]->SubclassDlgItem(id, this);
  }
  m_typeCombo.SubclassDlgItem(kTypeCombo, this);
  m_costEdit.SubclassDlgItem(kCostEdit, this);
  m_resetButton.SubclassDlgItem(kCostReset, this);

  // The shared controls measure the texts they were given, so the template's texts are handed over again.
  auto reset = [&](auto& control) {
    CString text;
    control->GetWindowText(text);
    control->SetText(text);
  };
  reset(m_buttons[kComponentExclude]);
  reset(m_buttons[kComponentInclude]);
  reset(m_statics[kComponentTypeCaption]);
  // Hidden at creation; UpdateLayout gives this control no place.
  ShowItem(this, kUnused, false);
  m_costEdit.SetWindowText(u"0.0");
  SetWindowText(Text(3355));
  reset(m_statics[kManufacturedCaption]);
  reset(m_statics[kButtonsCaption]);
  reset(m_statics[kPurchasedCaption]);

  for (int id : {kManufacturedCaption, kPurchasedCaption}) AddControl(m_statics[id].get());
  AddControl(m_buttons[kComponentExclude].get());
  AddControl(m_buttons[kComponentInclude].get());
  AddControl(&m_typeCombo);
  AddControl(m_statics[kComponentTypeCaption].get());
  AddControl(&m_manufacturedList);
  AddControl(&m_purchasedList);
  AddControl(&m_costEdit);
  AddControl(m_statics[kCostUnit].get());
  AddControl(m_statics[kPartshelfCost].get());
  AddControl(m_statics[kButtonsCaption].get());

  for (int id : {kMode1Radio, kMode2Radio, kMode2Option}) {
    reset(m_buttons[id]);
    m_buttons[id]->ShowWindow(SW_SHOW);
  }
  // The box opens in mode 1. The option belongs to mode 2 and is disabled outside it, a rule that
  // OnCommand and SetSubassemblyCosting keep as well.
  m_buttons[kMode1Radio]->SetCheck(BST_CHECKED);
  m_buttons[kMode2Radio]->SetCheck(BST_UNCHECKED);
  m_buttons[kMode2Option]->SetCheck(BST_UNCHECKED);
  m_buttons[kMode2Option]->EnableWindow(FALSE);

  m_costEdit.SetValidate(true);
  m_statics[kCostUnit]->SetText(iCostUnit());
  // Changes only the z-order, which is also the tab order of a dialog: the reset button comes
  // right after the unit label.
  m_resetButton.SetWindowPos(m_statics[kCostUnit].get(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  m_resetButton.SetImage(GetResourceImage(u"ResetImage"), kButtonBack);
  m_toolTip.Create(this);
  // Setting a maximum width makes a Windows tooltip honour line breaks in its text, and this one
  // is wide enough that it hardly wraps by itself.
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kResetTipColour);
  m_toolTip.AddTool(&m_resetButton, Text(3315).GetString());
  m_resetButton.SetToolTip(&m_toolTip);
  // Stays disabled until the page calls EnableReset.
  m_resetButton.EnableWindow(FALSE);

  m_statics[kPartshelfCost]->SetText(CString());
  // Shares the place of the cost edit. ShowPurchaseCost and ShowPartshelfCost switch between the
  // two, so they are not shown together.
  ShowItem(this, kPartshelfCost, false);
  UpdateLayout();
  FitToChildren();
  const CString listTip = Text(3402);
  m_toolTip.AddTool(&m_manufacturedList, listTip.GetString());
  m_toolTip.AddTool(&m_purchasedList, listTip.GetString());
  return TRUE;
}

// Kinds are computed on each refill, texts only when some row differs. The list does not redraw in
// between, so a long fill is painted once at the end.
void ComponentTypeDialog::iFillList(TaskListBox& list, const std::vector<ComponentItem>& items, bool purchased) {
  std::vector<int> kinds;
  kinds.reserve(items.size());
  for (const ComponentItem& item : items) kinds.push_back(ComponentKind(item, purchased));
  // A refill listing the texts the list shows already (a change of costing state, a refresh of the same
  // assembly) only sets the kinds: thousands of names are compared where they are instead of copied.
  const std::vector<CString>& shown = list.GetTexts();
  // An empty list does not count as the same, so it goes through SetItems.
  bool same = list.m_hWnd && !shown.empty() && shown.size() == items.size();
  for (size_t i = 0; same && i < items.size(); ++i) same = ShowsComponentText(shown[i], items[i]);
  list.SetRedraw(FALSE);
  if (same) {
    list.SetKinds(kinds);
  } else {
    std::vector<CString> texts;
    texts.reserve(items.size());
    for (const ComponentItem& item : items) texts.push_back(ComponentText(item));
    list.SetItems(texts, kinds);
  }
  list.UpdateHorizontalExtent();
  list.SetRedraw(TRUE);
}

// Works in two ways. Without `remembered` the same row numbers are selected again, which suits a
// refill from unchanged records. With it, components are looked up first by document, then by
// name, because their rows may have moved or changed lists. `models` is optional and runs parallel
// to `remembered`. SelectionChanged is not raised here.
void ComponentTypeDialog::FillLists(const std::vector<CString>* remembered, const std::vector<ModelInterface*>* models) {
  if (!m_hWnd) return;
  // Must be read before iFillList, which may replace the rows.
  const std::vector<int> noted[2] = {m_manufacturedList.GetSelectedIndices(), m_purchasedList.GetSelectedIndices()};
  TaskListBox* lists[2] = {&m_manufacturedList, &m_purchasedList};
  const std::vector<ComponentItem>* items[2] = {&m_manufactured, &m_purchased};
  for (int i = 0; i < 2; ++i) {
    iFillList(*lists[i], *items[i], i == 1);
    // Rows kept in place keep their selection: the selection is made again from what was noted.
    lists[i]->SelectNone();
  }

  if (!remembered) {
    for (int i = 0; i < 2; ++i) {
      for (int index : noted[i])
        if (index < lists[i]->GetCount()) lists[i]->SetSel(index, TRUE);
      // The saved scroll position is put back unless every row was selected; an empty list, with 0
      // of 0, is skipped too.
      if (static_cast<int>(noted[i].size()) != lists[i]->GetCount()) lists[i]->SetTopIndex(lists[i]->GetSavedTop());
    }
    return;
  }
  // The first row selected in each list, -1 for none; it decides the scroll position at the end.
  int firstMatch[2] = {-1, -1};
  // The same components are found by their documents first; only names none of them answered are looked
  // for by name (the assembly may have been read again).
  std::vector<char> found(remembered->size(), 0);
  // Entry k of both vectors describes the same component, so with different sizes the document
  // search is left out and names alone decide.
  if (models && models->size() == remembered->size()) {
    // The noted documents in an open table, each with the first index noted for it (rows without a
    // document share the null one): a node-based map made and freed a node for each of a thousand
    // selected components at every refill.
    struct Slot {
      ModelInterface* model = nullptr;
      size_t noted = 0;
      bool used = false, matched = false;
    };
    // A power of two lets `& (capacity - 1)` replace a modulo, and at least twice the entries
    // leaves free slots, so that probing ends. 10 models give 32 slots, 1000 give 2048.
    size_t capacity = 16;
    while (capacity < 2 * models->size()) capacity *= 2;
    std::vector<Slot> slots(capacity);
    // Returns the slot of the model or, if it is not in the table, the free slot where it would
    // go, so callers must look at `used`. Models serve only as keys here and are not dereferenced:
    // a noted document may be gone.
    const auto slotOf = [&](ModelInterface* model) -> Slot& {
      // The shift takes the upper bits of the product, because the low bits of aligned pointers
      // hardly differ. A taken slot sends the search to the next one, wrapping at the end.
      size_t at = static_cast<size_t>((reinterpret_cast<uintptr_t>(model) * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
      while (slots[at].used && slots[at].model != model) at = (at + 1) & (capacity - 1);
      return slots[at];
    };
    // Counts the distinct models still to be found, so the walk over the lists can stop at the
    // last match.
    size_t waiting = 0;
    for (size_t k = 0; k < models->size(); ++k) {
      Slot& slot = slotOf((*models)[k]);
      // A repeated model keeps its first index. For A, null, null two slots wait, and the third
      // entry is left to the search by name.
      if (slot.used) continue;
      slot = {(*models)[k], k, true, false};
      ++waiting;
    }
    for (int i = 0; i < 2 && waiting > 0; ++i) {
      const std::vector<ComponentItem>& list = *items[i];
      for (size_t index = 0; index < list.size() && waiting > 0; ++index) {
        Slot& slot = slotOf(list[index].model);
        // The name too: a document read again may stand where a gone one stood.
        if (!slot.used || slot.matched || list[index].name.CompareNoCase((*remembered)[slot.noted]) != 0) continue;
        // Keeps the entry out of the search by name, which could otherwise select a second row for
        // it.
        found[slot.noted] = 1;
        slot.matched = true;
        --waiting;
        lists[i]->SetSel(static_cast<int>(index), TRUE);
        if (firstMatch[i] < 0) firstMatch[i] = static_cast<int>(index);
      }
    }
  }
  // The other names by their case-folded hash; each list is walked once, so the refill stays linear in the
  // number of components.
  std::unordered_multimap<size_t, size_t> wanted;
  // A multimap, because the same name may have been remembered more than once and different names
  // may share a hash.
  for (size_t k = 0; k < remembered->size(); ++k)
    if (!found[k]) wanted.emplace(FoldedNameHash((*remembered)[k]), k);
  for (int i = 0; i < 2 && !wanted.empty(); ++i) {
    const std::vector<ComponentItem>& list = *items[i];
    for (size_t index = 0; index < list.size() && !wanted.empty(); ++index) {
      const auto [begin, end] = wanted.equal_range(FoldedNameHash(list[index].name));
      for (auto it = begin; it != end;) {
        const CString& name = (*remembered)[it->second];
        if (!CaseFold::Equal(std::u16string_view(name.GetString(), name.GetLength()),
                                                  std::u16string_view(list[index].name.GetString(),
                                                                      list[index].name.GetLength()))) {
          ++it;
          continue;
        }
        // The first item of that name, in the manufactured list before the purchased one.
        lists[i]->SetSel(static_cast<int>(index), TRUE);
        if (firstMatch[i] < 0) firstMatch[i] = static_cast<int>(index);
        // Erasing returns the next entry and leaves `end` valid. The loop goes on, so one row
        // answers every remembered entry of its name: with "Bolt" noted twice, the first such row
        // is selected and a second one is not.
        it = wanted.erase(it);
      }
    }
  }
  // Scrolls each list to its first selected row, or back to where it was when nothing matched in
  // it.
  for (int i = 0; i < 2; ++i) lists[i]->SetTopIndex(firstMatch[i] >= 0 ? firstMatch[i] : lists[i]->GetSavedTop());
}

// Notes name and model of the selected rows before the records are replaced, as the row numbers
// mean nothing in the new ones. Selected rows are found again even if their component has moved to
// the other list.
void ComponentTypeDialog::SetComponents(std::vector<ComponentItem> manufactured, std::vector<ComponentItem> purchased) {
  std::vector<CString> remembered;
  std::vector<ModelInterface*> models;
  // On the first fill there are no records that a selected row could refer to.
  if (!m_manufactured.empty() || !m_purchased.empty()) {
    auto note = [&](const ComponentItem& item) {
      remembered.push_back(item.name);
      models.push_back(item.model);
    };
    for (int index : m_manufacturedList.GetSelectedIndices())
      if (index < static_cast<int>(m_manufactured.size())) note(m_manufactured[index]);
    for (int index : m_purchasedList.GetSelectedIndices())
      if (index < static_cast<int>(m_purchased.size())) note(m_purchased[index]);
  }
  m_manufactured = std::move(manufactured);
  m_purchased = std::move(purchased);
  // The pointers are not null even when nothing was selected, so FillLists does not fall back to
  // selecting by row number.
  FillLists(&remembered, &models);
}

// Manufactured components come before purchased ones. Selected rows without a model are left out;
// GetSelectedExcludedNames returns those by name.
std::vector<ModelInterface*> ComponentTypeDialog::GetSelectedComponents() const {
  std::vector<ModelInterface*> selected;
  for (int index : m_manufacturedList.GetSelectedIndices())
    if (index < static_cast<int>(m_manufactured.size()) && m_manufactured[index].model)
      selected.push_back(m_manufactured[index].model);
  for (int index : m_purchasedList.GetSelectedIndices())
    if (index < static_cast<int>(m_purchased.size()) && m_purchased[index].model)
      selected.push_back(m_purchased[index].model);
  return selected;
}

// Goes by the missing model, not by the `excluded` flag: an excluded row that still has its model
// is returned by GetSelectedComponents instead.
std::vector<CString> ComponentTypeDialog::GetSelectedExcludedNames() const {
  std::vector<CString> names;
  for (int index : m_manufacturedList.GetSelectedIndices())
    if (index < static_cast<int>(m_manufactured.size()) && !m_manufactured[index].model) names.push_back(m_manufactured[index].name);
  for (int index : m_purchasedList.GetSelectedIndices())
    if (index < static_cast<int>(m_purchased.size()) && !m_purchased[index].model) names.push_back(m_purchased[index].name);
  return names;
}

// If no entry holds the type, the combo keeps its present choice; SelectNoType empties it.
void ComponentTypeDialog::SelectComponentType(int type) {
  if (!m_typeCombo.m_hWnd) return;
  for (int i = 0; i < m_typeCombo.GetCount(); ++i) {
    if (static_cast<int>(static_cast<INT_PTR>(m_typeCombo.GetItemData(i))) == type) {
      m_typeCombo.SetCurSel(i);
      return;
    }
  }
}

void ComponentTypeDialog::ClearSelection() {
  m_manufacturedList.SelectNone();
  m_purchasedList.SelectNone();
}

void ComponentTypeDialog::SelectComponents(const std::vector<ModelInterface*>& components) {
  ClearSelection();
  bool any = false;
  for (ModelInterface* component : components) {
    auto find = [&](const std::vector<ComponentItem>& items) {
      return std::find_if(items.begin(), items.end(), [&](const ComponentItem& item) { return item.model == component; });
    };
    // The costing mode says in which list the component stands.
    const ComponentItem* record = nullptr;
    // If the component stands in both lists, the purchased record replaces the manufactured one.
    if (auto it = find(m_manufactured); it != m_manufactured.end()) record = &*it;
    if (auto it = find(m_purchased); it != m_purchased.end()) record = &*it;
    if (!record) continue;
    // Any mode other than 0 points to the purchased list. A record found only among the
    // manufactured ones but with mode 1 is not in the list searched next and is skipped.
    const bool purchased = record->costingMode != 0;
    const std::vector<ComponentItem>& items = purchased ? m_purchased : m_manufactured;
    const auto it = find(items);
    if (it == items.end()) continue;
    GetList(purchased ? kPurchasedList : kManufacturedList).SetSel(static_cast<int>(it - items.begin()), TRUE);
    any = true;
  }
  // Raised once after the last row, not per component, and with both arguments false, where a
  // selection in the list itself passes true.
  if (any) SelectionChanged(false, false);
}

// Selects the first row of that name, ignoring case, with the manufactured list searched first.
// The rows already selected stay selected; an unknown name changes nothing and raises nothing.
void ComponentTypeDialog::SelectByName(const CString& name) {
  const std::vector<ComponentItem>* items[2] = {&m_manufactured, &m_purchased};
  TaskListBox* lists[2] = {&m_manufacturedList, &m_purchasedList};
  for (int i = 0; i < 2; ++i) {
    for (size_t k = 0; k < items[i]->size(); ++k) {
      if ((*items[i])[k].name.CompareNoCase(name) != 0) continue;
      lists[i]->SetSel(static_cast<int>(k), TRUE);
      SelectionChanged(false, false);
      return;
    }
  }
}

// With no component selected there is nothing to exclude or include, so both buttons go off as
// well.
void ComponentTypeDialog::ClearSelectionAndDisable() {
  ClearSelection();
  EnableItem(this, kComponentExclude, false);
  EnableItem(this, kComponentInclude, false);
}

void ComponentTypeDialog::ShowCostRow(bool show) {
  // Compared before the new value is stored: only a real change makes UpdateLayout have the layout
  // manager arrange the boxes again.
  if (show != m_bShowCostRow) m_bLayoutDirty = true;
  m_bShowCostRow = show;
  UpdateLayout();
  // Painted with the next messages: a switch of many components shows the row once, not once per change.
  if (m_hWnd) Invalidate();
}

// Switches the row to the editable cost. Differing costs show as "***". The reset button becomes
// visible here too, so a ShowReset(false) has to come after this call.
void ComponentTypeDialog::ShowPurchaseCost(double value, bool mixed) {
  if (!m_hWnd) return;
  for (int id : {kCostEdit, kCostUnit, kCostReset}) ShowItem(this, id, true);
  ShowItem(this, kPartshelfCost, false);
  // The text is stored as committed before it is shown, so leaving the field untouched raises no
  // CostChanged.
  m_strCommittedCost = mixed ? CString(u"***") : FormatNumber(12, value, 2);
  m_costEdit.SetWindowText(m_strCommittedCost);
  const CString symbol = UnitSymbol(7);
  // Without a symbol the label keeps the text it has, which OnInitDialog filled with the fallback
  // currency.
  if (!symbol.IsEmpty()) m_statics[kCostUnit]->SetText(symbol + u"/" + Text(3356));
  UpdateLayout();
}

void ComponentTypeDialog::ShowNotCosted() {
  if (!m_hWnd) return;
  // Sets up the visible row first; the zero it writes is then replaced by the text, in the edit
  // and in the committed copy alike.
  ShowPurchaseCost(0.0, false);
  m_strCommittedCost = Text(kNotCostedText);
  m_costEdit.SetWindowText(m_strCommittedCost);
}

double ComponentTypeDialog::GetPurchaseCost() const { return ReadBoxNumber(&m_costEdit, kTypedAmountRange); }

// The counterpart of ShowPurchaseCost: one read-only text with amount and unit takes the place of
// edit, label and reset button.
void ComponentTypeDialog::ShowPartshelfCost(double value, bool mixed) {
  if (!m_hWnd) return;
  for (int id : {kCostEdit, kCostUnit, kCostReset}) ShowItem(this, id, false);
  ShowItem(this, kPartshelfCost, true);
  CString symbol = UnitSymbol(7);
  const CString unit = symbol + u"/" + Text(3356);
  m_statics[kPartshelfCost]->SetText(mixed ? u"***  " + unit : FormatNumber(12, value, 2) + u"  " + unit);
  UpdateLayout();
}

void ComponentTypeDialog::ForwardToFocusedList(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND focus = ::GetFocus();
  // Without this test a null focus would equal the null handle of a list that has no window.
  if (!focus) return;
  if (focus == m_manufacturedList.m_hWnd) m_manufacturedList.SendMessage(message, wParam, lParam);
  else if (focus == m_purchasedList.m_hWnd) m_purchasedList.SendMessage(message, wParam, lParam);
}

void ComponentTypeDialog::iListSelectionChanged() { SelectionChanged(true, true); }

// Reached both from the edit's commit message and from its loss of focus. Typing 12.5 and
// committing raises CostChanged once; leaving the field afterwards finds the same text and
// returns.
void ComponentTypeDialog::iCommitCost() {
  CString text;
  m_costEdit.GetWindowText(text);
  if (text.CompareNoCase(m_strCommittedCost) == 0) return;
  // Stored before the delegate is raised, so a loss of focus caused by a handler does not raise
  // the change again.
  m_strCommittedCost = text;
  CostChanged();
}

BOOL ComponentTypeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kCostEdit && code == EN_KILLFOCUS) {
    iCommitCost();
    return TRUE;
  }
  if (id == kTypeCombo && code == CBN_SELCHANGE) {
    // The project may be gone, in which case only the refresh is skipped.
    if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
    const int sel = m_typeCombo.GetCurSel();
    if (sel >= 0)
      ComponentTypeChosen(static_cast<ComponentTypeEnum>(static_cast<INT_PTR>(m_typeCombo.GetItemData(sel))), true);
    return TRUE;
  }
  if ((id == kManufacturedList || id == kPurchasedList) && code == LBN_SETFOCUS) {
    // One list's selection at a time.
    TaskListBox& focused = GetList(id);
    GetList(id == kManufacturedList ? kPurchasedList : kManufacturedList).SelectNone();
    // Focus on an empty list leaves no selection in either list, so the buttons are disabled too.
    if (focused.GetCount() == 0) ClearSelectionAndDisable();
    return TRUE;
  }
  if (code != BN_CLICKED) return mvcGroupBox::OnCommand(wParam, lParam);
  switch (id) {
    case kComponentExclude:
    case kComponentInclude:
      // A click without a selected row is taken but raises nothing.
      if (m_manufacturedList.GetSelCount() > 0 || m_purchasedList.GetSelCount() > 0) ExclusionRequested(id == kComponentExclude);
      return TRUE;
    case kCostReset: CostReset(); return TRUE;
    // The checks are set here by hand for both radios, and the mode 2 option is cleared and
    // disabled before Mode1Chosen is raised.
    case kMode1Radio:
      m_buttons[kMode1Radio]->SetCheck(BST_CHECKED);
      m_buttons[kMode2Radio]->SetCheck(BST_UNCHECKED);
      m_buttons[kMode2Option]->SetCheck(BST_UNCHECKED);
      m_buttons[kMode2Option]->EnableWindow(FALSE);
      Mode1Chosen();
      return TRUE;
    case kMode2Radio:
      m_buttons[kMode2Radio]->SetCheck(BST_CHECKED);
      m_buttons[kMode1Radio]->SetCheck(BST_UNCHECKED);
      m_buttons[kMode2Option]->SetCheck(BST_CHECKED);
      m_buttons[kMode2Option]->EnableWindow(TRUE);
      // Choosing mode 2 also switches its option on. The option is reported before the mode, so a
      // Mode2Chosen handler comes after the option's new value is known.
      Mode2OptionToggled(true);
      Mode2Chosen();
      return TRUE;
    case kMode2Option: Mode2OptionToggled(m_buttons[kMode2Option]->GetCheck() == BST_CHECKED); return TRUE;
    default: return mvcGroupBox::OnCommand(wParam, lParam);
  }
}

LRESULT ComponentTypeDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  if (CommittedEdit(wParam, lParam) == m_costEdit.m_hWnd) iCommitCost();
  return 0;
}

LRESULT ComponentTypeDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3187);
  return 0;
}

// Stacks the controls from top to bottom and fits the height to the last visible one: the cost
// edit with the cost row, else the type combo. Resizing comes back through OnSize.
void ComponentTypeDialog::UpdateLayout() {
  if (!m_costEdit.m_hWnd) return;
  const int gap = mvcScaleX(5);
  // Fixed distances are given at 96 DPI.
  auto S = [](int pixels) { return mvcScaleX(pixels); };
  const int h = mvcGetButtonSize();
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  const int top = GetHeaderHeight();
  const int lastId = m_bShowCostRow ? kCostEdit : kTypeCombo;
  const CRect last = ItemRect(this, lastId);
  // The limits keep the passes from chasing each other. With the last control ending at 400, a
  // height of 450 is above 409 and shrinks to 405; 405 is not above 409, so the next pass places
  // the controls.
  if (client.bottom > last.bottom + S(9)) {
    SetWindowPos(nullptr, 0, 0, client.Width(), last.bottom + gap, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  auto height = [&](int id) { return ItemRect(this, id).Height(); };

  // Both radios get the width measured from the text of the second one, plus room for the circle.
  const int radioWidth = MeasureWindowText(m_buttons[kMode2Radio].get()).cx + S(5) + S(kRadioGlyph);
  PlaceItem(this, kMode1Radio, S(9), top, radioWidth, h);
  PlaceItem(this, kMode2Radio, S(9), top + S(23), radioWidth, h);
  PlaceItem(this, kMode2Option, S(33), top + S(47), W - S(42), height(kMode2Option));

  int y = top + S(75);
  PlaceItem(this, kManufacturedCaption, S(9), y, W - S(18), height(kManufacturedCaption));
  y += height(kManufacturedCaption) + gap;
  PlaceItem(this, kManufacturedList, S(9), y, W - S(18), S(100));
  y += S(100) + S(9) + gap;
  PlaceItem(this, kPurchasedCaption, S(9), y, W - S(18), height(kPurchasedCaption));
  y += height(kPurchasedCaption) + gap;
  PlaceItem(this, kPurchasedList, S(9), y, W - S(18), S(150));
  y += S(150) + S(9) + gap;
  PlaceItem(this, kButtonsCaption, S(9), y, W - S(18), height(kButtonsCaption));
  y += height(kButtonsCaption) + gap;

  // For a width of 260 at 96 DPI `half` is 125: Exclude spans 9 to 125, Include 134 to 251, with 9
  // between them and at the edges.
  const int half = (W - S(9)) / 2;
  const int buttonHeight = height(kComponentExclude);
  PlaceItem(this, kComponentExclude, S(9), y, half - S(9), buttonHeight);
  PlaceItem(this, kComponentInclude, half + S(9), y, W - half - S(18), buttonHeight);
  y += buttonHeight + S(9);
  PlaceItem(this, kComponentTypeCaption, S(9), y, W - S(18), height(kComponentTypeCaption));
  y += height(kComponentTypeCaption) + S(9);
  const int comboHeight = height(kTypeCombo);
  PlaceItem(this, kTypeCombo, S(9), y, W - S(18), comboHeight);
  y += comboHeight;

  if (!m_bShowCostRow) {
    // With the row shown, the other branch only places the controls; which of them are visible is
    // left to ShowPurchaseCost and ShowPartshelfCost.
    for (int id : {kCostEdit, kCostUnit, kCostReset, kPartshelfCost}) ShowItem(this, id, false);
  } else {
    y += S(9);
    const int labelWidth = m_statics[kCostUnit]->GetTextWidth();
    // R is the right end of the edit. With width 300, gap 5, label 60 and button 22 it is 194: the
    // label spans 199 to 259 and the button 264 to 286, which leaves a gap and the margin of 9.
    const int R = W - S(9) - 3 * gap - labelWidth - h;
    const int editHeight = height(kCostEdit);
    PlaceItem(this, kCostEdit, S(9), y, R - S(9), editHeight);
    PlaceItem(this, kPartshelfCost, S(14), y, R - S(14), editHeight);
    PlaceItem(this, kCostUnit, R + gap, y + m_statics[kCostUnit]->GetTextHeight() / 4, labelWidth,
              m_statics[kCostUnit]->GetTextHeight());
    PlaceItem(this, kCostReset, R + 2 * gap + labelWidth, y, h, h);
    m_resetButton.Invalidate();
  }
  const CRect lastNow = ItemRect(this, lastId);
  // Growing leaves 9 below the last control, exactly the limit of the shrink test above, so the
  // new height stands. A collapsed box is not grown.
  if (IsExpanded() && lastNow.bottom >= client.bottom)
    SetWindowPos(nullptr, 0, 0, W, lastNow.bottom + S(9), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_bLayoutDirty) {
    // Cleared before Arrange, which may resize this box and enter UpdateLayout again; the nested
    // pass then does not arrange once more.
    m_bLayoutDirty = false;
    if (m_pLayoutManager) m_pLayoutManager->Arrange();
  }
}

void ComponentTypeDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

// The handlers come off before the base class handles the destruction, so a selection change
// during it no longer reaches the page.
void ComponentTypeDialog::OnDestroy() {
  m_manufacturedList.SelectionChanged -= std::make_pair(this, &ComponentTypeDialog::iListSelectionChanged);
  m_purchasedList.SelectionChanged -= std::make_pair(this, &ComponentTypeDialog::iListSelectionChanged);
  mvcGroupBox::OnDestroy();
}

void ComponentTypeDialog::SetTypeChoices(const std::vector<std::pair<CString, int>>& entries) {
  if (!m_typeCombo.m_hWnd) return;
  m_typeCombo.ResetContent();
  for (const auto& [text, value] : entries) {
    // Each value is stored at the index AddString reports, since a sorting combo may insert
    // elsewhere than at the end. OnCommand reads it back as the chosen type.
    const int index = m_typeCombo.AddString(text.GetString());
    m_typeCombo.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(value)));
  }
}

void ComponentTypeDialog::SelectNoType() {
  if (m_typeCombo.m_hWnd) m_typeCombo.SetCurSel(-1);
}

void ComponentTypeDialog::EnableTypeChoice(bool on) {
  if (m_typeCombo.m_hWnd) m_typeCombo.EnableWindow(on ? TRUE : FALSE);
}

void ComponentTypeDialog::EnableInclusion(bool include, bool exclude) {
  EnableItem(this, kComponentInclude, include);
  EnableItem(this, kComponentExclude, exclude);
}

void ComponentTypeDialog::EnableCostEdit(bool on) {
  if (m_costEdit.m_hWnd) m_costEdit.EnableWindow(on ? TRUE : FALSE);
}

void ComponentTypeDialog::EnableReset(bool on) {
  if (m_resetButton.m_hWnd) m_resetButton.EnableWindow(on ? TRUE : FALSE);
}

void ComponentTypeDialog::ShowReset(bool on) { ShowItem(this, kCostReset, on); }

// Gives the text as it stands, which can be "***" or the not-costed text instead of a number, and
// an empty text before the edit has a window.
CString ComponentTypeDialog::GetCostText() const {
  CString text;
  if (m_costEdit.m_hWnd) m_costEdit.GetWindowText(text);
  return text;
}

// Brings the mode controls in line with the page's state without raising the mode delegates.
// `nested` counts only while `on` is true: with false and true the option ends up unchecked and
// disabled.
void ComponentTypeDialog::SetSubassemblyCosting(bool on, bool nested) {
  if (!m_hWnd) return;
  m_buttons[kMode1Radio]->SetCheck(on ? BST_UNCHECKED : BST_CHECKED);
  m_buttons[kMode2Radio]->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  m_buttons[kMode2Option]->SetCheck(on && nested ? BST_CHECKED : BST_UNCHECKED);
  m_buttons[kMode2Option]->EnableWindow(on ? TRUE : FALSE);
}

}  // namespace Weldment
