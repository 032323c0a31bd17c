// The embedded template copy of a configuration record, its temporary file, and the checks on template
// paths and extraction targets that come from a document.
#include "EmbeddedTemplate.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>

#include "EngineAccessors.h"
#include "TemplateErrorException.h"
#include "TemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "TemplateReadSharing.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "CostingAppBridgeInterface.h"
#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/TempFiles.h"

namespace Weldment {

namespace {

// What the checked copies keep at most: a few templates' copies of a few hundred kilobytes each.
constexpr size_t kCheckedCopyEntries = 4;
constexpr size_t kCheckedCopyByteCap = 16 * 1024 * 1024;

CString& ScopeDocument() {
  static thread_local CString document;
  return document;
}

CString& NotedProblem() {
  static thread_local CString problem;
  return problem;
}

bool WriteFileBytes(const CString& path, std::span<const uint8_t> bytes) {
  // The file was just made, exclusively, in the user's private folder, where no one else can put a link.
  // It is empty, so it is opened without truncating: ext4 takes a truncated file for one being replaced
  // and starts writing it out to the disk when it is closed.
  const int file = open(mrv::path::ToSystem(path).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t put = write(file, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) ok = false;
    else done += static_cast<size_t>(put);
  }
  return close(file) == 0 && ok;
}

void RemoveFile(const CString& path) {
  std::error_code error;
  std::filesystem::remove(mrv::path::ToSystem(path), error);
}

// The checks of a freshly written copy; the problem text, or empty when the copy is a usable template
// (then `checked` holds the template the check opened for reading).
CString CheckTemplateFile(const CString& path, int32_t kind, int32_t versionLimit,
                          const std::shared_ptr<TemplateManagerInterface>& manager,
                          std::unique_ptr<TemplateInterface>& checked) {
  if (!manager) return u"no template manager to check the embedded template";
  try {
    std::unique_ptr<TemplateInterface> opened = manager->OpenTemplate(kind, path);
    if (!opened || opened->GetTemplateType() != kind || !opened->IsValidDocType()) {
      return u"the embedded template is not a template of its kind";
    }
    const int32_t version = opened->GetTemplateVersion();
    if (version < 0 || version >= versionLimit) {
      CString text;
      text.Format(u"the embedded template has the unsupported version %d", version);
      return text;
    }
    checked = std::move(opened);
  } catch (const TemplateErrorException& error) {
    return u"the embedded template cannot be read (" + CString::FromUtf8(error.what()) + u")";
  }
  return CString();
}

// Copies that passed their check in this session, so that the same bytes (every part made from one
// template version carries the same copy; a part reopened; an assembly's parts) are not opened and
// checked again: the check depends only on the bytes, the kind, the extension, the version limit and the
// manager that checked them. Matched on the whole bytes, never on a hash: a copy comes from a document
// from anywhere, and one made to collide must still be checked. Bounded, least recently used first out.
class CheckedCopies {
 public:
  static CheckedCopies& Instance() {
    static CheckedCopies copies;
    return copies;
  }

  bool Contains(std::span<const uint8_t> bytes, int32_t kind, const CString& extension, int32_t versionLimit,
                const std::shared_ptr<TemplateManagerInterface>& manager) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_manager.lock() != manager) return false;
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
      if (entry->kind != kind || entry->versionLimit != versionLimit || entry->extension != extension ||
          !std::ranges::equal(entry->bytes, bytes)) {
        continue;
      }
      m_entries.splice(m_entries.begin(), m_entries, entry);
      return true;
    }
    return false;
  }

  void Add(std::span<const uint8_t> bytes, int32_t kind, const CString& extension, int32_t versionLimit,
           const std::shared_ptr<TemplateManagerInterface>& manager) {
    if (bytes.empty() || bytes.size() > kCheckedCopyByteCap) return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Another manager may judge the same bytes otherwise (another store, another bridge).
    if (m_manager.lock() != manager) {
      m_entries.clear();
      m_bytes = 0;
      m_manager = manager;
    }
    while (!m_entries.empty() &&
           (m_entries.size() >= kCheckedCopyEntries || m_bytes + bytes.size() > kCheckedCopyByteCap)) {
      m_bytes -= m_entries.back().bytes.size();
      m_entries.pop_back();
    }
    m_entries.push_front(Entry{kind, extension, versionLimit, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    m_bytes += bytes.size();
  }

  void Clear() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_bytes = 0;
    m_manager.reset();
  }

 private:
  struct Entry {
    int32_t kind = 0;
    CString extension;
    int32_t versionLimit = 0;
    std::vector<uint8_t> bytes;
  };

  std::mutex m_mutex;
  std::weak_ptr<TemplateManagerInterface> m_manager;
  std::list<Entry> m_entries;
  size_t m_bytes = 0;
};

bool IsBadNameCharacter(char16_t ch) {
  if (ch < 0x20 || ch == 0x7f) return true;
  switch (ch) {
    case u'/': case u'\\': case u'*': case u'?': case u'<': case u'>': case u'|': case u'"': case u':':
      return true;
    default:
      return false;
  }
}

}  // namespace

CostingReadProblem::Scope::Scope(const CString& documentName) : m_previous(ScopeDocument()) {
  ScopeDocument() = documentName;
}

CostingReadProblem::Scope::~Scope() { ScopeDocument() = m_previous; }

void CostingReadProblem::Throw(const CString& problem) {
  const CString& document = ScopeDocument();
  NotedProblem() = (document.IsEmpty() ? CString(u"the costing data") : document) + u": " + problem;
  throw mvuStreamReader::mvuReadError();
}

CString CostingReadProblem::Take() {
  CString text = NotedProblem();
  NotedProblem().Empty();
  return text;
}

void WriteEmbeddedTemplateBytes(mvuStreamWriter& writer, const std::vector<uint8_t>& bytes) {
  // A copy above the cap would be refused by every reader: it is better not stored.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(kEmbeddedTemplateByteCap)) {
    writer << 0;
    return;
  }
  writer << static_cast<int>(bytes.size());
  writer.WriteBytes(static_cast<int>(bytes.size()), bytes.data());
}

namespace {

// The count before an embedded copy, checked against the cap and what the stream still holds.
size_t ReadEmbeddedTemplateCount(mvuStreamReader& reader) {
  int count = 0;
  reader >> count;
  if (count < 0) CostingReadProblem::Throw(u"the embedded template has a negative size");
  if (count > kEmbeddedTemplateByteCap) CostingReadProblem::Throw(u"the embedded template is too large");
  if (!reader.HasBytes(static_cast<uint64_t>(count))) {
    CostingReadProblem::Throw(u"the embedded template is longer than the stored data");
  }
  return static_cast<size_t>(count);
}

std::vector<uint8_t> ReadEmbeddedTemplateChunked(mvuStreamReader& reader, size_t count) {
  // Grown a chunk at a time: a stream that cannot tell its size passes the check above, and its count
  // must not buy a large buffer before the bytes are there.
  constexpr size_t kChunk = 1024 * 1024;
  std::vector<uint8_t> bytes;
  while (bytes.size() < count) {
    const size_t have = bytes.size();
    const size_t pass = std::min(count - have, kChunk);
    bytes.resize(have + pass);
    reader.ReadBytes(static_cast<int>(pass), bytes.data() + have);
  }
  return bytes;
}

}  // namespace

std::vector<uint8_t> ReadEmbeddedTemplateBytes(mvuStreamReader& reader) {
  return ReadEmbeddedTemplateChunked(reader, ReadEmbeddedTemplateCount(reader));
}

EmbeddedTemplateBytes ReadEmbeddedTemplateBytesInPlace(mvuStreamReader& reader) {
  EmbeddedTemplateBytes bytes;
  const size_t count = ReadEmbeddedTemplateCount(reader);
  if (count == 0) return bytes;
  bytes.inPlace = reader.TakeBytesInPlace(count);
  if (bytes.inPlace) {
    bytes.inPlaceSize = count;
  } else {
    bytes.owned = ReadEmbeddedTemplateChunked(reader, count);
  }
  return bytes;
}

namespace {

// `owned`, when given, holds `bytes` and may be taken over.
CString StoreTemplateCopy(std::span<const uint8_t> bytes, std::vector<uint8_t>* owned, int32_t kind,
                          const CString& extension, int32_t versionLimit) {
  TemplateReadSharing* sharing = TemplateReadSharing::Current();
  if (sharing) {
    const CString shared = sharing->TakeCopy(bytes, kind, extension, versionLimit);
    if (!shared.IsEmpty()) return shared;
  }
  const CString path = mrv::CreateUniqueTempFile(extension);
  if (path.IsEmpty()) CostingReadProblem::Throw(u"no temporary file for the embedded template");
  CString problem;
  // Without a check nothing is opened here: whoever needs the copy as a template opens it.
  std::unique_ptr<TemplateInterface> checked;
  if (!WriteFileBytes(path, bytes)) {
    problem = u"the embedded template could not be written to a temporary file";
  } else {
    CostingAppBridgeInterface* bridge = GetCostingAppBridge();
    const std::shared_ptr<TemplateManagerInterface> manager = bridge ? bridge->GetTemplateManager() : nullptr;
    CheckedCopies& checkedCopies = CheckedCopies::Instance();
    if (!manager || !checkedCopies.Contains(bytes, kind, extension, versionLimit, manager)) {
      problem = CheckTemplateFile(path, kind, versionLimit, manager, checked);
      if (problem.IsEmpty()) checkedCopies.Add(bytes, kind, extension, versionLimit, manager);
    }
  }
  if (!problem.IsEmpty()) {
    RemoveFile(path);
    CostingReadProblem::Throw(problem);
  }
  if (sharing) {
    std::vector<uint8_t> kept = owned ? std::move(*owned) : std::vector<uint8_t>(bytes.begin(), bytes.end());
    sharing->AddCopy(std::move(kept), kind, extension, versionLimit, path, std::move(checked));
  }
  return path;
}

}  // namespace

CString StoreEmbeddedTemplate(const std::vector<uint8_t>& bytes, int32_t kind, const CString& extension,
                              int32_t versionLimit) {
  return StoreTemplateCopy(bytes, nullptr, kind, extension, versionLimit);
}

CString StoreEmbeddedTemplate(std::vector<uint8_t>&& bytes, int32_t kind, const CString& extension,
                              int32_t versionLimit) {
  return StoreTemplateCopy(bytes, &bytes, kind, extension, versionLimit);
}

CString StoreEmbeddedTemplate(EmbeddedTemplateBytes&& bytes, int32_t kind, const CString& extension,
                              int32_t versionLimit) {
  return StoreTemplateCopy(bytes.View(), bytes.inPlace ? nullptr : &bytes.owned, kind, extension, versionLimit);
}

void ForgetCheckedTemplateCopies() { CheckedCopies::Instance().Clear(); }

void RemoveEmbeddedTemplateFile(const CString& path) {
  // Another body of the same read may still use the file.
  if (TemplateReadSharing* sharing = TemplateReadSharing::Current(); sharing && !sharing->ReleaseCopy(path)) return;
  const CString folder = mrv::GetPrivateTempFolder();
  if (path.IsEmpty() || folder.IsEmpty()) return;
  if (!mrv::path::IsSamePath(mrv::path::GetFolder(path), mrv::path::RemoveTrailingSeparator(folder))) return;
  RemoveFile(path);
}

bool IsPathInsideTemplateFolders(const CString& path, const CString& extension, const std::list<CString>& folders) {
  namespace fs = std::filesystem;
  if (path.IsEmpty() || mrv::path::CompareNoCase(mrv::path::GetExtension(path), u"." + extension) != 0) return false;
  std::error_code error;
  const fs::path file = fs::canonical(mrv::path::ToSystem(path), error);
  if (error || !fs::is_regular_file(file, error) || error) return false;
  for (const CString& folder : folders) {
    if (folder.IsEmpty()) continue;
    const fs::path root = fs::canonical(mrv::path::ToSystem(folder), error);
    if (error || !fs::is_directory(root, error)) continue;
    // Inside means below the folder by whole components, after every link is followed.
    const fs::path relative = file.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != ".." && relative.is_relative()) return true;
  }
  return false;
}

bool IsConfiguredTemplatePath(const CString& path, const CString& extension) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return false;
  TemplateReadSharing* sharing = TemplateReadSharing::Current();
  if (const bool* known = sharing ? sharing->KnownConfiguredPath(path, extension) : nullptr) return *known;
  std::list<CString> folders;
  bridge->GetTemplateFolders(folders);
  const CString dataFolder = bridge->GetDataFolder();
  if (!dataFolder.IsEmpty()) folders.push_back(mrv::path::Combine(dataFolder, u"Costing templates"));
  const bool inside = IsPathInsideTemplateFolders(path, extension, folders);
  if (sharing) sharing->NoteConfiguredPath(path, extension, inside);
  return inside;
}

CString SafeFileNameComponent(const CString& name) {
  CString safe;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t ch = name[i];
    safe += IsBadNameCharacter(ch) ? u'_' : ch;
  }
  int start = 0;
  while (start < safe.GetLength() && safe[start] == u'.') ++start;
  int end = safe.GetLength();
  while (end > start && (safe[end - 1] == u'.' || safe[end - 1] == u' ')) --end;
  safe = safe.Mid(start, end - start);
  return safe.IsEmpty() ? CString(u"_") : safe;
}

CString ExtractionTarget(const CString& folder, const CString& name) {
  return mrv::path::Combine(folder, SafeFileNameComponent(name));
}

bool CopyToNewFile(const CString& source, const CString& target) {
  // Written beside the target and renamed without replacing: an existing file or link stays as it was.
  return CopyFileW(source.GetString(), target.GetString(), TRUE) != FALSE;
}

}  // namespace Weldment
