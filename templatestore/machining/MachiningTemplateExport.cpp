// Machining template: the reduced copy of the rows one costed part uses, kept in its host document.
#include "machining/MachiningTemplate.h"

#include "ReducedCopy.h"

namespace Weldment {

namespace {

// Machine.operation_type bits.
constexpr int32_t kDrillMachine = 1;
constexpr int32_t kMillMachine = 2;
constexpr int32_t kTurnMachine = 4;

// The tables of the stock kinds whose rows name a library material, and their moulding or additive
// machines; only the part's own kind keeps rows.
struct StockKindTable {
  int32_t kind;
  const char16_t* emptyAll;
  const char16_t* keepOne;
};

constexpr StockKindTable kMaterialTables[] = {
    {4, u"DELETE FROM PlasticMaterial", u"DELETE FROM PlasticMaterial WHERE id_material != @id"},
    {5, u"DELETE FROM CastingMaterial", u"DELETE FROM CastingMaterial WHERE id_material != @id"},
    {6, u"DELETE FROM AdditiveMfgMaterial", u"DELETE FROM AdditiveMfgMaterial WHERE id_material != @id"},
    {3, u"DELETE FROM Bar", u"DELETE FROM Bar WHERE id_material != @id"},
};

constexpr StockKindTable kMachineTables[] = {
    {4, u"DELETE FROM PlasticMachine", u"DELETE FROM PlasticMachine WHERE id != @id"},
    {5, u"DELETE FROM CastingMachine", u"DELETE FROM CastingMachine WHERE id != @id"},
    {6, u"DELETE FROM AdditiveMfgMachine", u"DELETE FROM AdditiveMfgMachine WHERE id != @id"},
};

ReducedCopy::Binder BindId(int32_t id) {
  return [id](MvcSQLite::Statement& s) { s.BindInt("@id", id); };
}

void BindMachineBits(MvcSQLite::Statement& s) {
  s.BindInt("@drill_machine", kDrillMachine);
  s.BindInt("@mill_machine", kMillMachine);
  s.BindInt("@turn_machine", kTurnMachine);
}

bool Reduce(ReducedCopy& copy, const MachiningUsedData& used) {
  if (!copy.Run(u"BEGIN IMMEDIATE;")) return false;

  // Stock of the other machining materials goes; the material tables keep their rows (as far as the
  // schema's triggers keep them).
  if (!copy.Run(u"DELETE FROM Block WHERE id_material != @id", BindId(used.material_id)) ||
      !copy.Run(u"DELETE FROM Plate WHERE id_material != @id", BindId(used.material_id)) ||
      !copy.Run(u"DELETE FROM Cylinder WHERE id_material != @id", BindId(used.material_id))) {
    return false;
  }
  for (const StockKindTable& table : kMaterialTables) {
    const bool own = used.stock_kind == table.kind;
    if (!copy.Run(own ? table.keepOne : table.emptyAll, own ? BindId(used.stock_material_id) : nullptr)) {
      return false;
    }
  }
  for (const StockKindTable& table : kMachineTables) {
    const bool own = used.stock_kind == table.kind;
    if (!copy.Run(own ? table.keepOne : table.emptyAll, own ? BindId(used.machine_id) : nullptr)) return false;
  }

  // End-cut and cut cost rows stay; the machines and operations none of the kept rows names go.
  if (!copy.MakeIdTable(u"EndCutOperationsToLeave", used.end_cut_operation_cost_ids) ||
      !copy.Run(u"DELETE FROM EndCutMachine WHERE id NOT IN (SELECT id_machine FROM EndCutOperationCost WHERE id IN "
                u"(SELECT id FROM EndCutOperationsToLeave));") ||
      !copy.MakeIdTable(u"CutOperationsToLeave", used.cut_operation_cost_ids) ||
      !copy.Run(u"DELETE FROM CutOperation WHERE id NOT IN (SELECT id_operation FROM CutOperationCost WHERE id IN "
                u"(SELECT id FROM CutOperationsToLeave));")) {
    return false;
  }

  // A machine that serves more than one of drilling, milling and turning always stays.
  if (!copy.MakeIdTable(u"DrillOperationsToLeave", used.drill_operation_cost_ids) ||
      !copy.Run(u"DELETE FROM DrillOperationCost WHERE id NOT IN (SELECT id FROM DrillOperationsToLeave)") ||
      !copy.Run(u"DELETE FROM Machine WHERE id NOT IN (SELECT id_operation FROM DrillOperationCost WHERE id IN "
                u"(SELECT id FROM DrillOperationsToLeave)) AND ((operation_type & @drill_machine <> 0) AND "
                u"(operation_type & @mill_machine = 0) AND (operation_type & @turn_machine = 0));",
                BindMachineBits) ||
      !copy.MakeIdTable(u"MillOperationsToLeave", used.mill_operation_cost_ids) ||
      !copy.Run(u"DELETE FROM MillOperationCost WHERE id NOT IN (SELECT id FROM MillOperationsToLeave)") ||
      !copy.Run(u"DELETE FROM Machine WHERE id NOT IN (SELECT id_operation FROM MillOperationCost WHERE id IN "
                u"(SELECT id FROM MillOperationsToLeave)) AND ((operation_type & @drill_machine = 0) AND "
                u"(operation_type & @mill_machine <> 0) AND (operation_type & @turn_machine = 0));",
                BindMachineBits) ||
      !copy.MakeIdTable(u"TurnOperationsToLeave", used.turn_operation_cost_ids) ||
      !copy.Run(u"DELETE FROM TurnOperationCost WHERE id NOT IN (SELECT id FROM TurnOperationsToLeave)") ||
      !copy.Run(u"DELETE FROM Machine WHERE id NOT IN (SELECT id_operation FROM TurnOperationCost WHERE id IN "
                u"(SELECT id FROM TurnOperationsToLeave)) AND ((operation_type & @drill_machine = 0) AND "
                u"(operation_type & @mill_machine = 0) AND (operation_type & @turn_machine <> 0));",
                BindMachineBits)) {
    return false;
  }

  if (!copy.MakeIdTable(u"LibFeatOperationsToLeave", used.library_feature_ids) ||
      !copy.Run(u"DELETE FROM LibraryFeatureCost WHERE id_operation NOT IN ( SELECT id FROM LibFeatOperationsToLeave );") ||
      !copy.Run(u"DELETE FROM LibraryFeature WHERE id NOT IN ( SELECT id FROM LibFeatOperationsToLeave );")) {
    return false;
  }

  // Custom operations and setups share one table; a row listed as either stays.
  return copy.MakeIdTable(u"CustomToLeave", used.custom_operation_ids) &&
         copy.MakeIdTable(u"SetupToLeave", used.setup_ids) &&
         copy.Run(u"DELETE FROM CustomOperation WHERE id NOT IN CustomToLeave AND id NOT IN SetupToLeave;") &&
         copy.Run(u"DROP TABLE CustomToLeave;") && copy.Run(u"DROP TABLE SetupToLeave;") &&
         copy.Run(u"UPDATE Template SET read_only=0;") && copy.RunScript(u"COMMIT;VACUUM;");
}

// Everything the reduction reads of the usage, in one list.
std::vector<int64_t> UsageKey(const MachiningUsedData& used) {
  std::vector<int64_t> key = {used.material_id, used.stock_material_id, used.stock_kind, used.machine_id};
  for (const std::vector<int32_t>* ids :
       {&used.cut_operation_cost_ids, &used.mill_operation_cost_ids, &used.drill_operation_cost_ids,
        &used.turn_operation_cost_ids, &used.library_feature_ids, &used.custom_operation_ids, &used.setup_ids,
        &used.end_cut_operation_cost_ids}) {
    key.push_back(static_cast<int64_t>(ids->size()));
    key.insert(key.end(), ids->begin(), ids->end());
  }
  return key;
}

}  // namespace

// A reduction that stops half way would put other rows into the document than the part uses: then the
// buffer stays empty, which tells the caller that no copy could be made.
void MachiningTemplate::ExportUsedDataToBuffer(const MachiningUsedData& used, std::vector<unsigned char>& buffer) {
  std::vector<int64_t> usage = UsageKey(used);
  // While the rows are as they were (the content stamp), the same usage gives the copy made last: no
  // image of the whole template is taken to be compared with the kept copies' sources.
  const TemplateContentStamp stamp = m_frame.ContentStamp();
  {
    std::lock_guard<std::mutex> lock(m_exportLock);
    if (m_lastExport && m_lastExport->stamp == stamp && m_lastExport->usage == usage) {
      buffer = m_lastExport->bytes;
      return;
    }
  }
  buffer = ExportReducedCopy(m_frame.Working(), usage, [&used](ReducedCopy& copy) { return Reduce(copy, used); });
  std::lock_guard<std::mutex> lock(m_exportLock);
  if (buffer.empty())
    m_lastExport.reset();
  else
    m_lastExport = LastExport{stamp, std::move(usage), buffer};
}

}  // namespace Weldment
