// The custom operations that select no host entity: per part, per weight, per time and per assembly.
#include "CustomOperations.h"
#include "PartInterface.h"

namespace Weldment {

namespace {

// Implements four custom operations whose cost comes from the rate alone or from the rate times a
// weight or a time. In each, KindCost computes the amount and KindCostText calls it again to build
// the formula, so text and cost come from the same calculation. Since they have no entities to
// highlight, ShowSelection only clears the host's selection, and not even that when appending.
// Write and Read must keep the same field order, which differs between the operations.
void ClearOwnerSelection(ModelInterface* document, bool append) {
  if (document && !append) document->ClearHostSelection();
}

}  // namespace

// ---- per part ----

mvuStreamWriter& PartCustomOperation::Write(mvuStreamWriter& writer) {
  WriteHead(writer);
  writer << m_alwaysIncluded;
  WriteSetupBlock(writer);
  WriteRuleFields(writer);
  return writer;
}

mvuStreamReader& PartCustomOperation::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  ReadAlwaysIncludedFrom4(reader);
  ReadSetupBlock(reader);
  ReadRuleFieldsFrom14(reader);
  return reader;
}

// The definition record is shorter than the full one: it has neither the always-included flag nor
// the rule fields, so it cannot be read with Read.
void PartCustomOperation::ReadDefinition(mvuStreamReader& reader, bool withSetupMode) {
  ReadHead(reader);
  ReadDefinitionSetupMode(reader, withSetupMode);
}

void PartCustomOperation::ShowSelection(bool append) {
  ClearOwnerSelection(m_owner ? m_owner->GetPartDocument() : nullptr, append);
}

double PartCustomOperation::KindCost() { return GetRate(); }

CString PartCustomOperation::KindCostText() {
  CString text;
  FormatPartCostFormula(text, KindCost(), GetRate());
  return text;
}

// ---- per weight ----

mvuStreamWriter& WeightCustomOperation::Write(mvuStreamWriter& writer) {
  WriteHead(writer);
  writer << m_alwaysIncluded;
  WriteSetupBlock(writer);
  WriteRuleFields(writer);
  return writer;
}

mvuStreamReader& WeightCustomOperation::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  ReadAlwaysIncludedFrom4(reader);
  ReadSetupBlock(reader);
  ReadRuleFieldsFrom14(reader);
  return reader;
}

void WeightCustomOperation::ReadDefinition(mvuStreamReader& reader, bool withSetupMode) {
  ReadHead(reader);
  ReadDefinitionSetupMode(reader, withSetupMode);
}

void WeightCustomOperation::ShowSelection(bool append) { ClearOwnerSelection(OwnerModel(), append); }

// The weight is asked from the owner at each call, so cost and text follow a changed stock without
// any refresh here. Without an owner it is 0.
double WeightCustomOperation::GetWeight() { return m_owner ? m_owner->GetStockWeight(false, nullptr) : 0.0; }

double WeightCustomOperation::KindCost() { return m_owner ? GetRate() * GetWeight() : 0.0; }

CString WeightCustomOperation::KindCostText() {
  CString text;
  FormatWeightCostFormula(text, KindCost(), GetWeight(), GetRate());
  return text;
}

// ---- per time ----

mvuStreamWriter& TimeCustomOperation::Write(mvuStreamWriter& writer) {
  WriteHead(writer);
  // The minutes come before the flag, and no setup block follows, unlike in the other operations
  // of this file.
  writer << m_minutes << m_alwaysIncluded;
  WriteRuleFields(writer);
  return writer;
}

mvuStreamReader& TimeCustomOperation::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  // A version 0 record has no minutes; the member then keeps the value it had, and the next field
  // is read from the right place.
  if (reader.GetVersion() >= 1) reader >> m_minutes;
  ReadAlwaysIncludedFrom4(reader);
  ReadRuleFieldsFrom14(reader);
  return reader;
}

void TimeCustomOperation::ReadDefinition(mvuStreamReader& reader, bool withSetupMode) {
  ReadHead(reader);
  if (reader.GetVersion() >= 1) reader >> m_minutes;
  ReadDefinitionSetupMode(reader, withSetupMode);
}

void TimeCustomOperation::ShowSelection(bool append) {
  ClearOwnerSelection(m_owner ? m_owner->GetPartDocument() : nullptr, append);
}

// The rate is money per hour.
double TimeCustomOperation::KindCost() { return GetRate() * m_minutes / 60.0; }

// For example, 30 minutes at a rate of 80 per hour cost 80 * 30 / 60 = 40; the formula receives
// the minutes and the hourly rate unconverted.
CString TimeCustomOperation::KindCostText() {
  CString text;
  FormatTimeOperationCostFormula(text, KindCost(), m_minutes, GetRate());
  return text;
}

// ---- per assembly ----

mvuStreamWriter& AssemblyCustomOperation::Write(mvuStreamWriter& writer) {
  WriteHead(writer);
  writer << m_alwaysIncluded;
  // The record ends with the setup block; no rule fields are written, and Read expects none.
  WriteSetupBlock(writer);
  return writer;
}

mvuStreamReader& AssemblyCustomOperation::Read(mvuStreamReader& reader) {
  ReadHead(reader);
  // Read without a version check, unlike in the other operations here, so each assembly record
  // must contain the flag.
  reader >> m_alwaysIncluded;
  ReadSetupBlock(reader);
  return reader;
}

// Assembly definitions have no short record.
void AssemblyCustomOperation::ReadDefinition(mvuStreamReader&, bool) {}

void AssemblyCustomOperation::ShowSelection(bool append) {
  ModelInterface* document = OwnerModel();
  // Only a document of type 2 has its selection cleared; with any other type, or no document, the
  // call does nothing.
  if (document && document->GetDocType() == 2) ClearOwnerSelection(document, append);
}

double AssemblyCustomOperation::KindCost() { return GetRate(); }

CString AssemblyCustomOperation::KindCostText() {
  CString text;
  FormatAssemblyCostFormula(text, KindCost(), GetRate());
  return text;
}

}  // namespace Weldment
