// A referenced document's stored costs as others read them without opening its costing: the bytes are the
// costing stream of a host document the engine never loaded, read through the cost property exports (the
// document's text, a part's or an assembly's, or one body's text) or as an assembly's component stock
// reads a referenced part's body costs (`ReferencedPartCostReader` over its configuration). The first byte
// picks the read (bits 0-1) and the property kind (bits 2-5); the rest is the stream. Contracts: every read
// answers a text (a default for damage), the exports' length is the whole text's, the stored stream stays
// byte for byte as it was, and no allocation outgrows the stream.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CostPropertyExports.h"
#include "FuzzSupport.h"
#include "ReferencedPartCostReader.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

namespace {

constexpr long kConfigurationId = 3;  // the configuration the seeds store

Morvhost::HostApplication& Application() {
  static CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t plan = data[0];
  const int read = plan & 3;
  const auto kind = static_cast<int32_t>((plan >> 2) & 0xF) - 1;
  const std::vector<uint8_t> stream(data + 1, data + size);
  host::TestModelBuilder builder;
  builder.Block("Body A", {0, 0, 0}, {0.1, 0.06, 0.02});
  Morvhost::ModelDescription description = builder.Part();
  description.configurations.front().id = kConfigurationId;
  description.configurations.front().name = u"Default";
  if (read == 1) description.type = Morvhost::mrvDocASSEMBLY;
  description.streams["WELDMENT_STORAGE"] = stream;
  CComPtr<Morvhost::HostDocument> document = Application().AddDocument(description);
  fuzz::Require(document != nullptr, "the host takes the document");
  auto* model = static_cast<Morvhost::IModelDocument*>(document.p);
  {
    const fuzz::AllocationWatch watch(size, 64, 16u << 20);
    if (read <= 1) {
      char16_t text[64] = {};
      const int32_t length = GetCostCustomPropValue(model, kConfigurationId, kind, text, 64, nullptr);
      fuzz::Require(length > 0 && length == GetCostCustomPropValue(model, kConfigurationId, kind, nullptr, 0, nullptr),
                    "the document's text answers its whole length");
    } else if (read == 2) {
      char text[64] = {};
      const int32_t length = GetCostCustomPropValueOfBody(model, kConfigurationId, u"Body A", kind, text, 64);
      fuzz::Require(length > 0 && length == GetCostCustomPropValueOfBody(model, kConfigurationId, u"Body A", kind,
                                                                           nullptr, 0),
                    "the body's text answers its whole length");
    } else {
      Weldment::ReferencedPartCostReader reader(model, &Application(), nullptr);
      CComPtr<Morvhost::IBody> body;
      reader.ReadFromConfiguration(u"Default", body);
      fuzz::Require(body != nullptr, "the configuration's single body is chosen");
      fuzz::Require(!reader.GetTotalCostText().IsEmpty() && !reader.GetMaterialText().IsEmpty() &&
                        !reader.GetCurrencyText().IsEmpty(),
                    "the referenced part answers a text for each cost");
    }
  }
  fuzz::Require(document->Description().streams["WELDMENT_STORAGE"] == stream, "the stored stream is unchanged");
  Application().CloseDocument(document);
  return 0;
}
