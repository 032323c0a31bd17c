// The block, plate and cylinder pages of the stock section.
#include "stock/StockShapePages.h"

#include <algorithm>
#include <limits>

#include "PaneServices.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "stock/StockDialog.h"
#include "stock/StockSizeDialogs.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

using namespace stockids;

// ---- StockBoxPage ----

IMPLEMENT_DYNAMIC(StockBoxPage, PanePage)

BEGIN_MESSAGE_MAP(StockBoxPage, PanePage)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

StockBoxPage::StockBoxPage(HINSTANCE resources, int checkId, int mode)
    : PanePage(resources), m_iCheckId(checkId), m_iMode(mode) {}

// Defined here because the header only forward-declares the sub-dialog types, and unique_ptr needs
// them complete to delete them.
StockBoxPage::~StockBoxPage() = default;

StockDialog* StockBoxPage::iStockDialog() const { return dynamic_cast<StockDialog*>(GetParent()); }

// Must run after m_check is subclassed, because its caption is read at the end. The offset dialog
// starts visible and becomes m_pCurrentSub, which fits an unticked check box; a page that starts
// ticked needs SyncSubDialog to swap them.
void StockBoxPage::iCreateSubDialogs() {
  m_pSpecific = std::make_unique<SpecificSizeDialog>(this, m_iMode, m_hResources);
  m_pSpecific->CreatePage(SpecificSizeDialog::kTemplateId, this);
  m_pSpecific->ShowWindow(SW_HIDE);
  m_pOffset = std::make_unique<OffsetDialog>(this, m_iMode, m_hResources);
  m_pOffset->CreatePage(OffsetDialog::kTemplateId, this);
  m_pOffset->ShowWindow(SW_SHOW);
  m_pCurrentSub = m_pOffset.get();
  CString text;
  m_check.GetWindowText(text);
  m_check.SetText(text);
}

// Brings the visible sub-dialog in line with the check box. It does nothing when the right one is
// already shown or when the sub-dialogs do not exist yet, so repeated calls move nothing.
void StockBoxPage::SyncSubDialog() {
  StockSizeDialogBase* wanted = IsSpecificSizeChecked() ? static_cast<StockSizeDialogBase*>(m_pSpecific.get())
                                                        : static_cast<StockSizeDialogBase*>(m_pOffset.get());
  if (!wanted || wanted == m_pCurrentSub) return;
  if (m_pCurrentSub) m_pCurrentSub->ShowWindow(SW_HIDE);
  wanted->ShowWindow(SW_SHOW);
  m_pCurrentSub = wanted;
  // The two dialogs differ in height; the page ends below the one it shows.
  ArrangeControls(true);
  if (StockDialog* stock = iStockDialog()) stock->OnPageResized();
}

// Moves only the tick. BM_SETCHECK sends no BN_CLICKED, so OnCommand does not run and the caller
// has to follow with SyncSubDialog to change the visible dialog.
void StockBoxPage::SetSpecificSizeChecked(bool ticked) {
  if (m_check.GetSafeHwnd()) m_check.SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
}

bool StockBoxPage::IsSpecificSizeChecked() const {
  return m_check.GetSafeHwnd() && m_check.GetCheck() == BST_CHECKED;
}

BOOL StockBoxPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == m_iCheckId && HIWORD(wParam) == BN_CLICKED) {
    // The swap comes before the report, so that GetCurrentSubDialog already returns the new dialog
    // while the owner handles the toggle.
    SyncSubDialog();
    if (StockDialog* stock = iStockDialog()) stock->SpecificSizeToggled(IsSpecificSizeChecked() ? 1 : 0);
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

void StockBoxPage::OnSize(UINT, int, int) {
  // WM_SIZE can arrive while the window is being created, before there are sub-dialogs to place.
  // Passing false matters too: with true the page would set its own size from inside its size
  // message.
  if (m_pOffset && m_pOffset->GetSafeHwnd()) ArrangeControls(false);
}

// The sub-dialog windows are destroyed while the page still exists, and their objects are freed
// only after that. From here on the getters for the sub-dialogs return null.
void StockBoxPage::OnDestroy() {
  if (m_pSpecific && m_pSpecific->GetSafeHwnd()) m_pSpecific->DestroyWindow();
  if (m_pOffset && m_pOffset->GetSafeHwnd()) m_pOffset->DestroyWindow();
  m_pCurrentSub = nullptr;
  m_pSpecific.reset();
  m_pOffset.reset();
  PanePage::OnDestroy();
}

// ---- StockBodyBlockDialog ----

IMPLEMENT_DYNAMIC(StockBodyBlockDialog, StockBoxPage)

StockBodyBlockDialog::StockBodyBlockDialog(HINSTANCE resources) : StockBoxPage(resources, 3094, kBlockMode) {}

BOOL StockBodyBlockDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_check.SubclassDlgItem(3094, this);
  iCreateSubDialogs();
  ArrangeControls(true);
  return TRUE;
}

// Puts the check box across the top and both sub-dialogs at the same spot below it, each with its
// own height. With resize the page height becomes check box, gap and visible sub-dialog: 16, 5 and
// 180 give 201.
void StockBodyBlockDialog::ArrangeControls(bool resize) {
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  const int checkHeight = ItemRect(this, 3094).Height();
  PlaceItem(this, 3094, 0, 0, width, checkHeight);
  for (StockSizeDialogBase* sub : {static_cast<StockSizeDialogBase*>(m_pSpecific.get()),
                                   static_cast<StockSizeDialogBase*>(m_pOffset.get())}) {
    if (!sub || !sub->GetSafeHwnd()) continue;
    CRect r;
    sub->GetWindowRect(&r);
    sub->SetWindowPos(nullptr, 0, checkHeight + g, width, r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (resize && m_pCurrentSub) {
    CRect sub;
    m_pCurrentSub->GetWindowRect(&sub);
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), checkHeight + g + sub.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The table follows the kinds in order, so kind 3 means edit 3166. A kind outside 0 to 5 leaves
// the point at 0, 0, and the notification is still raised.
void StockBodyBlockDialog::ShowMarginNotification(int kind) {
  static constexpr int kEdits[6] = {3163, 3162, 3167, 3166, 3175, 3174};
  // At the margin of that side; without the size dialog (a drag refused in the model), at the block page.
  POINT point{0, 0};
  const bool sized = m_pSpecific && m_pSpecific->GetSafeHwnd();
  if (kind >= 0 && kind < 6) point = sized ? ScreenTopLeft(m_pSpecific->GetDlgItem(kEdits[kind])) : ScreenTopLeft(this);
  ShowPaneNotification(point, Text(3192), CString());
}

// ---- StockBodyPlateDialog ----

IMPLEMENT_DYNAMIC(StockBodyPlateDialog, StockBoxPage)

BEGIN_MESSAGE_MAP(StockBodyPlateDialog, StockBoxPage)
ON_MESSAGE(WM_USER + 100, &StockBodyPlateDialog::OnValueCommitted)
END_MESSAGE_MAP()

StockBodyPlateDialog::StockBodyPlateDialog(HINSTANCE resources) : StockBoxPage(resources, 3355, kPlateMode) {}

// The labels are subclassed before iCreateSubDialogs and ArrangeControls, because the layout
// measures the thickness text. The numbers given to Text are text ids and not control ids: as
// control ids, 3190 and 3191 are result labels on the cylinder page.
BOOL StockBodyPlateDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_check.SubclassDlgItem(3355, this);
  m_size.SubclassDlgItem(3193, this);
  m_label.SubclassDlgItem(3015, this);
  m_list.SubclassDlgItem(3078, this);
  m_thickness.SubclassDlgItem(3121, this);
  m_warning.SubclassDlgItem(3122, this);
  CString text;
  m_size.GetWindowText(text);
  m_size.SetText(text);
  m_label.SetText(Text(3189));
  m_thickness.SetText(Text(3190));
  m_warning.SetPicture(GetResourceImage(u"WarningImage"));
  m_warning.SetToolTipText(Text(3191));
  iCreateSubDialogs();
  ArrangeControls(true);
  return TRUE;
}

// Replaces the whole list. Each entry carries its plate id as item data and m_plates keeps the
// exact thickness under that id, because the entry itself holds only formatted text. If an id
// occurs twice, both entries appear but the later thickness is the one kept.
void StockBodyPlateDialog::SetThicknesses(const std::vector<std::pair<int, double>>& plates) {
  ClearThicknesses();
  if (!m_list.GetSafeHwnd()) return;
  for (const auto& [id, thickness] : plates) {
    const int index = m_list.AddString(mvuFormatDouble(thickness, 2, true, -100000, 100000).GetString());
    // Widening through INT_PTR keeps the sign, so a negative id survives the trip; the readers
    // cast back the same way.
    m_list.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(id)));
    m_plates[id] = thickness;
  }
  if (!plates.empty()) m_list.SetCurSel(0);
}

void StockBodyPlateDialog::ClearThicknesses() {
  m_plates.clear();
  if (m_list.GetSafeHwnd()) m_list.ResetContent();
}

// Searches the item data for the id and takes the first match. An unknown id leaves the selection
// alone. The owner is not told, since CB_SETCURSEL sends no CBN_SELCHANGE.
void StockBodyPlateDialog::SelectThickness(int plateId) {
  if (!m_list.GetSafeHwnd()) return;
  for (int i = 0; i < m_list.GetCount(); ++i)
    if (static_cast<int>(static_cast<INT_PTR>(m_list.GetItemData(i))) == plateId) {
      m_list.SetCurSel(i);
      return;
    }
}

int StockBodyPlateDialog::GetSelectedPlateId() const {
  if (!m_list.GetSafeHwnd()) return -1;
  const int selected = m_list.GetCurSel();
  return selected < 0 ? -1 : static_cast<int>(static_cast<INT_PTR>(m_list.GetItemData(selected)));
}

double StockBodyPlateDialog::GetThickness(int plateId) const {
  const auto it = m_plates.find(plateId);
  return it == m_plates.end() ? 0.0 : it->second;
}

void StockBodyPlateDialog::SetPlateSizeText(double width, double length) {
  if (m_size.GetSafeHwnd()) m_size.SetSuffix(FormatNumber(0, width, 2) + u" X " + FormatNumber(0, length, 2));
}

void StockBodyPlateDialog::SetBodyThickness(double value) {
  if (!m_thickness.GetSafeHwnd()) return;
  m_thickness.SetSuffix(FormatNumber(0, value, 2));
  // The thickness control is as wide as its text and the warning picture stands right after it, so
  // a new value moves the picture. The height does not depend on the value, hence false.
  ArrangeControls(false);
}

void StockBodyPlateDialog::ShowThicknessWarning(bool shown, bool thinner) {
  if (!m_warning.GetSafeHwnd()) return;
  if (shown) m_warning.SetToolTipText(Text(thinner ? 3188 : 3191));
  m_warning.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// Stacks the controls from the top: three full-width rows, the thickness with its warning, the
// check box and last the sub-dialogs. With resize the page ends below the sub-dialog on show, or
// below the check box when there is none yet.
void StockBodyPlateDialog::ArrangeControls(bool resize) {
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  int y = g;
  for (int id : {3193, 3015, 3078}) {
    const int height = ItemRect(this, id).Height();
    PlaceItem(this, id, 0, y, width, height);
    y += height + g;
  }
  const int thicknessTop = y;
  const int height = ItemRect(this, 3121).Height();
  // A long text must leave room for the warning picture inside the page.
  const int thicknessWidth = std::min<int>(m_thickness.GetTextWidth(), width - 2 * g - height);
  // In a page 200 wide, with a gap of 5 and a row height of 16, the text gets at most 174; the
  // picture then starts at 179 and, being 20 wide, ends at 199.
  PlaceItem(this, 3121, 0, thicknessTop, thicknessWidth, height);
  PlaceItem(this, 3122, thicknessWidth + g, thicknessTop, 20, 20);
  const CRect check = ItemRect(this, 3355);
  const int checkTop = thicknessTop + 20 + g;
  PlaceItem(this, 3355, 0, checkTop, check.Width(), check.Height());
  const int subTop = checkTop + check.Height() + g;
  int bottom = subTop;
  for (StockSizeDialogBase* sub : {static_cast<StockSizeDialogBase*>(m_pSpecific.get()),
                                   static_cast<StockSizeDialogBase*>(m_pOffset.get())}) {
    if (!sub || !sub->GetSafeHwnd()) continue;
    CRect r;
    sub->GetWindowRect(&r);
    // As wide as the page, so that the margin columns stay inside it.
    sub->SetWindowPos(nullptr, 0, subTop, width, r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (sub == m_pCurrentSub) bottom = subTop + r.Height();
  }
  if (resize) {
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

BOOL StockBodyPlateDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 3078 && HIWORD(wParam) == CBN_SELCHANGE) {
    if (StockDialog* stock = iStockDialog()) stock->PlateThicknessChanged();
    return TRUE;
  }
  return StockBoxPage::OnCommand(wParam, lParam);
}

// A non-zero wParam is the address of a double; it is formatted into the edit before the owner is
// told, so an owner that reads the field finds the formatted text. The owner is told in either
// case, since this page keeps no last text to compare with.
LRESULT StockBodyPlateDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  if (wParam && lParam)
    ::SetWindowTextW(CommittedEdit(wParam, lParam), FormatNumber(0, *reinterpret_cast<const double*>(wParam), 2).GetString());
  if (StockDialog* stock = iStockDialog()) stock->PlateThicknessChanged();
  return 0;
}

// ---- StockBodyCylinderDialog ----

namespace {
constexpr int kDiameterEdit = 3192;
constexpr int kLengthEdit = 3193;
constexpr int kRadialEdit = 3195;
constexpr int kEndBEdit = 3197;
constexpr int kEndAEdit = 3199;
constexpr int kDiameterResult = 3190;
constexpr int kLengthResult = 3191;
}  // namespace

IMPLEMENT_DYNAMIC(StockBodyCylinderDialog, PanePage)

BEGIN_MESSAGE_MAP(StockBodyCylinderDialog, PanePage)
ON_MESSAGE(WM_USER + 100, &StockBodyCylinderDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &StockBodyCylinderDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

StockBodyCylinderDialog::StockBodyCylinderDialog(HINSTANCE resources) : PanePage(resources) {}

StockDialog* StockBodyCylinderDialog::iStockDialog() const { return dynamic_cast<StockDialog*>(GetParent()); }

// The maps have to be filled before ShowSpecificSize, because ArrangeControls uses entries of
// m_statics without a test and an absent one would be a null pointer.
BOOL StockBodyCylinderDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_check.SubclassDlgItem(3186, this);
  m_check.SetText(Text(3203));
  static constexpr std::pair<int, UINT> kTexts[] = {{3187, 3204}, {3188, 3205}, {3200, 3206}, {3201, 3207},
                                                    {3194, 3208}, {3198, 3209}, {3196, 3210}};
  for (const auto& [id, textId] : kTexts) {
    m_statics[id] = std::make_unique<mvcStatic>();
    m_statics[id]->SubclassDlgItem(id, this);
    m_statics[id]->SetText(Text(textId));
  }
  for (int id : {kDiameterResult, kLengthResult}) {
    m_statics[id] = std::make_unique<mvcStatic>();
    m_statics[id]->SubclassDlgItem(id, this);
  }
  for (int id : {kDiameterEdit, kLengthEdit, kRadialEdit, kEndAEdit, kEndBEdit}) {
    m_edits[id] = std::make_unique<mvcBaseEdit>();
    m_edits[id]->SubclassDlgItem(id, this);
    m_edits[id]->SetNumberMode(true, true);
    m_edits[id]->SetValidate(true);
  }
  m_diameterSpin.SubclassDlgItem(3202, this);
  m_lengthSpin.SubclassDlgItem(3203, this);
  for (auto [spin, edit] : {std::pair{&m_diameterSpin, kDiameterEdit}, std::pair{&m_lengthSpin, kLengthEdit}}) {
    spin->m_dMin = 0;
    spin->m_dMax = std::numeric_limits<double>::max();
    spin->m_dValue = 0;
    spin->m_dStep = 0.01;
    spin->SetTarget(GetDlgItem(edit));
    spin->SetBuddy(GetDlgItem(edit));
  }
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kStockTipColour);
  // Each tool is registered now because UpdateTipText changes the text of a tool the tip already
  // knows. The texts arrive with the first values.
  for (int id : {kDiameterResult, kLengthResult, kDiameterEdit, kLengthEdit, kRadialEdit, kEndAEdit, kEndBEdit})
    if (CWnd* tool = GetDlgItem(id)) m_toolTip.AddTool(tool, u"");
  ShowSpecificSize();
  ArrangeControls(true);
  return TRUE;
}

void StockBodyCylinderDialog::SetLabelValue(int staticId, double value) {
  const auto label = m_statics.find(staticId);
  if (label == m_statics.end() || !label->second->GetSafeHwnd()) return;
  label->second->SetText(FormatNumber(0, value, 2));
  label->second->UpdateWindow();
  m_toolTip.UpdateTipText(LengthTipText(value).GetString(), label->second.get());
}

void StockBodyCylinderDialog::SetEditValue(int editId, double value) {
  CWnd* edit = GetDlgItem(editId);
  if (!edit) return;
  const CString text = FormatNumber(0, value, 2);
  edit->SetWindowText(text);
  // Recording the text written by the program keeps iCommit from taking it for a change by the
  // user when the field loses focus.
  m_lastText[editId] = text;
  edit->UpdateWindow();
  m_toolTip.UpdateTipText(LengthTipText(value).GetString(), edit);
}

// One value lives in three places: the result label, the edit and the spin's own number. All are
// set in both modes, so ticking the check box shows a current value without another refresh.
void StockBodyCylinderDialog::SetDiameter(double value) {
  SetLabelValue(kDiameterResult, value);
  SetEditValue(kDiameterEdit, value);
  m_diameterSpin.m_dValue = value;
}

void StockBodyCylinderDialog::SetLength(double value) {
  SetLabelValue(kLengthResult, value);
  SetEditValue(kLengthEdit, value);
  m_lengthSpin.m_dValue = value;
}

double StockBodyCylinderDialog::GetValue(int editId) const {
  return ReadBoxNumber(GetDlgItem(editId), kTypedAmountRange, ShownUnitOf(0));
}

void StockBodyCylinderDialog::SetSpecificSizeChecked(bool ticked) {
  if (m_check.GetSafeHwnd()) m_check.SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
}

bool StockBodyCylinderDialog::IsSpecificSizeChecked() const {
  return m_check.GetSafeHwnd() && m_check.GetCheck() == BST_CHECKED;
}

void StockBodyCylinderDialog::EnableEndMargins(bool enabled) {
  EnableItem(this, kEndAEdit, enabled);
  EnableItem(this, kEndBEdit, enabled);
}

// Result and edit share one place in each row, so one set has to be hidden. With the tick the
// edits, their spins and 3201 are visible; without it the results, 3200 and the radial margin. The
// layout runs again because the radial row comes or goes.
void StockBodyCylinderDialog::ShowSpecificSize() {
  const bool specific = IsSpecificSizeChecked();
  for (int id : {kDiameterEdit, kLengthEdit, 3202, 3203, 3201}) ShowItem(this, id, specific);
  for (int id : {kDiameterResult, kLengthResult, 3200, 3194, kRadialEdit}) ShowItem(this, id, !specific);
  ArrangeControls(false);
  Invalidate();
}

void StockBodyCylinderDialog::ArrangeControls(bool resize) {
  // Size messages can arrive before OnInitDialog runs, when m_statics is still empty and the lines
  // below would follow null pointers.
  if (!m_check.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  const int middle = width / 2;
  const int checkHeight = ItemRect(this, 3186).Height();
  PlaceItem(this, 3186, 0, 0, width, checkHeight);
  const int rowHeight = ItemRect(this, kDiameterEdit).Height();
  int y = checkHeight + 2 * g;
  const int rows[2][4] = {{3187, kDiameterResult, kDiameterEdit, 3202}, {3188, kLengthResult, kLengthEdit, 3203}};
  // In a page 200 wide with a gap of 5 and a label of 50, the result runs from 55 to 195, the edit
  // from 55 to 180 and the spin from 180 to 195.
  for (const auto& row : rows) {
    const int labelWidth = m_statics[row[0]]->GetTextWidth();
    PlaceItem(this, row[0], 0, y, labelWidth, rowHeight);
    const int left = labelWidth + g;
    PlaceItem(this, row[1], left, y, width - g - left, rowHeight);
    PlaceItem(this, row[2], left, y, width - 4 * g - left, rowHeight);
    PlaceItem(this, row[3], width - 4 * g, y, 3 * g, rowHeight);
    y += rowHeight + g;
  }
  PlaceItem(this, 3200, 0, y, width - g, rowHeight);
  PlaceItem(this, 3201, 0, y, width - g, rowHeight);
  y += rowHeight + g;
  // With the tick the radial row is left out and the end margins move up by one row.
  if (!IsSpecificSizeChecked()) {
    const int labelWidth = m_statics[3194]->GetTextWidth();
    PlaceItem(this, 3194, middle + g, y, labelWidth, rowHeight);
    const int left = middle + g + labelWidth + g;
    PlaceItem(this, kRadialEdit, left, y, width - g - left, rowHeight);
    y += rowHeight + g;
  }
  const int secondWidth = m_statics[3196]->GetTextWidth();
  PlaceItem(this, 3196, 0, y, secondWidth, rowHeight);
  // The width is chosen so that the edit ends one gap left of the middle, while the other column
  // starts one gap right of it.
  PlaceItem(this, kEndBEdit, secondWidth + g, y, middle - g - secondWidth - g, rowHeight);
  const int firstWidth = m_statics[3198]->GetTextWidth();
  PlaceItem(this, 3198, middle + g, y, firstWidth, rowHeight);
  const int left = middle + g + firstWidth + g;
  PlaceItem(this, kEndAEdit, left, y, width - g - left, rowHeight);
  if (resize) {
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), y + rowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Reports a changed text to the owner once. A committed value and the loss of focus can both lead
// here for the same entry; the second call finds the text equal to m_lastText and stops.
void StockBodyCylinderDialog::iCommit(int editId) {
  CString text;
  CWnd* edit = GetDlgItem(editId);
  if (edit) edit->GetWindowText(text);
  const auto last = m_lastText.find(editId);
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) {
    // An emptied field is no value: the last one comes back and nothing is committed.
    if (edit && last != m_lastText.end()) edit->SetWindowText(last->second);
    if (edit) Balloon(reinterpret_cast<LPARAM>(edit->GetSafeHwnd()), 3193);
    return;
  }
  // The comparison ignores case, so 10 MM after 10 mm is no change.
  if (last != m_lastText.end() && last->second.CompareNoCase(text) == 0) return;
  // Recorded before the owner is called: if the owner answers with SetEditValue, its newer text
  // stays on record.
  m_lastText[editId] = text;
  StockDialog* stock = iStockDialog();
  if (!stock) return;
  switch (editId) {
    case kDiameterEdit: stock->DiameterChanged(); break;
    case kLengthEdit: stock->LengthChanged(); break;
    case kRadialEdit: stock->RadialMarginChanged(); break;
    case kEndAEdit: stock->EndMarginAChanged(); break;
    case kEndBEdit: stock->EndMarginBChanged(); break;
    default: break;
  }
}

BOOL StockBodyCylinderDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == 3186 && HIWORD(wParam) == BN_CLICKED) {
    ShowSpecificSize();
    if (StockDialog* stock = iStockDialog()) stock->SpecificSizeToggled(IsSpecificSizeChecked() ? 1 : 0);
    return TRUE;
  }
  if (HIWORD(wParam) == EN_KILLFOCUS && m_edits.count(id)) {
    iCommit(id);
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

// Takes the value from wParam when it is the address of a double, and otherwise reads it from the
// typed text. The value is then formatted into the edit, and its tip and any matching result label
// follow before iCommit tells the owner.
LRESULT StockBodyCylinderDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  const HWND committed = CommittedEdit(wParam, lParam);
  const int id = committed ? ::GetDlgCtrlID(committed) : 0;
  if (!m_edits.count(id)) return 0;
  // The value goes back into the edit in the user's format before the page hears of it.
  CWnd* edit = GetDlgItem(id);
  CString typed;
  edit->GetWindowText(typed);
  typed.Trim();
  if (!wParam && typed.IsEmpty()) {
    iCommit(id);
    return 0;
  }
  // A text that is no length is left as typed: the page's reading tells the user and shows the stored value.
  double value = 0.0;
  if (wParam)
    value = *reinterpret_cast<const double*>(wParam);
  else if (!ReadsAsBoxNumber(typed, kTypedAmountRange, ShownUnitOf(0), value)) {
    iCommit(id);
    return 0;
  }
  // m_lastText is left alone here, so iCommit compares the formatted text: where 12 is formatted
  // as 12.00, typing 12 over 12.00 reports nothing.
  edit->SetWindowText(FormatNumber(0, value, 2));
  edit->UpdateWindow();
  m_toolTip.UpdateTipText(LengthTipText(value).GetString(), edit);
  if (id == kDiameterEdit) SetLabelValue(kDiameterResult, value);
  if (id == kLengthEdit) SetLabelValue(kLengthResult, value);
  iCommit(id);
  return 0;
}

LRESULT StockBodyCylinderDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  Balloon(lParam, 3193);
  return 0;
}

void StockBodyCylinderDialog::OnSize(UINT, int, int) { ArrangeControls(false); }

}  // namespace Weldment
