// The general body's baseline: its snapshot and its record in the costing stream.
#include "GeneralBaseline.h"

#include "BaselineBodyValuesInterface.h"
#include "BodySnapshots.h"
#include "WeldmentFactoryKeys.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Takes a general body's snapshot in two layers: the common values and rows come from the base
// class, then the process value, the structural, molded and printing settings and the process rows
// come from the body's further interfaces. Write and Read carry the same layers through the
// costing stream as a bare sequence, common block first, then single values, then row lists.
// Nothing here writes field names, so position alone ties a value to its member, and both methods
// must change together.
GeneralBaseline::GeneralBaseline(MachiningBodyInterface& body) {
  // Runs first because it throws when there is no stock material, fills m_bodyType for the test
  // below, and sets m_lengthUnitCode, which the next assignment must override.
  TakeCommon(body);
  // A general body measures in its template's units but reports no length unit of its own.
  m_lengthUnitCode = 0;
  auto* general = dynamic_cast<GeneralBodyInterface*>(&body);
  // A body without the general interface keeps just the common snapshot, with a process value of 0
  // rather than the -1 given below.
  if (!general) return;
  const auto type = static_cast<BodyTypeEnum>(m_bodyType);
  const bool molded = type == BodyTypeEnum::PlasticBody || type == BodyTypeEnum::CastingBody;
  m_processValue = molded ? general->GetMoldCostPerPart() : -1.0;
  m_molded = general->GetMoldedData();
  m_additive = general->GetAdditiveData();
  // A body that does not offer this interface leaves the stock record at its defaults and the
  // three texts empty.
  if (auto* values = dynamic_cast<BaselineBodyValuesInterface*>(&body))
    values->GetStructuralData(m_structural.stock, m_structural.modelStandard, m_structural.modelType,
                              m_structural.modelSize);
  SnapshotProcessFeature(m_additiveProcessRows, m_moldedProcessRows, *general);
}

mvuStreamWriter& GeneralBaseline::Write(mvuStreamWriter& writer) {
  WriteCommon(writer);
  writer << m_processValue;
  writer << m_structural.modelStandard << m_structural.modelType << m_structural.modelSize;
  writer << m_molded.runnerSystem << m_molded.calculationMethod << m_molded.wallThickness << m_molded.cycleTime
         << m_molded.moldCost << m_molded.wasteFraction << m_molded.flag;
  writer << m_additive.stockKind << m_additive.wallThickness << m_additive.structuralMaterialCost
         << m_additive.infillFraction << m_additive.filamentDiameter << m_additive.spareValue;
  // The cost method is the one field of the stock record that is stored, and it follows the
  // printing values instead of standing beside the three texts.
  writer << m_structural.stock.costMethod;
  WriteBaselineRows(writer, m_customOperationRows, NamedCostForm::Part);
  WriteBaselineRows(writer, m_additiveProcessRows);
  WriteBaselineRows(writer, m_moldedProcessRows);
  WriteBaselineRows(writer, m_endCutRows);
  // The three setup lists share one row type, as do the milling and hole lists, so a swap here
  // would compile and silently exchange their rows on reading.
  WriteBaselineRows(writer, m_firstSetupRows);
  WriteBaselineRows(writer, m_extraSetupRows);
  WriteBaselineRows(writer, m_secondSetupRows);
  WriteBaselineRows(writer, m_millingRows);
  WriteBaselineRows(writer, m_holeRows);
  WriteBaselineRows(writer, m_setupGroupNames);
  WriteBaselineRows(writer, m_customSetupGroupNames);
  WriteBaselineRows(writer, m_noCostNames);
  return writer;
}

mvuStreamReader& GeneralBaseline::Read(mvuStreamReader& reader) {
  ReadCommon(reader);
  reader >> m_processValue;
  reader >> m_structural.modelStandard >> m_structural.modelType >> m_structural.modelSize;
  reader >> m_molded.runnerSystem >> m_molded.calculationMethod >> m_molded.wallThickness >> m_molded.cycleTime >>
      m_molded.moldCost >> m_molded.wasteFraction >> m_molded.flag;
  reader >> m_additive.stockKind >> m_additive.wallThickness >> m_additive.structuralMaterialCost >>
      m_additive.infillFraction >> m_additive.filamentDiameter >> m_additive.spareValue;
  reader >> m_structural.stock.costMethod;
  // This empties the base class's lists alone, so the two process lists are cleared separately; a
  // list added to this class needs its own clear.
  ClearCommonLists();
  m_additiveProcessRows.clear();
  m_moldedProcessRows.clear();
  ReadBaselineRows(reader, m_customOperationRows, NamedCostForm::Part);
  ReadBaselineRows(reader, m_additiveProcessRows);
  ReadBaselineRows(reader, m_moldedProcessRows);
  ReadBaselineRows(reader, m_endCutRows);
  ReadBaselineRows(reader, m_firstSetupRows);
  ReadBaselineRows(reader, m_extraSetupRows);
  ReadBaselineRows(reader, m_secondSetupRows);
  ReadBaselineRows(reader, m_millingRows);
  ReadBaselineRows(reader, m_holeRows);
  ReadBaselineRows(reader, m_setupGroupNames);
  ReadBaselineRows(reader, m_customSetupGroupNames);
  ReadBaselineRows(reader, m_noCostNames);
  return reader;
}

}  // namespace Weldment
