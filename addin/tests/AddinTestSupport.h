// Shared by the add-in tests: a private registry store with the pane control registered in it, a host
// application with documents, and the add-in connected to it, its events written into one log.
#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ActiveXInterface.h"
#include "ModelDocInterface.h"
#include "MvcAddin.h"
#include "ProcessScratchFolder.h"

#include "base/TempFiles.h"
#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"

namespace addintest {

// The registry of the whole run in a private folder (the store reads the variable on each call).
inline const std::string& PrivateRegistry() {
  struct Folder {
    std::string path;
    Folder() {
      std::string pattern = mrv::GetPrivateTempFolder().ToUtf8() + "addin-registry-XXXXXX";
      if (mkdtemp(pattern.data())) path = pattern;
      if (!path.empty()) setenv("MRV_REGISTRY_DIR", path.c_str(), 1);
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// A registry store of the caller's own, in place of the run's: a session that keeps the user's choices
// (defaults, options) there starts from none, whichever sessions ran before it. Each folder goes when the
// program ends.
inline std::string FreshRegistry() {
  struct Folders {
    std::vector<std::string> made;
    ~Folders() {
      std::error_code ignored;
      for (const std::string& path : made) std::filesystem::remove_all(path, ignored);
    }
  };
  static Folders folders;
  std::string pattern = mrv::GetPrivateTempFolder().ToUtf8() + "addin-registry-XXXXXX";
  if (!mkdtemp(pattern.data())) return std::string();
  folders.made.push_back(pattern);
  setenv("MRV_REGISTRY_DIR", pattern.c_str(), 1);
  return pattern;
}

// The path of the loaded library holding `symbol`.
inline std::string LibraryOf(const void* symbol) {
  Dl_info info{};
  return dladdr(symbol, &info) && info.dli_fname ? std::string(info.dli_fname) : std::string();
}

// Runs a library's registration export by name; E_FAIL when the library or the export is missing.
inline HRESULT RunExport(const std::string& library, const char* name) {
  void* handle = dlopen(library.c_str(), RTLD_NOW);
  if (!handle) return E_FAIL;
  auto run = reinterpret_cast<HRESULT (*)()>(dlsym(handle, name));
  const HRESULT hr = run ? run() : E_FAIL;
  dlclose(handle);
  return hr;
}

inline std::string PaneControlLibrary() { return LibraryOf(reinterpret_cast<const void*>(&GetTaskpaneView)); }
inline std::string EstimatorPluginLibrary() {
  return std::filesystem::path(PaneControlLibrary()).replace_filename("libEstimatorPlugin.so").string();
}

// Copies the samples' templates (those `cost_samples --templates` writes) into `folder`: empty, or what went
// wrong. They are written once for the run: each writing was a process of its own, about a second of
// processor time in the sanitize tree and sixty of them in this program, and what it writes depends on
// nothing of the folder (the templates name each other by file name, the writer keeps a registry of its own).
inline std::string WriteSampleTemplates(const std::string& folder) {
  struct Written {
    ProcessScratchFolder folder{mrv::GetPrivateTempFolder().ToUtf8()};
    std::string problem;
    Written() {
      if (folder.Path().empty()) {
        problem = "no private folder for the samples' templates";
        return;
      }
      const std::filesystem::path samples = std::filesystem::path(EstimatorPluginLibrary()).parent_path() / "cost_samples";
      const std::string command = "'" + samples.string() + "' --templates '" + folder.Path().string() + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) problem = "the samples' templates could not be written";
    }
  };
  static const Written written;
  if (!written.problem.empty()) return written.problem;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(written.folder.Path(), error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->is_regular_file()) continue;
    std::filesystem::copy_file(entry->path(), std::filesystem::path(folder) / entry->path().filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
  }
  return error ? "the samples' templates could not be copied: " + error.message() : std::string();
}

// The add-in's events as "Shown", "Created", "Closing 1", ... in the order raised.
struct EventLog {
  std::vector<std::string> entries;
  void Shown() { entries.push_back("Shown"); }
  void Closed() { entries.push_back("Closed"); }
  void Created() { entries.push_back("Created"); }
  void Pending() { entries.push_back("Pending"); }
  void Ended(int32_t command, int32_t value) {
    entries.push_back("Ended " + std::to_string(command) + " " + std::to_string(value));
  }
  void Started(int32_t command, int32_t value) {
    entries.push_back("Started " + std::to_string(command) + " " + std::to_string(value));
  }
  void Closing(ModelDocInterface* sink) { entries.push_back("Closing " + std::to_string(sink->GetDocType())); }
  void Disconnecting() { entries.push_back("Disconnecting"); }

  void Follow(AddinInterface& addin, bool on) {
    if (on) {
      addin.TaskpaneShown += std::make_pair(this, &EventLog::Shown);
      addin.TaskpaneClosed += std::make_pair(this, &EventLog::Closed);
      addin.TaskpaneCreated += std::make_pair(this, &EventLog::Created);
      addin.PendingEventsDue += std::make_pair(this, &EventLog::Pending);
      addin.CommandEnded += std::make_pair(this, &EventLog::Ended);
      addin.CommandStarted += std::make_pair(this, &EventLog::Started);
      addin.DocumentClosing += std::make_pair(this, &EventLog::Closing);
      addin.Disconnecting += std::make_pair(this, &EventLog::Disconnecting);
    } else {
      addin.TaskpaneShown -= std::make_pair(this, &EventLog::Shown);
      addin.TaskpaneClosed -= std::make_pair(this, &EventLog::Closed);
      addin.TaskpaneCreated -= std::make_pair(this, &EventLog::Created);
      addin.PendingEventsDue -= std::make_pair(this, &EventLog::Pending);
      addin.CommandEnded -= std::make_pair(this, &EventLog::Ended);
      addin.CommandStarted -= std::make_pair(this, &EventLog::Started);
      addin.DocumentClosing -= std::make_pair(this, &EventLog::Closing);
      addin.Disconnecting -= std::make_pair(this, &EventLog::Disconnecting);
    }
  }
};

inline Morvhost::ModelDescription Description(int type, const char16_t* path) {
  Morvhost::ModelDescription d;
  d.type = type;
  d.path = path;
  d.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  d.configurations.push_back(configuration);
  return d;
}

}  // namespace addintest
