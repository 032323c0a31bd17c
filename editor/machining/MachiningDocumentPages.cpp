// The machining document's page table and the blank page of page classes not yet there.
#include "MachiningDocumentPages.h"

#include "CustomOperationsTab.h"
#include "CutPlateStockTab.h"
#include "DrillTab.h"
#include "EndCutTab.h"
#include "LibraryFeaturesTab.h"
#include "MachineTab.h"
#include "MachiningGeneralTab.h"
#include "MachiningRulesTab.h"
#include "MillTab.h"
#include "TurnTab.h"

namespace Weldment::Machining {

// Declared by name only, which is enough because the table takes nothing but addresses of the
// makers' functions.
class CastingMaterialTab;
class PlasticMaterialTab;
class StructuralMemberTab;
class ThreeDPrintingTab;
// Their sources instantiate their makers.
extern template struct MachiningPageMaker<CastingMaterialTab>;
// The extern declarations stop the makers from being instantiated here, where the page classes are
// incomplete. A page source without the matching explicit instantiation shows up as a link error.
extern template struct MachiningPageMaker<PlasticMaterialTab>;
extern template struct MachiningPageMaker<StructuralMemberTab>;
extern template struct MachiningPageMaker<ThreeDPrintingTab>;

namespace {

// Fits a page constructor to the table's function type; the dialog id is part of that type but is
// not used here. The caller takes over the new page, which iAddPage passes to the base.
template <class Page>
mteTabBase* CreatePage(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                       HINSTANCE hLanguage, HINSTANCE hLibrary, UINT) {
  return new Page(pParent, caption, pTemplate, hLanguage, hLibrary);
}

}  // namespace

// The stock material page's maker and event, with the page (its source keeps the material grids' names
// out of this one).
mteTabBase* CreateStockMaterialTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                                   HINSTANCE hLanguage, HINSTANCE hLibrary, UINT dialogId);
costingDelegateDefine::delegate<void()>* StockMaterialStateEvent(mteTabBase* page);

// Each row holds caption id, dialog id, role, maker and state event. Row order is the order in
// which pages are created and material pages are asked for their state, and the first Material row
// is the one OpenTemplate marks. Only Material rows have a state event.
const std::vector<MachiningPageEntry>& MachiningPageTable() {
  using R = MachiningPageRole;
  // Built on the first call and then shared, so it does not depend on the order in which other
  // sources initialize their statics.
  static const std::vector<MachiningPageEntry> table = {
      {4118, 4020, R::General, &CreatePage<MachiningGeneralTab>, nullptr},
      {4316, 4021, R::Material, &CreateStockMaterialTab, &StockMaterialStateEvent},
      {32931, 4055, R::Material, &MachiningPageMaker<PlasticMaterialTab>::Create,
       &MachiningPageMaker<PlasticMaterialTab>::StateEvent},
      {32938, 4314, R::Material, &MachiningPageMaker<CastingMaterialTab>::Create,
       &MachiningPageMaker<CastingMaterialTab>::StateEvent},
      {32934, 4057, R::Material, &MachiningPageMaker<ThreeDPrintingTab>::Create,
       &MachiningPageMaker<ThreeDPrintingTab>::StateEvent},
      {32935, 4058, R::Material, &MachiningPageMaker<StructuralMemberTab>::Create,
       &MachiningPageMaker<StructuralMemberTab>::StateEvent},
      {4324, 4059, R::Machines, &CreatePage<MachineTab>, nullptr},
      {4112, 4023, R::Operation, &CreatePage<CutPlateStockTab>, nullptr},
      {4113, 4024, R::Operation, &CreatePage<MillTab>, nullptr},  // mill
      {4114, 4025, R::Operation, &CreatePage<DrillTab>, nullptr},  // drill
      {4323, 4053, R::Operation, &CreatePage<TurnTab>, nullptr},  // turning
      {32987, 4065, R::Operation, &CreatePage<EndCutTab>, nullptr},
      {4116, 4027, R::Operation, &CreatePage<LibraryFeaturesTab>, nullptr},
      {4117, 4028, R::Operation, &CreatePage<CustomOperationsTab>, nullptr},
      {4405, 4406, R::Rules, &CreatePage<RulesTab>, nullptr},
  };
  return table;
}

// Replaces each "%s" in turn with the next value. "Save %s to %s" with "a%s" and "b" gives "Save
// a%s to b": the search continues behind the placeholder in the original text, so an inserted
// value is never searched itself.
CString FillTextPlaceholders(const CString& text, std::initializer_list<CString> values) {
  CString result;
  auto value = values.begin();
  int from = 0;
  while (true) {
    // Once the values run out the rest is copied as it is, so surplus placeholders stay visible;
    // surplus values are ignored.
    const int at = value == values.end() ? -1 : text.Find(u"%s", from);
    if (at < 0) {
      result += text.Mid(from);
      return result;
    }
    result += text.Mid(from, at - from);
    result += *value++;
    from = at + 2;
  }
}

}  // namespace Weldment::Machining
