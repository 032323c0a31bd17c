// The common snapshot of the general and machining baselines: taking it from a body, its block in the
// costing stream, and the checked reading of a baseline's pictures.
#include "MachiningBaselineBase.h"

#include <vector>

#include "BodySnapshots.h"
#include "EngineAccessors.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "ModelViewState.h"
#include "UnitSystemInterface.h"
#include "mvmBaseSetupGroupInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupGroup.h"
#include "mvmTemplateInfo.h"
#include "mvuPictureCodecInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// A baseline picture is a model view; anything larger is a damaged record.
constexpr int32_t kMaxBaselinePictureBytes = 64 * 1024 * 1024;

// The currency symbol's kind among the unit system's symbol kinds.
constexpr int32_t kCurrencySymbolKind = 7;

// A group that reports itself empty still gives a row, with its name and no setup names. Null
// setups are skipped, so a row can hold fewer names than the group has entries.
BaselineSetupGroupItem SetupGroupNamesOf(const mvmBaseSetupGroupInterface& group) {
  std::list<CString> names;
  if (!group.IsEmpty()) {
    std::list<mvcSetupCostInterface*> setups;
    group.CollectSetups(setups, 0);
    for (mvcSetupCostInterface* setup : setups)
      if (setup) names.push_back(setup->GetName());
  }
  return BaselineSetupGroupItem(group.GetName(), names);
}

}  // namespace

// Appends without clearing, so the caller empties the vectors first, as TakeCommon does. Null
// groups give no row.
void SnapshotSetupGroupNames(MachiningBodyInterface& body, std::vector<BaselineSetupGroupItem>& groups,
                             std::vector<BaselineSetupGroupItem>& customGroups) {
  SetupGroupList setupGroups;
  body.GetSetupGroups(setupGroups);
  for (const mvmSetupGroup* group : setupGroups)
    if (group) groups.push_back(SetupGroupNamesOf(*group));
  CustomSetupGroupList custom;
  body.GetCustomSetupGroups(custom);
  for (const mvmCustomSetupGroup* group : custom)
    if (group) customGroups.push_back(SetupGroupNamesOf(*group));
}

// Reads a byte count and then that many bytes of JPEG. A count of zero or less means no picture
// and uses up nothing beyond the count itself.
std::unique_ptr<Gdiplus::Bitmap> ReadBaselinePicture(mvuStreamReader& reader) {
  int32_t count = 0;
  reader >> count;
  if (count <= 0) return nullptr;
  // Checked before the buffer is allocated, so a damaged count cannot demand huge memory. A count
  // of 67108864 (64 * 1024 * 1024) still passes if the stream holds that many bytes; one more
  // throws.
  if (count > kMaxBaselinePictureBytes || !reader.HasBytes(static_cast<uint64_t>(count)))
    throw mvuStreamReader::mvuReadError();
  std::vector<BYTE> jpeg(static_cast<size_t>(count));
  // The bytes are consumed before the codec is looked up, so that the reader stands at the next
  // field even when the picture is not decoded.
  reader.ReadBytes(count, jpeg.data());
  mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed();
  // Without a codec pictures are passed over, as every archive picture is.
  if (!codec) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> picture(codec->DecodeJpeg(jpeg.data(), jpeg.size()));
  // A count above zero promised a picture, so data that does not decode counts as a read error,
  // not as a missing picture.
  if (!picture) throw mvuStreamReader::mvuReadError();
  return picture;
}

std::unique_ptr<Gdiplus::Bitmap> CopyBaselinePicture(Gdiplus::Bitmap* picture) {
  if (!picture) return nullptr;
  // The clone spans the full width and height, and is made in 32-bit ARGB whatever the source's
  // pixel format.
  const Gdiplus::Rect whole(0, 0, static_cast<INT>(picture->GetWidth()), static_cast<INT>(picture->GetHeight()));
  return std::unique_ptr<Gdiplus::Bitmap>(picture->Clone(whole, PixelFormat32bppARGB));
}

// The walk's rows give their storage back for the next baseline's walk.
MachiningBaselineBase::~MachiningBaselineBase() {
  // The destructor's body runs before the members are destroyed, so the three lists are still
  // intact when they are handed over.
  RecycleFeatureListRows(m_customOperationRows, m_endCutRows, m_noCostNames);
}

// Written out by hand because the pictures are held by unique_ptr and need real clones. A field
// added to the class must be added here too, or copies silently get its default. The template is
// not cloned: the copy refers to the same one.
MachiningBaselineBase::MachiningBaselineBase(const MachiningBaselineBase& other)
    : MachiningBaselineInterface(other),
      m_screenshot(CopyBaselinePicture(other.m_screenshot.get())),
      m_previewScreenshot(CopyBaselinePicture(other.m_previewScreenshot.get())),
      m_totalCost(other.m_totalCost),
      m_materialCost(other.m_materialCost),
      m_manufacturingCost(other.m_manufacturingCost),
      m_markUpCost(other.m_markUpCost),
      m_totalQuantity(other.m_totalQuantity),
      m_lotSize(other.m_lotSize),
      m_markUpApplied(other.m_markUpApplied),
      m_shopRateApplied(other.m_shopRateApplied),
      m_templateProtected(other.m_templateProtected),
      m_costingOption(other.m_costingOption),
      m_weight(other.m_weight),
      m_shopRate(other.m_shopRate),
      m_materialPrice(other.m_materialPrice),
      m_templatePath(other.m_templatePath),
      m_currencyCode(other.m_currencyCode),
      m_lengthUnitCode(other.m_lengthUnitCode),
      m_bodyType(other.m_bodyType),
      m_units(other.m_units),
      m_delimiter(other.m_delimiter),
      m_stockMaterial(other.m_stockMaterial),
      m_detailedCostingShown(other.m_detailedCostingShown),
      m_template(other.m_template),
      m_firstSetupRows(other.m_firstSetupRows),
      m_extraSetupRows(other.m_extraSetupRows),
      m_secondSetupRows(other.m_secondSetupRows),
      m_millingRows(other.m_millingRows),
      m_holeRows(other.m_holeRows),
      m_customOperationRows(other.m_customOperationRows),
      m_noCostNames(other.m_noCostNames),
      m_setupGroupNames(other.m_setupGroupNames),
      m_customSetupGroupNames(other.m_customSetupGroupNames),
      m_endCutRows(other.m_endCutRows) {}

// The body gives a path for each view, and the pictures are then loaded from those paths. Whatever
// the two pointers held before is released.
void TakeBaselinePictures(MachiningBodyInterface& body, std::unique_ptr<Gdiplus::Bitmap>& without,
                          std::unique_ptr<Gdiplus::Bitmap>& with) {
  CString withoutPath;
  CString withPath;
  body.TakeScreenshotWithoutPreview(&withoutPath);
  body.TakeScreenshotWithPreview(&withPath);
  without.reset(LoadModelPicture(withoutPath));
  with.reset(LoadModelPicture(withPath));
}

// Takes ownership of the picture. The test matters: resetting a unique_ptr to the pointer it
// already holds would delete the picture and keep a dangling pointer. Null drops the present
// picture.
void MachiningBaselineBase::SetScreenshot(Gdiplus::Bitmap* picture) {
  if (picture != m_screenshot.get()) m_screenshot.reset(picture);
}

// Takes ownership in the same way. One bitmap must not be given to both setters, since each
// pointer would delete it.
void MachiningBaselineBase::SetPreviewScreenshot(Gdiplus::Bitmap* picture) {
  if (picture != m_previewScreenshot.get()) m_previewScreenshot.reset(picture);
}

// Changes the unit system shared by the program and does not restore it; BaselineNumberFormat
// wraps this call to put the former format back.
void MachiningBaselineBase::ApplyNumberFormat() {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return;
  // Delimiter 1 alone gives a comma. Any other code, including the 0 that TakeCommon sets for a
  // body without template information, gives a point.
  const CString separator = m_delimiter == 1 ? CString(u",") : CString(u".");
  units->SetDecimalSeparator(separator);
  units->SetUnitSystem(m_units, separator, m_currencyCode);
}

// Unit codes other than 0 and 1 return the value unchanged, while ConvertBaselineLength returns 0
// for them: with code 2, a length of 2.5 gives 2.5 here and 0 there.
double MachiningBaselineBase::ConvertLength(double metres) {
  if (m_units == 0) return mvuConvertLength(2, 3, metres);
  if (m_units == 1) return mvuConvertLength(2, 0, metres);
  return metres;
}

void MachiningBaselineBase::TakeCommon(MachiningBodyInterface& body, std::vector<BaselineOperationItem>* turningRows) {
  mvmStockMaterial* stockMaterial = body.GetStockMaterial();
  // Tested before any member is changed; the stock material is dereferenced further down for its
  // price and its copy.
  if (!stockMaterial) throw BaselineNotTaken("the body has no stock material");
  // The snapshot builders below only append, so rows left from an earlier state would otherwise
  // stay in front of the new ones.
  ClearCommonLists();

  m_totalCost = body.GetTotalCost(false, nullptr);
  m_materialCost = body.GetMaterialCost();
  m_manufacturingCost = body.GetManufacturingCost();
  m_markUpCost = body.GetMarkUpCost();
  m_totalQuantity = body.GetTotalQuantity();
  m_lotSize = body.GetLotSize();
  m_markUpApplied = body.IsMarkUpApplied();
  m_shopRateApplied = body.IsShopRateApplied();
  m_weight = body.GetStockWeight(false, nullptr);
  m_shopRate = body.GetShopRate();
  m_materialPrice = stockMaterial->GetCost();
  m_lengthUnitCode = body.GetTemplateLengthUnit();
  m_bodyType = body.GetBodyType();
  m_templatePath = body.GetTemplatePath();
  m_units = body.GetTemplateUnits();
  m_template = body.GetMachiningTemplate();
  m_stockMaterial = mvmStockMaterial(*stockMaterial, nullptr);

  SnapshotSetupGroupNames(body, m_setupGroupNames, m_customSetupGroupNames);

  // Set to defaults first, because a body may have no template, or a template may give no
  // information, and the assignments below are then skipped.
  m_templateProtected = false;
  m_delimiter = 0;
  m_currencyCode.Empty();
  if (m_template) {
    m_templateProtected = m_template->IsProtectedCopy();
    if (std::unique_ptr<mvmTemplateInfo> info = m_template->GetTemplateInfo()) {
      m_delimiter = info->delimiter;
      m_currencyCode = info->currency_code;
      m_detailedCostingShown = info->show_detailed_costing_data;
    }
  }

  // Both calls append to m_secondSetupRows, so the second costs of the extra groups follow those
  // of the ordinary and custom groups. With two ordinary groups, one custom and one extra, the
  // first list gets 3 rows, the extra list 1 and the second list 4.
  SnapshotSetupGroups(body, m_firstSetupRows, m_secondSetupRows);
  SnapshotExtraSetupGroups(body, m_extraSetupRows, m_secondSetupRows);
  FeatureListRows lists;
  lists.milling = &m_millingRows;
  lists.holes = &m_holeRows;
  // Null unless the caller wants turning rows, in which case they go straight into the derived
  // class's own list.
  lists.turning = turningRows;
  lists.customOperations = &m_customOperationRows;
  lists.endCuts = &m_endCutRows;
  lists.noCostNames = &m_noCostNames;
  SnapshotFeatureLists(body, lists);
}

// Empties the base class's row lists and leaves the single values and pictures alone. TakeCommon
// calls it before gathering, and the derived Read methods before reading their lists.
void MachiningBaselineBase::ClearCommonLists() {
  m_firstSetupRows.clear();
  m_extraSetupRows.clear();
  m_secondSetupRows.clear();
  m_millingRows.clear();
  m_holeRows.clear();
  m_customOperationRows.clear();
  m_noCostNames.clear();
  m_setupGroupNames.clear();
  m_customSetupGroupNames.clear();
  m_endCutRows.clear();
}

// ReadCommon must take these fields in exactly this order. The template itself is not stored, only
// its path and the values copied from it.
void MachiningBaselineBase::WriteCommon(mvuStreamWriter& writer) {
  writer.WritePicture(m_screenshot.get());
  writer.WritePicture(m_previewScreenshot.get());
  writer << m_totalCost << m_materialCost << m_manufacturingCost << m_markUpCost;
  writer << m_totalQuantity << m_lotSize;
  writer << m_markUpApplied << m_shopRateApplied << m_templateProtected;
  writer << m_costingOption;
  writer << m_weight << m_shopRate << m_materialPrice;
  writer << m_templatePath << m_currencyCode;
  writer << m_lengthUnitCode << m_bodyType << m_units << m_delimiter;
  m_stockMaterial.Write(writer);
  // Stays last in the common block, since ReadCommon takes it from newer streams only.
  writer << m_detailedCostingShown;
}

void MachiningBaselineBase::ReadCommon(mvuStreamReader& reader) {
  m_screenshot = ReadBaselinePicture(reader);
  m_previewScreenshot = ReadBaselinePicture(reader);
  reader >> m_totalCost >> m_materialCost >> m_manufacturingCost >> m_markUpCost;
  reader >> m_totalQuantity >> m_lotSize;
  reader >> m_markUpApplied >> m_shopRateApplied >> m_templateProtected;
  reader >> m_costingOption;
  reader >> m_weight >> m_shopRate >> m_materialPrice;
  reader >> m_templatePath >> m_currencyCode;
  reader >> m_lengthUnitCode >> m_bodyType >> m_units >> m_delimiter;
  m_stockMaterial.Read(reader);
  // Version 15 is the first to hold this flag. In a version 14 stream the next bytes already
  // belong to the derived class, so reading it there would shift every later field; the flag then
  // keeps the value it had.
  if (reader.GetVersion() > 14) reader >> m_detailedCostingShown;
  // A template left from an earlier snapshot would not belong to the values just read.
  m_template.reset();
}

double ConvertBaselineLength(MachiningBaselineInterface& baseline, double metres) {
  const int32_t units = baseline.GetUnits();
  if (units == 0) return mvuConvertLength(2, 3, metres);
  if (units == 1) return mvuConvertLength(2, 0, metres);
  return 0.0;
}

// The lambda is called during construction and not stored, so its reference to the baseline is not
// needed afterwards.
BaselineNumberFormat::BaselineNumberFormat(MachiningBaselineInterface& baseline)
    : BaselineNumberFormat([&baseline] { baseline.ApplyNumberFormat(); }) {}

// Saves the present unit system, separator and currency symbol before apply overwrites them.
// Without a unit system nothing is saved, but apply still runs.
BaselineNumberFormat::BaselineNumberFormat(const std::function<void()>& apply) {
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem()) {
    m_system = units->GetUnitSystem();
    m_separator = units->UsesDecimalComma() ? CString(u",") : CString(u".");
    m_currency = units->GetUnitSymbol(kCurrencySymbolKind);
    m_saved = true;
  }
  apply();
}

// Restores the saved format at the end of the scope, so nested objects unwind in reverse order and
// each gives back the format it found. The unit system is fetched anew, as it may be gone by then.
BaselineNumberFormat::~BaselineNumberFormat() {
  if (!m_saved) return;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return;
  // A negative saved code is not passed back as a unit system; the separator and the currency
  // symbol are then restored on their own.
  if (m_system >= 0) {
    units->SetUnitSystem(m_system, m_separator, m_currency);
  } else {
    units->SetDecimalSeparator(m_separator);
    units->SetCurrencySymbol(m_currency);
  }
}

}  // namespace Weldment
