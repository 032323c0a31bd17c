// The reduced template copy a costed configuration keeps inside its host document, and the files the
// engine makes from stored data: the copy's bytes in the record, the private temporary file it becomes
// on reading (checked as a template before anything uses it), which stored template paths may be
// opened at all, and where extracted templates may be written.
//
// Everything here reads data that came with a document, possibly from someone else: counts are checked
// before anything is allocated, files are created exclusively and privately, template paths are taken
// only inside the configured template folders, and names become one plain file-name component.
#pragma once

#include <cstdint>
#include <list>
#include <span>
#include <vector>

#include "base/CString.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

// The largest embedded copy a record may hold; a reduced template is a few hundred kilobytes.
constexpr int32_t kEmbeddedTemplateByteCap = 64 * 1024 * 1024;

// What went wrong while costing data was read, for the one message the document shows: "<document>:
// <problem>". The reading code notes it just before it throws mvuStreamReader::mvuReadError.
class CostingReadProblem {
 public:
  // Names the document for the problems noted while the scope lives (scopes nest).
  class Scope {
   public:
    explicit Scope(const CString& documentName);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CString m_previous;
  };

  // Notes "<document>: <problem>" (the document of the innermost scope, or "the costing data") and throws
  // mvuStreamReader::mvuReadError.
  [[noreturn]] static void Throw(const CString& problem);
  // The last noted text, which is then forgotten; empty when nothing was noted.
  static CString Take();
};

// int byte count, then the bytes (none for an empty copy).
void WriteEmbeddedTemplateBytes(mvuStreamWriter& writer, const std::vector<uint8_t>& bytes);
// The mirror of the writer. A negative count, a count above the cap or beyond the bytes the stream still
// holds is a read error, found before anything is allocated.
std::vector<uint8_t> ReadEmbeddedTemplateBytes(mvuStreamReader& reader);

// An embedded copy as read: the bytes where the reader's memory stream holds them (valid while the reader
// lives), or read into `owned` from any other stream. A body's copy is most often the previous body's,
// which then costs a comparison and no copy of some hundred kilobytes.
struct EmbeddedTemplateBytes {
  const uint8_t* inPlace = nullptr;
  size_t inPlaceSize = 0;
  std::vector<uint8_t> owned;

  std::span<const uint8_t> View() const {
    return inPlace ? std::span<const uint8_t>(inPlace, inPlaceSize) : std::span<const uint8_t>(owned);
  }
  bool empty() const { return View().empty(); }
};
// ReadEmbeddedTemplateBytes, with the same checks and errors, leaving the bytes in place when it can.
EmbeddedTemplateBytes ReadEmbeddedTemplateBytesInPlace(mvuStreamReader& reader);

// Writes the bytes into a new file of the private temporary folder (created exclusively, mode 0600,
// named "<unique>.<extension>"), then opens it for reading through the template manager as a template
// of `kind` (0 sheet metal, 1 machining, 2 multibody) and checks its document type and, for `kind` 2, that
// its version is below `versionLimit`. Returns the file's path. Anything else (no file, bytes that are
// not a template of the kind, no template manager) removes the file and is a read error naming the
// problem. Within a TemplateReadSharing, bytes an earlier body of the read stored give that body's file.
// Bytes equal to a copy that passed the same checks with the same template manager earlier in the session
// (a few recent ones are kept) are written to their new file without opening it again.
CString StoreEmbeddedTemplate(const std::vector<uint8_t>& bytes, int32_t kind, const CString& extension,
                              int32_t versionLimit);
// The same, taking the bytes over: a sharing read keeps them without a copy.
CString StoreEmbeddedTemplate(std::vector<uint8_t>&& bytes, int32_t kind, const CString& extension,
                              int32_t versionLimit);
// The same, taking over the bytes read into `owned`.
CString StoreEmbeddedTemplate(EmbeddedTemplateBytes&& bytes, int32_t kind, const CString& extension,
                              int32_t versionLimit);

// Lets go of the copies kept as checked: when the add-in disconnects or the bridge goes.
void ForgetCheckedTemplateCopies();

// Removes a file StoreEmbeddedTemplate made, when the document it came with closes; a path outside the
// private temporary folder (a template of the user's) is never touched, nor, within a read, a file
// another body of the read still holds.
void RemoveEmbeddedTemplateFile(const CString& path);

// Whether a path taken from a document may be opened and watched as a template: it names, after links
// are followed, a regular file with the extension inside one of the folders. Otherwise the embedded copy
// is used.
bool IsPathInsideTemplateFolders(const CString& path, const CString& extension, const std::list<CString>& folders);
// The same against the configured template folders: the bridge's template folders and the data folder's
// "Costing templates" subfolder. False without a bridge.
bool IsConfiguredTemplatePath(const CString& path, const CString& extension);

// A name from a document or the host (a body name, a stored title) as one file-name component:
// separators, control characters and the characters * ? < > | " : become "_", leading dots and
// trailing blanks and dots go; an empty result is "_".
CString SafeFileNameComponent(const CString& name);
// folder + "/" + SafeFileNameComponent(name).
CString ExtractionTarget(const CString& folder, const CString& name);
// Copies the source to a target that does not exist yet (created exclusively, never through a link);
// false, with nothing written, when the target exists (also as a link) or the copy fails.
bool CopyToNewFile(const CString& source, const CString& target);

}  // namespace Weldment
