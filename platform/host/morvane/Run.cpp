// `morvane run`: the host without a screen, driven by a command or a script of user actions, printing
// the notifications, add-in calls and notifications to the user as they happen.
#include "Run.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <optional>
#include <memory>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "com/ConnectionPoint.h"
#include "com/SmartPtr.h"
#include "host/DispatchPath.h"
#include "host/HostApplication.h"
#include "host/HostMainWindow.h"
#include "host/PanelWindowsUi.h"
#include "host/HostObject.h"
#include "ui/TestClock.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/Accelerators.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CPropertySheet.h"
#include "ui/mfc/ModalRunner.h"
#include "FileCheck.h"
#include "PaneInput.h"
#include "Print.h"

namespace morvane {

namespace {

// The host's user-preference text naming the folder of the report templates.
constexpr long kReportFolderPreference = 76;

// Prints each notification it is told as "<source> event <dispid>".
class PrintingSink final : public IDispatch {
 public:
  PrintingSink(std::ostream& out, std::string source) : m_out(out), m_source(std::move(source)) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IDispatch::kIID && riid != Morvhost::DMorvhostEvents::kIID &&
        riid != Morvhost::DPartDocEvents::kIID && riid != Morvhost::DAssemblyDocEvents::kIID &&
        riid != Morvhost::DDrawingDocEvents::kIID)
      return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    m_out << m_source << " event " << id;
    if (params && params->cArgs) {
      m_out << " (";
      // Arguments come reversed, as automation passes them.
      for (UINT i = params->cArgs; i-- > 0;) {
        const VARIANT& arg = params->rgvarg[i];
        if (i + 1 != params->cArgs) m_out << ", ";
        if (arg.vt == VT_I4)
          m_out << arg.lVal;
        else if (arg.vt == VT_I2)
          m_out << arg.iVal;
        else if (arg.vt == VT_BSTR)
          m_out << '"' << CString(arg.bstrVal ? arg.bstrVal : u"").ToUtf8() << '"';
        else if (arg.vt == VT_DISPATCH && !arg.pdispVal)
          m_out << "null";
        else
          m_out << "object";
      }
      m_out << ")";
    }
    m_out << "\n";
    return S_OK;
  }

 private:
  ~PrintingSink() = default;
  std::ostream& m_out;
  std::string m_source;
  ULONG m_ref = 1;
};

// "parts", "assemblies", "drawings", or "no document" for type 0.
std::string KindsName(long type) {
  if (type == 0) return "no document";
  std::string kind = DocumentKindName(static_cast<int>(type));
  return kind.back() == 'y' ? kind.substr(0, kind.size() - 1) + "ies" : kind + "s";
}

IID EventsOf(long type) {
  return type == Morvhost::mrvDocASSEMBLY  ? Morvhost::DAssemblyDocEvents::kIID
         : type == Morvhost::mrvDocDRAWING ? Morvhost::DDrawingDocEvents::kIID
                                           : Morvhost::DPartDocEvents::kIID;
}

}  // namespace

class HostSession {
 public:
  // Panels get platform/ui windows, shown in the main window; `live`: the main window is on the display.
  HostSession(std::ostream& out, std::ostream& err, bool live)
      : m_out(out), m_err(err), m_app(Morvhost::HostApplication::Create()), m_live(live) {
    m_panels = std::make_unique<Morvhost::PanelWindowsUi>();
    m_app->SetPanelWindows(m_panels.get());
    // The host's report folder is its shipped report templates beside the program, as an installed host's
    // is; a script's "preference 76" chooses another.
    std::error_code failed;
    const std::filesystem::path reports = std::filesystem::read_symlink("/proc/self/exe", failed).parent_path() / "reports";
    if (!failed && std::filesystem::is_directory(reports, failed))
      m_app->SetUserPreferenceText(kReportFolderPreference, CString::FromUtf8(reports.string() + "/"));
    // Simulated and real keys alike meet the host's accelerators before the windows.
    mrv::ui::TestInput::SetPumpStep([this](MSG& message) { Dispatch(message); });
    // A message box nobody answered ends at once (answer 0) and fails the action that raised it.
    mrv::mfc::ModalRunner::Reset();
    mrv::mfc::ModalRunner::SetFailureHandler([this](const CString& message) {
      if (m_unanswered.empty()) m_unanswered = "nothing answered it (" + message.ToUtf8() + ")";
    });
    PrintingSink* sink = new PrintingSink(out, "application");
    AtlAdvise(static_cast<Morvhost::IMorvApp*>(m_app), sink, Morvhost::DMorvhostEvents::kIID, &m_appCookie);
    sink->Release();
  }
  ~HostSession() {
    mrv::ui::TestInput::SetPumpStep(nullptr);
    m_window.reset();
    m_app->UnloadAddins();
    mrv::mfc::ModalRunner::SetFailureHandler(nullptr);
    mrv::mfc::ModalRunner::Reset();
    // Menu answers left unused hold this session: the next session's menus would run them.
    mrv::ui::PopupMenuScript::Reset();
    if (!m_app->AddinLog().empty() || m_logged) PrintAddinWork();
    AtlUnadvise(static_cast<Morvhost::IMorvApp*>(m_app), Morvhost::DMorvhostEvents::kIID, m_appCookie);
    m_app->CloseAll();
    // The panels' windows go before the windows they were made in.
    m_app->DeleteTaskpanes();
    m_app->SetPanelWindows(nullptr);
  }

  bool Open(std::string path) {
    std::string problem;
    if (!Confined(path, problem)) {
      m_err << "morvane: " << problem << "\n";
      return false;
    }
    CComPtr<Morvhost::IModelDocument> doc;
    long errors = 0, warnings = 0;
    m_app->OpenDoc(CComBSTR(CString::FromUtf8(path).GetString()), 0, 1, CComBSTR(u""), &errors, &warnings, &doc);
    if (!doc) {
      m_err << "morvane: " << m_app->LastOpenError() << "\n";
      return false;
    }
    long type = 0;
    doc->GetType(&type);
    // The host hands out the document it has open (by any spelling of its path): it becomes the active one,
    // and its notifications are printed once, as before.
    if (warnings & Morvhost::mrvOpenWarningAlreadyOpen) {
      m_out << "already open " << path << "\n";
      return true;
    }
    m_out << "opened " << path << " (" << DocumentKindName(static_cast<int>(type)) << ")\n";
    PrintingSink* sink = new PrintingSink(m_out, DocumentKindName(static_cast<int>(type)));
    DWORD cookie = 0;
    AtlAdvise(doc, sink, EventsOf(type), &cookie);
    sink->Release();
    return true;
  }

  // The folder that relative paths of "expect file" lines are taken in.
  void SetFolder(const std::string& folder) { m_folder = folder; }
  Morvhost::HostApplication* Application() { return m_app; }
  Morvhost::HostMainWindow* Window() { return m_window.get(); }

  // Every path a line names stays in `folder` (relative ones taken in it).
  void Confine(const std::string& folder) {
    m_confine = std::filesystem::absolute(folder).lexically_normal().string();
    m_folder = m_confine;
  }
  // The seconds all waits may take together (below 0: no budget).
  void SetWaitBudget(double seconds) { m_waitLeft = seconds; }

  // The path as the session uses it: inside the confining folder when there is one, else as given.
  bool Confined(std::string& path, std::string& problem) const {
    if (m_confine.empty()) return true;
    namespace fs = std::filesystem;
    const fs::path root(m_confine), given(path);
    const fs::path full = (given.is_absolute() ? given : root / given).lexically_normal();
    const auto [left, _] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (path.empty() || left != root.end() || full == root) {
      problem = "\"" + path + "\" is outside " + m_confine;
      return false;
    }
    path = full.string();
    return true;
  }

  void LoadAddins() {
    std::vector<std::string> report;
    m_app->LoadAddins(report);
    for (const std::string& line : report) m_out << "add-ins: " << line << "\n";
    for (long type = 0; type <= 3; ++type)
      for (const CString& text : m_app->MenuTexts(type))
        m_out << "menu for " << KindsName(type) << ": " << text.ToUtf8() << "\n";
    m_app->Announce();
    m_app->GoIdle();
  }

  Morvhost::HostDocument* Active() {
    CComPtr<Morvhost::IModelDocument> doc;
    m_app->GetActiveDoc(&doc);
    return doc ? static_cast<Morvhost::HostDocument*>(doc.p) : nullptr;
  }

  // One user action; false with `problem` when it cannot be done.
  bool Do(const std::string& verb, const std::string& argument, std::string& problem) {
    if (verb == "menu") {
      Morvhost::HostDocument* doc = Active();
      long type = doc ? doc->Description().type : 0;
      if (!m_app->PickMenuItem(type, CString::FromUtf8(argument))) {
        problem = "no menu item \"" + argument + "\" for " + KindsName(type);
        return false;
      }
      PrintAddinWork();
      m_app->GoIdle();
      return true;
    }
    if (verb == "command") {
      char* end = nullptr;
      long id = std::strtol(argument.c_str(), &end, 10);
      if (argument.empty() || *end) {
        problem = "\"" + argument + "\" is no command number";
        return false;
      }
      VARIANT_BOOL done;
      m_app->RunCommand(id, CComBSTR(u""), &done);
      m_app->GoIdle();
      return true;
    }
    if (verb == "window") return SaveWindow(argument, problem);
    if (verb == "click" || verb == "rightclick" || verb == "dblclick" || verb == "ctrlclick" || verb == "type" ||
        verb == "key" || verb == "drag" || verb == "wheel" || verb == "selected")
      return Input(verb, argument, problem);
    if (verb == "open") return Open(argument) || (problem = "cannot open \"" + argument + "\"", false);
    if (verb == "activate") {
      CComPtr<Morvhost::IModelDocument> doc;
      long errors = 0;
      m_app->ActivateDoc(CComBSTR(CString::FromUtf8(argument).GetString()), &errors, &doc);
      if (!doc) {
        problem = "no open document \"" + argument + "\"";
        return false;
      }
      return true;
    }
    if (verb == "save" || verb == "close") {
      Morvhost::HostDocument* doc = Active();
      if (!doc) {
        problem = "no document is open";
        return false;
      }
      const std::string path = doc->Description().path.ToUtf8();
      if (verb == "close") {
        m_app->CloseDocument(doc);
        m_out << "closed " << path << "\n";
        return true;
      }
      long errors = 0;
      VARIANT_BOOL done = VARIANT_FALSE;
      doc->Save(&errors, &done);
      if (!done) {
        problem = "saving " + path + " failed (error " + std::to_string(errors) + ")";
        return false;
      }
      m_out << "saved " << path << "\n";
      return true;
    }
    if (verb == "page") return PageAction(argument, problem);
    if (verb == "pane") return PaneAction(argument, problem);
    if (verb == "tab") return PaneAction(argument, problem, true);
    if (verb == "preference") return SetPreference(argument, problem);
    if (verb == "answer") return QueueAnswer(argument, problem);
    if (verb == "dialog") return QueueDialog(argument, problem);
    if (verb == "rebuild" || verb == "configuration" || verb == "component") {
      if (DriverEdit(verb, argument, problem)) return problem.empty();
      return ModelEdit(verb, argument, problem);
    }
    if (verb == "feature" || verb == "select" || verb == "deselect" || verb == "reload" || verb == "components") {
      DriverEdit(verb, argument, problem);
      return problem.empty();
    }
    if (verb == "idle") {
      m_app->GoIdle();
      return true;
    }
    if (verb == "eval") return Evaluate(argument, problem);
    if (verb == "wait") return Wait(argument, problem);
    if (verb == "expect") {
      // "expect file <path> [contains|lacks <text>]": what the session wrote, as a user reads it.
      if (argument.rfind("file ", 0) != 0) {
        problem = "unknown expectation \"" + argument + "\"";
        return false;
      }
      return CheckFile(argument.substr(5), m_folder, m_out, problem, m_confine.empty());
    }
    problem = "unknown action \"" + verb + "\"";
    return false;
  }

  void Dispatch(MSG& message) {
    if (m_window && m_window->TranslateAccelerator(&message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  // The main window shows the active document: made for it, made again when another becomes active,
  // laid out again after an action changed it (`refresh`), gone when no document is open.
  void SyncWindow(bool refresh) {
    Morvhost::HostDocument* active = Active();
    if (m_window && m_window->Document() == active && IsWindow(m_window->Frame())) {
      if (refresh) {
        m_window->Refresh();
        // What the layout posted runs before the next action, as the live loop runs it (a pane control
        // sizes what it holds on a posted message).
        mrv::ui::TestInput::Pump();
      }
      return;
    }
    m_window.reset();
    if (!active) return;
    m_window = std::make_unique<Morvhost::HostMainWindow>(m_app, active);
    m_window->SetFileHandler([this](Morvhost::HostMainWindow::Command command) { FileCommand(command); });
    // Opened from the window's open box: the new document becomes active and gets the window after the input.
    m_window->SetOpenHandler([this](const std::string& path) { Open(path); });
    // Shown in memory too: simulated input finds windows by where they are seen.
    ShowWindow(m_window->Frame(), m_live ? SW_SHOW : SW_SHOWNOACTIVATE);
  }

  // The message loop of the live window: until the window is closed (or its last document). As the
  // window system's idle processing, the host goes idle each time its queue runs dry after input: the
  // add-ins' deferred work runs then (the costing engine fills its pane and follows the active document),
  // and the window catches up with what that work showed.
  void RunWindow() {
    SyncWindow(false);
    MSG message{};
    bool idleDue = true;
    while (m_window && IsWindow(m_window->Frame())) {
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (idleDue) {
          idleDue = false;
          m_app->GoIdle();
          PrintAddinWork();
          SyncWindow(false);
          if (m_window) m_window->CatchUp();
          continue;
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0);
        continue;
      }
      if (message.message == WM_QUIT) break;
      Dispatch(message);
      // Moves, paints and timers come on their own all the time: they would keep the host from resting.
      if (message.message != WM_MOUSEMOVE && message.message != WM_PAINT && message.message != WM_TIMER)
        idleDue = true;
      SyncWindow(false);
      PrintAddinWork();
    }
  }

  // Answers queued by "answer" that no message box took yet.
  size_t UnusedAnswers() const { return mrv::mfc::ModalRunner::Pending() + mrv::ui::PopupMenuScript::Pending(); }
  // Message boxes that came with no answer queued (or a dialog that took an answer) since the last call.
  std::string Unanswered() {
    std::string what;
    std::swap(what, m_unanswered);
    return what;
  }

 private:
  // The user's edits of the active document, raising what the host raises for them: "rebuild",
  // "configuration <name>" (show it), "component <name> configuration <name>", "component <name>
  // suppress|resolve".
  bool ModelEdit(const std::string& verb, const std::string& argument, std::string& problem) {
    Morvhost::HostDocument* doc = Active();
    if (!doc) {
      problem = "no document is open";
      return false;
    }
    const std::string path = doc->Description().path.ToUtf8();
    VARIANT_BOOL done = VARIANT_FALSE;
    if (verb == "rebuild") {
      doc->Rebuild(0, &done);
      return true;
    }
    if (verb == "configuration") {
      doc->ShowConfiguration(CComBSTR(CString::FromUtf8(argument).GetString()), &done);
      if (!done) problem = "no configuration \"" + argument + "\" in " + path;
      return done != VARIANT_FALSE;
    }
    std::istringstream words(argument);
    std::string name, what, rest;
    words >> name >> what;
    std::getline(words >> std::ws, rest);
    if (doc->Description().type != Morvhost::mrvDocASSEMBLY) {
      problem = path + " is no assembly";
      return false;
    }
    if (what == "configuration" && !rest.empty()) {
      if (FAILED(doc->SetComponentConfiguration(CString::FromUtf8(name), CString::FromUtf8(rest)))) {
        problem = "no component \"" + name + "\" with a configuration \"" + rest + "\" in " + path;
        return false;
      }
      return true;
    }
    if ((what == "suppress" || what == "resolve") && rest.empty()) {
      CComPtr<Morvhost::IComponent> component;
      doc->GetComponentByName(CComBSTR(CString::FromUtf8(name).GetString()), &component);
      long status = 1;
      if (component)
        component->SetSuppression(what == "suppress" ? Morvhost::mrvComponentSuppressed : Morvhost::mrvComponentFullyResolved,
                                  &status);
      if (status != 0) {
        problem = "no component \"" + name + "\" in " + path;
        return false;
      }
      return true;
    }
    problem = "unknown component action \"" + argument + "\"";
    return false;
  }

  // The further edits of the active document (single-word names): "feature insert <name> <type>",
  // "feature edit|delete <name>", "feature rename <old> <new>", "configuration rename <old> <new>",
  // "component add <name> <path>", "component <name> delete|edit", "component <name> rename <new>",
  // "select <names...>", "deselect", "reload", "rebuild force", "components resolve|reload". False when the line is none of these; `problem` is set
  // when it is one and fails.
  bool DriverEdit(const std::string& verb, const std::string& argument, std::string& problem) {
    std::istringstream in(argument);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    auto text = [&](size_t i) { return i < w.size() ? CString::FromUtf8(w[i]) : CString(); };
    using Edit = std::function<HRESULT(Morvhost::HostDocument*)>;
    Edit edit;
    if (verb == "feature" && w.size() == 3 && w[0] == "insert")
      edit = [&](auto* d) { return d->InsertFeature(text(1), text(2)); };
    else if (verb == "feature" && w.size() == 2 && w[0] == "edit")
      edit = [&](auto* d) { return d->EditFeature(text(1)); };
    else if (verb == "feature" && w.size() == 2 && w[0] == "delete")
      edit = [&](auto* d) { return d->DeleteFeature(text(1)); };
    else if (verb == "feature" && w.size() == 3 && w[0] == "rename")
      edit = [&](auto* d) { return d->RenameFeature(text(1), text(2)); };
    else if (verb == "configuration" && w.size() == 3 && w[0] == "rename")
      edit = [&](auto* d) { return d->RenameConfiguration(text(1), text(2)); };
    else if (verb == "component" && w.size() == 3 && w[0] == "add") {
      if (Confined(w[2], problem)) edit = [&](auto* d) { return d->AddComponent(text(1), text(2)); };
    }
    else if (verb == "component" && w.size() == 2 && w[1] == "delete")
      edit = [&](auto* d) { return d->DeleteComponent(text(0)); };
    else if (verb == "component" && w.size() == 2 && w[1] == "edit")
      edit = [&](auto* d) { return d->EditComponentInContext(text(0)); };
    else if (verb == "component" && w.size() == 3 && w[1] == "rename")
      edit = [&](auto* d) { return d->RenameComponent(text(0), text(2)); };
    else if (verb == "select" && !w.empty())
      edit = [&](auto* d) {
        std::vector<CString> names;
        for (const auto& name : w) names.push_back(CString::FromUtf8(name));
        return d->UserSelect(names);
      };
    else if (verb == "deselect" && w.empty())
      edit = [](auto* d) { return d->UserClearSelection(); };
    else if (verb == "reload" && w.empty())
      edit = [](auto* d) { return d->Reload(); };
    else if (verb == "rebuild" && w.size() == 1 && w[0] == "force")
      edit = [](auto* d) { return d->ForceRebuild(); };
    else if (verb == "components" && w.size() == 1 && w[0] == "resolve")
      edit = [](auto* d) { return d->ResolveLightweightComponents(); };
    else if (verb == "components" && w.size() == 1 && w[0] == "reload")
      edit = [](auto* d) { return d->ReloadComponents(); };
    if (!edit) {
      if (verb == "feature" || verb == "select" || verb == "deselect" || verb == "reload" || verb == "components")
        problem = "unknown " + verb + " action \"" + argument + "\"";
      return !problem.empty();
    }
    Morvhost::HostDocument* doc = Active();
    if (!doc) {
      problem = "no document is open";
      return true;
    }
    if (FAILED(edit(doc)))
      problem = "cannot " + verb + " \"" + argument + "\" in " + doc->Description().path.ToUtf8();
    return true;
  }

  // "answer ok|cancel|abort|retry|ignore|yes|no": the next message box gets that answer.
  bool QueueAnswer(const std::string& argument, std::string& problem) {
    // "answer menu <entry>": the next popup menu an add-in tracks is answered with the entry of that text.
    if (argument.rfind("menu ", 0) == 0) {
      std::string entry = argument.substr(5);
      if (entry.size() > 1 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
      mrv::ui::PopupMenuScript::Expect([this, entry](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
        // "Submenu/Entry": an entry of a submenu, reached through its title.
        HMENU level = menu;
        std::string rest = entry;
        for (;;) {
          // An entry whose own text holds the "/" is taken first.
          size_t slash = std::string::npos;
          for (int i = 0; i < GetMenuItemCount(level) && slash == std::string::npos; ++i) {
            char16_t text[256] = {};
            GetMenuStringW(level, static_cast<UINT>(i), reinterpret_cast<LPWSTR>(text), 256, MF_BYPOSITION);
            std::string shown = CString(text).ToUtf8();
            shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
            if (shown == rest && !GetSubMenu(level, i)) slash = rest.size();
          }
          if (slash != rest.size()) slash = rest.find('/');
          if (slash == rest.size()) slash = std::string::npos;
          const std::string wanted = rest.substr(0, slash);
          const int count = GetMenuItemCount(level);
          std::string entries;
          int found = -1;
          for (int i = 0; i < count && found < 0; ++i) {
            char16_t text[256] = {};
            GetMenuStringW(level, static_cast<UINT>(i), reinterpret_cast<LPWSTR>(text), 256, MF_BYPOSITION);
            std::string shown = CString(text).ToUtf8();
            shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
            if (shown == wanted && (slash == std::string::npos) == (GetSubMenu(level, i) == nullptr)) found = i;
            if (!shown.empty()) entries += (entries.empty() ? "\"" : ", \"") + shown + "\"";
          }
          if (found < 0) {
            if (m_unanswered.empty()) m_unanswered = "no menu entry \"" + entry + "\" (entries: " + entries + ")";
            return 0;
          }
          if (slash == std::string::npos) {
            m_out << "menu: " << entry << "\n";
            return GetMenuItemID(level, found);
          }
          level = GetSubMenu(level, found);
          rest = rest.substr(slash + 1);
        }
      });
      return true;
    }
    static const std::pair<const char*, int> kAnswers[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"abort", IDABORT},
                                                           {"retry", IDRETRY}, {"ignore", IDIGNORE}, {"yes", IDYES},
                                                           {"no", IDNO}};
    int answer = 0;
    for (const auto& [name, value] : kAnswers)
      if (argument == name) answer = value;
    if (!answer) {
      problem = "\"" + argument + "\" is no message-box answer";
      return false;
    }
    mrv::mfc::ModalRunner::Expect([this, argument, answer](mrv::mfc::ModalContext& modal) {
      if (modal.Kind() != mrv::mfc::ModalKind::MessageBox) {
        m_unanswered = "a dialog came where a message box was to be answered";
        modal.End(IDCANCEL);
        return;
      }
      m_out << "message box \"" << modal.Record().caption.ToUtf8() << "\": " << modal.Record().text.ToUtf8()
            << " -> " << argument << "\n";
      modal.Answer(answer);
    });
    return true;
  }

  // "dialog pick <id> <item>", "dialog type <id> <text>" and "dialog click <id>" note what the user does
  // in the next dialog, "dialog page <n>" shows a property sheet's page n (from 0), whose controls the
  // steps after it reach; "dialog ok|cancel|yes|no" then closes it by a press of that button (a question
  // the engine asks in a dialog of its own has yes and no). A dialog that refuses to close fails the action
  // that opened it.
  bool QueueDialog(const std::string& argument, std::string& problem) {
    std::istringstream in(argument);
    std::string what, id, rest;
    in >> what >> id;
    std::getline(in >> std::ws, rest);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    if (what == "page") {
      const bool digits = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits || id.size() > 3) {
        problem = "\"" + id + "\" is no page number";
        return false;
      }
      m_dialogSteps.push_back({what, std::atoi(id.c_str()), CString()});
      return true;
    }
    // "file <path>": the next file dialog is answered with that file, as the user picks it there.
    if (what == "file") {
      std::string path = id + (rest.empty() ? "" : " " + rest);
      if (path.empty()) {
        problem = "a file dialog needs a path";
        return false;
      }
      if (!Confined(path, problem)) return false;
      mrv::mfc::ModalRunner::Expect([this, path](mrv::mfc::ModalContext& modal) {
        if (modal.Kind() != mrv::mfc::ModalKind::FileDialog) {
          m_unanswered = "another window came where a file dialog was to be answered";
          modal.End(IDCANCEL);
          return;
        }
        m_out << "file dialog -> " << path << "\n";
        modal.AnswerPath(CString::FromUtf8(path));
      });
      return true;
    }
    if (what == "pick" || what == "type" || what == "click") {
      const int control = std::atoi(id.c_str());
      if (control <= 0) {
        problem = "\"" + id + "\" is no control id";
        return false;
      }
      m_dialogSteps.push_back({what, control, CString::FromUtf8(rest.c_str())});
      return true;
    }
    // "press <text>": a button of its own by its text (a box asking yes or no with a check box beside,
    // whose buttons carry no ids).
    const bool press = what == "press";
    std::string text = id + (rest.empty() ? "" : " " + rest);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    const int button = what == "ok" ? IDOK : what == "cancel" ? IDCANCEL : what == "yes" ? IDYES : what == "no" ? IDNO : 0;
    if (press ? text.empty() : (!button || !id.empty())) {
      problem = "\"" + argument + "\" is no dialog action";
      return false;
    }
    std::vector<DialogStep> steps;
    steps.swap(m_dialogSteps);
    mrv::mfc::ModalRunner::Expect([this, what, button, steps, press, text](mrv::mfc::ModalContext& modal) {
      if (modal.Kind() != mrv::mfc::ModalKind::Dialog || !modal.Dialog()) {
        m_unanswered = "a message box came where a dialog was to be answered";
        modal.End(IDCANCEL);
        return;
      }
      auto* sheet = dynamic_cast<CPropertySheet*>(modal.Dialog());
      for (const DialogStep& step : steps) {
        if (step.verb == "page") {
          if (!sheet || step.control >= sheet->GetPageCount()) {
            m_unanswered = "the dialog has no page " + std::to_string(step.control);
            modal.End(IDCANCEL);
            return;
          }
          sheet->SetActivePage(step.control);
          m_out << "dialog \"" << modal.Record().caption.ToUtf8() << "\": page " << step.control << "\n";
          continue;
        }
        // A sheet's controls are those of its page on show.
        HWND control = modal.Item(step.control);
        if (!control && sheet && sheet->GetActivePage()) control = ::GetDlgItem(sheet->GetActivePage()->GetSafeHwnd(), step.control);
        if (!control) {
          m_unanswered = "the dialog has no control " + std::to_string(step.control);
          modal.End(IDCANCEL);
          return;
        }
        if (step.verb == "type") {
          ::SetWindowTextW(control, step.text.GetString());
        } else if (step.verb == "click") {
          mrv::ui::TestInput::Click(control);
        } else {
          const LRESULT index = ::SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(step.text.GetString()));
          if (index < 0) {
            m_unanswered = "the dialog's list " + std::to_string(step.control) + " has no \"" +
                           step.text.ToUtf8() + "\"";
            modal.End(IDCANCEL);
            return;
          }
          ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
          ::SendMessageW(::GetParent(control), WM_COMMAND, MAKEWPARAM(step.control, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(control));
        }
        m_out << "dialog \"" << modal.Record().caption.ToUtf8() << "\": " << step.verb << " " << step.control
              << " \"" << step.text.ToUtf8() << "\"\n";
      }
      m_out << "dialog \"" << modal.Record().caption.ToUtf8() << "\" -> " << what << (press ? " " + text : "") << "\n";
      if (press) {
        HWND found = nullptr;
        for (HWND child = ::GetWindow(modal.Window(), GW_CHILD); child && !found;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
          char16_t shown[256] = {};
          ::GetWindowTextW(child, shown, 255);
          std::string plain = CString(shown).ToUtf8();
          plain.erase(std::remove(plain.begin(), plain.end(), '&'), plain.end());
          if (plain == text) found = child;
        }
        if (!found) {
          m_unanswered = "the dialog \"" + modal.Record().caption.ToUtf8() + "\" has no button \"" + text + "\"";
          modal.End(IDCANCEL);
          return;
        }
        mrv::ui::TestInput::Click(found);
      } else {
        // A question box of an add-in's own may number its buttons 0: its yes and no are found by their text.
        HWND target = modal.Item(button);
        if (!target && (button == IDYES || button == IDNO)) {
          const char16_t* caption = button == IDYES ? u"Yes" : u"No";
          for (HWND child = ::GetWindow(modal.Window(), GW_CHILD); child && !target;
               child = ::GetWindow(child, GW_HWNDNEXT)) {
            CString shown;
            CWnd::FromHandle(child)->GetWindowText(shown);
            shown.Remove(u'&');
            if (shown == caption) target = child;
          }
        }
        if (target) mrv::ui::TestInput::Click(target);
      }
      if (modal.Dialog()->ContinueModal()) {
        m_unanswered = "the dialog \"" + modal.Record().caption.ToUtf8() + "\" stayed open after " + what;
        modal.End(IDCANCEL);
      }
    });
    return true;
  }

  // "page <type|tick|press|pick|select|help|close> ..." on the open page.
  bool PageAction(const std::string& argument, std::string& problem) {
    CComPtr<Morvhost::HostPropertyPage> page = m_app->OpenPage();
    if (!page) {
      problem = "no page is open";
      return false;
    }
    if (page.p != m_lastPage) {
      m_lastPage = page;
      m_pageShown = 0;
    }
    std::istringstream words(argument);
    std::string action, idText;
    words >> action;
    long id = 0;
    auto readId = [&]() {
      words >> idText;
      char* end = nullptr;
      id = std::strtol(idText.c_str(), &end, 10);
      return !idText.empty() && !*end;
    };
    std::string rest;
    auto readRest = [&]() {
      std::getline(words >> std::ws, rest);
      return rest;
    };
    HRESULT hr = E_INVALIDARG;
    if (action == "type" && readId())
      hr = page->DoType(id, CString::FromUtf8(readRest()));
    else if (action == "tick" && readId())
      hr = page->DoTick(id);
    else if (action == "press" && readId())
      hr = page->DoPress(id);
    else if (action == "pick" && readId())
      hr = page->DoPick(id, static_cast<short>(std::atoi(readRest().c_str())));
    else if (action == "select" && readId()) {
      std::vector<CString> entities;
      for (std::string entity; words >> entity;) entities.push_back(CString::FromUtf8(entity));
      hr = page->DoSelect(id, entities);
    } else if (action == "help")
      hr = page->DoHelp(nullptr);
    else if (action == "close") {
      std::string reason = readRest();
      long code = reason == "ok" ? Morvhost::mrvPageCloseOkay
                  : reason == "cancel" ? Morvhost::mrvPageCloseCancel
                                       : std::atol(reason.c_str());
      hr = code > 0 ? page->DoClose(code) : E_INVALIDARG;
    } else {
      problem = "unknown page action \"" + argument + "\"";
      return false;
    }
    for (; m_pageShown < page->Callbacks().size(); ++m_pageShown)
      m_out << "page \"" << page->Title().ToUtf8() << "\" callback " << page->Callbacks()[m_pageShown] << "\n";
    if (hr == S_FALSE) m_out << "page \"" << page->Title().ToUtf8() << "\" stays open\n";
    PrintAddinWork();
    if (SUCCEEDED(hr)) return true;
    problem = hr == E_INVALIDARG ? "no such control on page \"" + page->Title().ToUtf8() + "\": " + argument
              : hr == E_ACCESSDENIED ? "the control is disabled or hidden: " + argument
                                     : "the page refused \"" + argument + "\"";
    return false;
  }

  // "pane <control> <action> [text]" on the task pane shown in the main window.
  // The task pane's controls, or (tab) those of the add-in tab shown in place of the feature tree.
  bool PaneAction(const std::string& argument, std::string& problem, bool tab = false) {
    SyncWindow(false);
    HWND panel = m_window ? (tab ? m_window->TreePanel() : m_window->PanePanel()) : nullptr;
    if (!panel || !IsWindowVisible(panel)) {
      problem = m_window ? (tab ? "no add-in tab is shown" : "no task pane is shown") : "no document is open";
      return false;
    }
    std::string control, action, text;
    SplitPaneLine(argument, control, action, text);
    const size_t shown = m_app->NotifierShows().size();
    PaneInput input(panel, m_out);
    const bool done = input.Do(argument, m_paneNotices, problem);
    // The notices of the user's last input on the pane, for a following "noticed".
    // A line that only reads what is shown leaves them as they were.
    if (action != "read" && action != "expect" && action != "noticed" && action != "tip" && action != "absent") {
      m_paneNotices.clear();
      const auto& shows = m_app->NotifierShows();
      for (size_t i = shown; i < shows.size(); ++i)
        m_paneNotices.push_back(
            {POINT{static_cast<LONG>(shows[i].n1), static_cast<LONG>(shows[i].n2)}, shows[i].message.ToUtf8()});
    }
    PrintAddinWork();
    SyncWindow(false);
    return done;
  }

  // "preference <number> <text>": a setting of the host's options, as the user sets it there (77: the
  // folders of the costing templates, separated by ";").
  bool SetPreference(const std::string& argument, std::string& problem) {
    const size_t space = argument.find(' ');
    const std::string number = argument.substr(0, space);
    char* end = nullptr;
    const long id = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end) {
      problem = "\"" + number + "\" is no preference number";
      return false;
    }
    m_app->SetUserPreferenceText(id, CString::FromUtf8(space == std::string::npos ? std::string() : argument.substr(space + 1)));
    return true;
  }

  // File's items of the main window.
  void FileCommand(Morvhost::HostMainWindow::Command command) {
    Morvhost::HostDocument* doc = Active();
    if (!doc) return;
    const std::string path = doc->Description().path.ToUtf8();
    if (command == Morvhost::HostMainWindow::FileSave) {
      long errors = 0;
      VARIANT_BOOL done = VARIANT_FALSE;
      doc->Save(&errors, &done);
      if (done)
        m_out << "saved " << path << "\n";
      else
        m_out << "saving " << path << " failed (error " << errors << ")\n";
    } else if (command == Morvhost::HostMainWindow::FileClose) {
      m_app->CloseDocument(doc);
      m_out << "closed " << path << "\n";
    }
  }

  // The user's input on the main window, by simulated mouse and keys: "click menu <menu>/<item>",
  // "click tab <caption>", "click panetab <caption>" (a task pane's tab), "click tree <feature or component>", "rightclick tree <feature>", "click item <text>" (of
  // the open drop-down), "click model <x> <y>" or "click model <face key or component>", "drag model
  // <x1> <y1> <x2> <y2> [middle|right]", "wheel model <clicks>", "type <text>", "key <[ctrl+][shift+]key>",
  // and "selected", which prints the document's selection.
  bool Input(const std::string& verb, const std::string& argument, std::string& problem) {
    SyncWindow(false);
    if (!m_window) {
      problem = "no document is open";
      return false;
    }
    using mrv::ui::TestInput;
    Morvhost::HostMainWindow& window = *m_window;
    std::istringstream words(argument);
    std::string what, rest;
    words >> what;
    std::getline(words >> std::ws, rest);
    auto clickAt = [&](const std::optional<Morvhost::HostMainWindow::Target>& target, const std::string& name,
                       TestInput::Button button = TestInput::Left) {
      if (!target) {
        problem = name;
        return false;
      }
      TestInput::Click(target->window, target->point, button);
      return true;
    };
    bool done = true;
    if (verb == "selected") {
      Morvhost::HostDocument* doc = window.Document();
      if (doc->Selection().empty()) m_out << "selected: nothing\n";
      for (const auto& item : doc->Selection()) {
        CComPtr<Morvhost::IHostEntity> entity;
        if (item.object) item.object->QueryInterface(Morvhost::IHostEntity::kIID, reinterpret_cast<void**>(&entity));
        m_out << "selected: " << (entity ? entity->EntityKey() : std::string("an object")) << "\n";
      }
      return true;
    }
    if (verb == "type") {
      TestInput::TypeText(CString::FromUtf8(argument).GetString());
    } else if (verb == "key") {
      done = PressKey(argument, problem);
    } else if (verb == "click" && what == "menu") {
      const size_t slash = rest.find('/');
      const std::string menu = rest.substr(0, slash), item = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
      done = clickAt(window.MenuTitleTarget(menu), "no menu \"" + menu + "\"") &&
             (item.empty() || clickAt(window.DropItemTarget(item), "no menu item \"" + rest + "\""));
      if (!done) window.CloseDrop();
    } else if (verb == "click" && what == "button") {
      done = clickAt(window.ButtonTarget(rest), "no button \"" + rest + "\"");
    } else if (verb == "click" && what == "item") {
      done = clickAt(window.DropItemTarget(rest), "no menu item \"" + rest + "\"");
      if (!done) window.CloseDrop();
    } else if ((verb == "click" || verb == "rightclick") && what == "tab") {
      done = clickAt(window.TabTarget(rest), "no tab \"" + rest + "\"");
    } else if (verb == "click" && what == "panetab") {
      done = clickAt(window.PaneTabTarget(rest), "no task-pane tab \"" + rest + "\"");
    } else if ((verb == "click" || verb == "rightclick") && what == "tree") {
      done = clickAt(window.TreeItemTarget(rest), "no tree item \"" + rest + "\"",
                     verb == "click" ? TestInput::Left : TestInput::Right);
    } else if ((verb == "click" || verb == "rightclick" || verb == "dblclick" || verb == "ctrlclick") &&
               (what == "costing" || what == "value")) {
      std::vector<std::string> near;
      const auto target = window.TabTreeItemTarget(rest, what == "value", &near);
      if (!target) {
        problem = "no costing tree row \"" + rest + "\" (rows there:";
        for (const std::string& row : near) problem += " \"" + row + "\"";
        problem += ")";
        return false;
      }
      if (verb == "dblclick") {
        TestInput::DoubleClick(target->window, target->point);
      } else if (verb == "ctrlclick") {
        TestInput::KeyDown(VK_CONTROL);
        TestInput::Click(target->window, target->point);
        TestInput::KeyUp(VK_CONTROL);
      } else {
        TestInput::Click(target->window, target->point, verb == "click" ? TestInput::Left : TestInput::Right);
      }
    } else if (verb == "click" && what == "model") {
      std::istringstream point(rest);
      int x = 0, y = 0;
      if (point >> x >> y)
        TestInput::Click(window.ModelView(), POINT{x, y});
      else
        done = clickAt(window.ModelTarget(rest.find(':') == std::string::npos && window.Document()->Description().type ==
                                                          Morvhost::mrvDocASSEMBLY
                                              ? "component:" + std::to_string(window.Document()->ActiveConfigurationId()) + ":" + rest
                                              : rest),
                       "\"" + rest + "\" is not in the model view");
    } else if (verb == "drag" && what == "model") {
      std::istringstream points(rest);
      int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      std::string button;
      if (!(points >> x1 >> y1 >> x2 >> y2)) {
        problem = "drag model needs two points";
        return false;
      }
      points >> button;
      TestInput::DragAt(TestInput::ScreenPoint(window.ModelView(), POINT{x1, y1}),
                        TestInput::ScreenPoint(window.ModelView(), POINT{x2, y2}),
                        button == "middle" ? TestInput::Middle : button == "right" ? TestInput::Right : TestInput::Left);
    } else if (verb == "wheel" && what == "model") {
      SetFocus(window.ModelView());
      TestInput::WheelAt(TestInput::ScreenPoint(window.ModelView()), std::atoi(rest.c_str()) * 120);
    } else {
      problem = "unknown input \"" + verb + " " + argument + "\"";
      return false;
    }
    PrintAddinWork();
    SyncWindow(false);
    return done;
  }

  // "key ctrl+s", "key escape", "key f": down and up, with the modifiers held.
  bool PressKey(const std::string& typed, std::string& problem) {
    std::vector<UINT> modifiers;
    std::string key = typed;
    for (size_t plus; (plus = key.find('+')) != std::string::npos && plus + 1 < key.size();) {
      const std::string modifier = key.substr(0, plus);
      key = key.substr(plus + 1);
      if (modifier == "ctrl")
        modifiers.push_back(VK_CONTROL);
      else if (modifier == "shift")
        modifiers.push_back(VK_SHIFT);
      else if (modifier == "alt")
        modifiers.push_back(VK_MENU);
      else {
        problem = "unknown key \"" + typed + "\"";
        return false;
      }
    }
    static const std::pair<const char*, UINT> kNamed[] = {{"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"tab", VK_TAB},
                                                          {"delete", VK_DELETE}, {"backspace", VK_BACK}, {"space", VK_SPACE}};
    UINT code = 0;
    for (const auto& [name, value] : kNamed)
      if (key == name) code = value;
    if (!code && key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
      code = static_cast<UINT>(std::toupper(static_cast<unsigned char>(key[0])));
    if (!code) {
      problem = "unknown key \"" + typed + "\"";
      return false;
    }
    using mrv::ui::TestInput;
    for (UINT m : modifiers) TestInput::KeyDown(m);
    TestInput::Key(code);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) TestInput::KeyUp(*it);
    return true;
  }

  // The active document's main window, saved as a PNG picture.
  // "wait [seconds]": the user waits while the windows' timers run (an animation settles), one second of
  // the session's clock by default. The clock is moved by the session in steps, so what is shown after it
  // does not depend on the machine's speed.
  bool Wait(const std::string& argument, std::string& problem) {
    double seconds = 1.0;
    if (!argument.empty()) {
      char* end = nullptr;
      seconds = std::strtod(argument.c_str(), &end);
      if (*end || !(seconds > 0.0) || seconds > 60.0) {
        problem = "wait takes a number of seconds up to 60, not \"" + argument + "\"";
        return false;
      }
    }
    if (m_waitLeft >= 0.0) {
      if (seconds > m_waitLeft) {
        problem = "the script's waits are over their budget";
        return false;
      }
      m_waitLeft -= seconds;
    }
    const bool manual = mrv::ui::TestClock::IsManual();
    if (!manual) mrv::ui::TestClock::SetManual(true, mrv::ui::TestClock::Now());
    for (double waited = 0.0; waited < seconds * 1000.0; waited += 10.0) {
      mrv::ui::TestClock::Advance(10);
      mrv::ui::TestInput::Pump();
    }
    if (!manual) mrv::ui::TestClock::SetManual(false);
    return true;
  }

  // "eval addin <ProgID> <member path>": what a host macro reads of the add-in's automation object, each
  // answer printed as "<path> = <value>".
  bool Evaluate(const std::string& argument, std::string& problem) {
    std::istringstream words(argument);
    std::string what, progId, path;
    words >> what >> progId;
    std::getline(words >> std::ws, path);
    if (what != "addin" || progId.empty() || path.empty()) {
      problem = "eval takes addin <ProgID> <member path>";
      return false;
    }
    CComPtr<IDispatch> object;
    const HRESULT hr = m_app->GetAddInObject(CComBSTR(CString::FromUtf8(progId).GetString()), &object);
    if (hr == CO_E_CLASSSTRING) {
      problem = "no class is registered as \"" + progId + "\"";
      return false;
    }
    if (!object) {
      problem = "no loaded add-in is of the class of \"" + progId + "\"";
      return false;
    }
    std::vector<std::string> lines;
    const bool done = Morvhost::EvaluateDispatchPath(object, progId, path, lines, problem);
    for (const std::string& line : lines) m_out << line << "\n";
    PrintAddinWork();
    return done;
  }

  bool SaveWindow(std::string path, std::string& problem) {
    Morvhost::HostDocument* doc = Active();
    if (!doc) {
      problem = "no document is open";
      return false;
    }
    if (path.empty()) {
      problem = "window needs a picture path";
      return false;
    }
    if (!Confined(path, problem)) return false;
    SyncWindow(false);
    Morvhost::HostMainWindow& window = *m_window;
    if (!window.SavePicture(path)) {
      problem = "the window picture cannot be written to " + path;
      return false;
    }
    char16_t caption[256] = {};
    GetWindowTextW(window.Frame(), caption, 256);
    m_out << "window of " << CString(caption).ToUtf8() << " saved to " << path << "\n";
    for (const std::string& item : window.MenuTitles()) m_out << "window menu: " << item << "\n";
    for (const std::string& tab : window.TreeTabs()) m_out << "window tree tab: " << tab << "\n";
    for (const std::string& pane : window.PaneTabs()) m_out << "window pane: " << pane << "\n";
    return true;
  }

  void PrintAddinWork() {
    m_logged = true;
    const auto& log = m_app->AddinLog();
    for (; m_logShown < log.size(); ++m_logShown) m_out << "add-in call: " << log[m_logShown] << "\n";
    const auto& shows = m_app->NotifierShows();
    for (; m_showsShown < shows.size(); ++m_showsShown)
      m_out << "notification: " << shows[m_showsShown].title.ToUtf8() << ": " << shows[m_showsShown].message.ToUtf8()
            << "\n";
  }

  std::ostream& m_out;
  std::string m_unanswered;  // why the last action's message box went unanswered
  // What the user does in the next dialog before "dialog ok|cancel" closes it.
  struct DialogStep {
    std::string verb;
    int control;
    CString text;
  };
  std::vector<DialogStep> m_dialogSteps;
  std::ostream& m_err;
  std::unique_ptr<Morvhost::PanelWindowsUi> m_panels;  // outlives the application's panels
  CComPtr<Morvhost::HostApplication> m_app;
  bool m_live = false;
  std::unique_ptr<Morvhost::HostMainWindow> m_window;  // the active document's
  DWORD m_appCookie = 0;
  size_t m_logShown = 0, m_showsShown = 0, m_pageShown = 0;
  const Morvhost::HostPropertyPage* m_lastPage = nullptr;  // only compared, never called
  std::vector<PaneNotice> m_paneNotices;
  std::string m_folder = ".";
  std::string m_confine;     // the folder every path of the script stays in; empty: none
  double m_waitLeft = -1.0;  // the seconds the waits may still take; below 0, no budget
  bool m_logged = false;
};

namespace {

// One line of a script: the action, the window laid out again after it, and a message box it left
// unanswered counted as its failure.
bool RunLine(HostSession& session, const std::string& text, std::string& problem) {
  size_t space = text.find(' ');
  std::string verb = text.substr(0, space);
  std::string argument = space == std::string::npos ? std::string() : text.substr(space + 1);
  bool done = session.Do(verb, argument, problem);
  if (done) session.SyncWindow(verb != "click" && verb != "rightclick" && verb != "dblclick" && verb != "ctrlclick" &&
                               verb != "type" && verb != "key" &&
                               verb != "drag" && verb != "wheel" && verb != "selected" && verb != "window" &&
                               verb != "pane" && verb != "tab");
  if (done) {
    problem = session.Unanswered();
    done = problem.empty();
  }
  return done;
}

}  // namespace

ScriptSession::ScriptSession(std::ostream& out) : m_session(std::make_unique<HostSession>(out, out, false)) {}

ScriptSession::~ScriptSession() = default;

Morvhost::HostApplication* ScriptSession::Application() { return m_session->Application(); }

Morvhost::HostMainWindow* ScriptSession::Window() { return m_session->Window(); }

bool ScriptSession::Open(const std::string& path) {
  const bool opened = m_session->Open(path);
  m_session->SyncWindow(false);
  return opened;
}

bool ScriptSession::Run(const std::string& line, std::string& problem) { return RunLine(*m_session, line, problem); }

int Run(const RunOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<std::pair<int, std::string>> lines;  // (line number, text); 0 for the command
  if (!options.command.empty()) lines.push_back({0, "menu " + options.command});
  if (!options.script.empty()) {
    std::ifstream in(options.script);
    if (!in) {
      err << "morvane: " << options.script << ": the script cannot be read\n";
      return 3;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#') continue;
      size_t last = line.find_last_not_of(" \t\r");
      lines.push_back({number, line.substr(start, last - start + 1)});
    }
  }
  if (!options.window.empty()) lines.push_back({-1, "window " + options.window});
  HostSession session(out, err, options.live);
  // A run with a command or a script answers its modal windows from the script: one it did not answer fails
  // the line, on a display too. Without either, the window is the user's and so are its dialogs and menus.
  mrv::mfc::ModalRunner::SetLiveWhenUnscripted(lines.empty());
  if (!options.script.empty()) {
    const size_t slash = options.script.find_last_of('/');
    if (slash != std::string::npos) session.SetFolder(slash == 0 ? "/" : options.script.substr(0, slash));
  }
  if (!options.confine.empty()) session.Confine(options.confine);
  session.SetWaitBudget(options.waitBudget);
  for (const std::string& path : options.documents)
    if (!session.Open(path)) return 1;
  session.LoadAddins();
  session.SyncWindow(false);
  for (const auto& [number, text] : lines) {
    std::string problem;
    if (!RunLine(session, text, problem)) {
      if (number > 0)
        err << "morvane: " << options.script << ":" << number << ": " << problem << "\n";
      else if (number < 0)
        err << "morvane: " << problem << "\n";
      else
        err << "morvane: " << problem << "; nothing was run\n";
      return 3;
    }
  }
  if (options.live && lines.empty()) session.RunWindow();
  if (size_t unused = session.UnusedAnswers()) {
    err << "morvane: " << options.script << ": " << unused << " message-box answer" << (unused > 1 ? "s were" : " was")
        << " not used\n";
    return 3;
  }
  return 0;
}

}  // namespace morvane
