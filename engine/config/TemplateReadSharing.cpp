// One opened template per template file and one temporary file per embedded copy within a document's read.
#include "TemplateReadSharing.h"

#include <sys/stat.h>

#include <algorithm>

#include "TemplateOpeners.h"
#include "mvmTemplateInfo.h"

#include "base/Path.h"

namespace Weldment {

namespace {

// Has to equal the machining kind in TemplateOpeners.cpp: a template kept through AddCopy is found
// by OpenMachining only under this number.
constexpr int32_t kReadSharingMachiningKind = 1;

// Each thread has its own current sharing, so reads on different threads do not see each other's
// templates. The reference lets the constructor and destructor assign it.
TemplateReadSharing*& CurrentSharing() {
  static thread_local TemplateReadSharing* current = nullptr;
  return current;
}

}  // namespace

// Sharings nest: the new one hides the outer one until its destructor puts that back. They must
// therefore end in reverse order and on the thread that made them.
TemplateReadSharing::TemplateReadSharing() : m_previous(CurrentSharing()) { CurrentSharing() = this; }

TemplateReadSharing::~TemplateReadSharing() { CurrentSharing() = m_previous; }

TemplateReadSharing* TemplateReadSharing::Current() { return CurrentSharing(); }

// Device and inode tell a replaced file from the old one, while size and modification time reveal
// one rewritten in place. A missing path or anything but a regular file has no identity and is not
// shared.
bool TemplateReadSharing::IdentityOf(const CString& path, FileIdentity& identity) {
  struct stat info {};
  if (::stat(mrv::path::ToSystem(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.changedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
  identity.changedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  return true;
}

// An entry whose file has changed no longer matches but stays in the list; the next Keep for the
// same kind and path overwrites it.
std::shared_ptr<TemplateInterface> TemplateReadSharing::Find(int32_t kind, const CString& path) {
  FileIdentity identity;
  if (!IdentityOf(path, identity)) return nullptr;
  for (const Opened& entry : m_opened) {
    // The same spelling of the path only: another name of the file simply opens again.
    if (entry.kind == kind && entry.path == path && entry.identity == identity) return entry.opened;
  }
  return nullptr;
}

void TemplateReadSharing::Keep(int32_t kind, const CString& path, std::shared_ptr<TemplateInterface> opened) {
  FileIdentity identity;
  if (!opened || !IdentityOf(path, identity)) return;
  for (Opened& entry : m_opened) {
    if (entry.kind == kind && entry.path == path) {
      // The file was replaced during the read: the newer one is given from now on.
      entry.identity = identity;
      entry.opened = std::move(opened);
      // The remembered info came from the former template, so it has to be read again from the new
      // one.
      entry.infoRead = false;
      entry.info.reset();
      return;
    }
  }
  m_opened.push_back(Opened{kind, path, identity, std::move(opened), false, nullptr});
}

// Without a current sharing each call opens the file anew. A failed open is not remembered, so the
// next call tries again.
std::shared_ptr<MachiningTemplateInterface> TemplateReadSharing::OpenMachining(TemplateManagerInterface& manager,
                                                                               const CString& path) {
  TemplateReadSharing* sharing = Current();
  if (!sharing) return OpenMachiningTemplate(&manager, 1, path);
  std::shared_ptr<TemplateInterface> opened = sharing->Find(kReadSharingMachiningKind, path);
  if (!opened) {
    std::shared_ptr<MachiningTemplateInterface> made = OpenMachiningTemplate(&manager, 1, path);
    if (made) sharing->Keep(kReadSharingMachiningKind, path, made);
    return made;
  }
  auto* typed = dynamic_cast<MachiningTemplateInterface*>(opened.get());
  // This pointer shares ownership with the stored entry while pointing at the machining interface,
  // so the template outlives the sharing for as long as the caller holds it.
  return typed ? std::shared_ptr<MachiningTemplateInterface>(opened, typed) : nullptr;
}

// The entry is found by object address, not by path. The caller gets its own copy and may change
// it without touching the remembered one; a template not kept here is asked directly.
std::unique_ptr<mvmTemplateInfo> TemplateReadSharing::TemplateInfoOf(MachiningTemplateInterface& opened) {
  TemplateReadSharing* sharing = Current();
  if (!sharing) return opened.GetTemplateInfo();
  for (Opened& entry : sharing->m_opened) {
    if (dynamic_cast<MachiningTemplateInterface*>(entry.opened.get()) != &opened) continue;
    if (!entry.infoRead) {
      entry.info = opened.GetTemplateInfo();
      // Set even when the answer was null, so a template without info is asked only once.
      entry.infoRead = true;
    }
    return entry.info ? std::make_unique<mvmTemplateInfo>(*entry.info) : nullptr;
  }
  return opened.GetTemplateInfo();
}

CString TemplateReadSharing::TakeCopy(std::span<const uint8_t> bytes, int32_t kind, const CString& extension,
                                      int32_t versionLimit) {
  if (bytes.empty()) return CString();
  // A read holds a copy or two: comparing the bytes whole costs less than hashing them first.
  for (Copy& copy : m_copies) {
    if (copy.kind != kind || copy.versionLimit != versionLimit || copy.extension != extension ||
        !std::ranges::equal(copy.bytes, bytes)) {
      continue;
    }
    // A file removed behind the read's back is not given out: the caller makes a new one.
    FileIdentity identity;
    // The size is a cheap check that the file on disk still fits the bytes; its content is not
    // compared again.
    if (!IdentityOf(copy.path, identity) || identity.size != bytes.size()) continue;
    // Each path given out needs its own ReleaseCopy. AddCopy starts at 1 and one TakeCopy makes it
    // 2, so the first release answers false and the second true.
    ++copy.holders;
    return copy.path;
  }
  return CString();
}

void TemplateReadSharing::AddCopy(std::vector<uint8_t> bytes, int32_t kind, const CString& extension,
                                  int32_t versionLimit, const CString& path, std::unique_ptr<TemplateInterface> opened) {
  if (bytes.empty() || path.IsEmpty()) return;
  m_copies.push_back(Copy{kind, extension, versionLimit, std::move(bytes), path, 1});
  // Keep looks at the file itself, so it must already stand at `path` or the opened template is
  // dropped.
  if (opened) Keep(kind, path, std::shared_ptr<TemplateInterface>(std::move(opened)));
}

// Null means not yet known, while a pointer to false is a known negative. The pointer leads into
// the vector, so it must not be used after NoteConfiguredPath has added an entry.
const bool* TemplateReadSharing::KnownConfiguredPath(const CString& path, const CString& extension) const {
  for (const ConfiguredPath& known : m_configuredPaths) {
    if (known.path == path && known.extension == extension) return &known.inside;
  }
  return nullptr;
}

void TemplateReadSharing::NoteConfiguredPath(const CString& path, const CString& extension, bool inside) {
  if (KnownConfiguredPath(path, extension)) return;
  m_configuredPaths.push_back(ConfiguredPath{path, extension, inside});
}

// True means no holder is left, which is also the answer for a path that was never a copy.
bool TemplateReadSharing::ReleaseCopy(const CString& path) {
  for (auto copy = m_copies.begin(); copy != m_copies.end(); ++copy) {
    if (copy->path != path) continue;
    if (--copy->holders > 0) return false;
    m_copies.erase(copy);
    break;
  }
  // Opened templates of this path are let go with the last holder; a caller still holding one
  // keeps that object alive.
  std::erase_if(m_opened, [&](const Opened& entry) { return entry.path == path; });
  return true;
}

}  // namespace Weldment
