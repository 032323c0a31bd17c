// Host calls the engine needs that the host stand-in does not answer yet: a document's mode bracket
// around deferred work, and the host's command flag. The default answers are neutral (no bracket, flag
// off); tests and a fuller host install their own.
#pragma once

namespace Morvhost {
struct IMorvApp;
struct IModelDocument;
}  // namespace Morvhost

namespace Weldment {

class HostStandInGaps {
 public:
  virtual ~HostStandInGaps() = default;
  virtual void BeginDocumentMode(Morvhost::IModelDocument* document, int code);
  virtual void EndDocumentMode(Morvhost::IModelDocument* document);
  virtual bool IsCommandFlagSet(Morvhost::IMorvApp* host);
};

// The installed answers; never null.
HostStandInGaps& GetHostStandInGaps();
// Null restores the defaults. The caller keeps ownership.
void SetHostStandInGaps(HostStandInGaps* gaps);

}  // namespace Weldment
