// The baseline of a whole multibody part.
#include "MultiBodyBaseline.h"

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "ConfigurationData.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "MachiningBaselineBase.h"
#include "PartInterface.h"
#include "WeldFeatureInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Lets Installed() return a reference at all times, so Take calls its source without a null test.
// Totals and custom operation rows come straight from the configuration and are filled even with
// this source.
class NeutralMultiBodySnapshotSource : public MultiBodySnapshotSource {
 public:
  void SnapshotMultiBodyBodies(ConfigInterface&, std::vector<BaselineBodyItem>&, std::vector<BaselineBodyItem>&,
                               std::vector<BaselineBodyItem>&) override {}
  void CollectExcludedBodyNames(ConfigInterface&, std::vector<CString>&) override {}
  void SnapshotListedItems(ConfigInterface&, int32_t, std::vector<BaselineValueItem>&) override {}
  void SnapshotStructuralMembers(ConfigInterface&, std::vector<BaselineMemberItem>&) override {}
  double GetProcessValueTotal(ConfigInterface&) override { return 0.0; }
  // An empty vector makes TakeBeadRows add nothing for the feature, unlike a vector holding empty
  // optionals, which gives one blank row for each of them.
  std::vector<std::optional<WeldBeadCostItem>> GetBeadItems(WeldFeatureInterface&) override { return {}; }
};

NeutralMultiBodySnapshotSource g_neutralMultiBodySource;
// Borrowed, never deleted here: an installed source must stay alive until another one or null
// replaces it.
MultiBodySnapshotSource* g_installedMultiBodySource = nullptr;

// A weld bead's length in the template's units; metres for a part without a template, as the fillet
// beads keep their cubic metres.
double MultiBodyWeldBeadAmount(int32_t units, double metres) {
  // Code 2 stands for the metres coming in; units 0 and 1 only pick the target code. Any other
  // value passes the length through, so 0.25 with units 2 stays 0.25.
  if (units == 0) return mvuConvertLength(2, 3, metres);
  if (units == 1) return mvuConvertLength(2, 0, metres);
  return metres;
}

// Kept apart from the length version because a volume scales with the cube of the length factor:
// where a length grows by 1000, its volume grows by 1,000,000,000.
double MultiBodyFilletBeadAmount(int32_t units, double cubicMetres) {
  if (units == 0) return mvuConvertVolume(2, 3, cubicMetres);
  if (units == 1) return mvuConvertVolume(2, 0, cubicMetres);
  return cubicMetres;
}

}  // namespace

// Looked up on each call, so a newly installed source affects only baselines taken afterwards.
MultiBodySnapshotSource& MultiBodySnapshotSource::Installed() {
  return g_installedMultiBodySource ? *g_installedMultiBodySource : g_neutralMultiBodySource;
}

void MultiBodySnapshotSource::Install(MultiBodySnapshotSource* source) { g_installedMultiBodySource = source; }

// ReverseFind gives -1 for a missing separator, so the larger index is the last separator of
// either sort. In "C:\shop/a.x" the indexes are 2 and 7, and the text from 8 on, "a.x", is
// returned. A path without separators comes back whole; one that ends in a separator gives an
// empty name.
CString BaselineTemplateName(const CString& path) {
  const int backslash = path.ReverseFind(u'\\');
  const int slash = path.ReverseFind(u'/');
  const int last = backslash > slash ? backslash : slash;
  return last < 0 ? path : path.Mid(last + 1);
}

// The single-body flag alone is not enough: with no bodies or several the answer is still null,
// and front() is reached only when the list has exactly one entry.
BodyInterface* SoleCostedBody(ConfigInterface& configuration) {
  PartInterface* part = configuration.GetPartDocument();
  BodyList& bodies = configuration.GetBodies();
  return part && part->IsSingleBody() && bodies.size() == 1 ? bodies.front() : nullptr;
}

MultiBodyBaseline::MultiBodyBaseline() = default;

MultiBodyBaseline::MultiBodyBaseline(ConfigInterface& configuration)
    : MultiBodyBaseline(configuration, MultiBodySnapshotSource::Installed()) {}

// The source is used only while the snapshot is taken and is not kept. The picture is not part of
// it: it stays null until SetScreenshot or Read supplies one.
MultiBodyBaseline::MultiBodyBaseline(ConfigInterface& configuration, MultiBodySnapshotSource& source) {
  Take(configuration, source);
}

// Defined here because the header only forward-declares Gdiplus::Bitmap, and the unique_ptr needs
// the complete type to delete it.
MultiBodyBaseline::~MultiBodyBaseline() = default;

// Resetting a unique_ptr to the pointer it already holds would delete the picture and leave a
// dangling pointer, hence the test. Null drops the held picture.
void MultiBodyBaseline::SetScreenshot(Gdiplus::Bitmap* picture) {
  if (picture != m_screenshot.get()) m_screenshot.reset(picture);
}

// Empties only the row lists; the totals and the picture are left alone. A new row list must be
// added here as well as to Write and Read.
void MultiBodyBaseline::ClearLists() {
  m_firstBodyRows.clear();
  m_secondBodyRows.clear();
  m_customBodyRows.clear();
  m_listedItemRows.clear();
  m_customOperationRows.clear();
  m_memberRows.clear();
  m_weldBeadRows.clear();
  m_filletBeadRows.clear();
  m_excludedBodyNames.clear();
}

void MultiBodyBaseline::Take(ConfigInterface& configuration, MultiBodySnapshotSource& source) {
  ClearLists();
  m_totalCost = configuration.GetTotalCost(false, nullptr);
  m_materialCost = configuration.GetMaterialCost();
  m_manufacturingCost = configuration.GetManufacturingCost();
  BodyInterface* sole = SoleCostedBody(configuration);
  // Quantity and lot size must come from the same object, so both follow the same choice between
  // the sole body and the configuration.
  m_totalQuantity = sole ? sole->GetTotalQuantity() : configuration.GetTotalQuantity();
  m_lotSize = sole ? sole->GetLotSize() : configuration.GetLotSize();
  m_secondWeight = 0.0;
  m_weight = configuration.GetStockWeight(false, &m_secondWeight);
  // The markup the total holds, the bodies' own too, so that the baseline's breakdown adds up to its total.
  auto* data = dynamic_cast<ConfigurationData*>(&configuration);
  // GetMarkUpInTotal is asked only when the configuration's own markup is off and the object
  // really is a ConfigurationData; any other implementation falls back to GetMarkUpCost.
  m_markUpCost =
      configuration.IsMarkUpApplied() || !data ? configuration.GetMarkUpCost() : data->GetMarkUpInTotal();
  m_customBodyTotal = configuration.GetCustomBodiesCost();
  m_processValueTotal = source.GetProcessValueTotal(configuration);
  m_units = configuration.GetTemplateUnits();
  m_templateName = BaselineTemplateName(configuration.GetTemplatePath());
  m_markUpApplied = configuration.IsMarkUpApplied();
  m_detailedCostingShown = true;
  if (std::shared_ptr<TemplateInterface> used = configuration.GetTemplate())
    m_detailedCostingShown = used->GetShowDetailedCostingData();

  source.SnapshotMultiBodyBodies(configuration, m_firstBodyRows, m_secondBodyRows, m_customBodyRows);
  source.SnapshotStructuralMembers(configuration, m_memberRows);
  TakeBeadRows(configuration, source);
  // Both calls fill the same vector, so the source has to append; rows of list 0 come before those
  // of list 1.
  source.SnapshotListedItems(configuration, 0, m_listedItemRows);
  source.SnapshotListedItems(configuration, 1, m_listedItemRows);
  TakeCustomOperationRows(configuration);
  source.CollectExcludedBodyNames(configuration, m_excludedBodyNames);
}

// A bead without its costed item gives an empty row of its kind rather than repeating the bead before it.
void MultiBodyBaseline::TakeBeadRows(ConfigInterface& configuration, MultiBodySnapshotSource& source) {
  const int32_t units = configuration.GetTemplateUnits();
  for (WeldFeatureInterface* feature : configuration.GetWeldFeatures()) {
    if (!feature) continue;
    const int32_t kind = feature->GetKind();
    // Only kinds 0 (weld) and 1 (fillet) have a list; without this test any other kind would land
    // among the fillet rows.
    if (kind != 0 && kind != 1) continue;
    std::vector<BaselineWeldBeadItem>& rows = kind == 0 ? m_weldBeadRows : m_filletBeadRows;
    for (const std::optional<WeldBeadCostItem>& item : source.GetBeadItems(*feature)) {
      BaselineWeldBeadItem row;
      // Set before the item is tested, so a blank row still tells its kind and the rows stay in
      // step with the beads.
      row.kindText = kind == 0 ? u"Weld Bead" : u"Fillet Bead";
      if (item) {
        row.name = item->name;
        row.cost = item->cost;
        row.amount = kind == 0 ? MultiBodyWeldBeadAmount(units, item->amount)
                               : MultiBodyFilletBeadAmount(units, item->amount);
      }
      rows.push_back(row);
    }
  }
}

void MultiBodyBaseline::TakeCustomOperationRows(ConfigInterface& configuration) {
  for (CustomOperationInterface* operation : configuration.GetCustomOperations()) {
    if (!operation) continue;
    const double cost = operation->GetCost();
    const int32_t kind = operation->GetKind();
    // Written as a negated comparison so that a NaN cost is dropped too, along with zero and
    // negative ones.
    if (!(cost > 0.0) || kind < 0 || kind > 9) continue;
    NamedCostRecord row;
    row.name = operation->GetName();
    row.cost = cost;
    row.kind = kind;
    // Defaults for the kinds without a case below: one occurrence, and -1 for no value. Kinds 1
    // and 5 turn this round, with count -1 and a measured value. When a cast fails the row is
    // still added with its cost, and the measure is 0.
    row.count = 1;
    row.value = -1.0;
    switch (kind) {
      case 1: {
        auto* weight = dynamic_cast<WeightCustomOperationInterface*>(operation);
        row.count = -1;
        row.value = weight ? weight->GetWeight() : 0.0;
        break;
      }
      case 2: {
        auto* face = dynamic_cast<FaceCustomOperationInterface*>(operation);
        row.count = face ? face->GetEntityCount() : 0;
        break;
      }
      case 3: {
        auto* edge = dynamic_cast<EdgeCustomOperationInterface*>(operation);
        row.count = edge ? edge->GetEntityCount() : 0;
        break;
      }
      case 4: {
        auto* stroke = dynamic_cast<StrokeCustomOperationInterface*>(operation);
        // Strokes win over entities once there is at least one: 3 strokes on 4 entities count 3,
        // while 0 strokes on 4 entities count 4.
        row.count = !stroke ? 0 : stroke->GetStrokeCount() >= 1 ? stroke->GetStrokeCount() : stroke->GetEntityCount();
        break;
      }
      case 5: {
        auto* time = dynamic_cast<TimeCustomOperationInterface*>(operation);
        row.count = -1;
        row.value = time ? time->GetTimeMinutes() : 0.0;
        break;
      }
      default:
        break;
    }
    m_customOperationRows.push_back(row);
  }
}

// The order and types written here are the record format, and Read has to mirror them step by
// step, including the NamedCostForm of the custom operation rows.
mvuStreamWriter& MultiBodyBaseline::Write(mvuStreamWriter& writer) {
  writer.WritePicture(m_screenshot.get());
  writer << m_totalCost << m_materialCost << m_manufacturingCost;
  writer << static_cast<int>(m_totalQuantity) << static_cast<int>(m_lotSize);
  writer << m_markUpCost << m_customBodyTotal << m_secondWeight << m_weight << m_processValueTotal;
  writer << m_markUpApplied << m_templateName << static_cast<int>(m_units);
  WriteBaselineRows(writer, m_firstBodyRows);
  WriteBaselineRows(writer, m_secondBodyRows);
  WriteBaselineRows(writer, m_customBodyRows);
  WriteBaselineRows(writer, m_listedItemRows);
  WriteBaselineRows(writer, m_customOperationRows, NamedCostForm::MultiBody);
  WriteBaselineRows(writer, m_memberRows);
  WriteBaselineRows(writer, m_weldBeadRows);
  WriteBaselineRows(writer, m_filletBeadRows);
  WriteBaselineRows(writer, m_excludedBodyNames);
  // Stands last so that everything before it has the same layout in records with and without the
  // flag.
  writer << m_detailedCostingShown;
  return writer;
}

mvuStreamReader& MultiBodyBaseline::Read(mvuStreamReader& reader) {
  m_screenshot = ReadBaselinePicture(reader);
  reader >> m_totalCost >> m_materialCost >> m_manufacturingCost;
  // Read through int locals because Write casts these three fields to int.
  int quantity = 0, lotSize = 0, units = 0;
  reader >> quantity >> lotSize;
  m_totalQuantity = quantity;
  m_lotSize = lotSize;
  reader >> m_markUpCost >> m_customBodyTotal >> m_secondWeight >> m_weight >> m_processValueTotal;
  reader >> m_markUpApplied >> m_templateName >> units;
  m_units = units;
  ClearLists();
  ReadBaselineRows(reader, m_firstBodyRows);
  ReadBaselineRows(reader, m_secondBodyRows);
  ReadBaselineRows(reader, m_customBodyRows);
  ReadBaselineRows(reader, m_listedItemRows);
  ReadBaselineRows(reader, m_customOperationRows, NamedCostForm::MultiBody);
  ReadBaselineRows(reader, m_memberRows);
  ReadBaselineRows(reader, m_weldBeadRows);
  ReadBaselineRows(reader, m_filletBeadRows);
  ReadBaselineRows(reader, m_excludedBodyNames);
  m_detailedCostingShown = true;
  // Streams of version 14 or lower hold no flag here; reading one anyway would consume bytes of
  // whatever follows the record.
  if (reader.GetVersion() > 14) reader >> m_detailedCostingShown;
  return reader;
}

}  // namespace Weldment
