// What the sheet-metal body tests share: a small sheet-metal template written through the store to a
// real ".mrvcts" file and opened again, and a body that answers only what material, blank and setup code
// ask of it.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "EngineTestSupport.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "mvcTemplateInfo.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"

#include "base/CString.h"
#include "com/MemoryStream.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace smbodytest {

// The store every fixture template goes through.
inline TemplateManagerInterface* FixtureStore() {
  static TemplateManagerInterface* store = RatebookStore_Create();
  return store;
}

// A template of the given units (0 inch, 1 mm) saved by the store to a private folder, filled there by
// the SQL given (named columns) and opened from the file.
inline std::shared_ptr<Weldment::SheetMetalTemplateInterface> MakeTemplateFile(int units, const std::string& rows,
                                                                               int inputMethod = 0) {
  std::shared_ptr<TemplateInterface> made(FixtureStore()->CreateTemplate(0));
  auto fresh = std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(made);
  if (!fresh) {
    ADD_FAILURE() << "no sheet-metal template";
    return nullptr;
  }
  Weldment::mvcTemplateInfo info;
  fresh->GetTemplateInfo(info);
  info.units = units;
  info.input_method = inputMethod;
  info.currency_name = u"Dollar";
  info.currency_code = u"USD";
  info.delimiter = 0;
  fresh->SetTemplateInfo(info);
  static const std::string folder = enginetest::MakeFolderRemovedAtExit("sheetmetal-body");
  static int counter = 0;
  const std::string path = folder + "/t" + std::to_string(++counter) + ".mrvcts";
  if (!fresh->SaveAs(CString::FromUtf8(path), false, true)) {
    ADD_FAILURE() << "cannot save " << path;
    return nullptr;
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  if (sqlite3_exec(db, rows.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << "fixture rows: " << (error ? error : "?");
    sqlite3_free(error);
  }
  sqlite3_close(db);
  std::shared_ptr<TemplateInterface> opened(FixtureStore()->OpenTemplate(0, CString::FromUtf8(path)));
  return std::dynamic_pointer_cast<Weldment::SheetMetalTemplateInterface>(opened);
}

// An archive in memory that starts with its format version.
class Archive {
 public:
  explicit Archive(int version) : m_stream(MemoryStream::Create()), m_writer(m_stream) { m_writer << version; }
  mvuStreamWriter& Writer() { return m_writer; }
  mvuStreamReader& Reader() {
    m_writer.Flush();
    LARGE_INTEGER zero{};
    m_stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    m_reader = std::make_unique<mvuStreamReader>(m_stream);
    m_reader->ReadVersion();
    return *m_reader;
  }

 private:
  CComPtr<MemoryStream> m_stream;
  mvuStreamWriter m_writer;
  std::unique_ptr<mvuStreamReader> m_reader;
};

// One library, one class (id 1) and one material (id 1, density 7.85) every fixture starts from.
inline const char* kMaterialRows =
    "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
    "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
    "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain carbon', 7, 7.85);"
    "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');";

// A body that hands out a template and a material; everything else answers neutrally.
class TestBody : public Weldment::SheetMetalBodyInterface {
 public:
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
  Weldment::mvcMaterialDataInterface* material = nullptr;
  double boundingBoxArea = 0.0;
  double flatPatternArea = 0.0;

  std::shared_ptr<Weldment::SheetMetalTemplateInterface> GetSheetMetalTemplate() override { return costing; }
  Weldment::mvcMaterialDataInterface* GetMaterialData() override { return material; }
  double GetBoundingBoxBlankArea() override { return boundingBoxArea; }
  double GetFlatPatternBlankArea() override { return flatPatternArea; }

  bool IsReadyForCosting(IUnknown*) override { return false; }
  double GetTotalCost(bool, CString*) override { return 0.0; }
  double GetMaterialCost() override { return 0.0; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetMarkUpPercent() override { return 0.0; }
  int32_t GetTotalQuantity() override { return 100; }
  int32_t GetLotSize() override { return 10; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool) override {}
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  CString* GetCostText(CString* out) override { return out; }
  Weldment::ModelInterface* GetModel() override { return nullptr; }
  Weldment::PartInterface* GetPartDocument() override { return nullptr; }
  double GetStockWeight(bool, double*) override { return 0.0; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  double ToTemplateLength(double x) override { return x; }
  double ToTemplateArea(double x) override { return x; }
  double FromTemplateLength(double x) override { return x; }
  double ToTemplateVolume(double x) override { return x; }
  int32_t GetTemplateUnits() override { return -1; }
  double GetMoldCost() override { return 0.0; }
};

}  // namespace smbodytest
