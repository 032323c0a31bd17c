// The combo cells of the material columns: the material class, the material of that class and the
// material's user name. None owns its list; each asks its page to refill it whenever it is about to
// open, and the two dependent combos open only once a class has been chosen in the column to their left.
#pragma once

#include "controls/mteGridCmb.h"
#include "costingDelegateDefine.h"

namespace Weldment {

// Control ids and registered class names the grids register these combos under.
constexpr WORD kMaterialGeneralCmbId = 110;
constexpr WORD kMaterialSpecificCmbId = 111;
constexpr WORD kMaterialUserNameCmbId = 139;
inline constexpr const char16_t* kMaterialGeneralCmbClass = u"mvcTEMaterialGeneralCmb";
inline constexpr const char16_t* kMaterialSpecificCmbClass = u"mvcTEMaterialSpecificCmb";
inline constexpr const char16_t* kMaterialUserNameCmbClass = u"mteTEMaterialUserNameGridCmb";

// The class and material combos: each asks its page for its list whenever it opens and tells it when the
// user leaves its cell.
class mteMaterialListGridCmb : public mteGridCmb {
  DECLARE_DYNAMIC(mteMaterialListGridCmb)

 public:
  typedef costingDelegateDefine::delegate<void(unsigned, unsigned)> CellLeftEvent;
  typedef costingDelegateDefine::delegate<void(mteGridCmb*)> ListOpeningEvent;

  mteMaterialListGridCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);

  CellLeftEvent CellLeft;
  ListOpeningEvent ListOpening;

  BOOL NotifySelectionChanged() override;
  BOOL OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) override;
};

// The class combo (control 110).
class mteMaterialGeneralGridCmb : public mteMaterialListGridCmb {
  DECLARE_DYNAMIC(mteMaterialGeneralGridCmb)

 public:
  using mteMaterialListGridCmb::mteMaterialListGridCmb;

  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;

 protected:
  // The entry row shows the key text in grey italics; a click on the cell makes its text plain again.
  void ClearPlaceholderStyle();
  void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

// The material combo (control 111): opens only after a class is chosen in the column to its left.
class mteMaterialSpecificGridCmb : public mteMaterialListGridCmb {
  DECLARE_DYNAMIC(mteMaterialSpecificGridCmb)

 public:
  using mteMaterialListGridCmb::mteMaterialListGridCmb;

  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;
};

// The material user-name combo (control 139): opens only after a class is chosen to its left, and tells
// its page which class combo it belongs to.
class mteMaterialUserNameGridCmb : public mteGridCmb {
  DECLARE_DYNAMIC(mteMaterialUserNameGridCmb)

 public:
  typedef costingDelegateDefine::delegate<void(mteGridCmb*, mteGridCmb*)> ListOpeningEvent;

  mteMaterialUserNameGridCmb(CGXGridCore* pGrid, HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);

  ListOpeningEvent ListOpening;

  void SetSource(mteGridCmb* pClassCombo) { m_pSource = pClassCombo; }
  mteGridCmb* GetSource() const { return m_pSource; }

  BOOL NotifySelectionChanged() override;
  BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState) override;

 protected:
  void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  mteGridCmb* m_pSource = nullptr;
};

// The click on a dependent combo: opens the list when the cell to the left holds a chosen class; otherwise
// moves the user to that class cell with a refilled class list. Answers whether the list may open.
BOOL mteOpenDependentMaterialList(mteGridCmb& combo, CGXGridCore* pGrid, ROWCOL row, ROWCOL col);

// The text of a class combo entry whose class comes from a material database other than the host's two
// standard ones: string 4040 with the database name and the class name in its two placeholders.
class mteGeneralMaterialUIData {
 public:
  mteGeneralMaterialUIData(const CString& databaseName, const CString& className, HINSTANCE hResources)
      : m_databaseName(databaseName), m_className(className), m_hResources(hResources) {}
  virtual ~mteGeneralMaterialUIData() = default;

  // Empty without a resource module or when string 4040 lacks its two placeholders.
  CString GetDisplayText() const;
  const CString& GetDatabaseName() const { return m_databaseName; }
  const CString& GetClassName() const { return m_className; }

 private:
  CString m_databaseName;
  CString m_className;
  HINSTANCE m_hResources;
};

constexpr UINT kMaterialClassDisplayTextId = 4040;

}  // namespace Weldment
