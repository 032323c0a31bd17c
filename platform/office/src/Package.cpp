// OOXML packages over libzip: bounded reading, refusal of active content, in-memory writing and the
// atomic put in place.
#include "office/Package.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "base/Path.h"

#include "XmlParts.h"

namespace mrv::office {

// Joins the pieces as "report.docx: word/document.xml: missing part"; an empty part name is left
// out together with its colon.
std::string DescribeFailure(const CString& file, const std::string& part, const std::string& problem) {
  std::string text = file.ToUtf8();
  if (!part.empty()) text += ": " + part;
  return text + ": " + problem;
}

// Does not return. Callers count on that: Get, for one, uses its iterator right after the test
// that leads here.
void ThrowFailure(HRESULT hr, const CString& file, const std::string& part, const std::string& problem) {
  throw OfficeError(hr, DescribeFailure(file, part, problem));
}

// ---- XML helpers ----

void ParseXmlPart(pugi::xml_document& doc, const std::string& bytes, const CString& file, const std::string& part) {
  const pugi::xml_parse_result result =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
  if (!result) {
    ThrowFailure(kBadFormat, file, part,
                 std::string("malformed XML at byte ") + std::to_string(result.offset) + ": " + result.description());
  }
  for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) ThrowFailure(kBadFormat, file, part, "document type declarations are refused");
  }
  if (!doc.document_element()) ThrowFailure(kBadFormat, file, part, "no root element");
}

namespace {
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};
}  // namespace

std::string SaveXml(const pugi::xml_document& doc) {
  StringWriter writer;
  // The raw format adds no indentation or line breaks, so writing a part puts no white space
  // between its elements.
  doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.text;
}

// XML 1.0 has no way to hold most control characters, so they are written in the _xHHHH_ form of
// Office: a vertical tab, 0x0B, becomes _x000B_. Bytes from 0x80 up pass unchanged, which keeps
// UTF-8 sequences whole. Text without such characters is returned as it came.
std::string XmlSafe(const std::string& text) {
  bool clean = true;
  for (unsigned char c : text) clean = clean && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r');
  if (clean) return text;
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
      out += static_cast<char>(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "_x%04X_", c);
      out += buffer;
    }
  }
  return out;
}

// Gives "p" for "w:p", so callers need not know which prefix a file chose. The pointer leads into
// the node's own name and lives no longer than that does.
const char* LocalName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon != nullptr ? colon + 1 : name;
}

// ---- reading ----

namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Accepts only relative names with '/' between segments that are not empty, "." or "..", so
// "word/../../x" and "word//x" are both turned down.
bool IsSafePartName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
    return false;
  }
  size_t start = 0;
  // The test is <= so that a name ending in '/' gets one more round and its empty last segment is
  // seen. After the last segment start is size + 1, which ends the loop.
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string segment = name.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

// Gives back one reference to a source when it goes out of scope, also when ThrowFailure leaves
// the function. The pointer must be set to null once an archive has taken that reference over.
struct ZipSourceOwner {
  zip_source_t* source = nullptr;
  ~ZipSourceOwner() {
    if (source != nullptr) zip_source_free(source);
  }
};

// Discards instead of closing: the archives held here are opened for reading, and there is nothing
// to write back.
struct ZipArchiveOwner {
  zip_t* archive = nullptr;
  ~ZipArchiveOwner() {
    if (archive != nullptr) zip_discard(archive);
  }
};

// Declared inside the loop over the entries, so each file is closed before the next one opens and
// before its archive goes.
struct ZipFileOwner {
  zip_file_t* file = nullptr;
  ~ZipFileOwner() {
    if (file != nullptr) zip_fclose(file);
  }
};

}  // namespace

Package Package::Read(const CString& path, const PackageLimits& limits) {
  const std::string systemPath = mrv::path::ToSystem(path);
  const int fd = open(systemPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowFailure(E_FAIL, path, "", std::string("cannot open: ") + std::strerror(errno));
  struct stat info {};
  // Asks the open descriptor and not the path, so the checks hold for the very file that is read,
  // even if the path comes to name another one meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    ThrowFailure(E_FAIL, path, "", "not a regular file");
  }
  // Checked before the buffer is made. The cap for the unpacked parts serves here for the zip
  // file's own size as well.
  if (static_cast<unsigned long long>(info.st_size) > limits.maxTotalBytes) {
    close(fd);
    ThrowFailure(kBadFormat, path, "", "file larger than the package cap");
  }
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    // A read cut short by a signal is tried again. A read that gives nothing ends the loop, and
    // the resize below then cuts the buffer to the bytes that came, for instance when the file
    // shrank after fstat.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(done);
  return ReadBytes(bytes.data(), bytes.size(), path, limits);
}

// Every package that is read passes through here, from a file, a folder or memory. Entries are
// checked and unpacked first, then the content types are loaded, since the search for active
// content and the structure check both ask for types.
Package Package::ReadBytes(const void* data, size_t size, const CString& name, const PackageLimits& limits) {
  Package package(limits);
  package.m_name = name;
  zip_error_t error;
  zip_error_init(&error);
  ZipSourceOwner source;
  // The 0 tells libzip not to free the bytes. It does not copy them either, so they must stay in
  // place until this call ends; the parts are copies of their own.
  source.source = zip_source_buffer_create(data, size, 0, &error);
  zip_error_fini(&error);
  if (source.source == nullptr) ThrowFailure(E_OUTOFMEMORY, name, "", "cannot read the bytes");
  zip_error_init(&error);
  ZipArchiveOwner archive;
  archive.archive = zip_open_from_source(source.source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  // Copied before zip_error_fini, which may free the text that the error holds.
  const std::string zipProblem = zip_error_strerror(&error);
  zip_error_fini(&error);
  if (archive.archive == nullptr) ThrowFailure(kBadFormat, name, "", "not a zip package (" + zipProblem + ")");
  source.source = nullptr;  // the archive owns it now

  const zip_int64_t count = zip_get_num_entries(archive.archive, 0);
  // A negative count, libzip's sign of failure, is tested first because the cast would turn it
  // into a huge number.
  if (count < 0 || static_cast<unsigned long long>(count) > limits.maxEntries) {
    ThrowFailure(kBadFormat, name, "", "more zip entries than the cap of " + std::to_string(limits.maxEntries));
  }
  size_t total = 0;
  // Part names differ by more than case in an OOXML package, so "word/a.xml" and "Word/A.xml"
  // count as the same part appearing twice.
  std::set<std::string> folded;
  bool haveContentTypes = false;
  std::string contentTypes;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.archive, i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
      ThrowFailure(kBadFormat, name, "", "unreadable zip entry " + std::to_string(i));
    }
    const std::string entry = stat.name;
    if (!entry.empty() && entry.back() == '/') continue;  // folder entries carry nothing
    if (!IsSafePartName(entry)) ThrowFailure(kBadFormat, name, entry, "part name leaves the package");
    if (!folded.insert(Lower(entry)).second) ThrowFailure(kBadFormat, name, entry, "part name appears twice");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE) {
      ThrowFailure(kBadFormat, name, entry, "encrypted parts are not read");
    }
    // The sizes are the zip's own claims, but both caps are applied to them before any memory is
    // taken, so a small file cannot ask for a huge buffer. Adding one capped size at a time and
    // testing at once also stops at the first entry that goes over.
    if ((stat.valid & ZIP_STAT_SIZE) == 0 || stat.size > limits.maxEntryBytes) {
      ThrowFailure(kBadFormat, name, entry,
                   "entry size beyond the cap of " + std::to_string(limits.maxEntryBytes) + " bytes");
    }
    total += static_cast<size_t>(stat.size);
    if (total > limits.maxTotalBytes) ThrowFailure(kBadFormat, name, entry, "package larger than the cap");
    ZipFileOwner file;
    file.file = zip_fopen_index(archive.archive, i, 0);
    if (file.file == nullptr) ThrowFailure(kBadFormat, name, entry, zip_strerror(archive.archive));
    std::string bytes(static_cast<size_t>(stat.size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      const zip_int64_t got = zip_fread(file.file, bytes.data() + done, bytes.size() - done);
      if (got < 0) ThrowFailure(kBadFormat, name, entry, std::string("damaged entry: ") + zip_file_strerror(file.file));
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    if (done != bytes.size()) ThrowFailure(kBadFormat, name, entry, "entry shorter than it claims");
    char extra = 0;
    // Only 0, the end of the data, is accepted. A byte read means the entry goes on past its
    // claimed size; a negative answer is an error met at the end, such as a checksum that does not
    // match.
    if (zip_fread(file.file, &extra, 1) != 0) ThrowFailure(kBadFormat, name, entry, "entry longer than it claims");
    // Kept aside because its absence has to be told apart from an ordinary part, and it ends up in
    // two maps instead of staying a part.
    if (entry == kContentTypesPart) {
      haveContentTypes = true;
      contentTypes = std::move(bytes);
    } else {
      package.m_parts.emplace(entry, std::move(bytes));
    }
  }
  if (!haveContentTypes) ThrowFailure(kBadFormat, name, kContentTypesPart, "missing part");
  package.m_parts[kContentTypesPart] = std::move(contentTypes);
  package.LoadContentTypes();
  package.RefuseActiveContent();
  // A package damaged where our readers never look would still be written back whole and refused by the
  // suites that open the result, so it is refused here, where the user can still pick another file.
  const std::string problem = package.CheckStructure();
  // The text from CheckStructure already names the file and the part, so it is thrown as it is;
  // ThrowFailure would put the name in front a second time.
  if (!problem.empty()) throw OfficeError(kBadFormat, problem);
  return package;
}

// Turns the content types part into two maps, by extension and by part. From then on these are the
// truth: ContentTypesXml writes the part anew from them.
void Package::LoadContentTypes() {
  pugi::xml_document doc;
  ParseXmlPart(doc, m_parts[kContentTypesPart], m_name, kContentTypesPart);
  // The parsed document has its own copy of the text, so the part can go now. Left in place, it
  // would be listed as a part and written beside the generated one.
  m_parts.erase(kContentTypesPart);
  for (pugi::xml_node node : doc.document_element().children()) {
    const std::string local = LocalName(node);
    if (local == "Default") {
      // Extensions are stored in lower case because ContentType looks them up that way; "XML" and
      // "xml" share one entry, and the later one wins.
      m_defaults[Lower(node.attribute("Extension").value())] = node.attribute("ContentType").value();
    } else if (local == "Override") {
      std::string part = node.attribute("PartName").value();
      // Overrides name parts as "/word/document.xml" while m_parts has no leading slash; without
      // this no override would be found.
      if (!part.empty() && part[0] == '/') part.erase(0, 1);
      m_overrides[part] = node.attribute("ContentType").value();
    }
  }
}

// Macros, data connections, ActiveX controls and links to outside workbooks, templates or objects would
// run or fetch things on the user's behalf once the file is opened by an office suite; none is kept.
void Package::RefuseActiveContent() const {
  // Searched for anywhere in the content type or in the part name, so
  // "application/vnd.ms-word.document.macroEnabled.main+xml" is caught by its type and
  // "xl/vbaProject.bin" by its name, whatever type it claims.
  static const char* const kRefusedTypes[] = {"vbaProject", "vbaData",     "macroEnabled", "externalLink",
                                              "connections", "activeX",    "queryTable",   "oleObject"};
  for (const auto& [part, bytes] : m_parts) {
    const std::string type = ContentType(part);
    const std::string lowerPart = Lower(part);
    for (const char* refused : kRefusedTypes) {
      if (type.find(refused) != std::string::npos || lowerPart.find(Lower(refused)) != std::string::npos) {
        ThrowFailure(kAccessDenied, m_name, part, "macro, data connection or external-link parts are refused");
      }
    }
  }
  // Only these kinds of outside link are refused; an external hyperlink is a mere address and
  // stays.
  static const char* const kRefusedExternal[] = {"externalLink", "oleObject", "attachedTemplate", "subDocument",
                                                 "frame", "package"};
  for (const auto& [part, bytes] : m_parts) {
    const std::string lowerPart = Lower(part);
    if (lowerPart.size() < 5 || lowerPart.compare(lowerPart.size() - 5, 5, ".rels") != 0) continue;
    pugi::xml_document doc;
    ParseXmlPart(doc, bytes, m_name, part);
    for (pugi::xml_node node : doc.document_element().children()) {
      if (std::strcmp(node.attribute("TargetMode").value(), "External") != 0) continue;
      const std::string type = node.attribute("Type").value();
      // Keeps what follows the last slash of the type, such as "attachedTemplate". Without a
      // slash, rfind gives npos, and npos + 1 wraps to 0, so the whole type is compared.
      const std::string last = type.substr(type.rfind('/') + 1);
      for (const char* refused : kRefusedExternal) {
        if (last == refused) ThrowFailure(kAccessDenied, m_name, part, "external link to \"" +
                                          std::string(node.attribute("Target").value()) + "\" is refused");
      }
    }
  }
}

// Zips a folder's files in memory and hands the result to ReadBytes, so an unpacked package meets
// the same caps and refusals as a zipped one.
Package Package::FromFolder(const CString& folder, const PackageLimits& limits) {
  namespace fs = std::filesystem;
  const fs::path root(mrv::path::ToSystem(folder));
  std::error_code error;
  std::vector<std::string> names;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    // Relative paths with '/' on every platform, which is the form of part names.
    if (it->is_regular_file()) names.push_back(fs::relative(it->path(), root).generic_string());
    if (names.size() > limits.maxEntries) ThrowFailure(kBadFormat, folder, "", "more files than the cap");
  }
  if (error) ThrowFailure(E_FAIL, folder, "", "cannot list the folder: " + error.message());
  // The content types part comes first and the others follow by name. If just one of the two names
  // is that part, it goes in front; otherwise plain order decides, so the result does not hang on
  // how the folder lists its files.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return (a == kContentTypesPart) != (b == kContentTypesPart) ? a == kContentTypesPart : a < b;
  });
  Package raw(limits);
  raw.m_name = folder;
  for (const std::string& name : names) {
    std::ifstream in(root / name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > limits.maxEntryBytes) ThrowFailure(kBadFormat, folder, name, "file larger than the cap");
    raw.m_parts[name] = std::move(bytes);
  }
  // Zipped as they are, then read like any package.
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
  zip_error_fini(&zipError);
  if (buffer == nullptr) ThrowFailure(E_OUTOFMEMORY, folder, "", "cannot make the zip");
  // A second reference: zip_close gives up the archive's own, and without this one the finished
  // zip would be gone before it is read back below.
  zip_source_keep(buffer);
  ZipSourceOwner bufferOwner;
  bufferOwner.source = buffer;
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  if (archive == nullptr) ThrowFailure(E_FAIL, folder, "", "cannot make the zip");
  for (const std::string& name : names) {
    // A reference into raw, not a copy: libzip reads these bytes only in zip_close, so raw must
    // not change or go before then.
    const std::string& bytes = raw.m_parts[name];
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // zip_file_add takes the source over only when it succeeds; after a failure it is still ours
      // to free.
      if (source != nullptr) zip_source_free(source);
      zip_discard(archive);
      ThrowFailure(E_FAIL, folder, name, "cannot add to the zip");
    }
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so it has to be discarded here.
    zip_discard(archive);
    ThrowFailure(E_FAIL, folder, "", "cannot finish the zip");
  }
  std::string zipped;
  if (zip_source_open(buffer) != 0) ThrowFailure(E_FAIL, folder, "", "cannot read the zip back");
  char chunk[64 * 1024];
  for (zip_int64_t got; (got = zip_source_read(buffer, chunk, sizeof chunk)) > 0;) zipped.append(chunk, static_cast<size_t>(got));
  zip_source_close(buffer);
  return ReadBytes(zipped.data(), zipped.size(), folder, limits);
}

// A missing part throws, so callers need no test of their own. The reference holds only until the
// part is replaced or removed.
const std::string& Package::Get(const std::string& part) const {
  const auto found = m_parts.find(part);
  if (found == m_parts.end()) ThrowFailure(kBadFormat, m_name, part, "missing part");
  return found->second;
}

// Relationships that point at the part stay, and so does its own .rels part. The caller has to
// drop them too, or CheckStructure reports a relationship to a missing target and Write refuses
// the package.
void Package::Remove(const std::string& part) {
  m_parts.erase(part);
  m_overrides.erase(part);
}

// Returns copies, so a caller may remove parts while going through the list.
std::vector<std::string> Package::PartNames() const {
  std::vector<std::string> names;
  names.reserve(m_parts.size());
  for (const auto& entry : m_parts) names.push_back(entry.first);
  return names;
}

// An override for the part wins over the default for its extension. An empty result means the
// package gives no type, which CheckStructure treats as an error. "_rels/.rels" has the extension
// "rels" here.
std::string Package::ContentType(const std::string& part) const {
  const auto found = m_overrides.find(part);
  if (found != m_overrides.end()) return found->second;
  const size_t dot = part.rfind('.');
  if (dot == std::string::npos) return std::string();
  const auto def = m_defaults.find(Lower(part.substr(dot + 1)));
  return def != m_defaults.end() ? def->second : std::string();
}

// ---- relationships ----

namespace {
// "word/document.xml" has its relationships in "word/_rels/document.xml.rels", and "workbook.xml"
// at the top in "_rels/workbook.xml.rels". The empty source stands for the package itself.
std::string RelsPartOf(const std::string& source) {
  if (source.empty()) return "_rels/.rels";
  const size_t slash = source.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : source.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? source : source.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}
}  // namespace

// A source without a .rels part has no relationships, which is no error. Targets come back as
// written; internal ones need ResolveTarget before they can be looked up as parts.
std::vector<Relationship> Package::Relationships(const std::string& source) const {
  std::vector<Relationship> result;
  const std::string relsPart = RelsPartOf(source);
  const auto found = m_parts.find(relsPart);
  if (found == m_parts.end()) return result;
  pugi::xml_document doc;
  ParseXmlPart(doc, found->second, m_name, relsPart);
  for (pugi::xml_node node : doc.document_element().children()) {
    if (std::strcmp(LocalName(node), "Relationship") != 0) continue;
    Relationship r;
    r.id = node.attribute("Id").value();
    r.type = node.attribute("Type").value();
    r.target = node.attribute("Target").value();
    r.external = std::strcmp(node.attribute("TargetMode").value(), "External") == 0;
    result.push_back(std::move(r));
  }
  return result;
}

// Replaces the whole list, so to add one relationship a caller starts from what Relationships
// gives. The .rels part is made if it was not there; its type then comes from the default for
// "rels", without which CheckStructure turns the package down.
void Package::SetRelationships(const std::string& source, const std::vector<Relationship>& relationships) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node root = doc.append_child("Relationships");
  root.append_attribute("xmlns") = kRelsNs;
  for (const Relationship& r : relationships) {
    pugi::xml_node node = root.append_child("Relationship");
    node.append_attribute("Id") = r.id.c_str();
    node.append_attribute("Type") = r.type.c_str();
    node.append_attribute("Target") = r.target.c_str();
    if (r.external) node.append_attribute("TargetMode") = "External";
  }
  m_parts[RelsPartOf(source)] = SaveXml(doc);
}

// Makes a part name from a target: "../customXml/item1.xml" seen from "word/document.xml" gives
// "customXml/item1.xml". A target with a leading slash starts at the package's root, any other in
// the source's folder.
std::string Package::ResolveTarget(const std::string& source, const std::string& target) {
  std::vector<std::string> segments;
  std::string path;
  if (!target.empty() && target[0] == '/') {
    path = target.substr(1);
  } else {
    const size_t slash = source.rfind('/');
    path = (slash == std::string::npos ? std::string() : source.substr(0, slash + 1)) + target;
  }
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      // A ".." at the root is dropped, so the result cannot climb out of the package; such a
      // target is then simply looked up under what remains.
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

// The first internal relationship of the package with this type decides; an empty result means
// there is none.
std::string Package::MainPart(const char* type) const {
  for (const Relationship& r : Relationships("")) {
    if (r.type == type && !r.external) return ResolveTarget("", r.target);
  }
  return std::string();
}

// ---- writing ----

std::string Package::ContentTypesXml() const {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node root = doc.append_child("Types");
  root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
  for (const auto& [extension, type] : m_defaults) {
    pugi::xml_node node = root.append_child("Default");
    node.append_attribute("Extension") = extension.c_str();
    node.append_attribute("ContentType") = type.c_str();
  }
  for (const auto& [part, type] : m_overrides) {
    if (m_parts.count(part) == 0) continue;  // a removed part takes its override with it
    pugi::xml_node node = root.append_child("Override");
    // Puts back the leading slash that LoadContentTypes took off. pugixml copies the value, so the
    // temporary string may end with the statement.
    node.append_attribute("PartName") = ("/" + part).c_str();
    node.append_attribute("ContentType") = type.c_str();
  }
  return SaveXml(doc);
}

// Builds the zip in a libzip buffer and reads it back as a string. Parts go in uncompressed and
// are only read and deflated in zip_close.
std::string Package::WriteBytes() const {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (buffer == nullptr) ThrowFailure(E_OUTOFMEMORY, m_name, "", "cannot make the zip");
  // Keeps the buffer past zip_close, which gives up the archive's reference; bufferOwner releases
  // this one on every way out from here on.
  zip_source_keep(buffer);
  ZipSourceOwner bufferOwner;
  bufferOwner.source = buffer;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) ThrowFailure(E_FAIL, m_name, "", "cannot make the zip");

  // The sources point into these strings until zip_close has read them.
  std::vector<std::pair<std::string, const std::string*>> entries;
  const std::string contentTypes = ContentTypesXml();
  entries.emplace_back(kContentTypesPart, &contentTypes);
  // Points at the stored bytes instead of copying them, so a large package is not held twice while
  // it is being compressed.
  for (const auto& [part, bytes] : m_parts) entries.emplace_back(part, &bytes);
  for (const auto& [part, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(archive, part.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      if (source != nullptr) zip_source_free(source);
      // Copied before the discard, since the text belongs to the archive.
      const std::string problem = zip_strerror(archive);
      zip_discard(archive);
      ThrowFailure(E_FAIL, m_name, part, "cannot add to the zip: " + problem);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    // A fixed time keeps equal content byte for byte equal.
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 315532800 + 86400 * 365, 0);
  }
  if (zip_close(archive) != 0) {
    const std::string problem = zip_strerror(archive);
    zip_discard(archive);
    ThrowFailure(E_FAIL, m_name, "", "cannot finish the zip: " + problem);
  }
  std::string out;
  if (zip_source_open(buffer) != 0) ThrowFailure(E_FAIL, m_name, "", "cannot read the zip back");
  char chunk[64 * 1024];
  for (;;) {
    const zip_int64_t got = zip_source_read(buffer, chunk, sizeof chunk);
    // An error is told apart from the end of the data, so a zip that was read back only in part is
    // not returned as if it were whole.
    if (got < 0) {
      zip_source_close(buffer);
      ThrowFailure(E_FAIL, m_name, "", "cannot read the zip back");
    }
    if (got == 0) break;
    out.append(chunk, static_cast<size_t>(got));
  }
  zip_source_close(buffer);
  return out;
}

void Package::Write(const CString& path) const {
  // Nothing unsound reaches a user's folder: an office suite would meet a broken file.
  const std::string problem = CheckStructure();
  if (!problem.empty()) ThrowFailure(kBadFormat, path, "", "not written, the package is unsound: " + problem);
  // The bytes are complete in memory before the target's folder is touched, so a failure while
  // zipping leaves the user's file as it was.
  WriteFileAtomically(path, WriteBytes());
}

// Writes a temporary file beside the target and renames it over the target. Anyone who opens the
// path sees the whole old file or the whole new one, and a failure before the rename leaves the
// old one in place.
void WriteFileAtomically(const CString& path, const std::string& bytes) {
  const std::string target = mrv::path::ToSystem(path);
  const size_t slash = target.rfind('/');
  // Without a slash the folder is the current one. For a file right under the root, such as
  // "/a.docx", the slash is at 0 and is kept, as an empty folder would mean something else.
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) ThrowFailure(E_INVALIDARG, path, "", "no file name");
  // In the same folder because rename cannot cross file systems; the leading dot hides the file
  // while it is written. mkstemp fills in the X's within this string, so temp then holds the real
  // name.
  std::string temp = folder + "/." + base + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) ThrowFailure(kAccessDenied, path, "", std::string("cannot write in its folder: ") + std::strerror(errno));
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write that puts nothing counts as a failure too; otherwise the loop could go round for
    // ever.
    if (put <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(put);
  }
  // Taken before the calls below can set errno to something else.
  const int problem = errno;
  // mkstemp makes the file readable by its owner only, so the usual rights are set here. fsync
  // comes before the rename so that a power cut does not leave the new name on contents that never
  // reached the disk.
  ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed, which frees the
  // descriptor; its own failure counts as well, since it can report a late write error.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
    const int reason = ok ? errno : problem;
    // Takes the temporary file away, so failed attempts do not pile up in the user's folder.
    unlink(temp.c_str());
    ThrowFailure(E_FAIL, path, "", std::string("cannot write: ") + std::strerror(reason));
  }
}

// ---- structural check ----

std::string Package::CheckStructure() const {
  // Problems are returned as text, the first one found, and not thrown: ReadBytes, Write and the
  // fuzz entries each react in their own way. An empty text means that nothing was found.
  const auto fail = [this](const std::string& part, const std::string& problem) {
    return DescribeFailure(m_name, part, problem);
  };
  for (const auto& [part, bytes] : m_parts) {
    const std::string type = ContentType(part);
    if (type.empty()) return fail(part, "no content type");
    const bool xml = type.find("xml") != std::string::npos;
    if (xml) {
      pugi::xml_document doc;
      try {
        ParseXmlPart(doc, bytes, m_name, part);
      } catch (const OfficeError& e) {
        // The parser's exception becomes the result, so a malformed part is reported like the
        // other problems here.
        return e.what();
      }
    }
  }
  // The empty name stands for the package itself, whose relationships lead to the main document.
  // The .rels parts are left out because they are not sources of relationships.
  std::vector<std::string> sources{""};
  for (const auto& [part, bytes] : m_parts) {
    if (part.find("_rels/") == std::string::npos) sources.push_back(part);
  }
  for (const std::string& source : sources) {
    std::vector<Relationship> relationships;
    try {
      relationships = Relationships(source);
    } catch (const OfficeError& e) {
      return e.what();
    }
    // Made anew for each source, as ids need to be unique only within one .rels part; "rId1" may
    // well appear in several.
    std::set<std::string> ids;
    for (const Relationship& r : relationships) {
      if (!ids.insert(r.id).second) return fail(source, "relationship id " + r.id + " appears twice");
      // An external target lies outside the package, so there is no part to look for.
      if (r.external) continue;
      const std::string target = ResolveTarget(source, r.target);
      if (m_parts.count(target) == 0) return fail(source, "relationship " + r.id + " points at missing " + target);
    }
  }
  if (MainPart().empty()) return fail("_rels/.rels", "no main document relationship");
  return std::string();
}

}  // namespace mrv::office
