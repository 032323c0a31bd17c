// Multibody templates for the configuration tests: a template whose header, sub-templates, setup rows and
// document-type answer a test sets, and a template manager that hands out copies of the templates it was
// given by path (mode 1 and mode 2 alike), can throw the store's error for a path, and can answer with an
// object of the wrong kind.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "WeldmentTemplateInterface.h"

namespace configtest {

using namespace Weldment;

// A forward cursor over its own list of setup rows. GetNext, ReadNext and Step all move the one
// index m_next, so they can be mixed: on three rows, GetNext gives the first, Step passes the
// second and ReadNext fills in the third.
class SetupRows : public TemplateReaderInterface<SetupCostInfo> {
 public:
  explicit SetupRows(std::vector<SetupCostInfo> rows) : m_rows(std::move(rows)) {}
  // Only the index goes back; the rows are kept, so the same reader can be run through again from
  // the first one.
  void Reset() override { m_next = 0; }
  // The caller owns the copy it gets. At the end the answer is null and the index stays put, so
  // asking again gives null again.
  std::unique_ptr<SetupCostInfo> GetNext() override {
    if (m_next >= m_rows.size()) return nullptr;
    return std::make_unique<SetupCostInfo>(m_rows[m_next++]);
  }
  // At the end the caller's row is left as it was, so only the returned bool tells whether it
  // holds a new row.
  bool ReadNext(SetupCostInfo& row) override {
    if (m_next >= m_rows.size()) return false;
    row = m_rows[m_next++];
    return true;
  }
  // Steps without a bounds check. The index may pass the end because both read methods test with
  // >= rather than for equality.
  void Step() override { ++m_next; }

 private:
  std::vector<SetupCostInfo> m_rows;
  size_t m_next = 0;
};

// The same cursor for custom operation rows. It holds the rows as they were when the reader was
// made, so a test that changes the shared list does not disturb a scan already begun.
class OperationRows : public TemplateReaderInterface<CustomOperationInfo> {
 public:
  explicit OperationRows(std::vector<CustomOperationInfo> rows) : m_rows(std::move(rows)) {}
  void Reset() override { m_next = 0; }
  std::unique_ptr<CustomOperationInfo> GetNext() override {
    if (m_next >= m_rows.size()) return nullptr;
    return std::make_unique<CustomOperationInfo>(m_rows[m_next++]);
  }
  bool ReadNext(CustomOperationInfo& row) override {
    if (m_next >= m_rows.size()) return false;
    row = m_rows[m_next++];
    return true;
  }
  void Step() override { ++m_next; }

 private:
  std::vector<CustomOperationInfo> m_rows;
  size_t m_next = 0;
};

// What a test sets of a multibody template.
struct TemplateSpec {
  // What GetTemplatePath reports. The manager finds a spec by its map key, not by this field, so a
  // test has to give both the same path.
  CString path;
  WeldmentTemplateInfo info;
  bool validDocType = true;
  // Null unless a test sets it. Copying the spec copies the pointer, so templates opened from one
  // spec hand out the same sub-template object.
  std::shared_ptr<SheetMetalTemplateInterface> sheetMetal;
  std::shared_ptr<MachiningTemplateInterface> machining;
  // Copied with the spec, unlike operationRows: changing these rows in the manager's map reaches
  // templates opened afterwards, not those already open.
  std::vector<SetupCostInfo> setupRows;
  // Reached only one at a time, by id, through GetFilletBeadCost; GetFilletBeadCosts does not list
  // them.
  std::vector<FilletBeadOperationInfo> filletRows;
  // Shared by every copy opened, so that a test can change the rows of a template in use.
  std::shared_ptr<std::vector<CustomOperationInfo>> operationRows = std::make_shared<std::vector<CustomOperationInfo>>();
};

// A template that answers from its own TemplateSpec. The setters do nothing, so a value written
// through this interface cannot be read back; a test changes the answers through the spec instead.
class FakeWeldmentTemplate : public WeldmentTemplateInterface {
 public:
  explicit FakeWeldmentTemplate(TemplateSpec spec) : m_spec(std::move(spec)) {}
  // A new copy on each call, so a caller that alters the header it received does not alter the
  // template's.
  std::unique_ptr<WeldmentTemplateInfo> GetTemplateInfo() override {
    return std::make_unique<WeldmentTemplateInfo>(m_spec.info);
  }
  std::shared_ptr<SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return m_spec.sheetMetal; }
  std::shared_ptr<MachiningTemplateInterface> GetMachiningTemplate() override { return m_spec.machining; }
  CString GetTemplatePath() override { return m_spec.path; }
  bool IsValidDocType() override { return m_spec.validDocType; }
  // Each call makes a new reader that starts at the first row, so two scans of one template do not
  // move each other's position.
  WeldmentReader<SetupCostInfo> GetSetupCosts() override { return std::make_unique<SetupRows>(m_spec.setupRows); }
  // The first row with the id wins when several share it; an unknown id gives null.
  std::unique_ptr<SetupCostInfo> GetSetupCost(int32_t id) override {
    for (const SetupCostInfo& row : m_spec.setupRows)
      if (row.id == id) return std::make_unique<SetupCostInfo>(row);
    return {};
  }
  // The same number that FakeTemplateManager asks for as the kind before it looks a path up.
  int32_t GetTemplateType() override { return 2; }

  // Nothing else is asked by the configurations.
  std::vector<uint8_t> ExportUsedDataToBuffer(const WeldmentUsedData&) override { return {}; }
  std::shared_ptr<WeldmentTemplateInterface> SaveAs(const CString&, bool, bool) override { return {}; }
  void PushUndoPoint() override {}
  int32_t GetUndoCount() override { return {}; }
  int32_t GetRedoCount() override { return {}; }
  void ClearUndoHistory() override {}
  void Undo(SqlValue*) override {}
  void Redo(SqlValue*) override {}
  // The method returns a reference, so the empty value has to outlive the call; a static local
  // does.
  const SqlValue& GetUndoDescription() override { static SqlValue none; return none; }
  const SqlValue& GetRedoDescription() override { static SqlValue none; return none; }
  void Save() override {}
  int32_t GetAccessState() override { return {}; }
  bool IsModified() override { return {}; }
  void SetTemplateInfo(const WeldmentTemplateInfo&) override {}
  void SetSheetMetalTemplate(const CString&) override {}
  void SetMachiningTemplate(const CString&) override {}
  void SetWeldmentSetUpCost(WeldmentSetUpCostInfo&) override {}
  void SetCustomOperation(CustomOperationInfo&) override {}
  void SetWeldBead(WeldmentBeadInfo&) override {}
  void DeleteCustomOperation(int32_t) override {}
  bool CustomOperationNameExists(const CString&) override { return {}; }
  void DeleteWeldBead(int32_t) override {}
  void DeleteWeldmentSetUpCost(int32_t) override {}
  WeldmentReader<ProcessInfo> GetProcesses() override { return {}; }
  void SetProcess(ProcessInfo&) override {}
  void DeleteProcess(int32_t) override {}
  std::unique_ptr<ProcessInfo> GetProcess(int32_t) override { return {}; }
  bool ProcessNameExists(const CString&) override { return {}; }
  bool WeldMethodExists(const CString&) override { return {}; }
  void SetDefaultMethodId(int32_t) override {}
  int32_t GetDefaultMethodId() override { return {}; }
  std::unique_ptr<WeldmentSetUpCostInfo> GetWeldmentSetUpCost(int32_t) override { return {}; }
  WeldmentReader<WeldmentSetUpCostInfo> GetWeldmentSetUpCosts() override { return {}; }
  WeldmentReader<WeldmentBeadInfo> GetWeldBeads(const CString&, const CString&, int32_t) override { return {}; }
  std::unique_ptr<WeldmentBeadInfo> GetWeldBead(int32_t) override { return {}; }
  bool WeldBeadExists(const CString&, const CString&, int32_t, double) override { return {}; }
  WeldmentReader<WeldmentBeadInfo> GetWeldBeadsOfCategory(const CString&) override { return {}; }
  std::unique_ptr<WeldmentBeadInfo> FindWeldBead(const CString&, const CString&, int32_t, double, bool) override { return {}; }
  std::unique_ptr<WeldmentBeadInfo> FindWeldBeadOfType(const CString&, int32_t, double, bool) override { return {}; }
  CString GetWeldBeadCategoryOfType(const CString&) override { return {}; }
  CString GetWeldBeadCategoryOfMethod(int32_t) override { return {}; }
  CString GetWeldMethodName(int32_t) override { return {}; }
  int32_t GetWeldMethodId(const CString&) override { return {}; }
  void SetOriginalPath(const CString&) override {}
  CString GetOriginalPath() override { return {}; }
  void SetSecondOriginalPath(const CString&) override {}
  CString GetSecondOriginalPath() override { return {}; }
  void SetDefaultFilletBeadId(int32_t) override {}
  int32_t GetDefaultFilletBeadId() override { return {}; }
  WeldmentReader<FilletBeadOperationInfo> GetFilletBeadCosts() override { return {}; }
  void SetFilletBeadCost(FilletBeadOperationInfo&) override {}
  void DeleteFilletBeadCost(int32_t) override {}
  bool FilletBeadWeldTypeExists(const CString&) override { return {}; }
  // Lets a weld setup be priced from a row: a spec with a fillet row of id 3 answers 3 with a copy
  // of that row and other ids with null.
  std::unique_ptr<FilletBeadOperationInfo> GetFilletBeadCost(int32_t id) override {
    for (const FilletBeadOperationInfo& row : m_spec.filletRows)
      if (row.id == id) return std::make_unique<FilletBeadOperationInfo>(row);
    return {};
  }
  void SetPurchasedComponent(PurchasedComponentInfo&) override {}
  void DeletePurchasedComponent(int32_t) override {}
  WeldmentReader<PurchasedComponentInfo> GetPurchasedComponents() override { return {}; }
  bool PurchasedComponentExists(const CString&, const CString&) override { return {}; }
  TemplateContentStamp GetContentStamp() override { return {}; }
  std::unique_ptr<Weldment::TemplateReaderInterface<Weldment::CustomOperationInfo>> GetCustomOperations() override {
    // Reads through the shared pointer at the time of the call, so rows a test has changed since
    // the opening show up in the next reader. The pointer must not be null; a test that replaces
    // the default list has to supply another.
    return std::make_unique<OperationRows>(*m_spec.operationRows);
  }
  std::unique_ptr<Weldment::CustomOperationInfo> GetCustomOperation(int32_t id) override {
    // Searches the shared list afresh on each call, so an id whose row a test has removed gives
    // null from then on, even in a template opened earlier.
    for (const CustomOperationInfo& row : *m_spec.operationRows)
      if (row.id == id) return std::make_unique<CustomOperationInfo>(row);
    return {};
  }
  bool IsProtectedCopy() override { return {}; }
  bool GetShowDetailedCostingData() override { return {}; }

 private:
  TemplateSpec m_spec;
};

// Both ways of opening go through Open, which notes the path before it decides on an answer. The
// templates it returns belong to the caller and do not refer back to the manager.
class FakeTemplateManager : public TemplateManagerInterface {
 public:
  std::map<CString, TemplateSpec> templates;
  // Checked before the map and whatever the kind, so the error comes even for a path that has a
  // spec in templates.
  CString throwFor;         // opening this path throws the store's error
  CString wrongKindFor;     // opening this path gives a template that is not a multibody template
  // Paths in the order they were asked for, repeats and failed openings included, so a test can
  // count the attempts.
  std::vector<CString> opened;

  std::unique_ptr<TemplateInterface> OpenTemplate(int32_t kind, const CString& path) override {
    return Open(kind, path);
  }
  // Behaves as OpenTemplate does here: a path without a spec gives null from both, and throwFor
  // throws from both.
  std::unique_ptr<TemplateInterface> OpenTemplateIfExists(int32_t kind, const CString& path) override {
    return Open(kind, path);
  }
  std::unique_ptr<TemplateInterface> CreateTemplate(int32_t) override { return nullptr; }
  std::shared_ptr<ProtectedTemplateManagerInterface> GetProtectedTemplateManager() override { return nullptr; }

 private:
  std::unique_ptr<TemplateInterface> Open(int32_t kind, const CString& path) {
    opened.push_back(path);
    if (path == throwFor) throw TemplateErrorException("cannot open " + path.ToUtf8());
    if (path == wrongKindFor) {
      TemplateSpec spec;
      spec.path = path;
      return std::make_unique<FakeWeldmentTemplate>(spec);
    }
    auto it = templates.find(path);
    // A path with a spec still gives null when it is asked for with a kind other than 2.
    if (kind != 2 || it == templates.end()) return nullptr;
    // The spec is copied into a new object at each opening. Two openings of one path are therefore
    // separate templates that still share the operation rows and the sub-templates.
    return std::make_unique<FakeWeldmentTemplate>(it->second);
  }
};

}  // namespace configtest
