// The add-in library's module name, and the reader of the stored cost of another part's body: a machined
// body whose stock is a body of another part file (or of another configuration of the same part) finds
// that body in the host and reads its saved cost, material and currency texts from the costing data
// stored in that document, without loading the other part into the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

// "EstimatorPlugin.dll": the engine's pages find the add-in's folder (and its images) by it.
CString GetAddinModuleName();

// Whether the host may open `path` as a referenced part file: an existing regular file on a local disk
// (no network share) whose extension is ".mrvprt" (any case). `problem` tells why not, naming the file.
bool IsOpenableLocalPartFile(const CString& path, CString* problem = nullptr);

// A body's cost property text (kind 0 total cost, 3 material name, 8 currency code; the configuration
// ids and kinds of the part configuration manager) read from the costing data stored in the document.
// "0.00" for the cost kinds and "NA" for the others when the document holds none.
CString GetCostCustomPropValueOfBody(Morvhost::IModelDocument* model, long configurationId, const CString& bodyName,
                                     int32_t kind);

class ReferencedPartCostReader {
 public:
  // Where the three texts come from; tests put their own in place of the stored data.
  using CostTextSource = std::function<CString(Morvhost::IModelDocument*, long, const CString&, int32_t)>;

  ReferencedPartCostReader(Morvhost::IModelDocument* model, Morvhost::IMorvApp* application,
                           Morvhost::IBody* referenceBody);

  // The body of configuration `name` of the model (the single one, else the best of its bodies).
  void ReadFromConfiguration(const CString& name, CComPtr<Morvhost::IBody>& body);
  // The body of the part file: opened silently (an open document stays open), its single body or the best
  // of several (`single` false then). A file the host cannot open leaves texts and body unchanged.
  void ReadFromPartFile(const CString& path, CComPtr<Morvhost::IBody>& body, bool& single);
  // The body named like the reference body; else the first that encloses it; else the one of largest
  // positive score (its volume less what of the reference body it leaves uncovered). Null when none.
  void ChooseBody(const std::vector<CComPtr<Morvhost::IBody>>& bodies, CComPtr<Morvhost::IBody>& chosen);
  void ReadCostTexts(Morvhost::IModelDocument* model, const CString& configurationName, const CString& bodyName);

  const CString& GetMaterialText() const { return materialText; }
  const CString& GetTotalCostText() const { return totalCostText; }
  const CString& GetCurrencyText() const { return currencyText; }

  // Null restores the stored-data reader.
  static void SetCostTextSource(CostTextSource source);

 private:
  CComPtr<Morvhost::IModelDocument> hostModel;
  CComPtr<Morvhost::IMorvApp> hostApplication;
  CComPtr<Morvhost::IBody> referenceBody;
  CString materialText;
  CString totalCostText;
  CString currencyText;
};

}  // namespace Weldment
