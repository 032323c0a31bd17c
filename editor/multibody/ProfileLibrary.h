// The structural-member profiles the host's weldment profile folders hold, as the structural pages offer
// them: standard -> profile type -> sizes, built by scanning folder/standard/type/size.<extension> once,
// then answered from memory.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <vector>

#include "base/CString.h"

namespace Weldment {

class ProfileLibrary {
 public:
  // Extension of the profile files, without the dot.
  void SetExtension(const CString& extension) { m_extension = extension; }
  // Adds what the bridge's profile folders hold; a standard already known keeps what it has (the first
  // folder that has a standard decides its types and sizes).
  void Scan();
  // The scan itself over the folders given, names shown as `translate` makes them.
  void ScanFolders(const std::vector<CString>& folders, const std::function<void(CString&)>& translate);
  void GetStandards(std::list<CString>& standards) const;
  void GetTypes(const CString& standard, std::list<CString>& types) const;
  void GetSizes(const CString& standard, const CString& type, std::list<CString>& sizes) const;

 private:
  using TypeMap = std::map<CString, std::vector<CString>>;
  std::map<CString, TypeMap> m_tree;
  CString m_extension;
};

}  // namespace Weldment
