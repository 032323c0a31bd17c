// Reading and writing the XML of package parts, shared by the Word and Excel models: parsing that refuses
// document type declarations (so no entity is ever expanded) and names the file and part on failure.
#pragma once

#include <string>

#include <pugixml.hpp>

#include "base/CString.h"

namespace mrv::office {

// Parses `bytes` into `doc`; throws OfficeError "<file>: <part>: ..." when malformed or when it holds a DTD.
void ParseXmlPart(pugi::xml_document& doc, const std::string& bytes, const CString& file, const std::string& part);
std::string SaveXml(const pugi::xml_document& doc);
// Text with the characters XML cannot hold written as "_xHHHH_", as the file format escapes them.
std::string XmlSafe(const std::string& text);
// The local name of an element ("w:p" -> "p").
const char* LocalName(const pugi::xml_node& node);

}  // namespace mrv::office
