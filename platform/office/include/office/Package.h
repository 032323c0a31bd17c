// An OOXML package (the zip behind every .docx and .xlsx): its parts by name, the content types and the
// relationships between parts. Reading is bounded: entry counts and sizes are checked against caps before
// anything is allocated, names that climb out of the package are refused, and so are parts that carry
// macros, data connections or links to outside files. Writing builds the whole zip in memory and puts it
// in place atomically (a temporary file in the target folder, then a rename), so a failed save leaves the
// old file as it was.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/CString.h"
#include "office/OfficeError.h"

namespace mrv::office {

struct PackageLimits {
  size_t maxEntries = 4096;
  size_t maxEntryBytes = size_t{64} << 20;
  size_t maxTotalBytes = size_t{256} << 20;
};

struct Relationship {
  std::string id;
  std::string type;    // the full relationship type URI
  std::string target;  // as written (relative to the source part's folder unless external)
  bool external = false;
};

// The relationship type URIs used here, spelled once.
namespace rel {
inline constexpr const char* kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* kImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char* kNumbering =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr const char* kStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* kWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* kSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
}  // namespace rel

class PLATFORM_API Package {
 public:
  Package() = default;
  explicit Package(const PackageLimits& limits) : m_limits(limits) {}

  // Reads a package file or bytes; `name` is what errors call the file. Throws OfficeError naming the file
  // and the part on any damage, refused content, cap exceeded or failed CheckStructure (its message).
  static Package Read(const CString& path, const PackageLimits& limits = PackageLimits());
  static Package ReadBytes(const void* data, size_t size, const CString& name,
                           const PackageLimits& limits = PackageLimits());

  // A package from a folder holding its parts as files ("[Content_Types].xml", "_rels/.rels", ...): how
  // our report templates are kept in the source tree. Read through the same checks as a zip.
  static Package FromFolder(const CString& folder, const PackageLimits& limits = PackageLimits());

  const CString& Name() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  const PackageLimits& Limits() const { return m_limits; }

  // Part names without a leading "/" ("word/document.xml").
  bool Has(const std::string& part) const { return m_parts.count(part) != 0; }
  const std::string& Get(const std::string& part) const;  // throws naming the missing part
  void Set(const std::string& part, std::string bytes) { m_parts[part] = std::move(bytes); }
  void Remove(const std::string& part);
  std::vector<std::string> PartNames() const;

  // Content types: an override for the part, else the default of its extension, else "".
  std::string ContentType(const std::string& part) const;
  void SetOverride(const std::string& part, const std::string& type) { m_overrides[part] = type; }
  void SetDefault(const std::string& extension, const std::string& type) { m_defaults[extension] = type; }

  // Relationships of a part ("" for the package's own) and where a relationship's target lies.
  std::vector<Relationship> Relationships(const std::string& source) const;
  void SetRelationships(const std::string& source, const std::vector<Relationship>& relationships);
  static std::string ResolveTarget(const std::string& source, const std::string& target);
  // The part the package relationship of that type points at ("" when there is none).
  std::string MainPart(const char* type = rel::kOfficeDocument) const;

  // The zip bytes: [Content_Types].xml first, then every part in name order.
  std::string WriteBytes() const;
  // Writes the zip to `path` through a temporary file in its folder and a rename; a package that fails
  // CheckStructure is refused (OfficeError naming the path and the problem) and nothing is written.
  void Write(const CString& path) const;

  // Whether content types and relationships agree with the parts and every XML part is well-formed; the
  // first problem found, or "" when the package is sound.
  std::string CheckStructure() const;

 private:
  void LoadContentTypes();
  void RefuseActiveContent() const;
  std::string ContentTypesXml() const;

  PackageLimits m_limits;
  CString m_name;
  std::map<std::string, std::string> m_parts;     // without [Content_Types].xml
  std::map<std::string, std::string> m_defaults;  // extension (lower case) -> type
  std::map<std::string, std::string> m_overrides; // part -> type
};

// Writes bytes to `path` atomically: a temporary file in the same folder, flushed, then renamed over the
// target. Throws OfficeError naming the path on failure, leaving any old file untouched.
PLATFORM_API void WriteFileAtomically(const CString& path, const std::string& bytes);

}  // namespace mrv::office
