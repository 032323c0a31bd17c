// The cost property exports.
#include "CostPropertyExports.h"

#include <algorithm>
#include <memory>
#include <string>

#include "AddinInterface.h"
#include "AssemblyConfigurationManager.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "ModelDocInterface.h"
#include "PartConfigurationManager.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvuStreamReader.h"

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace {

// Answers cost texts and update requests for a document from two sources. The text exports first
// look for the running project and the document's sink; when both exist, the active part's status
// may settle the answer, and otherwise the project is asked if GetDocCostingState agrees. A
// document that was not asked live is read from its storage stream, and an empty result from
// either source becomes a default text for the kind. The copy helpers cut the text to the caller's
// buffer but return the full length.
const char16_t* const kCostStorageName = u"WELDMENT_STORAGE";

// Kinds from 3 up give "N/A" for a document but "NA" for a body, so merging this with
// BodyDefaultText would change what callers receive.
CString DocumentDefaultText(int32_t kind) { return kind < 3 ? CString(u"0.00") : CString(u"N/A"); }
CString BodyDefaultText(int32_t kind) { return kind < 3 ? CString(u"0.00") : CString(u"NA"); }
// Both exports call this only for a kind other than 0, so kind 0 never reaches its "N/A" branch
// from them.
CString HiddenDetailText(int32_t kind) { return kind == 1 || kind == 2 ? CString(u"0.00") : CString(u"N/A"); }

// The running project and the document's sink, when costing runs and wraps the document.
struct LiveCosting {
  std::shared_ptr<WeldmentPrjInterface> project;
  ModelDocInterface* sink = nullptr;
  AddinInterface* addin = nullptr;
  bool Found() const { return project && sink; }
};

// Uses the Peek accessors, so a missing object shows no message box. The add-in is filled in
// before the early return, which lets a caller test it even when Found() is false.
LiveCosting FindLiveCosting(Morvhost::IModelDocument* document) {
  LiveCosting live;
  live.addin = Weldment::PeekAddinInterface();
  CostingAppBridgeInterface* bridge = Weldment::PeekCostingAppBridge();
  if (!live.addin || !bridge || !document) return live;
  live.project = bridge->GetEngine();
  live.sink = live.addin->FindModelDoc(document);
  return live;
}

// What the active part's template and bodies impose before any value is looked up.
struct ActivePartStatus {
  bool blocksSave = false;
  bool hidden = false;
};

// Without an active part both flags stay false, and the exports go on to look the value up.
ActivePartStatus ReadActivePartStatus(WeldmentPrjInterface& project) {
  ActivePartStatus status;
  if (!project.IsActiveDocPart()) return status;
  Weldment::PartInterface* part = project.GetCurrentPart();
  if (!part) return status;
  CString currency;
  int32_t units = -1;
  // Starts at true so that details count as visible unless the template call says otherwise; the
  // currency and units are received only because the call needs them.
  bool showDetails = true;
  part->GetTemplateCurrencyInfo(currency, units, &showDetails);
  status.blocksSave = part->AnyBodyBlocksSave();
  status.hidden = !showDetails;
  return status;
}

// The value stored in a document the engine has not loaded; empty when there is none or it is damaged.
CString StoredPropertyText(Morvhost::IModelDocument* document, int32_t configurationId, const CString* bodyName,
                           int32_t kind) {
  CString text;
  CComBSTR name(kCostStorageName);
  CComPtr<IUnknown> object;
  if (SUCCEEDED(document->OpenStorageStream(name, VARIANT_FALSE, &object)) && object) {
    CComQIPtr<IStream> stream(object);
    try {
      if (stream) {
        mvuStreamReader reader(stream);
        reader.ReadVersion();
        long type = 0;
        // The version has to be read before GetVersion is tested; -1 counts as nothing readable
        // and leaves the text empty.
        if (reader.GetVersion() != -1 && SUCCEEDED(document->GetType(&type))) {
          // A body name selects the body lookup whatever the document type. Without one, the type
          // chooses the reader, and a type other than 1 or 2 leaves the text empty.
          if (bodyName) {
            Weldment::ConfigurationManager manager(nullptr);
            text = manager.GetBodyPropertyTextFromStream(reader, configurationId, *bodyName, document, kind);
          } else if (type == 1) {
            Weldment::ConfigurationManager manager(nullptr);
            text = manager.GetPropertyTextFromStream(reader, configurationId, document, kind);
          } else if (type == 2) {
            text = Weldment::GetAssemblyPropertyTextFromStream(reader, configurationId, kind);
          }
        }
      }
    } catch (...) {
      // Damaged or cut short: the default text stands.
      text.Empty();
    }
  }
  // Reached after a failed open or damaged data too, because the catch above swallows what the
  // reading throws.
  document->ReleaseStorageStream(name);
  return text;
}

// Copies as snprintf does: as much as fits, always terminated; a surrogate pair is never split.
int32_t CopyUtf16(const CString& text, char16_t* output, int32_t size) {
  const int32_t length = text.GetLength();
  // A null buffer or a size of 0 only measures: the caller can allocate the returned length plus
  // one and call again.
  if (!output || size <= 0) return length;
  int32_t count = std::min(length, size - 1);
  // Drops a high surrogate that the cut would leave last. With size 4 and a text of 5 units whose
  // third is 0xD83D, count goes from 3 to 2.
  if (count > 0 && count < length && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
  std::copy_n(text.GetString(), count, output);
  output[count] = 0;
  return length;
}

// UTF-8, cut before a character that does not fit whole.
int32_t CopyUtf8(const CString& text, char* buffer, int32_t size) {
  const std::string utf8 = text.ToUtf8();
  const auto length = static_cast<int32_t>(utf8.size());
  if (!buffer || size <= 0) return length;
  int32_t count = std::min(length, size - 1);
  // Steps back while the first byte left out is a continuation byte. For the 4 bytes 61 E2 82 AC
  // and size 4, count starts at 3, passes AC and 82, and stops at 1 on E2, so only 61 is copied
  // and 4 is returned. The test against length keeps the index inside the text.
  if (count < length)
    while (count > 0 && (static_cast<unsigned char>(utf8[static_cast<size_t>(count)]) & 0xC0) == 0x80) --count;
  std::copy_n(utf8.data(), count, buffer);
  buffer[count] = 0;
  return length;
}

}  // namespace

MRV_EXTERN_C int32_t GetCostCustomPropValue(Morvhost::IModelDocument* document, int32_t configurationId,
                                            int32_t kind, char16_t* output, int32_t outputSize, double* value) {
  try {
    CString text;
    // Records that the project was consulted: an empty live answer then becomes the default text
    // and does not fall back to stored data.
    bool asked = false;
    LiveCosting live = FindLiveCosting(document);
    if (live.Found()) {
      const ActivePartStatus status = ReadActivePartStatus(*live.project);
      // Tested before hidden and applied to kind 0 as well, whereas hidden details still let kind
      // 0 be looked up.
      if (status.blocksSave) return CopyUtf16(DocumentDefaultText(kind), output, outputSize);
      if (status.hidden && kind != 0) return CopyUtf16(HiddenDetailText(kind), output, outputSize);
      if (live.project->GetDocCostingState(live.sink, true)) {
        // The only place that passes value on; stored and default answers leave the caller's
        // variable untouched.
        text = live.project->GetCustomPropertyValue(live.sink, configurationId, kind, value);
        asked = true;
      }
    }
    if (!asked && document) text = StoredPropertyText(document, configurationId, nullptr, kind);
    if (text.IsEmpty()) text = DocumentDefaultText(kind);
    return CopyUtf16(text, output, outputSize);
  } catch (...) {
    return CopyUtf16(DocumentDefaultText(kind), output, outputSize);
  }
}

MRV_EXTERN_C int32_t GetCostCustomPropValueOfBody(Morvhost::IModelDocument* document, int32_t configurationId,
                                                  const char16_t* bodyName, int32_t kind, char* buffer,
                                                  int32_t bufferSize) {
  try {
    // A null name becomes an empty text, whose address is still passed below, so
    // StoredPropertyText takes its body branch and not the document one.
    const CString body = bodyName ? CString(bodyName) : CString();
    CString text;
    bool asked = false;
    LiveCosting live = FindLiveCosting(document);
    if (live.Found()) {
      // A status answers for kinds other than the total; otherwise the body's own value is looked up, as
      // the document's function does, rather than answering an empty text.
      const ActivePartStatus status = ReadActivePartStatus(*live.project);
      if (kind != 0 && status.hidden) return CopyUtf8(HiddenDetailText(kind), buffer, bufferSize);
      if (kind != 0 && status.blocksSave) return CopyUtf8(DocumentDefaultText(kind), buffer, bufferSize);
      if (live.project->GetDocCostingState(live.sink, false)) {
        text = live.project->GetBodyCustomPropertyValue(live.sink, configurationId, body, kind);
        asked = true;
      }
    }
    if (!asked && document) text = StoredPropertyText(document, configurationId, &body, kind);
    if (text.IsEmpty()) text = BodyDefaultText(kind);
    return CopyUtf8(text, buffer, bufferSize);
  } catch (...) {
    return CopyUtf8(BodyDefaultText(kind), buffer, bufferSize);
  }
}

MRV_EXTERN_C bool RunClickToUpdateInCosting(Morvhost::IModelDocument* document) {
  try {
    LiveCosting live = FindLiveCosting(document);
    if (!live.addin || !Weldment::PeekCostingAppBridge() || !document || !live.addin->GetTaskpane()) return false;
    // The update needs a wrapped document and an agreeing costing state, but the result does not
    // depend on it: true is returned even when no update ran.
    if (live.Found() && live.project->GetDocCostingState(live.sink, true)) live.project->RunClickToUpdate(live.sink);
    return true;
  } catch (...) {
    return false;
  }
}

MRV_EXTERN_C bool GetDataUpdatedStatusFromCosting(Morvhost::IModelDocument* document) {
  try {
    LiveCosting live = FindLiveCosting(document);
    // The chain stops at the first condition that fails, so false means either that the project
    // reported no update or that it could not be asked.
    return live.Found() && live.project->GetDocCostingState(live.sink, true) &&
           live.project->GetDataUpdatedStatus(live.sink);
  } catch (...) {
    return false;
  }
}
