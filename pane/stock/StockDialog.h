// The stock section of the machining page: stock type list, preview check box and six stacked pages, of
// which one shows. It shows what the page gives it and raises an event for every change the user makes.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcBaseButton.h"
#include "mvcBaseComboBox.h"
#include "mvcGroupBox.h"
#include "mvcStatic.h"
#include "mvuVec3d.h"

namespace Weldment {

// Declares the box through which the machining page shows and reads the stock settings. Values go
// in through the setters, which mostly pass them on to one of the pages, and user changes come out
// as the public events. The pages are built when the window is created and released when it is
// destroyed, so in between the getters give direct access to them, and outside that time they
// return null.
class PanePage;
class StockBodyBlockDialog;
class StockBodyPlateDialog;
class StockBodyCylinderDialog;
class StockBodyCustomDialog;
class StockBodyWeldmentDialog;
class StockBodyAdditiveMfgDialog;

// Owns its pages through plain pointers, so the raw pointers handed out by the getters must not be
// deleted or kept beyond the life of the box's window.
class StockDialog : public mvcGroupBox {
  DECLARE_DYNAMIC(StockDialog)

 public:
  using Event = costingDelegateDefine::delegate<void()>;
  using IntEvent = costingDelegateDefine::delegate<void(int)>;
  using BoolEvent = costingDelegateDefine::delegate<void(bool)>;

  // Raised only when the user picks an entry, not when SelectStockType sets one.
  Event StockTypeChanged;
  IntEvent SpecificSizeToggled;
  costingDelegateDefine::delegate<void(int, int)> SizeValuesChanged;
  Event MarginsAChanged;
  Event MarginsBChanged;
  Event PlateThicknessChanged;
  // Carries 1 for ticked and 0 for cleared. Ticking the box from code does not raise it.
  IntEvent PreviewToggled;
  Event DiameterChanged;
  Event LengthChanged;
  Event EndMarginAChanged;
  Event EndMarginBChanged;
  Event RadialMarginChanged;
  BoolEvent CustomBodyChosen;
  Event CustomPartFileChanged;
  BoolEvent CustomSourceChanged;
  Event CustomCostOptionChanged;
  Event ProfileLengthModeChanged;
  Event ProfileLengthChosen;
  Event ProfileStandardChosen;
  Event ProfileTypeChosen;
  Event ProfileSizeChosen;
  Event WallThicknessChanged;
  Event StructuralCostChanged;
  Event InfillChanged;
  Event WallThicknessReset;
  Event StructuralCostReset;
  Event InfillReset;
  costingDelegateDefine::delegate<void(const mvuVec3d&)> BuildPlaneHovered;
  Event BuildPlaneChosen;
  Event BuildDirectionFlipped;
  BoolEvent AdditivePreviewToggled;

  static constexpr UINT kTemplateId = 3176;

  explicit StockDialog(HINSTANCE resources);
  ~StockDialog() override;

  // Creates the window from its template as a child of `parent`; 1 on success.
  BOOL CreateBox(CWnd* parent);

  // Entries appear in the order given, each carrying its type number as item data.
  void SetStockTypes(const std::vector<int>& types);
  void ClearLists();
  // Pass -1 to disable the page and the preview.
  void SelectStockType(int type);
  void ShowSelectedPage();
  void ShowAdditivePage(bool shown);
  // Reports the last accepted ShowAdditivePage request, not which page is current.
  bool IsAdditivePageShown() const { return m_bAdditiveShown; }
  void EnablePreview(bool enabled);
  bool IsPreviewChecked() const;
  void SetSpecificSize(bool ticked, bool block);
  void EnableMarginsX(bool enabled);
  void EnableMarginsY(bool enabled);
  void EnableMarginsZ(bool enabled);
  // The count picks the target: 6 for block or plate, anything else for the cylinder. A null array
  // is ignored.
  void SetMargins(const double* values, int count);
  void SetCylinderDiameter(double value);
  void SetCylinderLength(double value);
  // Gives 0 when there is no plate page.
  double GetPlateThickness(int plateId) const;
  void ShowTooSmallNotification();
  // Empty when there is no custom page, as with the part path.
  CString GetCustomBodyName() const;
  CString GetCustomPartPath() const;
  void SetProfileInfo(const CString& standard, const CString& type, const CString& size, bool radioEnabled,
                      bool lengthsEnabled);
  CString GetProfileLength() const;
  void SetProfileCount(int count);
  void SetProfileNumber(int number);
  void SetMultiMember(bool multi);
  bool IsMultiMember() const { return m_bMultiMember; }
  // Moves and shows or hides the controls but does not change the height of the box; OnPageResized
  // does both.
  void ArrangeControls();
  // A page changed its height: the box stacks and fits again and the pane re-arranges.
  void OnPageResized();

  void FocusBox() override;
  void FocusBoxPrevious() override;

  // The pages, for the machining page's own calls; null before creation.
  StockBodyBlockDialog* GetBlockPage() const { return m_pBlock; }
  StockBodyPlateDialog* GetPlatePage() const { return m_pPlate; }
  StockBodyCylinderDialog* GetCylinderPage() const { return m_pCylinder; }
  StockBodyCustomDialog* GetCustomPage() const { return m_pCustom; }
  StockBodyWeldmentDialog* GetWeldmentPage() const { return m_pWeldment; }
  StockBodyAdditiveMfgDialog* GetAdditivePage() const { return m_pAdditive; }
  // Can be the additive page, which GetPageMap does not contain.
  CWnd* GetCurrentPage() const;
  const std::map<int, PanePage*>& GetPageMap() const { return m_pages; }
  HINSTANCE GetResourceModule() const { return m_hResources; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void iSwitchTo(PanePage* page);
  void iRelayout();
  void iSetMarginEdits(int axis, bool enabled);
  void iDestroyPages();

  mvcStatic m_static;
  mvcBaseComboBox m_list;
  mvcBaseButton m_preview;
  // Points to one of the six pages below and owns nothing; iDestroyPages resets it together with
  // them.
  PanePage* m_pCurrent = nullptr;
  StockBodyBlockDialog* m_pBlock = nullptr;
  StockBodyPlateDialog* m_pPlate = nullptr;
  StockBodyCylinderDialog* m_pCylinder = nullptr;
  StockBodyCustomDialog* m_pCustom = nullptr;
  StockBodyWeldmentDialog* m_pWeldment = nullptr;
  StockBodyAdditiveMfgDialog* m_pAdditive = nullptr;
  // Stock type number to page, as second pointers to pages owned above; a value may be null.
  std::map<int, PanePage*> m_pages;
  // True until the preview has been ticked automatically or clicked by the user.
  bool m_bFirstPreview = true;
  bool m_bMultiMember = false;
  bool m_bAdditiveShown = false;
  // The module that the templates and texts are loaded from; set in the constructor and needed
  // before CreateBox.
  HINSTANCE m_hResources;
  // The caption that m_iPreviewWidth was measured for; a different caption triggers a new
  // measurement.
  CString m_previewCaption;
  // Text width alone, without the allowance for the check mark; -1 means not measured yet.
  int m_iPreviewWidth = -1;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
