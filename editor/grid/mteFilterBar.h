// The strip of filter combos above a main grid. Each combo sits exactly above the grid column whose
// number is its filter id; the bar re-lays them whenever the grid reports that column positions may have
// changed, and tells the page which filter the user changed.
#pragma once

#include <map>

#include "costingDelegateDefine.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CDialog.h"

class TemplateInterface;

namespace Weldment {

class mteFilterCombobox;
class mteFiltersGrid;

class mteFilterBar : public CDialog {
  DECLARE_DYNAMIC(mteFilterBar)

 public:
  static constexpr UINT kDialogId = 4039;
  static constexpr int kDefaultHeight = 30;

  explicit mteFilterBar(CWnd* pParent = nullptr, TemplateInterface* pTemplateData = nullptr,
                        HINSTANCE hLanguageResources = nullptr);
  ~mteFilterBar() override;

  // Raised with the filter id of the combo the user changed.
  costingDelegateDefine::delegate<void(int)> FilterChanged;

  // The grid the bar follows; before the bar's window is made.
  void SetGrid(mteFiltersGrid* pGrid) { m_pGrid = pGrid; }
  mteFiltersGrid* GetGrid() const { return m_pGrid; }
  void SetContext(TemplateInterface* pTemplateData, HINSTANCE hLanguageResources);
  TemplateInterface* GetTemplateData() const { return m_pTemplateData; }
  HINSTANCE GetLanguageResources() const { return m_hLanguageResources; }
  using CDialog::Create;
  // Makes the bar's window (dialog 4039 of the language module) as a child of the parent.
  BOOL Create(CWnd* pParent);

  // Registers the combo under the id (the bar owns it from now on) and listens to its changes.
  BOOL AddFilterCombo(unsigned filterId, mteFilterCombobox* pCombo);
  mteFilterCombobox* GetFilterCombo(unsigned filterId) const;
  // A drop-down filter combo of the id, made in the given font and registered as AddFilterCombo does; the
  // caller lays the combos out once they are all made.
  mteFilterCombobox* CreateFilterCombo(unsigned filterId, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources,
                                       CFont* font);
  // The combo of the id while its window lives; null once it is gone.
  mteFilterCombobox* GetLiveFilterCombo(unsigned filterId) const;
  int GetHeight() const { return m_height; }
  // After a unit-system change of the thickness page: the combo moves to id - 1 (unit system 1), id + 1
  // (unit system 0) or -1 (any other), and is told its new id.
  void RekeyFilterCombo(unsigned filterId);
  const std::map<unsigned, mteFilterCombobox*>& GetFilterCombos() const { return m_combos; }
  // Places every combo above its column (also called on each layout change of the grid).
  void LayoutCombos();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy();
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void OnComboChanged(mteFilterCombobox* pCombo);
  void Unsubscribe();
  void ReleaseCombos();

  std::map<unsigned, mteFilterCombobox*> m_combos;
  mteFiltersGrid* m_pGrid = nullptr;
  bool m_subscribed = false;
  TemplateInterface* m_pTemplateData;
  HINSTANCE m_hLanguageResources;
  int m_height = kDefaultHeight;
  CBrush m_brush;
};

}  // namespace Weldment
