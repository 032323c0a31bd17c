// The band, layout, paint, buttons and tree events shared by the body tree dialogs.
#include "BandTreeDialog.h"

#include <algorithm>
#include <exception>

#include "CostEntityInterface.h"
#include "EstimateTreeServices.h"
#include "ModelInterface.h"
#include "PartInterface.h"
#include "ResourceManagerInterface.h"
#include "RowSupport.h"
#include "WeldmentPrjInterface.h"
#include "base/CodePage.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "mvcEventMenu.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CWaitCursor.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace banddialog {
using mrv::tree::rows::LoadText;

// Gives a tree dialog its button band, caption strip and event handling. OnInitDialog attaches the
// controls, subscribes to the tree and loads images and tips; LayoutControls then places
// everything whenever the size or the back button changes. Typed values, times and drops end in
// Recalculate, which works on whatever EditedEntity answers at that moment. A rebuild closes with
// FinishRebuild, and ApplyDisplayButtons brings the time and cost buttons in line with what the
// template and data allow.
constexpr unsigned kAddOperationTip = 3009;
constexpr unsigned kTimeTip = 3067;
constexpr unsigned kCostTip = 3068;
constexpr unsigned kBackTip = 3133;
constexpr COLORREF kPlainBackground = 0xF7F7F7;
constexpr COLORREF kTipBackground = 0xECE4E2;
constexpr int kTipWidth = 0xFFFFFF;
// In unscaled pixels; LayoutControls scales it for the display.
constexpr int kCaptionHeight = 23;

// Answers null when there is no resource manager, no such resource or a resource that is not an
// image, so callers test the result and go on without the picture. The shared pointer keeps the
// bitmap alive after the resource is released.
std::shared_ptr<Gdiplus::Bitmap> ImageNamed(const CString& name) {
  std::shared_ptr<ResourceManagerInterface> resources = GetResourceManager();
  if (!resources) return nullptr;
  std::shared_ptr<ResourceInterface> resource = resources->GetResource(name);
  auto* image = dynamic_cast<ResourceImageInterface*>(resource.get());
  return image ? image->GetImage() : nullptr;
}

// The caption's texture keeps the image it tiles alive.
struct CaptionTexture {
  explicit CaptionTexture(std::shared_ptr<Gdiplus::Bitmap> tile)
      : image(std::move(tile)), brush(image.get(), Gdiplus::WrapModeTile) {}
  // Must stay declared above brush. Members are initialised in declaration order and the brush is
  // built from image.get(); the constructor's parameter cannot serve instead, as it has been moved
  // from by then.
  std::shared_ptr<Gdiplus::Bitmap> image;
  Gdiplus::TextureBrush brush;
};

// 0 every node holds a user value, 1 none does, 2 some do.
int UserValueFold(const std::vector<TreeViewNode*>& nodes) {
  size_t overridden = 0, counted = 0;
  for (TreeViewNode* node : nodes) {
    if (!node) continue;
    ++counted;
    if (node->IsValueOverridden()) ++overridden;
  }
  // Tested before the comparison so that an empty list, or one of nulls, answers 1 and not 0. With
  // one overridden node, one plain node and a null, counted is 2 and overridden 1, which gives 2.
  if (overridden == 0) return 1;
  return overridden == counted ? 0 : 2;
}

}  // namespace banddialog

BEGIN_MESSAGE_MAP(BandTreeDialog, CDialog)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_PAINT()
END_MESSAGE_MAP()

BandTreeDialog::BandTreeDialog(UINT templateId, const ControlIds& ids, CWnd* parent, HMODULE module,
                               HMODULE treeResources)
    : CDialog(templateId, parent), TreeViewController(treeResources), m_module(module), m_ids(ids) {}

BandTreeDialog::~BandTreeDialog() {
  // IsWindow guards against a handle whose window is already gone. The members still exist at this
  // point, which OnDestroy needs to unsubscribe from m_tree.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void BandTreeDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, m_ids.addOperation, m_addOperationButton);
  DDX_Control(pDX, m_ids.time, m_timeButton);
  DDX_Control(pDX, m_ids.cost, m_costButton);
  DDX_Control(pDX, m_ids.back, m_backButton);
  DDX_Control(pDX, m_ids.tree, m_tree);
  DDX_Control(pDX, m_ids.caption, m_caption);
}

BOOL BandTreeDialog::OnInitDialog() {
  // Attaches the controls through DoDataExchange, so the tree and the buttons have no window
  // before this line.
  CDialog::OnInitDialog();
  ModifyStyle(0, WS_CLIPCHILDREN);
  m_tree.Initialize();
  // Each subscription here needs its counterpart in OnDestroy; one added only here would leave the
  // tree with a pointer to a dialog that is gone.
  m_tree.SelectionChanged += std::make_pair(this, &BandTreeDialog::OnSelectionChanged);
  m_tree.ValueEdited += std::make_pair(this, &BandTreeDialog::OnValueEdited);
  m_tree.TimeEdited += std::make_pair(this, &BandTreeDialog::OnTimeEdited);
  m_tree.NodeToggled += std::make_pair(this, &BandTreeDialog::OnNodeToggled);
  m_tree.NodeDropped += std::make_pair(this, &BandTreeDialog::OnNodeDropped);
  m_tree.RenameRejected += std::make_pair(this, &BandTreeDialog::OnRenameRejected);
  m_tree.MultiContextMenu += std::make_pair(this, &BandTreeDialog::OnMultiContextMenuEvent);
  m_tree.MultiValueEdited += std::make_pair(this, &BandTreeDialog::OnMultiValueEdited);
  // A double-click does nothing in these trees: NodeDoubleClicked is left unheard.
  m_tree.SetDragCursor(0, 215);
  m_tree.SetDragCursor(1, 216);
  m_tree.SetDragCursor(2, 217);

  // The tooltip window has to exist before LoadButtonImages, which registers the buttons with it.
  m_toolTip.Create(this, 0);
  // Setting a maximum width lets a tip show line breaks, and one this large keeps long lines from
  // being wrapped.
  m_toolTip.SetMaxTipWidth(banddialog::kTipWidth);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(banddialog::kTipBackground);
  LoadButtonImages();
  m_costButton.SetChecked(1);
  // The caption shares ownership of the texture, and the texture that of the bitmap, so both last
  // as long as the caption needs them. Without the image the caption keeps its own background.
  if (std::shared_ptr<Gdiplus::Bitmap> header = banddialog::ImageNamed(u"TreeViewHeader"))
    m_caption.SetBackground(std::make_shared<banddialog::CaptionTexture>(header));
  return TRUE;
}

void BandTreeDialog::LoadButtonImages() {
  const HMODULE texts = GetTreeResources();
  m_legendImage = banddialog::ImageNamed(u"legendbg");
  if (std::shared_ptr<Gdiplus::Bitmap> image = banddialog::ImageNamed(u"timenormal"))
    m_timeButton.SetImage(image, banddialog::kPlainBackground);
  if (std::shared_ptr<Gdiplus::Bitmap> image = banddialog::ImageNamed(u"costnormal"))
    m_costButton.SetImage(image, banddialog::kPlainBackground);
  if (std::shared_ptr<Gdiplus::Bitmap> image = banddialog::ImageNamed(u"BackButtonUp")) {
    m_backButton.SetImages(image, nullptr);
    // The back button takes its size from the picture, not from mvcGetButtonSize; LayoutControls
    // uses this one number for its width, its height and the indent of the button beside it.
    m_backButtonSize = static_cast<int>(image->GetWidth());
  }
  if (std::shared_ptr<Gdiplus::Bitmap> image = banddialog::ImageNamed(u"adopnormal"))
    m_addOperationButton.SetImage(image, banddialog::kPlainBackground);
  auto addTip = [&](auto& button, unsigned tip) {
    // A tip is tied to the button's window, so a button that has none is passed over.
    if (!button.GetSafeHwnd()) return;
    m_toolTip.AddTool(&button, mrv::tree::rows::LoadText(texts, tip).GetString());
    button.SetToolTip(&m_toolTip);
  };
  addTip(m_timeButton, banddialog::kTimeTip);
  addTip(m_costButton, banddialog::kCostTip);
  addTip(m_backButton, banddialog::kBackTip);
  addTip(m_addOperationButton, banddialog::kAddOperationTip);
}

void BandTreeDialog::ShowBackButton(bool show) {
  if (m_backButton.GetSafeHwnd()) m_backButton.ShowWindow(show ? SW_SHOW : SW_HIDE);
  // Kept even while the button has no window, so that a later layout already reserves the room for
  // it.
  m_backButtonShown = show;
  LayoutControls();
}

void BandTreeDialog::LockRedraw(bool lock) { LockTreeRedraw(lock); }

// ---- layout and painting ----

void BandTreeDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  LayoutControls();
}

BOOL BandTreeDialog::OnEraseBkgnd(CDC*) { return TRUE; }

// Without the legend image the band is as high as a button and 8 pixels.
int BandTreeDialog::BandHeight() const {
  // The 8 pixels match the buttons' top offset of 4 in LayoutControls: a button of 24 gives a band
  // of 32, with 4 pixels above and 4 below.
  return m_legendImage ? mvcScaleX(static_cast<int>(m_legendImage->GetHeight())) : mvcGetButtonSize() + 8;
}

void BandTreeDialog::LayoutControls() {
  // Sizing starts before the controls are attached; the layout then waits for a later call.
  if (!m_tree.GetSafeHwnd() || !m_backButton.GetSafeHwnd()) return;
  CRect window;
  GetWindowRect(&window);
  ScreenToClient(&window);
  // Too narrow a window is widened and the layout abandoned, because SetWindowPos sends WM_SIZE,
  // which comes back here through OnSize with the new width.
  if (window.Width() < kMinimumWidth) {
    SetWindowPos(nullptr, 0, 0, kMinimumWidth, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int b = mvcGetButtonSize();
  // Both buttons hang on the right edge with gaps of 5. With w = 300 and b = 24 the time button
  // starts at 271 and the cost button at 242, ending at 266.
  if (m_timeButton.GetSafeHwnd()) m_timeButton.MoveWindow(w - b - 5, 4, b, b);
  if (m_costButton.GetSafeHwnd()) m_costButton.MoveWindow(w - b - 10 - b, 4, b, b);
  // The add button moves right when the back button is shown: with a picture 24 wide it starts at
  // 34 instead of 5.
  int x = 5;
  if (m_backButtonShown) {
    m_backButton.MoveWindow(5, 4, m_backButtonSize, m_backButtonSize, FALSE);
    x = m_backButtonSize + 10;
  }
  m_addOperationButton.MoveWindow(x, 4, b, b, FALSE);
  const int band = client.top + BandHeight();
  const int captionHeight = mvcScaleX(banddialog::kCaptionHeight);
  m_caption.MoveWindow(0, band, w, captionHeight);
  // The move above was made without repainting, and invalidating the dialog does not reach its
  // children under WS_CLIPCHILDREN, so this button is redrawn on its own.
  m_addOperationButton.Invalidate();
  m_addOperationButton.UpdateWindow();
  // The tree gets what is left below the caption. In a client area 40 high with a band of 32 and a
  // caption of 23 the rest would be -15, so it is held at 0.
  m_tree.MoveWindow(0, band + captionHeight, w, std::max(0, client.bottom - band - captionHeight));
  Invalidate();
  UpdateWindow();
}

void BandTreeDialog::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int band = BandHeight();
  const CRect below(client.left, band, client.right, client.bottom);
  dc.FillSolidRect(&below, banddialog::kPlainBackground);
  // The band keeps the plain colour when there is no draw item to supply the host's. GDI takes a
  // COLORREF, whose byte order differs from ARGB, hence the conversion.
  COLORREF bandColour = banddialog::kPlainBackground;
  if (std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem())
    bandColour = mvcColorRefFromArgb(drawItem->GetHostColor3());
  const CRect top(0, 0, client.Width(), band);
  dc.FillSolidRect(&top, bandColour);
}

void BandTreeDialog::OnDestroy() {
  m_tree.SelectionChanged -= std::make_pair(this, &BandTreeDialog::OnSelectionChanged);
  m_tree.ValueEdited -= std::make_pair(this, &BandTreeDialog::OnValueEdited);
  m_tree.TimeEdited -= std::make_pair(this, &BandTreeDialog::OnTimeEdited);
  m_tree.NodeToggled -= std::make_pair(this, &BandTreeDialog::OnNodeToggled);
  m_tree.NodeDropped -= std::make_pair(this, &BandTreeDialog::OnNodeDropped);
  m_tree.RenameRejected -= std::make_pair(this, &BandTreeDialog::OnRenameRejected);
  m_tree.MultiContextMenu -= std::make_pair(this, &BandTreeDialog::OnMultiContextMenuEvent);
  m_tree.MultiValueEdited -= std::make_pair(this, &BandTreeDialog::OnMultiValueEdited);
  CDialog::OnDestroy();
}

// ---- buttons ----

void BandTreeDialog::SetDisplayMode(bool time) {
  // Changes what is displayed but not which button is pressed; callers set the buttons themselves.
  // The tree remembers the mode, and FinishRebuild reads it back.
  m_tree.SetTimeMode(time);
  for (TreeViewNode* folder : ExistingFolders())
    if (folder) folder->SetTimeMode(time);
  if (m_tree.GetSafeHwnd()) {
    m_tree.Invalidate();
    m_tree.UpdateWindow();
  }
}

void BandTreeDialog::ApplyDisplayButtons(bool hasTimes, bool showDetailed) {
  // An earlier rebuild may have disabled the button, so it is enabled again before the cases are
  // decided.
  if (m_costButton.GetSafeHwnd()) m_costButton.EnableWindow(TRUE);
  // The rebuild's forced cost display presses the cost button too, so that the buttons say what is shown.
  auto forceCostDisplay = [this] {
    if (m_costButton.GetSafeHwnd()) {
      m_costButton.SetChecked(1);
      m_timeButton.SetChecked(0);
    }
    SetDisplayMode(false);
  };
  // Three outcomes: without details both buttons are disabled and cost is forced; with details but
  // no times only the time button is disabled and cost is forced; with both the time button is
  // enabled and the current display is left alone.
  if (!showDetailed) {
    if (m_timeButton.GetSafeHwnd()) {
      m_timeButton.EnableWindow(FALSE);
      m_costButton.EnableWindow(FALSE);
    }
    forceCostDisplay();
  } else if (!hasTimes) {
    if (m_timeButton.GetSafeHwnd()) m_timeButton.EnableWindow(FALSE);
    forceCostDisplay();
  } else if (m_timeButton.GetSafeHwnd()) {
    m_timeButton.EnableWindow(TRUE);
  }
}

void BandTreeDialog::FinishRebuild() {
  // Folders created during the rebuild have not been told the mode yet, so the tree's present one
  // is applied to them all again.
  SetDisplayMode(m_tree.GetTimeMode());
  if (m_timeButton.GetSafeHwnd()) {
    m_timeButton.Invalidate();
    m_timeButton.UpdateWindow();
  }
  if (m_tree.GetSafeHwnd()) {
    // Drawing comes back on before the repaint is asked for, since WM_SETREDRAW does not repaint
    // by itself. The suspended flag is released last, even if the tree has no window.
    m_tree.SendMessage(WM_SETREDRAW, 1, 0);
    m_tree.Invalidate();
    m_tree.UpdateWindow();
  }
  m_tree.SetRedrawSuspended(false);
}

void BandTreeDialog::OnTimeButton() {
  m_costButton.SetChecked(0);
  m_timeButton.SetChecked(1);
  SetDisplayMode(true);
}

void BandTreeDialog::OnCostButton() {
  m_costButton.SetChecked(1);
  m_timeButton.SetChecked(0);
  SetDisplayMode(false);
}

void BandTreeDialog::OnBackButton() {
  CWaitCursor wait;
  if (!AreUpdatesSuspended()) {
    // The caret is dropped before BackRequested, so whatever that call does to the tree finds no
    // caret row.
    m_tree.ClearCaret();
    BackRequested();
  } else {
    LockedClick();
  }
}

void BandTreeDialog::OnAddOperationButton() {
  // While updates are suspended the click is answered by LockedClick and the page does not open.
  if (AreUpdatesSuspended()) {
    LockedClick();
    return;
  }
  if (std::shared_ptr<WeldmentPrjInterface> project = GetWeldmentPrj())
    project->ShowCustomOperationPage(false, nullptr);
}

void BandTreeDialog::ReportTemplateError(const std::exception& error) {
  // The exception's text is read as UTF-8 and converted for the message box.
  AfxMessageBox(CString(mrv::Utf8ToUtf16(error.what()).c_str()), MB_OK);
}

// ---- tree events ----

void BandTreeDialog::Recalculate(bool full) { RecalculateAndTell(EditedEntity(), full); }

void BandTreeDialog::RecalculateAndTell(CostEntityInterface* entity, bool full) {
  mrv::tree::rows::RecalculateAndTell(entity, full);
}

void BandTreeDialog::OnSelectionChanged(TreeViewNode* node, bool multi) {
  CostEntityInterface* entity = EditedEntity();
  // Without an entity the handler leaves the host's selection untouched, even for a null node.
  if (!entity) return;
  // A multiple selection adds to what the model already has selected. Clearing first, as the
  // single case below does, would leave just the last row selected.
  if (node && multi) {
    node->SelectInModel();
    return;
  }
  if (ModelInterface* model = entity->GetModel()) model->ClearHostSelection();
  if (node) node->SelectInModel();
}

void BandTreeDialog::OnValueEdited(TreeViewNode* node, CString text) {
  double value = 0.0;
  // The null test stands first so that the parser is not asked about a missing row. Text that does
  // not parse leaves the row unchanged and starts no recalculation.
  if (!node || !mrv::tree::rows::ParseTypedNumber(node, text, value)) return;
  node->SetValue(value);
  Recalculate();
}

void BandTreeDialog::OnTimeEdited(TreeViewNode* node, double minutes) {
  if (!node) return;
  node->SetTime(minutes);
  Recalculate();
}

void BandTreeDialog::OnNodeToggled(TreeViewNode*, bool) {}

void BandTreeDialog::OnNodeDropped(TreeViewNode*, TreeViewNode*) { Recalculate(); }

void BandTreeDialog::OnRenameRejected() {}

void BandTreeDialog::OnMultiValueEdited(NodeList nodes, CString text) {
  double value = 0.0;
  // The text is parsed once, against the first row, and the number goes to all of them, so bad
  // input is dealt with before a single row has changed.
  if (!mrv::tree::rows::ParseTypedNumber(nodes.empty() ? nullptr : nodes.front(), text, value)) return;
  bool any = false;
  for (TreeViewNode* node : nodes) {
    if (!node) continue;
    node->SetValue(value);
    any = true;
  }
  // Nothing is recalculated for an empty list or one of nulls. The call stands outside the loop so
  // that all rows are stored first.
  if (any) Recalculate();
}

// A template error while the menu is built leaves no menu and is told once; nothing leaves into the tree.
void BandTreeDialog::OnMultiContextMenuEvent(NodeList nodes, mvcTreeView* tree, CPoint point) {
  // Covers the whole of OnMultiContextMenu, so an error there ends in a message box and the tree's
  // event call returns normally.
  try {
    OnMultiContextMenu(std::move(nodes), tree, point);
  } catch (const std::exception& error) {
    ReportTemplateError(error);
  }
}

// ---- value commands ----

bool BandTreeDialog::AllValuesNonZero(std::vector<TreeViewNode*> nodes) {
  // Null nodes do not count as zero, and an empty list answers true. One row at exactly 0.0 is
  // enough for false.
  return std::none_of(nodes.begin(), nodes.end(), [](TreeViewNode* node) { return node && node->GetValue() == 0.0; });
}

void BandTreeDialog::AppendValueCommands(mvcEventMenu& menu, const NodeList& nodes, const ValueCommandTexts& texts) {
  const HMODULE module = GetTreeResources();
  // The commands follow from the two results. With no user value there is the enter command, with
  // user values everywhere edit and reset, and with a mixture neither; the zero command joins in
  // each case if no row is at zero. Two rows worth 5 and 0, one of them overridden, therefore add
  // nothing to the menu.
  const int fold = banddialog::UserValueFold(nodes);
  const bool nonZero = AllValuesNonZero(nodes);
  if (fold == 1) {
    menu.AppendItem(mrv::tree::rows::LoadText(module, texts.enter), this, &BandTreeDialog::BeginValueEdit, m_menuPoint);
    // Separates enter from the zero command, so it is left out when that command will not follow.
    if (nonZero && texts.separatorAfterEnter) menu.AppendSeparator();
  }
  if (nonZero)
    menu.AppendItem(mrv::tree::rows::LoadText(module, texts.zero), this, &BandTreeDialog::SetValuesToZero, nodes);
  if (fold == 0) {
    menu.AppendItem(mrv::tree::rows::LoadText(module, texts.edit), this, &BandTreeDialog::BeginValueEdit, m_menuPoint);
    menu.AppendSeparator();
    menu.AppendItem(mrv::tree::rows::LoadText(module, texts.reset), this, &BandTreeDialog::ResetUserValues, nodes);
  }
}

// Editing starts at the point kept from the menu, not from the list of nodes, so m_menuPoint must
// be set before AppendValueCommands runs.
void BandTreeDialog::BeginValueEdit(CPoint screenPoint) { m_tree.BeginValueEditAt(&screenPoint); }

void BandTreeDialog::ResetUserValues(NodeList nodes) {
  // Here -1 stands for giving the user value up, whereas the 0.0 in SetValuesToZero is stored as a
  // value of its own.
  for (TreeViewNode* node : nodes)
    if (node) node->SetValue(-1.0);
  Recalculate();
}

void BandTreeDialog::SetValuesToZero(NodeList nodes) {
  for (TreeViewNode* node : nodes)
    if (node) node->SetValue(0.0);
  // One recalculation serves all rows and follows the loop, as it does after a typed value.
  Recalculate();
}

}  // namespace Weldment
