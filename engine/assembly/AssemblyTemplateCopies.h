// The template copies an assembly configuration offers when its multibody template or its parts'
// templates are missing: the reduced copies the document carries are written into a folder the user
// picks, and the assembly and its parts are pointed at them. Stateless apart from the failures of one
// run: made on the configuration for each call. Host user-interface thread only.
//
// The names come from the document: only their last component is used, and a copy lands inside the
// chosen folder or nowhere. An existing file is replaced only when the user says so.
#pragma once

#include <vector>

#include "base/CString.h"

namespace Weldment {

class AssemblyConfigurationData;
class ModelInterface;

// The last component of a stored name after either separator; empty for a name that is empty, "." or
// "..", or holds a control character.
CString TemplateCopyName(const CString& storedName);
// The folder joined with TemplateCopyName(storedName) when the result, after links, lies inside the
// folder; empty otherwise.
CString TemplateCopyTarget(const CString& folder, const CString& storedName);
// The text between the last separator (either one) and the last "." after it; the whole last component
// when it has no "."; empty when the path ends in a separator.
CString FileTitleWithoutExtension(const CString& path);

class AssemblyTemplateCopies {
 public:
  explicit AssemblyTemplateCopies(AssemblyConfigurationData& owner) : m_owner(owner) {}

  // Asks before anything is written; with the host's command flag set nothing is asked and nothing is
  // copied. Copies that fail are reported together at the end; the others are made.
  void CopyComponentTemplates();
  // False when the part's copy could not be made (the reason is kept for the report).
  bool CopyPartTemplate(ModelInterface* part, const CString& folder);

  const std::vector<CString>& Failures() const { return m_failures; }

 private:
  enum class CopyOutcome { Copied, KeptExisting, Refused };
  void CopyAssemblyTemplate(const CString& folder);
  // Copies the source to the target; an existing target is replaced only when the user agrees, else it
  // is used as it is.
  CopyOutcome CopyAsking(const CString& source, const CString& target);
  void ReportFailures();

  AssemblyConfigurationData& m_owner;
  std::vector<CString> m_failures;
};

}  // namespace Weldment
