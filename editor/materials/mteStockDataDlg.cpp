// The stock data panel: kind, layout, painting and the caption's bold font.
#include "mteStockDataDlg.h"

#include "grid/CGXGridWnd.h"
#include "controls/mtePanelPaint.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/CPen.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

namespace Weldment {

// Runs a child dialog that shows one caption and one grid, picked by the kind given at
// construction. CreatePanel must run first, since it makes the dialog items; OnInitDialog then
// sets the height, the caption font and the brush. AttachGrid afterwards turns the item of the
// panel's kind into a live grid, and from then on OnSize places that grid along with the caption.
// The brush and bold font are members because the windows go on using them after setup. Two
// command handlers pass their commands on to delegates.
BEGIN_MESSAGE_MAP(mteStockDataDlg, mteMachiningTab)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_WM_SIZE()
ON_COMMAND(mteStockDataDlg::kFirstCommand, &mteStockDataDlg::OnFirstCommand)
ON_COMMAND(mteStockDataDlg::kSecondCommand, &mteStockDataDlg::OnSecondCommand)
END_MESSAGE_MAP()

namespace {

// The panel's items when the language module has no layout 32902 (dialog units).
mrv::res::DialogLayout PlainLayout() {
  mrv::res::DialogLayout layout;
  layout.extended = true;
  layout.style = WS_CHILD | DS_SETFONT;
  layout.cx = 300;
  layout.cy = 60;
  layout.font.face = u"Segoe UI";
  layout.font.pointSize = 8;
  mrv::res::DialogItem caption;
  caption.className = u"STATIC";
  caption.id = mteStockDataDlg::kCaptionId;
  caption.style = WS_CHILD | WS_VISIBLE;
  caption.x = 3;
  caption.y = 3;
  caption.cx = 100;
  caption.cy = 9;
  layout.items.push_back(caption);
  // All three grid items share one rectangle, since at most one of them stays visible once
  // AttachGrid has hidden the others.
  for (int kind : {0, 1, 2}) {
    mrv::res::DialogItem grid;
    grid.className = u"GXWND";
    grid.id = mteStockDataDlg::GridControlId(kind);
    grid.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    grid.x = 2;
    grid.y = 14;
    grid.cx = 290;
    grid.cy = 40;
    layout.items.push_back(grid);
  }
  return layout;
}

}  // namespace

mteStockDataDlg::mteStockDataDlg(CWnd* pParent, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                 MachiningTemplateInterface* pTemplate, int kind)
    : mteMachiningTab(pParent, CString(), pTemplate, hLanguageResources, hLibraryResources),
      m_kind(kind),
      m_threeDPrintingGrid(hLanguageResources, hLibraryResources),
      m_plasticGrid(hLanguageResources, hLibraryResources),
      m_castingGrid(hLanguageResources, hLibraryResources) {}

mteStockDataDlg::~mteStockDataDlg() {
  FirstCommand.Clear();
  SecondCommand.Clear();
}

UINT mteStockDataDlg::GridControlId(int kind) {
  switch (kind) {
    case Plastic:
      return 4163;
    case Casting:
      return 4162;
    case ThreeDPrinting:
      return 4161;
    default:
      return 0;
  }
}

int mteStockDataDlg::PanelHeight(int kind) { return mvcScaleX(kind == Plastic ? 120 : 90); }

mteStockDataGrid* mteStockDataDlg::GetKindGrid() {
  switch (m_kind) {
    case Plastic:
      return &m_plasticGrid;
    case Casting:
      return &m_castingGrid;
    case ThreeDPrinting:
      return &m_threeDPrintingGrid;
    default:
      return nullptr;
  }
}

BOOL mteStockDataDlg::CreatePanel(CWnd* pPage) {
  // The kit is initialized before the dialog is created, because the dialog holds items of the
  // window class GXWND and creation needs that class to exist.
  GXInit();
  mvuResourceScope scope(m_hLanguageResources);
  if (m_hLanguageResources && mrv::res::GetDialogLayout(m_hLanguageResources, MAKEINTRESOURCEW(kDialogId)))
    return Create(kDialogId, pPage);
  return CreateIndirect(PlainLayout(), pPage);
}

// The grid items of the other kinds stay empty windows; they are hidden so that they cover nothing.
void mteStockDataDlg::AttachGrid() {
  for (int kind : {Plastic, Casting, ThreeDPrinting})
    if (CWnd* item = kind != m_kind ? GetDlgItem(GridControlId(kind)) : nullptr) item->ShowWindow(SW_HIDE);
  mteStockDataGrid* grid = GetKindGrid();
  // A second call stops here, so a grid that already has its window is neither set up again nor
  // added to m_grids twice.
  if (!grid || grid->m_hWnd) return;
  if (!grid->SubclassDlgItem(GridControlId(m_kind), this)) return;
  grid->Initialize();
  grid->ApplyGridSettings();
  grid->SetupGrid();
  grid->ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // Reached only after subclassing succeeded, so m_grids gets no grid without a window from here.
  m_grids.push_back(grid);
}

BOOL mteStockDataDlg::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  // The width stays as created; the height comes from the kind and replaces that of the layout.
  MoveWindow(0, 0, client.Width(), PanelHeight(m_kind));
  CWnd* caption = GetDlgItem(kCaptionId);
  if (caption) {
    if (m_kind == ThreeDPrinting) caption->SetWindowText(mvuLoadString(m_hLanguageResources, kThreeDPrintingCaption));
    // Zeroed first, so that without a dialog font the bold font is still built from default
    // values.
    LOGFONTW font{};
    if (CFont* dialogFont = GetFont()) dialogFont->GetLogFont(&font);
    font.lfWeight = FW_BOLD;
    // SetFont does not hand over ownership: the caption keeps using this font, so it has to live
    // as long as the window does.
    if (m_boldFont.CreateFontIndirect(&font)) caption->SetFont(&m_boldFont);
  }
  m_panelBrush.CreateSolidBrush(kPanelColor);
  return TRUE;
}

HBRUSH mteStockDataDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // Everything but static controls gets the hollow stock brush, which fills nothing; as a stock
  // object it needs no deleting.
  if (nCtlColor != CTLCOLOR_STATIC) return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  if (!pWnd || pWnd->GetDlgCtrlID() != static_cast<int>(kCaptionId))
    return mteMachiningTab::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pDC) {
    // Without transparent mode the text would be drawn on a box in the DC's own background colour
    // instead of on the panel brush.
    pDC->SetBkMode(TRANSPARENT);
    if (m_boldFont.GetSafeHandle()) pDC->SelectObject(&m_boldFont);
  }
  return static_cast<HBRUSH>(m_panelBrush.GetSafeHandle());
}

void mteStockDataDlg::OnPaint() { mtePaintFramedPanel(*this, kPanelColor); }

// The caption at 5 pixels from the left and top edges, as wide as its text; the grid below it.
void mteStockDataDlg::OnSize(UINT, int, int) {
  Default();
  CRect client;
  GetClientRect(&client);
  if (CWnd* caption = GetDlgItem(kCaptionId)) {
    CRect rect;
    caption->GetWindowRect(&rect);
    ScreenToClient(&rect);
    CString text;
    caption->GetWindowText(text);
    // The present width is the fallback when no DC can be had.
    int width = rect.Width();
    if (HDC hdc = ::GetDC(caption->m_hWnd)) {
      CDC* dc = CDC::FromHandle(hdc);
      CFont* font = caption->GetFont();
      // The text has to be measured in the caption's own font, as a fresh DC starts with the
      // system font and would give another width.
      CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
      width = dc->GetTextExtent(text).cx;
      if (oldFont) dc->SelectObject(oldFont);
      ::ReleaseDC(caption->m_hWnd, hdc);
    }
    caption->MoveWindow(mvcScaleX(5), mvcScaleX(5), width, rect.Height());
  }
  mteStockDataGrid* grid = GetKindGrid();
  // Sizing also happens before AttachGrid, when the grid has no window yet; then only the caption
  // is placed.
  if (grid && grid->m_hWnd) {
    const int x = client.left + mvcScaleX(3);
    const int y = client.top + mvcScaleX(23);
    // Two thirds of the client height less 9, plus 6. At 96 DPI a client height of 90 gives 81 * 2
    // / 3 + 6 = 60, so the grid spans 23 to 83; a height of 120 gives 74 + 6 = 80.
    const int height = (client.Height() - mvcScaleX(9)) * 2 / 3 + mvcScaleX(6);
    grid->MoveWindow(x, y, client.Width() - mvcScaleX(6), height);
    grid->FitColumnWidths();
    grid->StretchColumns();
  }
  Invalidate();
  UpdateWindow();
}

void mteStockDataDlg::OnFirstCommand() {
  FirstCommand();
  // Invalidate with UpdateWindow repaints as soon as the handler returns, without waiting for the
  // message queue.
  Invalidate();
  UpdateWindow();
}

void mteStockDataDlg::OnSecondCommand() {
  SecondCommand();
  Invalidate();
  UpdateWindow();
}

}  // namespace Weldment
