// The spreadsheet program's one instance per process and its workbooks collection.
#include "office/ExcelApplication.h"

#include <mutex>

#include "base/Path.h"
#include "office/ExcelWorksheet.h"

namespace mrv::office {

namespace {
std::mutex g_excelMutex;
// Weak, so a lookup does not keep the program alive. A caller can hold the object past Quit, so a
// successful lock() is not enough and both lookups also test m_running.
std::weak_ptr<ExcelApplication> g_runningExcel;
std::shared_ptr<ExcelApplication> g_startedExcel;  // held until it quits, as a started program stays running
CString g_excelVersion = u"16.0";
}  // namespace

std::shared_ptr<ExcelApplication> ExcelApplication::GetRunning() {
  std::lock_guard<std::mutex> lock(g_excelMutex);
  std::shared_ptr<ExcelApplication> running = g_runningExcel.lock();
  return running && running->m_running ? running : nullptr;
}

std::shared_ptr<ExcelApplication> ExcelApplication::Start() {
  std::lock_guard<std::mutex> lock(g_excelMutex);
  std::shared_ptr<ExcelApplication> running = g_runningExcel.lock();
  if (running && running->m_running) return running;
  running = std::make_shared<ExcelApplication>();
  g_runningExcel = running;
  g_startedExcel = running;
  return running;
}

void ExcelApplication::SetVersionForTesting(const CString& version) {
  std::lock_guard<std::mutex> lock(g_excelMutex);
  g_excelVersion = version;
}

// Start constructs the object while holding g_excelMutex, so the version is read here without
// locking; std::mutex is not recursive, and taking it again would deadlock.
ExcelApplication::ExcelApplication() : m_version(g_excelVersion) {}
ExcelApplication::~ExcelApplication() {
  // Callers may hold workbooks longer than the application, which a workbook is given as a plain
  // pointer.
  for (const auto& workbook : m_workbooks.m_open) workbook->Detach();
}

void ExcelApplication::CheckRunning() const {
  if (!m_running) throw OfficeError(kDisconnected, "the spreadsheet program has quit");
}

CString ExcelApplication::Version() const {
  CheckRunning();
  return m_version;
}
bool ExcelApplication::Visible() const {
  CheckRunning();
  return m_visible;
}
void ExcelApplication::PutVisible(bool visible) {
  CheckRunning();
  m_visible = visible;
}
bool ExcelApplication::DisplayAlerts() const {
  CheckRunning();
  return m_displayAlerts;
}
void ExcelApplication::PutDisplayAlerts(bool alerts) {
  CheckRunning();
  m_displayAlerts = alerts;
}
bool ExcelApplication::UserControl() const {
  CheckRunning();
  return m_userControl;
}
void ExcelApplication::PutUserControl(bool userControl) {
  CheckRunning();
  m_userControl = userControl;
}
ExcelWorkbooks& ExcelApplication::Workbooks() {
  CheckRunning();
  return m_workbooks;
}

void ExcelApplication::Goto(const ExcelRange& reference, bool /*scroll*/) {
  CheckRunning();
  ExcelRange(reference).Select();
}

void ExcelApplication::Quit() {
  CheckRunning();
  // Must come before m_running is cleared: closing passes through CheckRunning, here and again
  // when each workbook reaches the collection through Workbooks(), and would throw.
  m_workbooks.Close();
  m_running = false;
  std::lock_guard<std::mutex> lock(g_excelMutex);
  // Start may already have put a new instance here, which must stay. The reset can release the
  // last reference, so nothing touches the object afterwards.
  if (g_startedExcel.get() == this) g_startedExcel.reset();
}

// ---- workbooks ----

std::shared_ptr<ExcelWorkbook> ExcelWorkbooks::Open(const CString& path, bool readOnly) {
  m_application.CheckRunning();
  // The same file again gives the workbook already open, as the spreadsheet program does.
  for (const auto& workbook : m_open) {
    // The workbook comes back as it was first opened, so readOnly of the later call has no effect.
    if (workbook->FullName() == path) return workbook;
  }
  auto workbook = std::make_shared<ExcelWorkbook>(&m_application, Package::Read(path), path, readOnly);
  m_open.push_back(workbook);
  return workbook;
}

std::shared_ptr<ExcelWorkbook> ExcelWorkbooks::Add() {
  m_application.CheckRunning();
  CString name;
  name.Format(u"Book%d", ++m_newBooks);
  auto workbook = ExcelWorkbook::CreateNew(name, 3);
  // CreateNew gives a workbook without an application; this link lets its Close take it out of
  // m_open.
  workbook->m_application = &m_application;
  m_open.push_back(workbook);
  return workbook;
}

long ExcelWorkbooks::Count() const {
  m_application.CheckRunning();
  return static_cast<long>(m_open.size());
}

std::shared_ptr<ExcelWorkbook> ExcelWorkbooks::Item(const VARIANT& index) const {
  m_application.CheckRunning();
  // Text is taken as a name, so "2" looks for a workbook called 2; other types are converted to a
  // number counted from 1.
  if (index.vt == VT_BSTR) {
    const CString name(index.bstrVal);
    for (const auto& workbook : m_open) {
      if (workbook->Name().CompareNoCase(name) == 0) return workbook;
    }
    throw OfficeError(kBadIndex, "no open workbook \"" + name.ToUtf8() + "\"");
  }
  CComVariant number;
  if (FAILED(VariantChangeType(&number, &index, 0, VT_I4)) || number.lVal < 1 ||
      number.lVal > static_cast<long>(m_open.size())) {
    throw OfficeError(kBadIndex, "no open workbook at that index");
  }
  return m_open[static_cast<size_t>(number.lVal - 1)];
}

void ExcelWorkbooks::Close() {
  m_application.CheckRunning();
  // A copy, because each workbook's Close erases it from m_open, which would invalidate an
  // iterator over that vector.
  const std::vector<std::shared_ptr<ExcelWorkbook>> open = m_open;
  for (const auto& workbook : open) {
    if (workbook->IsOpen()) workbook->Close(CComVariant(false), CComVariant(), CComVariant());
  }
  m_open.clear();
}

}  // namespace mrv::office
