// The stock data panel of the casting, plastic and 3D-printing material pages: a framed grey strip with a
// bold caption above one small grid of the template's process data (mold costs, scrap rates, wall
// thicknesses, infill). All three grids are built; only the one of the panel's kind gets a window.
#pragma once

#include "costingDelegateDefine.h"
#include "mteStockDataGrid.h"
#include "pages/mteMachiningTab.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CFont.h"

namespace Weldment {

class mteStockDataDlg : public mteMachiningTab {
 public:
  static constexpr UINT kDialogId = 32902;
  static constexpr UINT kCaptionId = 4171;
  static constexpr UINT kThreeDPrintingCaption = 4391;
  static constexpr UINT kFirstCommand = 32903;
  static constexpr UINT kSecondCommand = 32904;
  static constexpr COLORREF kPanelColor = 0xC8C8C8;
  enum Kind { Plastic = 0, Casting = 1, ThreeDPrinting = 2 };

  mteStockDataDlg(CWnd* pParent, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                  MachiningTemplateInterface* pTemplate, int kind);
  ~mteStockDataDlg() override;

  costingDelegateDefine::delegate<void()> FirstCommand;
  costingDelegateDefine::delegate<void()> SecondCommand;

  UINT GetDialogId() override { return kDialogId; }
  // Creates the panel as a child of the page: from dialog template 32902 of the language module, or from a
  // plain layout with the caption and the three grid items when the module has none.
  BOOL CreatePanel(CWnd* pPage);
  // The grid of the kind takes over its dialog item and sets itself up; another kind attaches nothing.
  void AttachGrid();

  int GetKind() const { return m_kind; }
  // The grid of the kind (null for another kind) and its dialog item id (0 for another kind).
  mteStockDataGrid* GetKindGrid();
  static UINT GridControlId(int kind);
  // 120 pixels at 96 DPI for the plastic panel, 90 for the others.
  static int PanelHeight(int kind);
  ThreeDPrintingGrid& GetThreeDPrintingGrid() { return m_threeDPrintingGrid; }
  PlasticGrid& GetPlasticGrid() { return m_plasticGrid; }
  CastingGrid& GetCastingGrid() { return m_castingGrid; }

 protected:
  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnFirstCommand();
  void OnSecondCommand();
  DECLARE_MESSAGE_MAP()

 private:
  int m_kind;
  ThreeDPrintingGrid m_threeDPrintingGrid;
  PlasticGrid m_plasticGrid;
  CastingGrid m_castingGrid;
  CBrush m_panelBrush;
  CFont m_boldFont;
};

}  // namespace Weldment
