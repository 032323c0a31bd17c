// The pack-and-go object of a document: its options, document list, extra files and destination, and
// the run that writes the zip archive.
#pragma once

#include "host/HostDocument.h"

namespace Morvhost {

class HostPackAndGo final : public HostObject<IPackAndGo> {
 public:
  explicit HostPackAndGo(HostDocument* document);

  HRESULT SetOption(long option, VARIANT_BOOL value) override;
  HRESULT GetOption(long option, VARIANT_BOOL* value) override;
  HRESULT GetDocumentNames(VARIANT* names, VARIANT* statuses, VARIANT_BOOL* done) override;
  HRESULT SetExtraFiles(VARIANT files, VARIANT_BOOL* done) override;
  HRESULT SetDestination(BSTR path, VARIANT_BOOL asArchive, VARIANT_BOOL* done) override;

  // Writes the archive (temporary file beside it, then renamed); one status per packed file, 0 = packed.
  HRESULT Run(VARIANT* statuses);

 private:
  bool m_options[4] = {};
  std::vector<CString> m_extraFiles;
  CString m_destination;
};

}  // namespace Morvhost
