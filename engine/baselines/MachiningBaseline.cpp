// The machined body's baseline: its snapshot and its record in the costing stream.
#include "MachiningBaseline.h"

#include "BaselineBodyValuesInterface.h"
#include "BodySnapshots.h"
#include "MachiningBodyInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Takes a machined body's snapshot and carries it through the costing stream. The common part is
// filled by the base class, then the stock values, cut paths and library features are added, and
// the body category decides between turning rows and bend-and-hem rows. The record has one layout
// for both cases: the list that was not gathered is still written, with no rows. Read must
// therefore follow Write step by step, without asking which kind of body was stored.
MachiningBaseline::MachiningBaseline(MachiningBodyInterface& body) {
  const bool turned = body.GetBodyCategory() != 0;
  TakeCommon(body, turned ? &m_turningRows : nullptr);
  // Without this interface the box stays at zeros, the costing kind at -1 and the reference name
  // empty. The costing option belongs to the base class and is stored by WriteCommon, not by Write
  // below.
  if (auto* values = dynamic_cast<BaselineBodyValuesInterface*>(&body)) {
    values->GetStockBox(m_stockBox[0], m_stockBox[1], m_stockBox[2], m_stockBox[3]);
    m_referenceName = values->GetReferenceName();
    m_costingKind = values->GetCostingKind();
    m_costingOption = values->GetCostingOption();
  }
  // The slot order is what GetCylinderStockValue1 to 5 rely on: slot 0, the part diameter, is
  // value 1, and slot 4, the minus length, is value 5.
  m_cylinderStock[0] = body.GetCylinderPartDiameter();
  m_cylinderStock[1] = body.GetCylinderRadialOffsetTwice();
  m_cylinderStock[2] = body.GetCylinderPartLength();
  m_cylinderStock[3] = body.GetCylinderPlusLength();
  m_cylinderStock[4] = body.GetCylinderMinusLength();
  body.GetStockBoxSize(&m_stockSize, true);
  SnapshotCutPathFeatures(body, m_cutPathRows);
  SnapshotLibraryFeatures(body, m_libraryRows);
  if (!turned) SnapshotBendAndHemFeatures(body, m_bendAndHemRows);
}

// GetPlateStock passes its arguments straight through to this method, so c is also the plate's
// thickness, the same slot that GetStockAxisValue returns.
void MachiningBaseline::GetStockBox(double& a, double& b, double& c, double& d) {
  a = m_stockBox[0];
  b = m_stockBox[1];
  c = m_stockBox[2];
  d = m_stockBox[3];
}

mvuStreamWriter& MachiningBaseline::Write(mvuStreamWriter& writer) {
  WriteCommon(writer);
  writer << m_costingKind;
  // The two loops put 4 + 5 = 9 numbers between the costing kind and the reference name, with no
  // count, so resizing either array changes the record's layout.
  for (double value : m_stockBox) writer << value;
  for (double value : m_cylinderStock) writer << value;
  writer << m_referenceName;
  m_stockSize.Write(writer);
  WriteBaselineRows(writer, m_customOperationRows, NamedCostForm::Part);
  WriteBaselineRows(writer, m_libraryRows, NamedCostForm::Part);
  WriteBaselineRows(writer, m_firstSetupRows);
  WriteBaselineRows(writer, m_extraSetupRows);
  WriteBaselineRows(writer, m_secondSetupRows);
  WriteBaselineRows(writer, m_cutPathRows);
  WriteBaselineRows(writer, m_millingRows);
  WriteBaselineRows(writer, m_holeRows);
  WriteBaselineRows(writer, m_turningRows);
  WriteBaselineRows(writer, m_setupGroupNames);
  WriteBaselineRows(writer, m_customSetupGroupNames);
  WriteBaselineRows(writer, m_bendAndHemRows, NamedCostForm::Part);
  WriteBaselineRows(writer, m_endCutRows);
  WriteBaselineRows(writer, m_noCostNames);
  return writer;
}

mvuStreamReader& MachiningBaseline::Read(mvuStreamReader& reader) {
  ReadCommon(reader);
  reader >> m_costingKind;
  for (double& value : m_stockBox) reader >> value;
  for (double& value : m_cylinderStock) reader >> value;
  reader >> m_referenceName;
  m_stockSize.Read(reader);
  // The base class knows nothing of this class's four lists, so they are cleared one by one after
  // its own.
  ClearCommonLists();
  m_libraryRows.clear();
  m_cutPathRows.clear();
  m_turningRows.clear();
  m_bendAndHemRows.clear();
  ReadBaselineRows(reader, m_customOperationRows, NamedCostForm::Part);
  ReadBaselineRows(reader, m_libraryRows, NamedCostForm::Part);
  ReadBaselineRows(reader, m_firstSetupRows);
  ReadBaselineRows(reader, m_extraSetupRows);
  ReadBaselineRows(reader, m_secondSetupRows);
  ReadBaselineRows(reader, m_cutPathRows);
  ReadBaselineRows(reader, m_millingRows);
  ReadBaselineRows(reader, m_holeRows);
  ReadBaselineRows(reader, m_turningRows);
  ReadBaselineRows(reader, m_setupGroupNames);
  ReadBaselineRows(reader, m_customSetupGroupNames);
  ReadBaselineRows(reader, m_bendAndHemRows, NamedCostForm::Part);
  ReadBaselineRows(reader, m_endCutRows);
  ReadBaselineRows(reader, m_noCostNames);
  return reader;
}

}  // namespace Weldment
