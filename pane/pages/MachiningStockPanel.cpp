// The machining page's stock panel: which stock the body is cut from (block, plate or cylinder), its
// size and margins, and the stock preview in the model. Bar and custom stock: MachiningStockBarCustom.cpp.
#include "pages/MachiningTaskpane.h"

#include <cmath>
#include <memory>

#include "CostingDefaultsInterface.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "TemplateReadSnapshot.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "boxes/CostingMethodDialog.h"
#include "molding/MoldingDialog.h"
#include "mvcClientTaskpaneLayoutManager.h"
#include "mvmStockMaterial.h"
#include "mvuVec3d.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "stock/StockShapePages.h"
#include "stock/StockSizeDialogs.h"

namespace Weldment {

namespace {

using namespace stockids;

// Keeps the stock panel, the stock stored in the body and the preview in the model in step.
// RefreshStock carries data from the body to the panel: it works out the kinds on offer, fills the
// page of the kind in use, sets its preview and looks up the material price. The size and margin
// handlers go the other way: they read the edits, refuse what is negative or too small, store the
// rest and finish in iStockRecost, which refreshes and marks the results outdated. A refused entry
// ends in a refresh too, so the stored figure returns to the edit.
double Axis(const mvuVec3d& v, int axis) { return axis == 0 ? v.X() : axis == 1 ? v.Y() : v.Z(); }

constexpr int kCylinderDiameterEdit = 3192;
constexpr int kCylinderLengthEdit = 3193;
// Despite its name this edit holds the allowance on the whole diameter: iRefreshCylinderStock
// fills it with twice the radial offset, and iOnCylinderDiameterAllowance halves what is typed.
constexpr int kCylinderRadialEdit = 3195;
// End B is tied to the body's minus length and end A to its plus length, both when the page is
// filled and when an entry is stored.
constexpr int kCylinderEndBEdit = 3197;
constexpr int kCylinderEndAEdit = 3199;

}  // namespace

// ---- stock ----

void MachiningTaskpane::iShowStockPanel(bool stock) {
  if (!m_stock || !m_molding || !m_stock->GetSafeHwnd() || !m_molding->GetSafeHwnd()) return;
  // Read before the ShowWindow calls: afterwards the panel would already be in the wanted state
  // and the boxes would not be arranged again.
  const bool changed = iIsVisible(m_stock.get()) != stock;
  m_stock->ShowWindow(stock ? SW_SHOW : SW_HIDE);
  m_molding->ShowWindow(stock ? SW_HIDE : SW_SHOW);
  if (changed && m_layout) m_layout->Arrange();
}

// Rebuilds the panel from the body, and may write to the body on the way: a missing stock type
// gets a default, and a plate without a thickness id gets the one looked up for it.
void MachiningTaskpane::RefreshStock() {
  if (!m_body || !m_stock || !m_stock->GetSafeHwnd()) return;
  // The refresh's reads in one snapshot of the template (a costing under way keeps its own).
  const TemplateReadSnapshot<MachiningTemplateInterface> reads(m_templateRef);
  m_generalBody = dynamic_cast<GeneralBodyInterface*>(m_body);
  iShowStockPanel(true);
  // Body type 6 has its own page and its own price lookup in RefreshAdditive, so the kinds, the
  // preview and the stock record below do not apply to it.
  if (iBodyType() == 6) {
    m_stock->ShowAdditivePage(true);
    RefreshAdditive();
    return;
  }
  if (m_stock->IsAdditivePageShown()) m_stock->ShowAdditivePage(false);
  mvmStockMaterialInterface* material = m_body->GetStockMaterial();
  // Id 0 stands for no material chosen and is treated like a missing material object, since both
  // the kinds and the prices are looked up by this id.
  const int m = material ? material->GetMaterialId() : 0;
  if (m == 0 || !m_templateRef) {
    // Without a material no stock control is enabled, and the lists are empty. (With one, SetStockTypes
    // empties what it does not keep.)
    m_stock->ClearLists();
    EnableItem(m_stock.get(), 3077, false);
    if (StockBodyBlockDialog* block = m_stock->GetBlockPage()) block->EnableWindow(FALSE);
    if (StockBodyPlateDialog* plate = m_stock->GetPlatePage()) plate->EnableWindow(FALSE);
    if (StockBodyWeldmentDialog* bar = m_stock->GetWeldmentPage()) bar->EnableWindow(FALSE);
    iShowMaterialCost(false, 0.0);
    return;
  }
  std::vector<int> kinds;
  const int category = m_body->GetBodyCategory();
  const int method = m_costingMethod ? m_costingMethod->GetSelectedMethod() : 1;
  // Category 3 with method 3 is offered kind 4, the bar, and nothing else; the template is not
  // asked for its stock types.
  if (category == 3 && method == 3) {
    kinds.push_back(4);
    m_stock->SetMultiMember(m_generalBody && m_generalBody->GetMemberCount() > 1);
  } else {
    try {
      if (auto reader = m_templateRef->GetStockTypesOfMaterial(m)) {
        mvmStockTypeEnum type{};
        while (reader->ReadNext(type)) {
          const int t = static_cast<int>(type);
          // A sheet metal body treated as plate loses block (1) and cylinder (3). If the template
          // lists 1, 2 and 3, only 2 is kept, and the custom kind below is not added either.
          if ((t == 1 || t == 3) && iBodyType() == 1 && category == 0 && m_body->IsSheetMetalAsPlate()) continue;
          kinds.push_back(t);
        }
      }
    } catch (...) {
      // A template error ends the list where it stands.
    }
    // Kind 5 is added here and not taken from the template's list. A negative method means that
    // nothing is selected in the method box, which counts like method 1.
    if ((method == 1 || method < 0) && !m_body->IsSheetMetalAsPlate()) kinds.push_back(5);
  }
  EnableItem(m_stock.get(), 3077, !kinds.empty());
  m_stock->SetStockTypes(kinds);
  int kind = m_body->GetStockType();
  // A type of -1 means none was set yet. The default is stored in the body as well as shown,
  // because the handlers decide what to do by asking the body for its type.
  if (!kinds.empty() && kind == -1) {
    const auto engine = GetWeldmentPrj();
    CostingDefaultsInterface* defaults = engine ? engine->GetCostingDefaults() : nullptr;
    kind = defaults ? defaults->GetMachiningStockBodyType() : kinds.front();
    m_body->SetStockType(kind);
  }
  if (kind != -1) {
    m_stock->SelectStockType(kind);
    m_stock->ShowSelectedPage();
    switch (kind) {
      case 1: iRefreshBlockStock(); break;
      case 2: iRefreshPlateStock(m); break;
      case 3: iRefreshCylinderStock(); break;
      case 4: iRefreshBarStock(m); break;
      case 5: iRefreshCustomStock(); break;
      default: break;
    }
  }
  // Also called when the kind is still -1, which switches the four stock previews off.
  iPushPreview(kind);
  std::unique_ptr<mvmStockMaterialInfo> record;
  try {
    if (kind == 1 || kind == 3 || kind == 5) record = m_templateRef->GetStockMaterialOfType(m, kind, 1);
    // Relies on iRefreshPlateStock having run above: it may just have stored the thickness id that
    // is read here.
    if (kind == 2) record = m_templateRef->GetPlateStockMaterial(m, m_body->GetPlateThicknessId());
    if (kind == 4 && m_generalBody) {
      StockInfo bar;
      CString standard, shape, size;
      m_generalBody->GetStructuralData(bar, standard, shape, size);
      const auto units = GetUnitSystem();
      const double unitLength = units ? units->ParseNumber(bar.stockLengthText) : ParseNumber(bar.stockLengthText);
      record = m_templateRef->GetBarStockMaterial(m, bar.standard.IsEmpty() ? standard : bar.standard,
                                                  bar.type.IsEmpty() ? shape : bar.type,
                                                  bar.size.IsEmpty() ? size : bar.size, bar.costMethod, unitLength);
    }
  } catch (...) {
  }
  // A lookup that found nothing or threw leaves the record null, so the cost box is told that
  // there is no price, not that the price is 0.
  iShowMaterialCost(record != nullptr, record ? record->cost : 0.0);
}

// Hands the state of the preview check box to the body for the kind in use. The bar has a check
// box on its own page, so case 4 reads that one.
void MachiningTaskpane::iPushPreview(int kind) {
  const bool on = m_stock->IsPreviewChecked();
  switch (kind) {
    case 1: m_body->ShowBlockPreview(on); break;
    case 2: m_body->ShowPlatePreview(on); break;
    case 3: m_body->ShowCylinderPreview(on); break;
    case 4: {
      StockBodyWeldmentDialog* bar = m_stock->GetWeldmentPage();
      if (m_generalBody) m_generalBody->SetBarPreviewShown(bar && bar->IsPreviewChecked());
      break;
    }
    case 5: m_body->ShowCustomStockPreview(on); break;
    default:
      m_body->ShowBlockPreview(false);
      m_body->ShowPlatePreview(false);
      m_body->ShowCylinderPreview(false);
      m_body->ShowCustomStockPreview(false);
      break;
  }
}

// One check box serves three kinds: it fixes the size of a block or plate and the length of a
// cylinder. The refresh is needed because the flag decides which margins can be edited.
void MachiningTaskpane::iOnStockOptionChecked(int on) {
  if (!m_body) return;
  switch (m_body->GetStockType()) {
    case 1: m_body->SetBlockFixedSize(on != 0); break;
    case 2: m_body->SetPlateFixedSize(on != 0); break;
    case 3: m_body->SetCylinderFixedLength(on != 0); break;
    default: break;
  }
  RefreshStock();
}

void MachiningTaskpane::iRefreshBlockStock() {
  StockBodyBlockDialog* page = m_stock->GetBlockPage();
  if (!page) return;
  page->EnableWindow(TRUE);
  mvuVec3d size, body, minus, plus;
  m_body->GetStockBoxSize(&size, false);
  m_body->GetStockBodySize(&body);
  m_body->GetStockOffsetsMinus(&minus);
  m_body->GetStockOffsetsPlus(&plus);
  page->SetSpecificSizeChecked(m_body->IsBlockFixedSize());
  // Per axis the minus side comes first, then the plus side, so the margin of an axis and side
  // sits at index 2 * axis + side.
  const double margins[6] = {minus.X(), plus.X(), minus.Y(), plus.Y(), minus.Z(), plus.Z()};
  m_stock->SetMargins(margins, 6);
  if (SpecificSizeDialog* sizes = page->GetSpecificSizeDialog()) sizes->SetSizes(size);
  if (OffsetDialog* offsets = page->GetOffsetDialog())
    for (int axis = 0; axis < 3; ++axis) offsets->SetResultText(kOffsetResult[axis], Axis(size, axis));
  // An axis is locked only when the size is fixed and stock and body agree there within the
  // tolerance; with the size not fixed its margins stay editable.
  m_stock->EnableMarginsX(std::fabs(size.X() - body.X()) > kLengthEpsilon || !m_body->IsBlockFixedSize());
  m_stock->EnableMarginsY(std::fabs(size.Y() - body.Y()) > kLengthEpsilon || !m_body->IsBlockFixedSize());
  m_stock->EnableMarginsZ(std::fabs(size.Z() - body.Z()) > kLengthEpsilon || !m_body->IsBlockFixedSize());
}

// Fills the plate page and settles the thickness. A stored id decides; without one the template is
// asked for a plate matching the body's thickness, and the answer is stored.
void MachiningTaskpane::iRefreshPlateStock(int materialId) {
  StockBodyPlateDialog* page = m_stock->GetPlatePage();
  if (!page || !m_templateRef) return;
  page->EnableWindow(TRUE);
  std::vector<std::pair<int, double>> plates;
  try {
    if (auto reader = m_templateRef->GetPlateThicknessesOfStockType(2, materialId)) {
      std::pair<int32_t, double> row;
      while (reader->ReadNext(row)) plates.push_back(row);
    }
  } catch (...) {
  }
  page->SetThicknesses(plates);
  double length = 0.0, width = 0.0, bodyThickness = 0.0, stockThickness = 0.0;
  m_body->GetPlateDimensions(&length, &width, &bodyThickness, &stockThickness);
  int id = m_body->GetPlateThicknessId();
  if (id != 0) {
    page->SelectThickness(id);
    stockThickness = page->GetThickness(id);
    m_body->SetPlateThicknessValue(stockThickness);
  } else {
    // If the template has no answer or throws, the id stays 0 and the stock thickness read from
    // the body is used for the warning below.
    std::unique_ptr<std::pair<int32_t, double>> nearest;
    try {
      nearest = m_templateRef->GetPlateThickness(materialId, bodyThickness);
    } catch (...) {
    }
    if (nearest) {
      id = nearest->first;
      stockThickness = nearest->second;
      m_body->SetPlateThicknessId(id);
      m_body->SetPlateThicknessValue(stockThickness);
      page->SelectThickness(id);
    }
  }
  page->SetPlateSizeText(width, length);
  page->SetBodyThickness(bodyThickness);
  // The first flag says that stock and body thickness differ, the second that the stock is not
  // thicker. For a body of 10, a plate of 12 gives true and false, a plate of 8 gives true and
  // true.
  page->ShowThicknessWarning(std::fabs(stockThickness - bodyThickness) >= 1e-6, stockThickness < bodyThickness + 1e-6);
  iRefreshPlateMargins(*page);
}

// As for a block: the plate's specific-size box and both margin vectors; on the axis the plate's thickness
// follows (its face normal), the margins are 0 and not shown, the other axes are editable while the stock
// and the body differ there.
void MachiningTaskpane::iRefreshPlateMargins(StockBodyPlateDialog& page) {
  mvuVec3d size, body, minus, plus, normal;
  m_body->GetStockBoxSize(&size, false);
  m_body->GetStockBodySize(&body);
  m_body->GetStockOffsetsMinus(&minus);
  m_body->GetStockOffsetsPlus(&plus);
  m_body->GetPlateFaceNormal(&normal);
  // The axis with the largest absolute part of the face normal is the thickness axis. A normal of
  // (0, 0.2, -0.98) gives axis 2; on a tie the lower axis stays.
  int thicknessAxis = 0;
  for (int axis = 1; axis < 3; ++axis)
    if (std::fabs(Axis(normal, axis)) > std::fabs(Axis(normal, thicknessAxis))) thicknessAxis = axis;
  double margins[6] = {minus.X(), plus.X(), minus.Y(), plus.Y(), minus.Z(), plus.Z()};
  // Rounding residue below 1e-5 is shown as a plain 0; a larger margin on this axis is left as it
  // is. For axis 2 the entries are 4 and 5.
  for (int side = 0; side < 2; ++side)
    if (std::fabs(margins[2 * thicknessAxis + side]) < 1e-5) margins[2 * thicknessAxis + side] = 0.0;
  page.SetSpecificSizeChecked(m_body->IsPlateFixedSize());
  for (StockSizeDialogBase* sub : {static_cast<StockSizeDialogBase*>(page.GetOffsetDialog()),
                                   static_cast<StockSizeDialogBase*>(page.GetSpecificSizeDialog())}) {
    if (!sub) continue;
    for (int axis = 0; axis < 3; ++axis) sub->m_bRowVisible[axis] = axis != thicknessAxis;
    if (sub->GetSafeHwnd()) sub->ArrangeControls(true);
  }
  m_stock->SetMargins(margins, 6);
  if (SpecificSizeDialog* sizes = page.GetSpecificSizeDialog()) sizes->SetSizes(size);
  if (OffsetDialog* offsets = page.GetOffsetDialog())
    for (int axis = 0; axis < 3; ++axis) offsets->SetResultText(kOffsetResult[axis], Axis(size, axis));
  m_stock->EnableMarginsX(std::fabs(size.X() - body.X()) > kLengthEpsilon || !m_body->IsPlateFixedSize());
  m_stock->EnableMarginsY(std::fabs(size.Y() - body.Y()) > kLengthEpsilon || !m_body->IsPlateFixedSize());
  m_stock->EnableMarginsZ(std::fabs(size.Z() - body.Z()) > kLengthEpsilon || !m_body->IsPlateFixedSize());
}

// Stock size is the part plus its allowances: a part of diameter 40 and length 100 with allowance
// 4 and end margins 3 and 2 shows 44 and 105.
void MachiningTaskpane::iRefreshCylinderStock() {
  StockBodyCylinderDialog* page = m_stock->GetCylinderPage();
  if (!page) return;
  page->EnableWindow(TRUE);
  const double allowance = m_body->GetCylinderRadialOffsetTwice();
  const double plus = m_body->GetCylinderPlusLength(), minus = m_body->GetCylinderMinusLength();
  page->SetDiameter(m_body->GetCylinderPartDiameter() + allowance);
  page->SetLength(m_body->GetCylinderPartLength() + plus + minus);
  page->SetEditValue(kCylinderRadialEdit, allowance);
  page->SetEditValue(kCylinderEndAEdit, plus);
  page->SetEditValue(kCylinderEndBEdit, minus);
  page->SetSpecificSizeChecked(m_body->IsCylinderFixedLength());
  page->EnableEndMargins(plus > kLengthEpsilon || minus > kLengthEpsilon || !m_body->IsCylinderFixedLength());
}

// Common end of an accepted stock change. It only marks the results outdated and starts no costing
// of its own.
void MachiningTaskpane::iStockRecost() {
  RefreshStock();
  iMarkOutdated();
}

void MachiningTaskpane::iShowStockWarning() {
  m_stock->ShowTooSmallNotification();
}

// Takes the kind from the item data of the list, not from its position, because the kinds on offer
// vary with the material and the method. Nothing selected gives -1.
void MachiningTaskpane::iOnStockKindChosen() {
  if (!m_body || !m_stock) return;
  int kind = -1;
  if (auto* list = static_cast<CComboBox*>(m_stock->GetDlgItem(3077))) {
    const int selected = list->GetCurSel();
    if (selected >= 0) kind = static_cast<int>(static_cast<INT_PTR>(list->GetItemData(selected)));
  }
  if (kind == m_body->GetStockType()) return;
  // The thickness id belongs to the earlier choice. At 0 it makes iRefreshPlateStock look a plate
  // up again if the new kind is a plate.
  m_body->SetPlateThicknessId(0);
  m_body->SetStockType(kind);
  RefreshStock();
  if (kind == 5) {
    // A custom stock without its body or file has nothing to cost yet: the features are rebuilt only.
    CustomStockSettings record;
    m_body->GetCustomStockSettings(record);
    if (record.sourceKind == 1 ? record.filePath.IsEmpty() : record.bodyName.IsEmpty()) {
      m_body->RebuildFeatures();
      return;
    }
  } else if (m_shell) {
    m_shell->ShowStockNotice(false, 0);
  }
  iMarkOutdated();
}

void MachiningTaskpane::iOnSizeValues(int selector, int /*unused*/) { iOnBlockSizeEntered(selector); }
void MachiningTaskpane::iOnMarginsA() { iOnOffsetsEntered(false); }
void MachiningTaskpane::iOnMarginsB() { iOnOffsetsEntered(true); }
void MachiningTaskpane::iOnStockDiameter() { iOnCylinderStockSize(true); }
void MachiningTaskpane::iOnStockLength() { iOnCylinderStockSize(false); }
void MachiningTaskpane::iOnEndMarginA() { iOnCylinderEndAllowance(true); }
void MachiningTaskpane::iOnEndMarginB() { iOnCylinderEndAllowance(false); }

// Gives the plate page for stock type 2 and the block page for any other type, so callers can
// treat both through their common base.
StockBoxPage* MachiningTaskpane::iShownBoxPage() const {
  if (!m_body || !m_stock) return nullptr;
  return m_body->GetStockType() == 2 ? static_cast<StockBoxPage*>(m_stock->GetPlatePage())
                                     : static_cast<StockBoxPage*>(m_stock->GetBlockPage());
}

// Selector 1 means that a size was typed; other values mean margins, and both sides are then
// stored together.
void MachiningTaskpane::iOnBlockSizeEntered(int selector) {
  if (!m_body || !m_stock) return;
  StockBoxPage* page = iShownBoxPage();
  if (!page) return;
  if (selector != 1) {
    iStoreOffsets(true, true);
    return;
  }
  SpecificSizeDialog* sizes = page->GetSpecificSizeDialog();
  if (!sizes) return;
  mvuVec3d entered(sizes->GetValue(kSizeEdit[0]), sizes->GetValue(kSizeEdit[1]),
                   sizes->GetValue(kSizeEdit[2]));
  if (entered.X() < 0.0 || entered.Y() < 0.0 || entered.Z() < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  mvuVec3d body, stock;
  m_body->GetStockBodySize(&body);
  m_body->GetStockBoxSize(&stock, false);
  for (int axis = 0; axis < 3; ++axis) {
    if (Axis(entered, axis) < Axis(body, axis) - kLengthEpsilon) {
      // A stock smaller than the body would remove a negative volume: refused, the stored size comes back.
      iShowStockWarning();
      RefreshStock();
      return;
    }
  }
  // An unchanged size is not stored, so the results stay valid, but the refresh still puts the
  // stored figures back into the edits.
  if (!iDiffers(entered.X(), stock.X(), 1e-9) && !iDiffers(entered.Y(), stock.Y(), 1e-9) &&
      !iDiffers(entered.Z(), stock.Z(), 1e-9)) {
    RefreshStock();
    return;
  }
  m_body->SetStockBoxSize(&entered);
  iStockRecost();
}

void MachiningTaskpane::iOnOffsetsEntered(bool second) { iStoreOffsets(!second, second); }

// The first side of each axis holds the body's minus margins, the second its plus margins, on both the
// offset and the specific-size dialogs. Both vectors are read before either is stored: storing one
// refreshes the page, which would put the stored values back into edits not read yet.
void MachiningTaskpane::iStoreOffsets(bool first, bool second) {
  StockBoxPage* page = iShownBoxPage();
  StockSizeDialogBase* sub = page ? page->GetCurrentSubDialog() : nullptr;
  if (!m_body || !sub) return;
  const bool offsetPage = dynamic_cast<OffsetDialog*>(sub) != nullptr;
  const int* firstIds = offsetPage ? kOffsetFirstEdit : kSizeFirstEdit;
  const int* secondIds = offsetPage ? kOffsetSecondEdit : kSizeSecondEdit;
  const auto read = [&](const int* ids, mvuVec3d& current) {
    // A hidden axis (the plate's thickness) keeps its stored margin.
    const auto one = [&](int axis) {
      CWnd* edit = sub->GetDlgItem(ids[axis]);
      return edit && (edit->GetStyle() & WS_VISIBLE) ? sub->GetValue(ids[axis]) : Axis(current, axis);
    };
    return mvuVec3d(one(0), one(1), one(2));
  };
  mvuVec3d minus, plus;
  m_body->GetStockOffsetsMinus(&minus);
  m_body->GetStockOffsetsPlus(&plus);
  // A side that was not asked for is taken from the body, so it compares as unchanged further down
  // and is not written.
  const mvuVec3d enteredMinus = first ? read(firstIds, minus) : minus;
  const mvuVec3d enteredPlus = second ? read(secondIds, plus) : plus;
  for (const mvuVec3d* entered : {&enteredMinus, &enteredPlus}) {
    if (entered->X() < 0.0 || entered->Y() < 0.0 || entered->Z() < 0.0) {
      RefreshStock();  // refused and told by the reading
      return;
    }
  }
  const auto changed = [](const mvuVec3d& a, const mvuVec3d& b) {
    return iDiffers(a.X(), b.X(), 1e-9) || iDiffers(a.Y(), b.Y(), 1e-9) || iDiffers(a.Z(), b.Z(), 1e-9);
  };
  const bool minusChanged = changed(enteredMinus, minus);
  const bool plusChanged = changed(enteredPlus, plus);
  if (!minusChanged && !plusChanged) {
    RefreshStock();
    return;
  }
  mvuVec3d storeMinus = enteredMinus, storePlus = enteredPlus;
  if (minusChanged) m_body->SetStockOffsetsMinus(&storeMinus);
  if (plusChanged) m_body->SetStockOffsetsPlus(&storePlus);
  iStockRecost();
}

// Id and thickness value are stored together, since the body keeps both and the price lookup goes
// by the id.
void MachiningTaskpane::iOnPlateThicknessChosen() {
  if (!m_body || !m_stock || !m_stock->GetPlatePage()) return;
  const int id = m_stock->GetPlatePage()->GetSelectedPlateId();
  if (id == m_body->GetPlateThicknessId()) return;
  m_body->SetPlateThicknessId(id);
  m_body->SetPlateThicknessValue(m_stock->GetPlatePage()->GetThickness(id));
  iStockRecost();
}

void MachiningTaskpane::iOnCylinderDiameterAllowance() {
  StockBodyCylinderDialog* page = m_stock ? m_stock->GetCylinderPage() : nullptr;
  if (!m_body || !page) return;
  const double allowance = page->GetValue(kCylinderRadialEdit);
  if (allowance < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  // The entry is the allowance on the diameter; the body keeps it per side.
  m_body->SetCylinderRadialOffset(allowance / 2.0);
  iStockRecost();
}

void MachiningTaskpane::iOnCylinderEndAllowance(bool first) {
  StockBodyCylinderDialog* page = m_stock ? m_stock->GetCylinderPage() : nullptr;
  if (!m_body || !page) return;
  const double value = page->GetValue(first ? kCylinderEndAEdit : kCylinderEndBEdit);
  if (value < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  if (first)
    m_body->SetCylinderPlusLength(value);
  else
    m_body->SetCylinderMinusLength(value);
  iStockRecost();
}

// Takes a typed total, not an allowance: it is checked against the part's diameter or length and
// handed to the body as the stock size.
void MachiningTaskpane::iOnCylinderStockSize(bool diameter) {
  StockBodyCylinderDialog* page = m_stock ? m_stock->GetCylinderPage() : nullptr;
  if (!m_body || !page) return;
  const double value = page->GetValue(diameter ? kCylinderDiameterEdit : kCylinderLengthEdit);
  const double body = diameter ? m_body->GetCylinderPartDiameter() : m_body->GetCylinderPartLength();
  if (value < 0.0) {
    RefreshStock();  // refused and told by the reading
    return;
  }
  if (value <= body - kLengthEpsilon) {
    iShowStockWarning();
    RefreshStock();
    return;
  }
  if (diameter)
    m_body->SetCylinderStockDiameter(value);
  else
    m_body->SetCylinderStockLength(value);
  iStockRecost();
}

// Changes the preview alone; the stock and the costing results are not touched. Bar stock falls to
// the default branch.
void MachiningTaskpane::iOnPreviewSwitch(int on) {
  if (!m_body) return;
  switch (m_body->GetStockType()) {
    case 1: m_body->ShowBlockPreview(on != 0); break;
    case 2: m_body->ShowPlatePreview(on != 0); break;
    case 3: m_body->ShowCylinderPreview(on != 0); break;
    case 5: m_body->ShowCustomStockPreview(on != 0); break;
    default: break;
  }
}

// The list must be set first, because iOnStockKindChosen reads the kind back from it.
bool MachiningTaskpane::ApplyStockType(int kind) {
  if (!m_body || !m_stock || !m_stock->GetSafeHwnd()) return false;
  m_stock->SelectStockType(kind);
  m_stock->ShowSelectedPage();
  iOnStockKindChosen();
  return true;
}

// False means that the template knows no such thickness or could not be read. With another stock
// than a plate a known thickness answers true and stores nothing.
bool MachiningTaskpane::ApplyPlateThickness(double value) {
  if (!m_body || !m_stock || !m_templateRef) return false;
  int id = 0;
  try {
    id = m_templateRef->GetThicknessId(value);
  } catch (...) {
  }
  if (id == 0) return false;
  if (m_body->GetStockType() == 2 && m_stock->GetPlatePage()) {
    m_stock->GetPlatePage()->SelectThickness(id);
    iOnPlateThicknessChosen();
  }
  return true;
}

// The count of values must fit the stock: six for a block, or three for a cylinder, being the
// diameter allowance, the plus length and the minus length. Other pairings answer false.
bool MachiningTaskpane::ApplyMargins(const double* values, int kind) {
  if (!m_body || !m_stock || !values) return false;
  const int stock = m_body->GetStockType();
  if (stock == 1 && kind == 6) {
    // Per axis the minus side, then the plus side: the order the body's margins are read back in.
    mvuVec3d minus(values[0], values[2], values[4]);
    mvuVec3d plus(values[1], values[3], values[5]);
    m_body->SetStockOffsetsPlus(&plus);
    m_body->SetStockOffsetsMinus(&minus);
    iStockRecost();
    return true;
  }
  if (stock == 3 && kind == 3) {
    if (values[0] < 0.0 || values[1] < 0.0 || values[2] < 0.0) {
      iShowStockWarning();
      return true;
    }
    m_body->SetCylinderRadialOffset(values[0] / 2.0);
    m_body->SetCylinderPlusLength(values[1]);
    m_body->SetCylinderMinusLength(values[2]);
    iStockRecost();
    return true;
  }
  return false;
}

// Three values size a block and two, diameter then length, a cylinder. A size below the body
// brings up the warning and still answers true.
bool MachiningTaskpane::ApplyBlankSize(const double* values, int kind) {
  if (!m_stock || !m_body || !values) return false;
  const int stock = m_body->GetStockType();
  if (kind == 3 && stock == 1) {
    mvuVec3d size(values[0], values[1], values[2]);
    mvuVec3d body;
    m_body->GetStockBodySize(&body);
    if (size.X() < body.X() - kLengthEpsilon || size.Y() < body.Y() - kLengthEpsilon ||
        size.Z() < body.Z() - kLengthEpsilon) {
      iShowStockWarning();
      return true;
    }
    m_body->SetStockBoxSize(&size);
    iStockRecost();
  } else if (kind == 2 && stock == 3) {
    if (values[0] < m_body->GetCylinderPartDiameter() - kLengthEpsilon ||
        values[1] < m_body->GetCylinderPartLength() - kLengthEpsilon) {
      iShowStockWarning();
      return true;
    }
    m_body->SetCylinderStockDiameter(values[0]);
    m_body->SetCylinderStockLength(values[1]);
    iStockRecost();
  }
  return true;
}

// Setting the check box from code is followed by a direct call of the handler, so that the body's
// preview follows. A missing or disabled check box answers false.
bool MachiningTaskpane::ApplyPreviewShown(bool on) {
  if (!m_stock || !m_stock->GetSafeHwnd() || !m_stock->GetDlgItem(3088) || !m_stock->GetDlgItem(3088)->IsWindowEnabled())
    return false;
  static_cast<CButton*>(m_stock->GetDlgItem(3088))->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  iOnPreviewSwitch(on ? 1 : 0);
  return true;
}

}  // namespace Weldment
