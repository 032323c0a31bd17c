// The weldment profile stock page.
#include "stock/StockBodyWeldmentDialog.h"

#include <algorithm>
#include <cstdlib>

#include "CostingAppBridgeInterface.h"
#include "PaneServices.h"
#include "UnitSystemInterface.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "stock/StockDialog.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/draw/CDC.h"

namespace Weldment {

namespace {

// Shows a profile as standard, type and size lists with the current values below them, and lets
// the user take the length by member or from a list of standard lengths. StockDialog fills the
// page through the setters, and OnCommand sends list, radio and preview changes back to it. Names
// are translated and numbers put into display form on the way in, so the lists hold shown text;
// the standard lengths also keep their raw value as item data. ArrangeControls sets the page
// height, which changes with the multi-member lines and the hint.
constexpr int kStandardList = 3303;
constexpr int kTypeList = 3304;
constexpr int kSizeList = 3305;
constexpr int kLengthList = 3280;
constexpr int kByMember = 3261;
constexpr int kByStandard = 3279;
constexpr int kWeldmentPreview = 3310;
constexpr int kPieces = 3297;
constexpr int kLengthWarning = 3283;

// Pictures and their tooltips.
constexpr std::pair<int, UINT> kPictures[] = {{3283, 3298}, {3334, 3333}, {3336, 3335}, {3337, 3338}};

// Only the statics listed here get a wrapper, and iSetValue silently ignores other ids. Control
// ids and the numbers given to Text are separate sets that overlap: 3298 is a static here and a
// tooltip text elsewhere.
constexpr int kStatics[] = {3301, 3273, 3302, 3274, 3306, 3275, 3300, 3276, kPieces,
                            3298, 3296, 3277, 3281, 3282, 3299};

// Works on a copy. Without the bridge the registration problem is shown and the name comes back
// untranslated.
CString Translated(const CString& name) {
  CString shown = name;
  if (CostingAppBridgeInterface* bridge = GetPaneBridge())
    bridge->TranslateName(shown, false);
  else
    ShowRegistrationProblem();
  return shown;
}

// Without a unit system the text is returned as it came.
CString DisplayNumber(const CString& text) {
  const auto units = GetUnitSystem();
  return units ? units->ToDisplayNumberText(text) : text;
}

}  // namespace

// Gives the width of a radio from its text width t and the column width c, where 18 is the room
// added to the text. With t = 80 and c = 125 the text fits and gets half of the spare 27: 98 + 13
// = 111. With t = 120 it does not fit, and the result is 125 - 15 = 110. A caption containing dots
// takes the larger of the two widths less 15.
int StockRadioWidth(const CString& caption, int t, int c) {
  if (caption.Find(u"...") >= 0) return (t > c ? t : c) - 15;
  if (c < t + 18) return c - 15;
  return t + 18 + (c - t - 18) / 2;
}

IMPLEMENT_DYNAMIC(StockBodyWeldmentDialog, PanePage)

BEGIN_MESSAGE_MAP(StockBodyWeldmentDialog, PanePage)
ON_WM_CTLCOLOR()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

StockBodyWeldmentDialog::StockBodyWeldmentDialog(HINSTANCE resources) : PanePage(resources) {}

StockBodyWeldmentDialog::~StockBodyWeldmentDialog() = default;

StockDialog* StockBodyWeldmentDialog::iStockDialog() const { return dynamic_cast<StockDialog*>(GetParent()); }

BOOL StockBodyWeldmentDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_standards.SubclassDlgItem(kStandardList, this);
  m_types.SubclassDlgItem(kTypeList, this);
  m_sizes.SubclassDlgItem(kSizeList, this);
  m_lengths.SubclassDlgItem(kLengthList, this);
  m_byMember.SubclassDlgItem(kByMember, this);
  m_byStandard.SubclassDlgItem(kByStandard, this);
  m_preview.SubclassDlgItem(kWeldmentPreview, this);
  m_preview.SetText(Text(3183));
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kStockTipColour);
  for (int id : kStatics) {
    auto label = std::make_unique<mvcStatic>();
    // A control missing from the template is skipped and gets no map entry, which is why every
    // lookup in m_statics has to handle a miss.
    if (!label->SubclassDlgItem(id, this)) continue;
    CString text;
    label->GetWindowText(text);
    label->SetText(text);
    // The label must be saved here, because SetPiecesPerLength may later replace the text of this
    // static.
    if (id == kPieces) m_piecesLabel = text;
    m_statics[id] = std::move(label);
  }
  for (mvcBaseButton* radio : {&m_byMember, &m_byStandard}) {
    CString text;
    radio->GetWindowText(text);
    radio->SetText(text);
  }
  CString caption;
  m_byStandard.GetWindowText(caption);
  // The radio can be laid out narrower than its caption, so the tip carries the full text.
  m_toolTip.AddTool(&m_byStandard, caption.GetString());
  m_byStandard.SetToolTip(&m_toolTip);
  for (const auto& [id, tipId] : kPictures) {
    auto picture = std::make_unique<mvcPictureView>();
    if (!picture->SubclassDlgItem(id, this)) continue;
    picture->SetPicture(GetResourceImage(u"WarningImage"));
    picture->SetToolTipText(Text(tipId));
    // Pictures start hidden. ShowLengthWarning and ShowStandardWarning handle two of them, and the
    // rest are reached through GetPicture.
    picture->ShowWindow(SW_HIDE);
    m_pictures[id] = std::move(picture);
  }
  ArrangeControls(true);
  return TRUE;
}

// The page keeps ownership of the picture. Null means that the id has no picture or that its
// control could not be attached.
mvcPictureView* StockBodyWeldmentDialog::GetPicture(int id) {
  const auto it = m_pictures.find(id);
  return it == m_pictures.end() ? nullptr : it->second.get();
}

// Replaces the list and selects the given index; a negative index selects nothing. Entries are
// stored as shown, translated or in display form, so text read back from the list need not equal
// the name passed in.
void StockBodyWeldmentDialog::iFillNames(mvcBaseComboBox& list, const std::vector<CString>& names, int index,
                                         bool translate) {
  if (!list.GetSafeHwnd()) return;
  list.ResetContent();
  for (const CString& name : names) list.AddString((translate ? Translated(name) : DisplayNumber(name)).GetString());
  list.SetCurSel(index < 0 ? -1 : index);
}

void StockBodyWeldmentDialog::SetStandards(const std::vector<CString>& names, int index) {
  iFillNames(m_standards, names, index, true);
}

void StockBodyWeldmentDialog::SetTypes(const std::vector<CString>& names, int index) {
  iFillNames(m_types, names, index, true);
}

void StockBodyWeldmentDialog::SetSizes(const std::vector<CString>& sizes, int index) {
  iFillNames(m_sizes, sizes, index, false);
}

void StockBodyWeldmentDialog::iSetValue(int staticId, const CString& value) {
  const auto it = m_statics.find(staticId);
  if (it == m_statics.end()) return;
  // The pieces static may still show the too-short text in place of its label.
  if (staticId == kPieces) it->second->SetText(m_piecesLabel);
  // The value goes in as a suffix, so the label text of the static stays in place.
  it->second->SetSuffix(value);
}

// The first flag controls the by-member radio, the second the by-standard radio with its list and
// two statics. SetLengthMode switches the list and those statics too, so whichever of the two
// methods is called last decides their state.
void StockBodyWeldmentDialog::SetProfileInfo(const CString& standard, const CString& type, const CString& size,
                                             bool radioEnabled, bool lengthsEnabled) {
  iSetValue(3273, Translated(standard));
  iSetValue(3274, Translated(type));
  iSetValue(3275, DisplayNumber(size));
  EnableItem(this, kByMember, radioEnabled);
  for (int id : {kByStandard, kLengthList, 3282, 3281}) EnableItem(this, id, lengthsEnabled);
}

// Mode 1 takes the length by member, mode 2 from the standard list. Any other value is only stored
// and leaves the radios and their controls alone. The mode is kept even when the window does not
// exist yet.
void StockBodyWeldmentDialog::SetLengthMode(int mode) {
  m_iLengthMode = mode;
  if (!m_byMember.GetSafeHwnd()) return;
  if (mode == 1) {
    m_byMember.SetCheck(BST_CHECKED);
    m_byStandard.SetCheck(BST_UNCHECKED);
    for (int id : {kLengthList, 3282, 3281}) EnableItem(this, id, false);
    // A piece count belongs to a chosen standard length, so it is cleared when the length goes by
    // member.
    iSetValue(kPieces, CString());
  } else if (mode == 2) {
    m_byMember.SetCheck(BST_UNCHECKED);
    m_byStandard.SetCheck(BST_CHECKED);
    for (int id : {kLengthList, 3282, 3281}) EnableItem(this, id, true);
  }
  // The preview box is ticked by the first call only. Later calls, and any call after the user has
  // clicked the box, leave the user's choice alone.
  if (m_bFirstPreview) {
    m_preview.SetCheck(BST_CHECKED);
    m_bFirstPreview = false;
  }
}

CString StockBodyWeldmentDialog::iLengthUnit() const {
  const auto units = GetUnitSystem();
  // Without a unit system the symbol is empty, and the lengths are shown with nothing after the
  // space.
  if (!units) return CString();
  const int system = units->GetUnitSystem();
  return units->GetUnitSymbol(system == 0 ? 20 : system == 1 ? 23 : -1);
}

// The list items hold raw pointers to the strings in m_lengthTexts. They are set to null before
// the strings are destroyed, so no item is left pointing at freed memory.
void StockBodyWeldmentDialog::iFreeLengths() {
  if (m_lengths.GetSafeHwnd())
    for (int i = 0; i < m_lengths.GetCount(); ++i) m_lengths.SetItemDataPtr(i, nullptr);
  m_lengthTexts.clear();
}

// Each entry shows the length with its unit but carries the bare length as item data. With the
// unit mm, the length 6000 is shown as 6000 mm while GetStandardLengthValue returns 6000.
void StockBodyWeldmentDialog::SetStandardLengths(const std::vector<CString>& lengths) {
  if (!m_lengths.GetSafeHwnd()) return;
  iFreeLengths();
  m_lengths.ResetContent();
  const CString unit = iLengthUnit();
  for (const CString& length : lengths) {
    const int index = m_lengths.AddString((length + u" " + unit).GetString());
    // Each string has its own allocation, so its address stays valid when the vector grows.
    // Storing the strings by value would leave the earlier items with dangling pointers.
    m_lengthTexts.push_back(std::make_unique<CString>(length));
    // Uses the index AddString returned instead of a counter, so the pointer lands on the right
    // entry even if the list sorts its items.
    m_lengths.SetItemDataPtr(index, m_lengthTexts.back().get());
  }
  m_lengths.SetCurSel(-1);
}

// Compares with the shown text, so the unit has to be part of it; case does not matter. Without a
// match the current selection stays, unlike in SelectStandardLengthValue.
void StockBodyWeldmentDialog::SelectStandardLength(const CString& text) {
  if (!m_lengths.GetSafeHwnd()) return;
  for (int i = 0; i < m_lengths.GetCount(); ++i) {
    CString item;
    m_lengths.GetLBText(i, item);
    if (item.CompareNoCase(text.GetString()) == 0) {
      m_lengths.SetCurSel(i);
      return;
    }
  }
}

// Returns the entry as shown, unit included; GetStandardLengthValue gives the length without it.
CString StockBodyWeldmentDialog::GetProfileLength() const {
  CString text;
  if (!m_lengths.GetSafeHwnd()) return text;
  const int selected = m_lengths.GetCurSel();
  if (selected >= 0) m_lengths.GetLBText(selected, text);
  return text;
}

CString StockBodyWeldmentDialog::iSelectedText(const mvcBaseComboBox& list) {
  CString text;
  if (!list.GetSafeHwnd()) return text;
  const int selected = list.GetCurSel();
  if (selected >= 0) list.GetLBText(selected, text);
  return text;
}

CString StockBodyWeldmentDialog::GetStandardLengthValue() const {
  if (!m_lengths.GetSafeHwnd()) return CString();
  const int selected = m_lengths.GetCurSel();
  const auto* value = selected >= 0 ? static_cast<const CString*>(m_lengths.GetItemDataPtr(selected)) : nullptr;
  return value ? *value : CString();
}

// Matches the stored value exactly, without the unit, and clears the selection when no entry has
// it.
void StockBodyWeldmentDialog::SelectStandardLengthValue(const CString& value) {
  if (!m_lengths.GetSafeHwnd()) return;
  for (int i = 0; i < m_lengths.GetCount(); ++i) {
    const auto* item = static_cast<const CString*>(m_lengths.GetItemDataPtr(i));
    if (item && *item == value) {
      m_lengths.SetCurSel(i);
      return;
    }
  }
  m_lengths.SetCurSel(-1);
}

void StockBodyWeldmentDialog::SetFirstLength(double value) {
  iSetValue(3276, FormatNumber(12, value, 4) + u" " + iLengthUnit());
}

void StockBodyWeldmentDialog::SetSecondLength(double value) {
  iSetValue(3277, FormatNumber(12, value, 4) + u" " + iLengthUnit());
}

void StockBodyWeldmentDialog::SetDisplayNumber(const CString& text) { iSetValue(3282, DisplayNumber(text)); }

void StockBodyWeldmentDialog::SetProfileCount(int count) {
  CString text;
  text.Format(u"%d", count);
  iSetValue(3281, text);
}

void StockBodyWeldmentDialog::SetProfileNumber(int number) {
  CString text;
  text.Format(u"%d", number);
  iSetValue(3296, text);
}

// Below one piece the label itself is replaced by the too-short text and the suffix is emptied.
// The next count goes through iSetValue, which puts the saved label back first.
void StockBodyWeldmentDialog::SetPiecesPerLength(double value) {
  const auto it = m_statics.find(kPieces);
  if (it == m_statics.end()) return;
  if (value < 1.0) {
    it->second->SetSuffix(CString());
    it->second->SetText(Text(3339));
    return;
  }
  // The whole pieces that fit: the digits before the decimal point.
  CString full;
  // Formatting to nine decimals rounds away tiny calculation errors before the fraction is cut:
  // 2.9999999999 becomes 3.000000000 and counts as 3, where a plain cast would give 2. A value of
  // 3.75 becomes 3.750000000 and still counts as 3.
  full.Format(u"%.9f", value);
  const int point = full.Find(u'.');
  const CString whole = point >= 0 ? full.Left(point) : full;
  CString pieces;
  pieces.Format(u"%d", static_cast<int>(std::strtol(whole.ToUtf8().c_str(), nullptr, 10)));
  iSetValue(kPieces, pieces);
}

// Zero or less hides the picture, 1 shows it with text 3298, and any higher state shows it with
// text 3299.
void StockBodyWeldmentDialog::ShowLengthWarning(int state) {
  mvcPictureView* picture = GetPicture(kLengthWarning);
  if (!picture) return;
  if (state <= 0) {
    picture->ShowWindow(SW_HIDE);
    return;
  }
  picture->SetToolTipText(Text(state == 1 ? 3298 : 3299));
  picture->ShowWindow(SW_SHOW);
}

void StockBodyWeldmentDialog::ShowStandardWarning(bool shown) {
  if (mvcPictureView* picture = GetPicture(3337)) picture->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void StockBodyWeldmentDialog::EnablePreview(bool enabled) {
  if (m_preview.GetSafeHwnd()) m_preview.EnableWindow(enabled);
}

bool StockBodyWeldmentDialog::IsPreviewChecked() const {
  return m_preview.GetSafeHwnd() && m_preview.GetCheck() == BST_CHECKED;
}

void StockBodyWeldmentDialog::SetMultiMember(bool multi) {
  m_bMultiMember = multi;
  // The members' lines (or the hint that leaves) change the page's height, and the stock box ends below it.
  ArrangeControls(true);
  // Comes after the layout, so the dialog finds the page at its new height.
  if (StockDialog* stock = iStockDialog()) stock->OnPageResized();
}

// Stacks the controls with y as the running top edge, while bottom tracks the lower edge of the
// last visible one. Leaves early until the preview box is attached, since size messages can come
// before that.
void StockBodyWeldmentDialog::ArrangeControls(bool resize) {
  if (!m_preview.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  int y = 3 * g;
  // Each row holds the ids of a label, its warning picture, its list and the value below, in the
  // order the loop uses them.
  const int groups[3][4] = {{3301, 3337, kStandardList, 3273}, {3302, 3336, kTypeList, 3274},
                            {3306, 3334, kSizeList, 3275}};
  for (const auto& group : groups) {
    const CRect label = ItemRect(this, group[0]);
    const int labelWidth = TextWidthOf(GetDlgItem(group[0])) + g;
    PlaceItem(this, group[0], 0, y, labelWidth, label.Height());
    // The picture is made square from its height and set on the bottom edge of its label, directly
    // to the right of it.
    const int side = ItemRect(this, group[1]).Height();
    PlaceItem(this, group[1], labelWidth, y + label.Height() - side, side, side);
    y += label.Height() + g;
    const int listHeight = ItemRect(this, group[2]).Height();
    PlaceItem(this, group[2], 0, y, width - g, listHeight);
    y += listHeight + g;
    const int valueHeight = ItemRect(this, group[3]).Height();
    PlaceItem(this, group[3], 2 * g, y, width - g - 2 * g, valueHeight);
    y += valueHeight + g;
  }
  y += g;  // two gaps below the size value
  const int h3300 = ItemRect(this, 3300).Height();
  PlaceItem(this, 3300, 0, y, width - g, h3300);
  y += h3300 + g;
  const int h3276 = ItemRect(this, 3276).Height();
  PlaceItem(this, 3276, 2 * g, y, width - 3 * g, h3276);
  y += h3276 + 2 * g;
  const int radioHeight = ItemRect(this, kByMember).Height();
  PlaceItem(this, kByMember, 2 * g, y, width - 3 * g, radioHeight);
  y += radioHeight + g;
  CString caption;
  m_byStandard.GetWindowText(caption);
  // The column is 130 plus half of the width beyond 290, so a width of 390 gives 130 + 50 = 180.
  const int column = 130 + (width > 290 ? (width - 290) / 2 : 0);
  const int radioWidth = StockRadioWidth(caption, MeasureText(&m_byStandard, caption).cx, column);
  const int radioLeft = 5 + g;
  // The radio starts at 5 + g but its right edge is held at 5 + radioWidth, which is exactly where
  // the warning picture begins.
  PlaceItem(this, kByStandard, radioLeft, y, 5 + radioWidth - radioLeft, radioHeight);
  const int side = ItemRect(this, kLengthWarning).Height();
  const int pictureTop = y + radioHeight - side;
  PlaceItem(this, kLengthWarning, 5 + radioWidth, pictureTop, side, side);
  const int listHeight = ItemRect(this, kLengthList).Height();
  // The list is centred on the picture, and the next row starts from the bottom of the list, not
  // of the radio.
  const int listTop = pictureTop + side / 2 - listHeight / 2;
  PlaceItem(this, kLengthList, 200, listTop, width - g - 200, listHeight);
  y = listTop + listHeight;
  const int piecesHeight = ItemRect(this, kPieces).Height();
  // The right edge stops at 370 on a wide page. With g = 5, a width of 500 gives 370 - 30 = 340,
  // and a width of 300 gives 295 - 30 = 265.
  PlaceItem(this, kPieces, 6 * g, y, std::min(370, width - g) - 6 * g, piecesHeight);
  y += piecesHeight + g;
  const int checkHeight = ItemRect(this, kWeldmentPreview).Height();
  PlaceItem(this, kWeldmentPreview, 0, y, width - g, checkHeight);
  int bottom = y + checkHeight;
  static constexpr int kMulti[] = {3298, 3296, 3277, 3281, 3282};
  if (m_bMultiMember) {
    // The hint is left out once several members are shown, and stays out.
    m_bHintHidden = true;
    // The height of the hint serves as the gap above the member lines, although the hint itself is
    // hidden in this state.
    const int band = ItemRect(this, 3299).Height();
    y = bottom + band;
    for (int id : kMulti) {
      const int height = ItemRect(this, id).Height();
      const int left = id == 3298 ? 0 : 2 * g;
      PlaceItem(this, id, left, y, width - g - left, height);
      ShowItem(this, id, true);
      // Taken before the trailing gap is added, so the page ends at the last line.
      bottom = y + height;
      y += height + g;
    }
  } else {
    for (int id : kMulti) ShowItem(this, id, false);
    // The hint sits below the preview check box, inside the page, until several members are shown.
    if (!m_bHintHidden) {
      const int hintHeight = ItemRect(this, 3299).Height();
      PlaceItem(this, 3299, 0, bottom + g, width - g, hintHeight);
      bottom += g + hintHeight;
    }
  }
  // Must run in both cases: the hint stays hidden after a return to a single member, because
  // m_bHintHidden is not reset here.
  if (m_bHintHidden) ShowItem(this, 3299, false);
  if (resize) {
    CRect r;
    // Changes the height only. OnSize lays out with false, so the size message from this call does
    // not start another resize.
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

BOOL StockBodyWeldmentDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  StockDialog* stock = iStockDialog();
  // A selection change is handled here for any combo box, and ids other than the four lists are
  // swallowed without effect.
  if (code == CBN_SELCHANGE) {
    if (stock && id == kStandardList) stock->ProfileStandardChosen();
    if (stock && id == kTypeList) stock->ProfileTypeChosen();
    if (stock && id == kSizeList) stock->ProfileSizeChosen();
    if (stock && id == kLengthList) stock->ProfileLengthChosen();
    return TRUE;
  }
  if (code == BN_CLICKED && (id == kByMember || id == kByStandard)) {
    const int mode = id == kByMember ? 1 : 2;
    // A click on the radio already active does nothing. Otherwise the mode and both checks are set
    // first, so the dialog sees the new state when it is notified.
    if (m_iLengthMode != mode) {
      m_iLengthMode = mode;
      m_byMember.SetCheck(mode == 1 ? BST_CHECKED : BST_UNCHECKED);
      m_byStandard.SetCheck(mode == 2 ? BST_CHECKED : BST_UNCHECKED);
      EnableItem(this, kLengthList, mode == 2);
      if (stock) stock->ProfileLengthModeChanged();
    }
    return TRUE;
  }
  if (code == BN_CLICKED && id == kWeldmentPreview) {
    // Once the user has touched the box, SetLengthMode must not tick it again.
    m_bFirstPreview = false;
    if (stock) stock->PreviewToggled(IsPreviewChecked() ? 1 : 0);
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

HBRUSH StockBodyWeldmentDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The base class runs first because it supplies the brush; the text colour is set afterwards so
  // that it is the one that stays.
  HBRUSH brush = PanePage::OnCtlColor(pDC, pWnd, nCtlColor);
  // The pictures get the page colour with a full alpha byte, so their background follows the page.
  for (auto& [id, picture] : m_pictures) picture->SetBackground(0xFF000000 | mvcColorRefFromArgb(m_crBack));
  if (nCtlColor == CTLCOLOR_STATIC && pWnd) {
    const int id = pWnd->GetDlgCtrlID();
    // The value lines and the piece count are drawn in dark grey; other statics use the system
    // text colour.
    const bool grey = id == 3273 || id == 3274 || id == 3275 || id == 3276 || id == kPieces;
    pDC->SetTextColor(grey ? RGB(0x40, 0x40, 0x40) : ::GetSysColor(COLOR_WINDOWTEXT));
  }
  return brush;
}

void StockBodyWeldmentDialog::OnSize(UINT, int, int) { ArrangeControls(false); }

void StockBodyWeldmentDialog::OnDestroy() {
  // Runs while the list window still exists, because a parent receives WM_DESTROY before its
  // children are destroyed. The item pointers can therefore still be cleared before their strings
  // go.
  iFreeLengths();
  PanePage::OnDestroy();
}

}  // namespace Weldment
