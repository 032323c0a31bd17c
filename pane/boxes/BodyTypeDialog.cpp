// The body box of the multiple-selection page.
#include "boxes/BodyTypeDialog.h"

#include <algorithm>
#include <unordered_map>

#include "PaneControls.h"
#include "PaneServices.h"
#include "WeldmentPrjInterface.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/ListBoxControl.h"

namespace Weldment {

namespace {
// Shows a multibody part's bodies in a list with kind icons, with buttons to exclude or include
// them and a combo for the body type. The page pushes records in through SetBodies or
// RefreshBodies, and both end in RefreshList, which turns each record into a text and a kind. List
// row i stands for m_bodies[i], and selections are read and made through that shared index.
// m_types holds the type recorded per body apart from the records, so a refresh of the records
// does not undo it. User actions leave the box as delegates, raised from OnCommand and the list's
// selection handler.
constexpr int kPicture = 3180;
constexpr int kExclude = 3182;
constexpr int kInclude = 3183;
constexpr int kTypeCaption = 3184;
}  // namespace

// Exclusion outranks everything, then a body that is not set up, and only then does the type
// count. Body types 0, 2 and 3 decide alone; other values, such as 1 or the default -1, fall
// through to the category. So type -1 with category 3 gives kKindWeldment, and type 2 with
// category 3 gives kKindCustom.
int BodyKind(const BodyItem& item) {
  if (item.excluded) return kKindExcluded;
  // An override or a tool option counts as set up by itself; without one the setup must be valid
  // and the body costable.
  const bool setUp =
      item.hasCostOverride || item.hasToolOption || item.hasRateOverride || (item.setupValid && item.costable);
  if (!setUp) return kKindNotSetUp;
  switch (item.bodyType) {
    case 0: return kKindSheetMetal;
    case 2: return kKindCustom;
    case 3: return kKindWeldment;
    default: break;
  }
  switch (item.category) {
    case 0: return kKindSheetMetal;
    case 3: return kKindWeldment;
    default: return kKindMachined;
  }
}

// Only category 3 carries its instance count, in parentheses after the name. The count is part of
// the row text, so searches by name compare BodyItem::name instead of the text shown.
CString BodyText(const BodyItem& item) {
  if (item.category != 3) return item.name;
  return item.name + u"(" + mvuFormatDouble(item.instanceCount, 0, true, -100000.0, 100000.0) + u")";
}

IMPLEMENT_DYNAMIC(BodyTypeDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(BodyTypeDialog, mvcGroupBox)
ON_WM_CTLCOLOR()
ON_WM_SIZE()
END_MESSAGE_MAP()

BodyTypeDialog::BodyTypeDialog(HINSTANCE resources) : m_hResources(resources) {}

// The handler holds a plain pointer to this box, so it is taken off here while m_list, a member,
// still exists.
BodyTypeDialog::~BodyTypeDialog() {
  m_list.SelectionChanged -= std::make_pair(this, &BodyTypeDialog::iListSelectionChanged);
}

BOOL BodyTypeDialog::CreateBox(CWnd* parent) { return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent); }

BOOL BodyTypeDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  // The members get their windows here. The methods that test m_hWnd do nothing before this point.
  m_list.SubclassDlgItem(kBodyList, this);
  m_picture.SubclassDlgItem(kPicture, this);
  m_exclude.SubclassDlgItem(kExclude, this);
  m_include.SubclassDlgItem(kInclude, this);
  m_typeCaption.SubclassDlgItem(kTypeCaption, this);
  m_typeCombo.SubclassDlgItem(kTypeCombo, this);
  m_list.SelectionChanged += std::make_pair(this, &BodyTypeDialog::iListSelectionChanged);
  // Template texts go back in through SetText because the shared controls measure what they were
  // given, not what the template put in the window.
  CString text;
  m_exclude.GetWindowText(text);
  m_exclude.SetText(text);
  m_include.GetWindowText(text);
  m_include.SetText(text);
  m_typeCaption.GetWindowText(text);
  m_typeCaption.SetText(text);
  SetWindowText(PaneText(m_hResources, 3015));
  const auto image = GetResourceImage(u"EdgeCustomOperation");
  m_picture.SetPicture(image);
  // UpdateLayout keeps the picture's present size and only moves it, so the image size has to be
  // set before the first layout. The position 0, 0 is temporary.
  if (image) m_picture.SetWindowPos(nullptr, 0, 0, image->GetWidth(), image->GetHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  m_picture.ShowWindow(SW_SHOW);
  AddControl(&m_exclude);
  AddControl(&m_include);
  AddControl(&m_typeCombo);
  AddControl(&m_typeCaption);
  AddControl(&m_picture);
  AddControl(&m_list);
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

// Starts afresh: types recorded through SetStoredType are dropped and taken again from the
// records. RefreshBodies is the call that keeps them.
void BodyTypeDialog::SetBodies(const std::vector<BodyItem>& bodies) {
  m_bodies = bodies;
  m_types.clear();
  for (const BodyItem& body : m_bodies) m_types[body.body] = body.bodyType;
  RefreshList();
}

void BodyTypeDialog::RefreshList() {
  if (!m_list.m_hWnd) return;
  // Noted before SetItems, which can replace the rows and their selection.
  const std::vector<int> selected = m_list.GetSelectedIndices();
  std::vector<CString> texts;
  std::vector<int> kinds;
  texts.reserve(m_bodies.size());
  kinds.reserve(m_bodies.size());
  for (const BodyItem& body : m_bodies) {
    texts.push_back(BodyText(body));
    kinds.push_back(BodyKind(body));
  }
  // The same bodies again (their kinds changed) are updated in place, keeping selection and scroll.
  if (m_list.SetItems(texts, kinds)) {
    // The selection comes back by row position, and positions past the end of a shorter list are
    // dropped.
    m_list.SelectNone();
    for (int index : selected)
      if (index < m_list.GetCount()) m_list.SetSel(index, TRUE);
  }
  // With nothing selected, the first body not set up is offered. Kinds 1, 5, 5 select row 1;
  // without a kind 5 the list stays unselected. SelectionChanged is not raised from here.
  if (m_list.GetSelCount() <= 0) {
    for (int i = 0; i < m_list.GetCount(); ++i) {
      if (m_list.GetKind(i) != kKindNotSetUp) continue;
      m_list.SetSel(i, TRUE);
      break;
    }
  }
}

std::vector<BodyInterface*> BodyTypeDialog::GetSelectedBodies() const {
  std::vector<BodyInterface*> bodies;
  for (int index : m_list.GetSelectedIndices())
    if (index < static_cast<int>(m_bodies.size())) bodies.push_back(m_bodies[index].body);
  return bodies;
}

void BodyTypeDialog::SetTypeChoices(const std::vector<std::pair<CString, int>>& choices) {
  if (!m_typeCombo.m_hWnd) return;
  m_typeCombo.ResetContent();
  for (const auto& [text, value] : choices) {
    // The item data goes to the index AddString returns, which in a sorting combo need not be the
    // order of adding. The cast through INT_PTR keeps negative values intact.
    const int index = m_typeCombo.AddString(text.GetString());
    m_typeCombo.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(value)));
  }
}

// The first entry that fits wins, and without one the combo stays as it was. Type 5 with groupType
// 7, for example, selects whichever comes first of an entry holding 5 and one holding 7.
void BodyTypeDialog::SelectType(int type, int groupType) {
  if (!m_typeCombo.m_hWnd) return;
  // Plastic, casting and additive manufacturing share the entry of their group.
  const bool grouped = type == 4 || type == 5 || type == 6;
  for (int i = 0; i < m_typeCombo.GetCount(); ++i) {
    const int data = static_cast<int>(static_cast<INT_PTR>(m_typeCombo.GetItemData(i)));
    if (data == type || (grouped && data == groupType)) {
      m_typeCombo.SetCurSel(i);
      return;
    }
  }
}

// Returns -1 for a body that is not recorded, which is also the default bodyType of a record.
int BodyTypeDialog::GetStoredType(BodyInterface* body) const {
  const auto it = m_types.find(body);
  return it == m_types.end() ? -1 : it->second;
}

// Changes known bodies only. The record in m_bodies keeps its own bodyType, so icons and template
// paths do not follow this call.
void BodyTypeDialog::SetStoredType(BodyInterface* body, int type) {
  const auto it = m_types.find(body);
  if (it != m_types.end()) it->second = type;
}

// Compares each body with the first one. An unrecorded body counts as -1, so it makes a mixture
// with a body recorded as 0; a single body is not mixed.
bool BodyTypeDialog::HasMixedTypes(const std::vector<BodyInterface*>& bodies) const {
  if (m_types.empty() || bodies.empty()) return false;
  const int first = GetStoredType(bodies.front());
  return std::any_of(bodies.begin(), bodies.end(), [&](BodyInterface* body) { return GetStoredType(body) != first; });
}

void BodyTypeDialog::SelectBodiesByName(const std::vector<CString>& names) {
  m_list.SelectNone();
  if (!m_list.m_hWnd) return;
  // Every listed body named like one of `names`, found through the names' folded hashes in one pass.
  std::unordered_multimap<size_t, const CString*> wanted;
  // The map points into `names`, which outlives it. Different names can share a hash, so a hit is
  // confirmed with CompareNoCase below.
  wanted.reserve(names.size());
  for (const CString& name : names) wanted.emplace(FoldedNameHash(name), &name);
  bool any = false;
  // Runs of neighbouring rows are selected as one range.
  int runStart = -1;
  // `end` is the row after the run. Matches at rows 2, 3, 4 and 7 give the ranges 2 to 4 and 7 to
  // 7.
  auto endRun = [&](int end) {
    if (runStart >= 0) m_list.SelItemRange(TRUE, runStart, end - 1);
    runStart = -1;
  };
  for (size_t index = 0; index < m_bodies.size(); ++index) {
    const auto [begin, end] = wanted.equal_range(FoldedNameHash(m_bodies[index].name));
    if (std::none_of(begin, end, [&](const auto& entry) { return m_bodies[index].name.CompareNoCase(*entry.second) == 0; })) {
      endRun(static_cast<int>(index));
      continue;
    }
    if (runStart < 0) runStart = static_cast<int>(index);
    any = true;
  }
  // Closes a run that reaches the last row, which no mismatch has ended.
  endRun(static_cast<int>(m_bodies.size()));
  // Raised once after all rows are set, with false because the user did not select them.
  if (any) SelectionChanged(false);
}

bool BodyTypeDialog::HasCategoryThreeBody() const {
  return std::any_of(m_bodies.begin(), m_bodies.end(), [](const BodyItem& body) { return body.category == 3; });
}

// A tool option makes up for a body that is not costable but not for an invalid setup. Exclusion,
// a cost override or a rate override settles the body whatever the other flags say.
bool BodyTypeDialog::HasIncompleteBody() const {
  return std::any_of(m_bodies.begin(), m_bodies.end(), [](const BodyItem& body) {
    if (body.excluded || body.hasCostOverride || body.hasRateOverride) return false;
    return !body.setupValid || (!body.hasToolOption && !body.costable);
  });
}

// Appends to what the caller passes in and skips paths already there, so one vector can gather
// several types. The type is the record's bodyType, not the one in m_types.
void BodyTypeDialog::iCollectPaths(int bodyType, std::vector<CString>& paths) const {
  for (const BodyItem& body : m_bodies) {
    if (body.bodyType != bodyType) continue;
    if (std::find(paths.begin(), paths.end(), body.templatePath) == paths.end()) paths.push_back(body.templatePath);
  }
}

void BodyTypeDialog::CollectSheetMetalTemplatePaths(std::vector<CString>& paths) const { iCollectPaths(0, paths); }

void BodyTypeDialog::CollectMachiningTemplatePaths(std::vector<CString>& paths) const { iCollectPaths(1, paths); }

void BodyTypeDialog::iListSelectionChanged() { SelectionChanged(true); }

BOOL BodyTypeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kTypeCombo && code == CBN_SELCHANGE) {
    // The project is held weakly, so it may be gone by now; the choice is still raised then.
    if (const auto engine = GetWeldmentPrj()) engine->RefreshHost();
    const int sel = m_typeCombo.GetCurSel();
    // GetCurSel gives a negative value when nothing is selected, and such an index has no item
    // data.
    if (sel >= 0)
      BodyTypeChosen(static_cast<BodyTypeEnum>(static_cast<INT_PTR>(m_typeCombo.GetItemData(sel))), true);
    return TRUE;
  }
  if (code == BN_CLICKED && (id == kExclude || id == kInclude)) {
    ExclusionRequested(id == kExclude);
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

HBRUSH BodyTypeDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  const auto draw = GetDrawItem();
  const uint32_t rgb = draw ? draw->GetHostColor3() : 0;
  // The top byte is the alpha: 0x00F0F0F0 becomes the opaque 0xFFF0F0F0. Without the draw service
  // the background is 0, fully transparent. Done on each colour request, so a changed host colour
  // is picked up.
  m_picture.SetBackground(draw ? 0xFF000000u | rgb : 0);
  return mvcGroupBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Stacks the controls from the header down and fits the box height to the combo, the lowest one. A
// size change made here comes back through OnSize, so the height conditions must settle: with the
// combo ending at 200 and a gap of 5, a client height of 300 shrinks to 205, and 205 is no longer
// above 205.
void BodyTypeDialog::UpdateLayout() {
  if (!m_typeCombo.m_hWnd) return;
  const int gap = mvcScaleX(5);
  auto S = [](int pixels) { return mvcScaleX(pixels); };  // distances given at 96 DPI
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  const int top = GetHeaderHeight();
  const CRect last = ItemRect(this, kTypeCombo);
  if (client.bottom > last.bottom + gap) {
    SetWindowPos(nullptr, 0, 0, W, last.bottom + gap, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls are placed by the nested pass that the resize sets off.
    return;
  }
  const CRect picture = ItemRect(this, kPicture);
  PlaceItem(this, kPicture, S(9), top + S(9), picture.Width(), picture.Height());
  // At 96 DPI with a width of 300 and a 32 wide picture, the list starts at 50 and is 241 wide,
  // which leaves 9 at the right.
  PlaceItem(this, kBodyList, picture.Width() + S(18), top + S(9), W - picture.Width() - S(27), S(85));
  const int half = (W - S(9)) / 2;
  const int buttonHeight = ItemRect(this, kExclude).Height();
  // 103 is the upper margin of 9, the list's 85 and 9 below it.
  int y = top + S(103);
  PlaceItem(this, kExclude, S(9), y, half - S(9), buttonHeight);
  PlaceItem(this, kInclude, half + S(9), y, W - half - S(18), buttonHeight);
  y += buttonHeight + S(9);
  const int captionHeight = ItemRect(this, kTypeCaption).Height();
  PlaceItem(this, kTypeCaption, S(9), y, W - S(18), captionHeight);
  y += captionHeight + S(9);
  const int comboHeight = ItemRect(this, kTypeCombo).Height();
  PlaceItem(this, kTypeCombo, S(9), y, W - S(18), comboHeight);
  // Grows only while expanded, since growing a collapsed box would open it again.
  if (IsExpanded() && y + comboHeight >= client.bottom)
    SetWindowPos(nullptr, 0, 0, W, y + comboHeight + gap, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void BodyTypeDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

// `emplace` leaves existing entries alone, so only bodies new to the box take their type from the
// record.
void BodyTypeDialog::RefreshBodies(std::vector<BodyItem> bodies) {
  m_bodies = std::move(bodies);
  for (const BodyItem& body : m_bodies) m_types.emplace(body.body, body.bodyType);
  RefreshList();
}

void BodyTypeDialog::EnableInclusion(bool include, bool exclude) {
  EnableItem(this, kInclude, include);
  EnableItem(this, kExclude, exclude);
}

void BodyTypeDialog::EnableTypeChoice(bool on) {
  if (m_typeCombo.m_hWnd) m_typeCombo.EnableWindow(on ? TRUE : FALSE);
}

void BodyTypeDialog::EnableList(bool on) {
  if (m_list.m_hWnd) m_list.EnableWindow(on ? TRUE : FALSE);
}

// Records, types and rows go together, because rows are read back as indices into m_bodies.
void BodyTypeDialog::ClearBodies() {
  m_bodies.clear();
  m_types.clear();
  m_list.Clear();
}

}  // namespace Weldment
