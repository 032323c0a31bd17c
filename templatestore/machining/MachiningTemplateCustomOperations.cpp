// Custom operations, setup costs (custom operations of type 0 with cost 0.0) and costing rules of the
// machining template.
#include "machining/MachiningTemplate.h"

#include "TemplateErrorException.h"
#include "machining/KeptStatementReader.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// id, name, category, structure
struct RuleStructureColumns {
  // Columns are read by position, so a query paired with this mapping must yield id, name,
  // category and structure in that order. GetRulesOfStructure selects *, which ties the mapping to
  // the column order of RuleStructureTable itself.
  static void Fill(const MvcSQLite::Query& q, mvcRuleStructureInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.category = q.GetInt(2);
    v.structure = q.GetInt(3);
  }
};

// "SELECT * FROM RuleParameters": Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, RuleID.
void FillRuleParameters(const MvcSQLite::Query& q, mvcRuleParametersInfo& v) {
  // GetRuleParameters and GetAllRuleParameters both select * and end up here, so a column added to
  // the table ahead of RuleID would shift the fields after it.
  v.Id = q.GetInt(0);
  v.ParameterNumber = q.GetInt(1);
  v.ParameterNames = q.GetText(2);
  v.ParameterType = q.GetInt(3);
  v.ParameterValues = q.GetText(4);
  v.RuleID = q.GetInt(5);
}

// Gives FillRuleParameters the static Fill form that KeptStatementReader takes as its second
// template argument. The single-record lookup calls the function directly, so both paths share one
// mapping.
struct RuleParametersColumns {
  static void Fill(const MvcSQLite::Query& q, mvcRuleParametersInfo& v) { FillRuleParameters(q, v); }
};

}  // namespace

// Id 0 marks a new operation. REPLACE removes a row that conflicts on a unique key and inserts the
// given one, so a non-zero id without a row is inserted rather than ignored. The VALUES list names
// no columns, so its nine parameters must stay in the table's column order.
void MachiningTemplate::SetCustomOperation(CustomOperationInfo& operation) {
  MvcSQLite::Statement replace;
  Prepare(replace,
          u"REPLACE INTO CustomOperation VALUES ( @id, @name, @type, @cost, @setup_cost, @setup_distribution, "
          u"@always_include, @unit_type, @material_class);",
          true);
  if (operation.id == 0) {
    replace.BindNull("@id");
  } else {
    replace.BindInt("@id", operation.id);
  }
  replace.BindText("@name", operation.name);
  replace.BindInt("@type", operation.type);
  replace.BindDouble("@cost", operation.cost);
  replace.BindDouble("@setup_cost", operation.setup_cost);
  replace.BindDouble("@setup_distribution", operation.setup_distribution);
  replace.BindInt("@always_include", operation.always_include ? 1 : 0);
  replace.BindInt("@unit_type", operation.unit_type);
  replace.BindText("@material_class", operation.material_class);
  StepWrite(replace);
  // The new key goes back into the caller's record, so saving the same record again replaces that
  // row instead of adding a second one. It has to be read before another insert runs on the
  // connection.
  if (operation.id == 0) operation.id = LastInsertId();
}

void MachiningTemplate::DeleteCustomOperation(int32_t id) {
  DeleteById(u"DELETE FROM CustomOperation WHERE id = @id;", id);
}

mvmReader<CustomOperationInfo> MachiningTemplate::GetAllCustomOperations() {
  return m_frame.MakeReader<CustomOperationInfo>(u"SELECT * FROM CustomOperation;");
}

// The name is compared exactly as stored, whereas CustomOperationNameExists trims the stored name
// first.
int32_t MachiningTemplate::GetCustomOperationId(const CString& name) {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT id FROM CustomOperation WHERE name = @name;");
  query.BindText("@name", name);
  return StepInt(query, 0);
}

void MachiningTemplate::GetCustomOperationMaterialClass(const CString& name, CString& materialClass) {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT CustomOperation.material_class FROM CustomOperation WHERE CustomOperation.name = @name;");
  query.BindText("@name", name);
  // Without a matching row the caller's string keeps the value it came in with, so the caller
  // should set a default beforehand.
  if (query.Step() == SQLITE_ROW) materialClass = query.GetText(0);
}

// Spaces are trimmed from the stored name but not from the argument: a stored " Deburr " matches
// "Deburr", while the argument "Deburr " matches nothing. False is also the answer when the query
// cannot be prepared.
bool MachiningTemplate::CustomOperationNameExists(const CString& name) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM CustomOperation WHERE TRIM(CustomOperation.name) = @name);") !=
      SQLITE_OK) {
    return false;
  }
  query.BindText("@name", name);
  return StepExists(query);
}

// Writes a setup cost as a row of CustomOperation. REPLACE builds the row anew, so unit_type and
// material_class, which are not listed here, take their column defaults even when the id already
// had a row.
void MachiningTemplate::SetSetupCost(SetupCostInfo& setupCost) {
  MvcSQLite::Statement replace;
  Prepare(replace,
          u"REPLACE INTO CustomOperation ( id, name, type, cost, setup_cost, setup_distribution, always_include ) "
          u"VALUES ( @id, @name, @type, @cost, @setup_cost, @setup_distribution, @always_include );",
          true);
  if (setupCost.id == 0) {
    replace.BindNull("@id");
  } else {
    replace.BindInt("@id", setupCost.id);
  }
  replace.BindText("@name", setupCost.name);
  // Type and cost are fixed, not taken from the record; together they are what marks the row as a
  // setup cost.
  replace.BindInt("@type", 0);
  replace.BindDouble("@cost", 0.0);
  replace.BindDouble("@setup_cost", setupCost.setup_cost);
  replace.BindInt("@setup_distribution", setupCost.setup_distribution);
  replace.BindInt("@always_include", setupCost.always_include ? 1 : 0);
  StepWrite(replace);
  if (setupCost.id == 0) setupCost.id = LastInsertId();
}

// Setup costs and custom operations share one table and one id sequence, so the same delete serves
// both.
void MachiningTemplate::DeleteSetupCost(int32_t id) { DeleteCustomOperation(id); }

// The frame's list, but on a kept statement: every cost run lists the operations.
std::unique_ptr<TemplateReaderInterface<CustomOperationInfo>> MachiningTemplate::GetCustomOperations() {
  // Setup costs are stored with cost 0.0 and therefore pass this filter too. Rows with a negative
  // or NULL cost are left out.
  static const CString sql = u"SELECT * FROM CustomOperation WHERE cost >= 0.0;";
  return std::make_unique<KeptStatementReader<CustomOperationInfo>>(LendKept(sql));
}

// A row is dropped only if both tests fail. One with cost -1 and setup_cost 40 is listed through
// the first test, and one with cost 0.0 and setup_cost 0 through the second.
mvmReader<SetupCostInfo> MachiningTemplate::GetSetupCosts() {
  // Every cost run reads the setup costs: the statement is kept and lent to the reader.
  static const CString sql =
      u"SELECT id, name, setup_distribution, setup_cost, always_include FROM CustomOperation WHERE setup_cost > 0.0 OR "
      u"cost >= 0.0;";
  return std::make_unique<KeptStatementReader<SetupCostInfo>>(LendKept(sql));
}

std::unique_ptr<SetupCostInfo> MachiningTemplate::GetSetupCost(int32_t id) {
  return m_frame.GetSetupCost(id);
}

// Because the table is shared, a name already used by a custom operation counts as taken for a
// setup cost, and the other way round.
bool MachiningTemplate::SetupCostNameExists(const CString& name) { return CustomOperationNameExists(name); }

// --- rules ---

void MachiningTemplate::SetRule(mvcRuleStructureInfo& rule) {
  MvcSQLite::Statement write;
  // Existing rules are updated in place, unlike custom operations, which are replaced. An id that
  // has no row changes nothing, since UPDATE does not insert.
  if (rule.id != 0) {
    Prepare(write,
            u"UPDATE RuleStructureTable SET  name = @name,  category = @category,  structure = @structure WHERE id = "
            u"@id; ",
            true);
    write.BindInt("@id", rule.id);
  } else {
    // The id is left out of the column list so that SQLite assigns it; the three binds below serve
    // both statements because the parameter names are the same.
    Prepare(write,
            u"INSERT INTO RuleStructureTable (name,category,structure) VALUES ( @name, @category, @structure);", true);
  }
  write.BindText("@name", rule.name);
  write.BindInt("@category", rule.category);
  write.BindInt("@structure", rule.structure);
  StepWrite(write);
  if (rule.id == 0) rule.id = LastInsertId();
}

// The statement names just the rule's own row; its parameter rows are addressed by
// DeleteRuleParameters.
void MachiningTemplate::DeleteRule(int32_t id) {
  DeleteById(u"DELETE FROM RuleStructureTable WHERE id = @id;", id);
}

// Every rule pass of a costing begins with the rule list: the statement is kept.
mvmReader<mvcRuleStructureInfo> MachiningTemplate::GetRules() {
  static const CString sql = u"SELECT id,name, category, structure FROM RuleStructureTable;";
  return std::make_unique<KeptStatementReader<mvcRuleStructureInfo, RuleStructureColumns>>(LendKept(sql));
}

// The costing's rule passes read the rules of a structure once per run of every feature: the statements
// are kept and lent to the readers.
std::shared_ptr<KeptStatement> MachiningTemplate::LendKept(const CString& sql) {
  // A null result becomes an exception here, so callers can use the statement without testing it.
  // The text of the query goes into the message to show which one failed.
  std::shared_ptr<KeptStatement> kept = m_finders.Lend(m_frame.Working(), sql);
  if (!kept) throw TemplateErrorException("a template query could not be prepared: " + sql.ToUtf8());
  return kept;
}

mvmReader<mvcRuleStructureInfo> MachiningTemplate::GetRulesOfStructure(int32_t structure) {
  static const CString sql = u"SELECT * FROM RuleStructureTable WHERE structure = @structureid ; ";
  std::shared_ptr<KeptStatement> kept = LendKept(sql);
  // The reader and this method share the same statement, so the bind below also applies to the
  // reader. It has to be in place before the caller takes the first row.
  auto reader = std::make_unique<KeptStatementReader<mvcRuleStructureInfo, RuleStructureColumns>>(kept);
  // NULL matches no rule: structure 0 lists none. The kept statement may still hold an earlier value.
  if (structure != 0)
    kept->query.BindInt("@structureid", structure);
  else
    kept->query.BindNull("@structureid");
  return reader;
}

mvmReader<int32_t> MachiningTemplate::GetRuleIdsOfStructure(int32_t structure) {
  // Structure 0 means no filter here and returns the ids of the whole table, while
  // GetRulesOfStructure returns nothing for 0. The two are not interchangeable for that value.
  if (structure == 0) return m_frame.MakeReader<int32_t>(u"SELECT id FROM RuleStructureTable ;");
  static const CString sql = u"SELECT id FROM RuleStructureTable  WHERE structure = @structure;";
  std::shared_ptr<KeptStatement> kept = LendKept(sql);
  auto reader = std::make_unique<KeptStatementReader<int32_t>>(kept);
  kept->query.BindInt("@structure", structure);
  return reader;
}

// Name, category and structure must all match, the same three tests that RuleExists makes, so a
// rule that differs in category alone is not found.
int32_t MachiningTemplate::GetRuleId(const mvcRuleStructureInfo& rule) {
  MvcSQLite::Query query;
  Prepare(query,
          u"SELECT id FROM RuleStructureTable   WHERE name = @name AND category = @category AND  structure = @structure "
          u";");
  query.BindText("@name", rule.name);
  query.BindInt("@category", rule.category);
  query.BindInt("@structure", rule.structure);
  return StepInt(query, 0);
}

CString MachiningTemplate::GetRuleName(int32_t ruleId) {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT name FROM RuleStructureTable WHERE id = @ruleId;");
  query.BindInt("@ruleId", ruleId);
  // An empty string is returned when there is no such rule, so a rule stored with an empty name
  // looks the same to the caller.
  return query.Step() == SQLITE_ROW ? query.GetText(0) : CString();
}

int32_t MachiningTemplate::GetRuleStructure(int32_t ruleId) {
  MvcSQLite::Query query;
  Prepare(query, u"SELECT structure FROM RuleStructureTable WHERE id = @ruleId ; ");
  // An unbound parameter is NULL in SQLite, and id = NULL is not true for any row, so rule 0 finds
  // nothing. Skipping the bind works because the statement is new; a kept one would need an
  // explicit BindNull.
  if (ruleId != 0) query.BindInt("@ruleId", ruleId);
  return StepInt(query, 0);
}

// False means either that no rule has this name, category and structure, or that the query could
// not be prepared.
bool MachiningTemplate::RuleExists(const mvcRuleStructureInfo& rule) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS(SELECT 1 FROM RuleStructureTable WHERE name = @name AND category = @category AND "
                    u"structure = @structure);") != SQLITE_OK) {
    return false;
  }
  query.BindText("@name", rule.name);
  query.BindInt("@category", rule.category);
  query.BindInt("@structure", rule.structure);
  return StepExists(query);
}

// Category and structure play no part, and the stored name is not trimmed, unlike the name check
// for custom operations.
bool MachiningTemplate::RuleNameExists(const CString& name) {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(), u"SELECT EXISTS(SELECT 1 FROM RuleStructureTable WHERE name = @ruleName );") !=
      SQLITE_OK) {
    return false;
  }
  query.BindText("@ruleName", name);
  return StepExists(query);
}

// A range of the names' unique index: every name from "stem " up to "stem!" begins with "stem ". Kept
// prepared: a pasted block asks once per rule.
std::vector<CString> MachiningTemplate::GetRuleNamesOfStem(const CString& stem) {
  std::vector<CString> names;
  // The character after the space is "!", so the half-open range holds just the names that
  // continue with a space. For the stem "Drill" it takes "Drill 2" but neither "Drill", which
  // sorts before "Drill ", nor "Drilling", which sorts after "Drill!". This relies on binary
  // collation of the name column.
  m_frame.ReadRowsKept(
      u"SELECT name FROM RuleStructureTable WHERE name >= @from AND name < @to;",
      [&](MvcSQLite::Statement& s) {
        s.BindText("@from", stem + u" ");
        s.BindText("@to", stem + u"!");
      },
      [&](const MvcSQLite::Query& row) { names.push_back(row.GetText(0)); });
  return names;
}

bool MachiningTemplate::AllRulesHaveParameters() {
  MvcSQLite::Query query;
  if (query.Prepare(m_frame.Working(),
                    u"SELECT EXISTS (SELECT 1 FROM RuleStructureTable WHERE NOT EXISTS (SELECT NULL FROM "
                    u"RuleParameters WHERE RuleStructureTable.id = RuleParameters.RuleID));") != SQLITE_OK) {
    return false;
  }
  // The query yields 1 as soon as one rule lacks parameters, hence the inverted test. An empty
  // rule table yields 0 and so gives true, while a query that fails gives false.
  return query.Step() == SQLITE_ROW && query.GetInt(0) != 1;
}

// The record is const, so the key of an inserted row is not handed back; a caller that needs it
// must read the parameters again.
void MachiningTemplate::SetRuleParameter(const mvcRuleParametersInfo& parameter) {
  MvcSQLite::Statement write;
  if (parameter.Id != 0) {
    Prepare(write,
            u"UPDATE RuleParameters SET  ParameterNumber = @ParameterNumber,  ParameterNames = @ParameterNames,  "
            u"ParameterType = @ParameterType,  ParameterValues = @ParameterValues, RuleId = @RuleId WHERE Id = "
            u"@ParameterId; ",
            true);
    // Parameter names are case-sensitive in SQLite while column names are not. The binds must
    // therefore spell @ParameterId and @RuleId as the statements do, even though the column
    // appears as both RuleId and RuleID.
    write.BindInt("@ParameterId", parameter.Id);
  } else {
    Prepare(write,
            u"INSERT INTO RuleParameters (ParameterNumber,ParameterNames,ParameterType,ParameterValues,RuleId) VALUES "
            u"( @ParameterNumber, @ParameterNames, @ParameterType,@ParameterValues,@RuleId );",
            true);
  }
  write.BindInt("@ParameterNumber", parameter.ParameterNumber);
  write.BindText("@ParameterNames", parameter.ParameterNames);
  write.BindInt("@ParameterType", parameter.ParameterType);
  write.BindText("@ParameterValues", parameter.ParameterValues);
  write.BindInt("@RuleId", parameter.RuleID);
  StepWrite(write);
}

// The value bound to @id is the rule's id, not a parameter row's Id, so this removes the parameter
// rows of the whole rule.
void MachiningTemplate::DeleteRuleParameters(int32_t ruleId) {
  DeleteById(u"DELETE FROM RuleParameters WHERE RuleID = @id;", ruleId);
}

// The rule page and the costing's rule passes read the parameters rule by rule: the statement is kept.
std::unique_ptr<mvcRuleParametersInfo> MachiningTemplate::GetRuleParameters(int32_t ruleId) {
  // The record is created before the query because the row callback fills it by reference; it is
  // handed out only if a row was found, and otherwise the caller gets null.
  auto parameters = std::make_unique<mvcRuleParametersInfo>();
  const bool found = m_frame.ReadRowKept(
      u"SELECT * FROM RuleParameters WHERE  RuleID = @RuleId;",
      [&](MvcSQLite::Statement& s) {
        // Rule 0 finds nothing, as the unbound parameter did.
        if (ruleId != 0) s.BindInt("@RuleId", ruleId);
        else s.BindNull("@RuleId");
      },
      [&](const MvcSQLite::Query& q) { FillRuleParameters(q, *parameters); });
  return found ? std::move(parameters) : nullptr;
}

// Sorting by Id gives the caller a fixed order across rules. Rows of one rule need not be
// adjacent, so RuleID has to be checked on each record.
mvmReader<mvcRuleParametersInfo> MachiningTemplate::GetAllRuleParameters() {
  static const CString sql = u"SELECT * FROM RuleParameters ORDER BY Id;";
  return std::make_unique<KeptStatementReader<mvcRuleParametersInfo, RuleParametersColumns>>(LendKept(sql));
}

}  // namespace Weldment
