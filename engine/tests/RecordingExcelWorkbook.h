// A workbook helper that logs the steps a report writer takes, in order, and then takes them on the
// real helper (so fixture workbooks are filled and saved as in the product). The cell and row steps of a
// scan are logged as one "cells" step however many there are. A step named in `failing` fails: the
// bool steps answer false without running, a cell step throws mrv::office::OfficeError.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "mvuExcelWorkbook.h"

#include "office/OfficeError.h"

namespace enginetest {

// Wraps a real workbook helper so that a test can read the order of a writer's steps and make
// chosen ones fail. Each override logs its step first, then runs the base method with a depth
// counter raised. Base methods may call other overridden methods on the same object, and the
// raised depth keeps those inner calls out of the log and exempt from failing. Bool steps, void
// steps and cell steps pass through the helpers Bool, Void and Cells, which differ in how they
// treat a failure.
class RecordingExcelWorkbook : public mvuExcelWorkbook {
 public:
  // The log is held by reference, so it must outlive this object and can still be read once the
  // helper is gone; the failing set is the object's own.
  RecordingExcelWorkbook(const CString& path, std::vector<std::string>& log, std::set<std::string> failing = {})
      : mvuExcelWorkbook(path, 1), m_log(log), m_failing(std::move(failing)) {}

  bool Connect() override { return Bool("Connect", [&] { return mvuExcelWorkbook::Connect(); }); }
  bool OpenWorkbook(const CString& path) override {
    return Bool("OpenWorkbook " + Name(path), [&] { return mvuExcelWorkbook::OpenWorkbook(path); });
  }
  bool SetDisplayAlerts(bool flag) override {
    // The flag is part of the step name, so a failing entry must spell it out: "SetDisplayAlerts
    // false" leaves the call with true working.
    return Bool(flag ? "SetDisplayAlerts true" : "SetDisplayAlerts false",
                [&] { return mvuExcelWorkbook::SetDisplayAlerts(flag); });
  }
  long GetWorkbookCount() override {
    // The result of Step is ignored: the count is read even if this step is listed as failing.
    Step("GetWorkbookCount");
    const Nested nested(m_depth);
    return mvuExcelWorkbook::GetWorkbookCount();
  }
  CString GetCellText(int row, int column) override {
    Cells();
    const Nested nested(m_depth);
    return mvuExcelWorkbook::GetCellText(row, column);
  }
  void SetCellText(int row, int column, const CString& text) override {
    Cells();
    const Nested nested(m_depth);
    mvuExcelWorkbook::SetCellText(row, column, text);
  }
  void InsertRow(int row, int column) override {
    Cells();
    const Nested nested(m_depth);
    mvuExcelWorkbook::InsertRow(row, column);
  }
  void InsertRows(int row, int column, int count) override {
    Cells();
    const Nested nested(m_depth);
    mvuExcelWorkbook::InsertRows(row, column, count);
  }
  void DeleteRow(int row, int column) override {
    Cells();
    const Nested nested(m_depth);
    mvuExcelWorkbook::DeleteRow(row, column);
  }
  void GetUsedRangeSize(long& rows, long& columns) override {
    Cells();
    const Nested nested(m_depth);
    mvuExcelWorkbook::GetUsedRangeSize(rows, columns);
  }
  bool NextCell(int& row, int& column) override {
    Cells();
    const Nested nested(m_depth);
    return mvuExcelWorkbook::NextCell(row, column);
  }
  bool NextCellText(int& row, int& column, CString& text) override {
    Cells();
    const Nested nested(m_depth);
    return mvuExcelWorkbook::NextCellText(row, column, text);
  }
  void GoToFirstCell() override { Void("GoToFirstCell", [&] { mvuExcelWorkbook::GoToFirstCell(); }); }
  void SetAlignment(int kind) override {
    Void("SetAlignment " + std::to_string(kind), [&] { mvuExcelWorkbook::SetAlignment(kind); });
  }
  void SetVisible(bool visible) override {
    Void(visible ? "SetVisible true" : "SetVisible false", [&] { mvuExcelWorkbook::SetVisible(visible); });
  }
  void SetUserControl(bool userControl) override {
    Void(userControl ? "SetUserControl true" : "SetUserControl false",
         [&] { mvuExcelWorkbook::SetUserControl(userControl); });
  }
  bool Save() override { return Bool("Save", [&] { return mvuExcelWorkbook::Save(); }); }
  bool RefreshAndSaveAs(const CString& path) override {
    return Bool("RefreshAndSaveAs " + Name(path), [&] { return mvuExcelWorkbook::RefreshAndSaveAs(path); });
  }
  void CloseWorkbook() override { Void("CloseWorkbook", [&] { mvuExcelWorkbook::CloseWorkbook(); }); }
  void CloseWorkbookWithoutSaving() override {
    Void("CloseWorkbookWithoutSaving", [&] { mvuExcelWorkbook::CloseWorkbookWithoutSaving(); });
  }
  void Quit() override { Void("Quit", [&] { mvuExcelWorkbook::Quit(); }); }

 private:
  // Steps the helper takes inside another step (a failed open quits) are not the writer's.
  struct Nested {
    // Counts in a constructor and destructor pair, so the depth also drops back when the base
    // method throws.
    explicit Nested(int& depth) : m_depth(depth) { ++m_depth; }
    ~Nested() { --m_depth; }
    int& m_depth;
  };

  // Keeps what follows the last slash of either kind, so "/tmp/x/a.xlt" is logged as "a.xlt" and
  // expected logs don't depend on the test's folder.
  static std::string Name(const CString& path) {
    const std::string text = path.ToUtf8();
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? text : text.substr(slash + 1);
  }
  // Returns whether the step may run. An inner step may always run; an outer one is logged even
  // when it is about to fail.
  bool Step(const std::string& step) {
    if (m_depth > 0) return true;
    m_log.push_back(step);
    return m_failing.count(step) == 0;
  }
  void Cells() {
    if (m_depth > 0) return;
    // Only neighbours merge: two reads, a Save and a write give "cells", "Save", "cells".
    if (m_log.empty() || m_log.back() != "cells") m_log.push_back("cells");
    if (m_failing.count("cells")) throw mrv::office::OfficeError(E_FAIL, "a cell step failed");
  }
  template <class Run>
  bool Bool(const std::string& step, Run&& run) {
    // The step is logged before Nested raises the depth; the other way round it would count as an
    // inner step and vanish.
    if (!Step(step)) return false;
    const Nested nested(m_depth);
    return run();
  }
  template <class Run>
  void Void(const std::string& step, Run&& run) {
    // A void step has no way to report failure, so it runs whatever Step answers.
    Step(step);
    const Nested nested(m_depth);
    run();
  }

  std::vector<std::string>& m_log;
  std::set<std::string> m_failing;
  int m_depth = 0;
};

}  // namespace enginetest
