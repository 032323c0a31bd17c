// One opened template per template file and one temporary file per embedded copy within a document's read.
#include "TemplateReadSharing.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "TemplateOpeners.h"

#include "base/Path.h"

namespace Weldment {

namespace {

constexpr int32_t kReadSharingMachiningKind = 1;

TemplateReadSharing*& CurrentSharing() {
  static thread_local TemplateReadSharing* current = nullptr;
  return current;
}

}  // namespace

TemplateReadSharing::TemplateReadSharing() : m_previous(CurrentSharing()) { CurrentSharing() = this; }

TemplateReadSharing::~TemplateReadSharing() { CurrentSharing() = m_previous; }

TemplateReadSharing* TemplateReadSharing::Current() { return CurrentSharing(); }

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

size_t TemplateReadSharing::HashOf(const std::vector<uint8_t>& bytes) {
  // Only a first sieve before the bytes are compared whole: four lanes of eight-byte words, each mixed by
  // a multiply, cost a fraction of the library's byte hash over a copy of some hundred kilobytes.
  constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
  auto mix = [](uint64_t lane, const uint8_t* at, size_t count) {
    uint64_t word = 0;
    std::memcpy(&word, at, count);
    return (std::rotl(lane, 29) ^ word) * kMultiplier;
  };
  uint64_t a = bytes.size(), b = 1, c = 2, d = 3;
  const uint8_t* at = bytes.data();
  const uint8_t* const end = at + bytes.size();
  for (; end - at >= 32; at += 32) {
    a = mix(a, at, 8);
    b = mix(b, at + 8, 8);
    c = mix(c, at + 16, 8);
    d = mix(d, at + 24, 8);
  }
  for (; at < end; at += 8) a = mix(a, at, std::min<size_t>(8, static_cast<size_t>(end - at)));
  uint64_t hash = a;
  for (uint64_t lane : {b, c, d}) hash = (std::rotl(hash, 31) ^ lane) * kMultiplier;
  return static_cast<size_t>(hash ^ (hash >> 32));
}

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
      return;
    }
  }
  m_opened.push_back(Opened{kind, path, identity, std::move(opened)});
}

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
  return typed ? std::shared_ptr<MachiningTemplateInterface>(opened, typed) : nullptr;
}

CString TemplateReadSharing::TakeCopy(const std::vector<uint8_t>& bytes, int32_t kind, const CString& extension,
                                      int32_t versionLimit, size_t& hash) {
  hash = HashOf(bytes);
  if (bytes.empty()) return CString();
  for (Copy& copy : m_copies) {
    if (copy.kind != kind || copy.versionLimit != versionLimit || copy.extension != extension || copy.hash != hash ||
        copy.bytes.size() != bytes.size() || std::memcmp(copy.bytes.data(), bytes.data(), bytes.size()) != 0) {
      continue;
    }
    // A file removed behind the read's back is not given out: the caller makes a new one.
    FileIdentity identity;
    if (!IdentityOf(copy.path, identity) || identity.size != bytes.size()) continue;
    ++copy.holders;
    return copy.path;
  }
  return CString();
}

void TemplateReadSharing::AddCopy(std::vector<uint8_t> bytes, size_t hash, int32_t kind, const CString& extension,
                                  int32_t versionLimit, const CString& path, std::unique_ptr<TemplateInterface> opened) {
  if (bytes.empty() || path.IsEmpty()) return;
  m_copies.push_back(Copy{kind, extension, versionLimit, hash, std::move(bytes), path, 1});
  if (opened) Keep(kind, path, std::shared_ptr<TemplateInterface>(std::move(opened)));
}

bool TemplateReadSharing::ReleaseCopy(const CString& path) {
  for (auto copy = m_copies.begin(); copy != m_copies.end(); ++copy) {
    if (copy->path != path) continue;
    if (--copy->holders > 0) return false;
    m_copies.erase(copy);
    break;
  }
  std::erase_if(m_opened, [&](const Opened& entry) { return entry.path == path; });
  return true;
}

}  // namespace Weldment
