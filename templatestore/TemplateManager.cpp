// The template manager: SQLite binding for the store's life, and the construction of templates by kind.
#include "TemplateManager.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>

#include "IdleTemplateConnections.h"
#include "ProtectedTemplateManager.h"
#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"
#include "multibody/WeldmentTemplate.h"
#include "mvuPathHelpers.h"
#include "sheetmetal/SheetMetalTemplate.h"

// The store shows its one message through the window layer when the library is built with it; a build
// without that layer writes the text to standard error.
#if __has_include("ui/mfc/MessageBoxes.h")
#include "ui/mfc/MessageBoxes.h"
#define MRV_STORE_HAS_MESSAGE_BOX 1
#endif

namespace Weldment {

namespace {

std::mutex g_bindingMutex;
int g_managerCount = 0;

std::string KindText(int32_t kind) { return "unknown template kind " + std::to_string(kind); }

}  // namespace

const char16_t* const TemplateManager::kSQLiteMissingText = u"SQLite library not found!!!";

void TemplateManager::ShowSQLiteMissing(const CString& text) {
#ifdef MRV_STORE_HAS_MESSAGE_BOX
  AfxMessageBox(text.GetString(), MB_OK);
#else
  std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
#endif
}

TemplateManager::TemplateManager(MvcSQLite::SQLiteSymbolLookup lookup, NoticeFunction notice)
    : m_protectedTemplateManager(std::make_shared<ProtectedTemplateManager>()),
      m_idleConnections(std::make_unique<IdleTemplateConnections>()) {
  {
    std::lock_guard<std::mutex> lock(g_bindingMutex);
    ++g_managerCount;
    // A null lookup would clear the table and answer true: that is no library either.
    m_sqliteLoaded = lookup && MvcSQLite::BindSQLiteEntryPoints(lookup) && MvcSQLite::SQLiteReady();
  }
  if (!m_sqliteLoaded && notice) notice(kSQLiteMissingText);
}

TemplateManager::~TemplateManager() {
  m_idleConnections->CloseAll();
  {
    std::lock_guard<std::mutex> lock(g_bindingMutex);
    // Clearing while another manager lives would leave that one without database functions.
    if (--g_managerCount == 0) MvcSQLite::BindSQLiteEntryPoints(nullptr);
  }
  m_protectedTemplateManager.reset();
}

std::unique_ptr<TemplateInterface> TemplateManager::OpenTemplate(int32_t kind, const CString& path) {
  return Open(kind, path, OpenRead);
}

std::unique_ptr<TemplateInterface> TemplateManager::OpenTemplateIfExists(int32_t kind, const CString& path) {
  if (!mvuFileExists(path)) return nullptr;
  return Open(kind, path, OpenEdit);
}

std::unique_ptr<TemplateInterface> TemplateManager::Open(int32_t kind, const CString& path, int32_t openMode) {
  switch (kind) {
    case SheetMetalKind:
    case MachiningKind: {
      if (!mvuFileExists(path)) return nullptr;
      try {
        CString openPath = path;
        CString extracted;
        std::optional<ProtectedTemplateManager::PlainFileScope> plain;
        if (m_protectedTemplateManager->ExtractTemplate(path, extracted) == 1) {
          openPath = extracted;
        } else {
          plain.emplace(*m_protectedTemplateManager, path);
        }
        if (kind == SheetMetalKind) return std::make_unique<SheetMetalTemplate>(this, openPath, openMode);
        return std::make_unique<MachiningTemplate>(this, openPath, openMode);
      } catch (const TemplateErrorException&) {
        throw;
      } catch (const std::exception& e) {
        // A failed unpacking (a file error, no memory) is a template that cannot be opened.
        ThrowTemplateError((std::string("cannot open the template (") + e.what() + ")").c_str(), path);
      }
    }
    case MultibodyKind:
      // Checked first so that a read never leaves an empty database behind at a missing path.
      if (!mvuFileExists(path)) ThrowTemplateError("the template file does not exist", path);
      // Its own opening unpacks a protected copy.
      return std::make_unique<WeldmentTemplate>(this, path, openMode);
    default:
      ThrowTemplateError(KindText(kind).c_str(), path);
  }
}

std::unique_ptr<TemplateInterface> TemplateManager::CreateTemplate(int32_t kind) {
  switch (kind) {
    case SheetMetalKind:
      return std::make_unique<SheetMetalTemplate>(this);
    case MachiningKind:
      return std::make_unique<MachiningTemplate>(this);
    case MultibodyKind:
      return std::make_unique<WeldmentTemplate>(this);
    default:
      return nullptr;
  }
}

std::shared_ptr<ProtectedTemplateManagerInterface> TemplateManager::GetProtectedTemplateManager() {
  return m_protectedTemplateManager;
}

}  // namespace Weldment
