// One truth for figures: each command that changes a cost, given in the host as a user gives it (the host
// program's script lines, on the samples), is followed by one announcement of the recalculated costs, and
// after it the pane's dashboard, the engine and the costing tab read the same figures; what a figure could
// not price is told beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AddinTestSupport.h"
#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "ModelInterface.h"
#include "MachiningBodyInterface.h"
#include "MvcAddin.h"
#include "PaneInput.h"
#include "PartInterface.h"
#include "Run.h"
#include "TreeViewNode.h"
#include "WeldFeatureInterface.h"
#include "WeldmentPrjInterface.h"

#include "com/SmartPtr.h"
#include "host/DispatchPath.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/HostMainWindow.h"
#include "host/Manipulator.h"
#include "host/PropertyPage.h"
#include "ui/TestInput.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/WinUser.h"
#include "ui/mfc/ModalRunner.h"

namespace figurestest {

namespace fs = std::filesystem;

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Reads of the windows as the user sees them. ------------------------------------------------------------

// The dashboard's total (the label before the currency label), whether or not the dashboard is shown: the
// assembly's page keeps it hidden.
std::string DashboardFigure(HWND panel) {
  std::string figure = "(no dashboard)";
  std::function<void(HWND)> walk = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgCtrlID(child) == 3014 && ::GetDlgItem(parent, 3015)) figure = morvane::PaneInput::ValueOf(child);
      walk(child);
    }
  };
  if (panel) walk(panel);
  return figure;
}

HWND VisibleTree(HWND parent) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    char16_t kind[32] = {};
    ::GetClassNameW(child, kind, 31);
    if (CString(kind) == CString(u"SysTreeView32")) return child;
    if (HWND found = VisibleTree(child)) return found;
  }
  return nullptr;
}

// The value a costing row shows ("[12.50 USD]"), read from the node the tree control holds. The node
// belongs to the tree library, which this program does not link: the sanitizer's type check of the call
// would need the class's type information.
#if defined(__clang__)
__attribute__((no_sanitize("vptr")))
#endif
double RowValue(HWND tree, HTREEITEM item) {
  TVITEMW data{};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
  auto* node = reinterpret_cast<TreeViewNode*>(data.lParam);
  if (!node) return 0.0;
  CString text;
  node->GetValueText(text);
  const std::string shown = text.ToUtf8();
  const size_t open = shown.find('[');
  return open == std::string::npos ? 0.0 : std::atof(shown.c_str() + open + 1);
}

// What the costing tab shows: its top rows' values, each as the tab draws it, summed.
struct TabReading {
  double sum = 0.0;
  int rows = 0;
  std::string shown;  // each row's name and value, for the message of a failure
};

TabReading ReadTab(HWND frame) {
  TabReading reading;
  HWND tree = frame ? VisibleTree(frame) : nullptr;
  if (!tree) return reading;
  for (auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(
           ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    const double value = RowValue(tree, item);
    reading.sum += value;
    ++reading.rows;
    char16_t name[128] = {};
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = name;
    data.cchTextMax = 127;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    reading.shown += " \"" + CString(name).ToUtf8() + "\" " + Figure(value);
  }
  return reading;
}

// The figures the engine holds. -------------------------------------------------------------------------

// The total of what the pane shows, as the engine holds it: the active body's cost to charge (its user's
// cost when it has one), else the part's configuration's total, or the assembly's.
double EngineTotal(Weldment::PartInterface* part, Weldment::AssemblyInterface* assembly) {
  if (part) {
    if (Weldment::BodyInterface* body = part->GetActiveBody()) return body->GetTotalCost(false, nullptr);
    Weldment::ConfigInterface* configuration = part->GetConfiguration(-1);
    return configuration ? configuration->GetTotalCost(false, nullptr) : -1.0;
  }
  Weldment::AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  return configuration ? configuration->GetTotalCost() : -1.0;
}

// What the costing tab's top rows add up to: a single body's operations, setups and custom operations
// (its manufacturing cost); all that a multibody part or an assembly costs, but the markup.
double EngineTabFigure(Weldment::PartInterface* part, Weldment::AssemblyInterface* assembly) {
  if (part) {
    Weldment::ConfigInterface* configuration = part->GetConfiguration(-1);
    if (!configuration) return -1.0;
    if (configuration->GetBodies().size() == 1) return configuration->GetBodies().front()->GetManufacturingCost();
    return configuration->GetTotalCost(false, nullptr) - configuration->GetMarkUpCost();
  }
  Weldment::AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  return configuration ? configuration->GetTotalCost() - configuration->GetMarkUpCost() : -1.0;
}

// The session: the samples in a private folder, the host program's session on them with the add-in
// connected. -------------------------------------------------------------------------------------------

class FiguresSession {
 public:
  ~FiguresSession() { Close(); }

  // Empty when the documents opened with the add-in connected, else what went wrong. `sql` runs on the
  // samples' sheet-metal template, `machiningSql` on the machining one.
  std::string Open(const std::vector<std::string>& documents, const std::string& sql, const std::string& machiningSql,
                   const std::string& savedFolder = std::string()) {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    if (!source) return "MRV_SOURCE_DIR is not set";
    m_folder = (fs::temp_directory_path() / "figures-XXXXXX").string();
    if (!mkdtemp(m_folder.data())) return "no private folder";
    // A registry of its own: the user's settings other tests of the program left (defaults, options)
    // would change the samples' figures.
    const char* before = std::getenv("MRV_REGISTRY_DIR");
    m_registryBefore = before ? before : addintest::PrivateRegistry();
    fs::create_directory(fs::path(m_folder) / "registry");
    setenv("MRV_REGISTRY_DIR", (fs::path(m_folder) / "registry").c_str(), 1);
    if (addintest::RunExport(addintest::PaneControlLibrary(), "DllRegisterServer") != S_OK) return "no pane control";
    // The documents as a session before left them, else the samples.
    for (const std::string& document : documents)
      fs::copy_file(savedFolder.empty() ? fs::path(source) / "resources/samples" / document : fs::path(savedFolder) / document,
                    fs::path(m_folder) / document);
    if (m_edit)
      if (std::string problem = m_edit(m_folder); !problem.empty()) return problem;
    if (std::string problem = addintest::WriteSampleTemplates(m_folder); !problem.empty()) return problem;
    if (!Sql(m_folder + "/samples.mrvcts", sql) || !Sql(m_folder + "/samples.mrvctm", machiningSql) ||
        !Sql(m_folder + "/samples.mrvctc", m_multibodySql))
      return "the templates' rows could not be added";
    m_script = std::make_unique<morvane::ScriptSession>(m_out);
    for (const std::string& document : documents) {
      if (document.find(".mrvprt") != std::string::npos && document != documents.front()) continue;
      if (!m_script->Open(m_folder + "/" + document)) return "cannot open " + document + ": " + m_out.str();
      break;
    }
    // The host offers its notification component as it loads its add-ins; this one it does not load, so
    // the component is offered by loading no class at all.
    std::string none;
    m_script->Application()->LoadAddin(CLSID{}, CString(), none);
    if (CComObject<MvcAddin>::CreateInstance(&m_addin) != S_OK) return "no add-in";
    m_addin->AddRef();
    VARIANT_BOOL connected = VARIANT_FALSE;
    if (m_addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(m_script->Application()), 7, &connected) != S_OK ||
        !m_addin->GetBridge())
      return "the add-in did not connect";
    m_script->Application()->Announce();
    m_script->Application()->GoIdle();
    return Lines({"preference 77 " + m_folder});
  }

  // Empty when every line was done, else the line and its problem. A macro's line ("eval addin <ProgID>
  // <path>") is asked of this session's add-in, which the host did not load itself.
  std::string Lines(const std::vector<std::string>& lines) {
    static const std::string kMacro = "eval addin ";
    static const std::string kDrag = "drag costing ";
    static const std::string kPage = "page fill ";
    for (const std::string& given : lines) {
      std::string line = given;
      if (const size_t at = line.find("@TEMPLATES@"); at != std::string::npos) line.replace(at, 11, m_folder);
      std::string problem;
      if (line.rfind(kMacro, 0) == 0) {
        const size_t space = line.find(' ', kMacro.size());
        CComQIPtr<IDispatch> addin(m_addin->GetUnknown());
        std::vector<std::string> answers;
        if (space == std::string::npos || !addin ||
            !Morvhost::EvaluateDispatchPath(addin, line.substr(kMacro.size(), space - kMacro.size()),
                                            line.substr(space + 1), answers, problem))
          return line + ": " + problem;
        for (const std::string& answer : answers) m_out << answer << "\n";
      } else if (line.rfind(kPage, 0) == 0) {
        if (std::string filled = FillPage(line.substr(kPage.size())); !filled.empty()) return line + ": " + filled;
      } else if (line.rfind(kDrag, 0) == 0) {
        if (std::string dragged = Drag(line.substr(kDrag.size())); !dragged.empty()) return line + ": " + dragged;
      } else if (!m_script->Run(line, problem)) {
        return line + ": " + problem;
      }
    }
    return "";
  }

  // An edit of the copied documents before they are opened: empty when done, else its problem.
  void EditDocuments(std::function<std::string(const fs::path&)> edit) { m_edit = std::move(edit); }

  // Rows added to the samples' multibody template (the one that prices welds) once it is written.
  void AddMultibodyRows(std::string sql) { m_multibodySql = std::move(sql); }

  // `sql` run on the template file `path`, as the template editor saves a user's change; true when done.
  static bool Sql(const std::string& path, const std::string& sql) {
    if (sql.empty()) return true;
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
  }

  std::shared_ptr<WeldmentPrjInterface> Engine() { return m_addin->GetBridge()->GetEngine(); }
  Morvhost::HostMainWindow* Window() { return m_script->Window(); }
  Morvhost::HostApplication* Application() { return m_script->Application(); }
  std::string Output() const { return m_out.str(); }
  const std::string& Folder() const { return m_folder; }

  void Close() {
    if (m_addin) {
      m_addin->CloseTaskpane();
      VARIANT_BOOL connected = VARIANT_TRUE;
      m_addin->DisconnectFromHost(&connected);
      m_addin->Release();
      m_addin = nullptr;
    }
    m_script.reset();
    mrv::ui::TestInput::Reset();
    if (!m_registryBefore.empty()) setenv("MRV_REGISTRY_DIR", m_registryBefore.c_str(), 1);
    m_registryBefore.clear();
    if (m_folder.empty()) return;
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
    m_folder.clear();
  }

 private:
  // "<row> => <row>": a costing row dragged by the mouse onto another, as the user drags it (the host
  // program's script has no such line).
  std::string Drag(const std::string& rows) {
    const size_t arrow = rows.find(" => ");
    Morvhost::HostMainWindow* window = Window();
    if (arrow == std::string::npos || !window) return "drag costing <row> => <row>";
    window->Refresh();
    const auto from = window->TabTreeItemTarget(rows.substr(0, arrow));
    const auto to = window->TabTreeItemTarget(rows.substr(arrow + 4));
    if (!from || !to) return "no such costing row";
    using mrv::ui::TestInput;
    // Pressed on the row's label, moved past the drag threshold and over the target, let go there.
    const POINT start = TestInput::ScreenPoint(from->window, from->point);
    const POINT end = TestInput::ScreenPoint(to->window, to->point);
    TestInput::ButtonDownAt(start);
    TestInput::MouseMoveAt(POINT{start.x + 12, (start.y + end.y) / 2});
    for (int step = 0; step < 3; ++step) TestInput::MouseMoveAt(POINT{end.x + step, end.y});
    TestInput::ButtonUpAt(POINT{end.x + 2, end.y});
    TestInput::Pump();
    return "";
  }

  // "<text> <text> ...": the open property-manager page's text boxes typed in creation order ("-" leaves
  // one as it is), then the page closed by OK (the script's page lines name controls by the ids the page
  // gave out, which this session does not know).
  std::string FillPage(const std::string& texts) {
    CComPtr<Morvhost::HostPropertyPage> page = Application()->OpenPage();
    if (!page) return "no page is open";
    std::vector<long> boxes;
    for (long id : page->ControlIds())
      if (Morvhost::HostPageControl* control = page->FindControl(id);
          control && control->State().type == Morvhost::mrvPageTextbox)
        boxes.push_back(id);
    std::istringstream words(texts);
    std::string text;
    for (size_t index = 0; words >> text; ++index) {
      if (index >= boxes.size()) return "the page has fewer text boxes";
      if (text != "-" && page->DoType(boxes[index], CString::FromUtf8(text.c_str())) != S_OK)
        return "text box " + std::to_string(index) + " refused " + text;
    }
    if (page->DoClose(Morvhost::mrvPageCloseOkay) != S_OK || !page->IsClosed()) return "the page stayed open";
    return "";
  }

  std::ostringstream m_out;
  std::string m_folder;
  std::string m_registryBefore;
  std::unique_ptr<morvane::ScriptSession> m_script;
  CComObject<MvcAddin>* m_addin = nullptr;
  std::function<std::string(const fs::path&)> m_edit;
  std::string m_multibodySql;
};

// The gearbox with a 3 mm fillet bead of 100 mm joining its block and its shaft, kept as the host keeps an
// assembly's welds: a weld-bead feature of the assembly's configuration with the bead's data. It names no
// bodies: the stand-in's assembly geometry holds none of its components'.
std::string WeldTheGearboxsBlockToItsShaft(const fs::path& folder) {
  const CString path = CString::FromUtf8((folder / "gearbox-assembly.mrvasm").c_str());
  Morvhost::ModelDescription description;
  std::string error;
  if (!Morvhost::DocumentFile::Read(path, description, error)) return error;
  if (description.configurations.empty()) return "the gearbox has no configuration";
  host::HostGeometry& geometry = description.configurations.front().geometry;
  host::GeomFeature feature;
  feature.id = 1;
  feature.name = "Fillet Bead1";
  feature.typeName = "SMWeldBead";
  geometry.features.push_back(feature);
  if (!geometry.weldment) geometry.weldment = host::WeldmentData{};
  host::WeldBead bead;
  bead.name = feature.name;
  bead.length = 0.1;
  bead.size = 0.003;
  bead.symbolTexts[2] = "Fillet";
  geometry.weldment->beads.push_back(bead);
  return Morvhost::DocumentFile::Write(description, path, error) ? std::string() : error;
}

// The announcements a model makes while a command runs.
struct Announcements {
  int count = 0;
  void Part(Weldment::PartInterface*) { ++count; }
  void Assembly(Weldment::AssemblyInterface*) { ++count; }
};

// One command kind: the documents (the first opened; the rest its parts), the templates' extra rows, the
// steps before it, its own lines, and the figure it leads to when the kind has one to check.
struct CommandCase {
  const char* name;
  std::vector<std::string> documents;
  std::vector<std::string> before;
  std::vector<std::string> command;
  double expectedTotal = -1.0;
  std::string sql;
  std::string machiningSql;
  std::function<std::string(const fs::path&)> edit;  // of the copied documents, before they are opened
  std::string multibodySql;
};

std::ostream& operator<<(std::ostream& out, const CommandCase& c) { return out << c.name; }

const std::vector<std::string> kCostTheBlock = {"menu &Run mrvCosting", "idle", "click panetab Costing",
                                                 "pane \"Cost now\" click", "idle", "click tab Costing", "idle"};
// The gearbox and its parts; the gearbox costed part by part from its page.
const std::vector<std::string> kGearboxDocuments = {"gearbox-assembly.mrvasm", "machined-block.mrvprt", "turned-shaft.mrvprt",
                                           "sheet-metal-bracket.mrvprt", "plastic-cover.mrvprt"};
const std::vector<std::string> kCostTheGearbox = {
    "menu &Run mrvCosting", "idle", "click panetab Costing", "idle", "click tab Costing", "idle",
    "answer menu \"Show in Task Pane\"", "rightclick costing No Cost Assigned/Block [Default]", "idle",
    "pane \"Cost now\" click", "idle", "wait 1", "idle"};
const char* const kWaterjet =
    "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES (6, 'Waterjet', 1, 0, 0);"
    "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) "
    "VALUES (1, 1, 6, 5, 0, 3);";

class AnnounceCosts : public ::testing::TestWithParam<CommandCase> {};

TEST_P(AnnounceCosts, OneAnnouncementAndThePaneTheEngineAndTheTabAgree) {
  const CommandCase& c = GetParam();
  mrv::mfc::ModalRunner::Reset();
  FiguresSession session;
  if (c.edit) session.EditDocuments(c.edit);
  session.AddMultibodyRows(c.multibodySql);
  ASSERT_EQ(session.Open(c.documents, c.sql, c.machiningSql), "");
  ASSERT_EQ(session.Lines(c.before), "") << session.Output();
  std::shared_ptr<WeldmentPrjInterface> engine = session.Engine();
  ASSERT_TRUE(engine);
  Weldment::PartInterface* part = engine->GetCurrentPart();
  Weldment::AssemblyInterface* assembly = part ? nullptr : engine->GetAssembly(false);
  ASSERT_TRUE(part || assembly);

  Announcements heard;
  if (part) part->CostsRecalculated += std::make_pair(&heard, &Announcements::Part);
  if (assembly) assembly->CostsRecalculated += std::make_pair(&heard, &Announcements::Assembly);
  const std::string done = session.Lines(c.command);
  if (part) part->CostsRecalculated -= std::make_pair(&heard, &Announcements::Part);
  if (assembly) assembly->CostsRecalculated -= std::make_pair(&heard, &Announcements::Assembly);
  ASSERT_EQ(done, "") << session.Output();

  EXPECT_EQ(heard.count, 1) << "one announcement of the recalculated costs";
  const double total = EngineTotal(part, assembly);
  if (c.expectedTotal >= 0.0) {
    EXPECT_EQ(Figure(total), Figure(c.expectedTotal)) << "the engine's total";
  }
  ASSERT_TRUE(session.Window());
  // A part the command left without a figure its template can give (a sheet-metal method with no sheet-metal
  // template) reads not costed, never 0.00.
  const bool notCosted = part && Weldment::ShowsAsNotCosted(part->GetConfiguration(-1), total);
  EXPECT_EQ(DashboardFigure(session.Window()->PanePanel()), notCosted ? std::string("not costed") : Figure(total))
      << "the pane's total";
  // The tab shows each row rounded to the cent: their sum may differ by half a cent a row.
  const TabReading tab = ReadTab(session.Window()->Frame());
  EXPECT_GT(tab.rows, 0) << "a costing tab with rows";
  EXPECT_NEAR(tab.sum, EngineTabFigure(part, assembly), 0.005 * tab.rows + 1e-9) << "the costing tab's top rows:" << tab.shown;
  engine.reset();
  session.Close();
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

CommandCase Case(const char* name, std::vector<std::string> documents, std::vector<std::string> before,
                 std::vector<std::string> command, double expectedTotal = -1.0, std::string sql = std::string()) {
  CommandCase made;
  made.name = name;
  made.documents = std::move(documents);
  made.before = std::move(before);
  made.command = std::move(command);
  made.expectedTotal = expectedTotal;
  made.sql = std::move(sql);
  return made;
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::vector<std::string> kZeroTheFirstCutPath = {"answer menu \"Set Cost to Zero\"",
                                                       "rightclick costing Cut Paths/Cut path 1", "idle"};
const std::vector<std::string> kShowThePane = {"menu &Run mrvCosting", "idle", "click panetab Costing"};
const std::vector<std::string> kCostNow = {"pane \"Cost now\" click", "idle"};

std::vector<CommandCase> Cases() {
  std::vector<CommandCase> cases;
  const std::vector<std::string> bracket = {"sheet-metal-bracket.mrvprt"};
  const std::vector<std::string> block = {"machined-block.mrvprt"};
  // The first costing from the pane, the host's idle after it included.
  cases.push_back(Case("FirstCostNowOfAMachinedPart", block, kShowThePane, kCostNow, 9.13));
  cases.push_back(Case("FirstCostNowOfASheetMetalPart", bracket, kShowThePane, kCostNow, 5.90));
  // The sheet-metal rows' own commands.
  cases.push_back(Case("SheetMetalCutPathPick", bracket, kCostTheBlock,
                   {"answer menu \"Waterjet [5.00 USD]\"", "rightclick costing Cut Paths/Cut path 1", "idle"}, 7.82,
                   kWaterjet));
  cases.push_back(Case("SheetMetalCutPathZero", bracket, kCostTheBlock,
                   {"answer menu \"Set Cost to Zero\"", "rightclick costing Cut Paths/Cut path 1", "idle"}));
  cases.push_back(Case("SheetMetalCutPathReset", bracket, Then(kCostTheBlock, kZeroTheFirstCutPath),
                       {"answer menu \"Remove User Cost\"", "rightclick costing No Cost Assigned/Cut path 1", "idle"},
                       5.90));
  cases.push_back(Case("SheetMetalFeaturePick", bracket, kCostTheBlock,
                       {"answer menu \"Press brake [1.50 USD]\"", "rightclick costing Bends/EdgeBend1", "idle"}, 5.90));
  cases.push_back(Case("SheetMetalFeatureZero", bracket, kCostTheBlock,
                       {"answer menu \"Set Cost to Zero\"", "rightclick costing Bends/EdgeBend1", "idle"}));
  cases.push_back(Case("SheetMetalFeatureReset", bracket,
                       Then(kCostTheBlock, {"answer menu \"Set Cost to Zero\"", "rightclick costing Bends/EdgeBend1", "idle"}),
                       {"answer menu \"Remove User Cost\"", "rightclick costing No Cost Assigned/EdgeBend1", "idle"}, 5.90));
  // A value and a time typed in the machining tree.
  const std::vector<std::string> drilling = {"Hole Operations/Hole 1/Drilling - Drill Ø6.80 mm"};
  cases.push_back(Case("MachiningRowValue", block, kCostTheBlock,
                       {"dblclick value " + drilling[0], "key ctrl+a", "type 12.5", "key enter", "idle"}, 22.80));
  cases.push_back(Case("MachiningRowTime", block, Then(kCostTheBlock, {"tab 3022 click", "idle"}),
                       {"answer menu \"Enter Time\"", "rightclick costing " + drilling[0], "type 1", "key enter", "idle",
                        "tab 3023 click"}));
  // A body dropped on "No Cost Assigned" in the multibody tree.
  const std::vector<std::string> frame = {"welded-frame.mrvprt"};
  const std::vector<std::string> showTheFrame = {"menu &Run mrvCosting", "idle", "click panetab Costing", "idle",
                                                 "click tab Costing", "idle"};
  cases.push_back(Case("MultibodyDropOnNoCost", frame, showTheFrame,
                       {"drag costing Structural Members/Post1(2) => No Cost Assigned", "idle"}, 77.39));
  // The assembly's rows, on the gearbox costed part by part from its page.
  const std::vector<std::string>& gearbox = kGearboxDocuments;
  const std::vector<std::string>& costGearbox = kCostTheGearbox;
  const std::string blockRow = "Parts/Block [Default] (1)";
  // The gearbox with every part it can cost costed on its own (the cover's plastic is in no template of this
  // world, so it is not costed and adds nothing), and its block's share.
  constexpr double kGearbox = 41.27, kBlock = 9.13;
  cases.push_back(Case("AssemblyPartExclude", gearbox, costGearbox,
                       {"answer menu \"Exclude from Costing\"", "rightclick costing " + blockRow, "idle"}, kGearbox - kBlock));
  cases.push_back(Case("AssemblyPartTypedCost", gearbox, costGearbox,
                       {"dblclick value " + blockRow, "key ctrl+a", "type 12", "key enter", "idle"}, kGearbox - kBlock + 12.0));
  cases.push_back(Case("AssemblyPartCostSourceEntered", gearbox, costGearbox,
                       {"dialog type 3187 20", "dialog press OK", "answer menu \"Cost Source/Enter Cost...\"",
                        "rightclick costing " + blockRow, "idle"},
                       kGearbox - kBlock + 20.0));
  cases.push_back(Case("AssemblyPartDropOnNoCost", gearbox, costGearbox,
                       {"drag costing " + blockRow + " => No Cost Assigned", "idle"}, kGearbox - kBlock));
  cases.push_back(Case("AssemblyPartRemoveUserCost", gearbox,
                       Then(costGearbox, {"dblclick value " + blockRow, "key ctrl+a", "type 12", "key enter", "idle"}),
                       {"answer menu \"Remove User Cost\"", "rightclick costing " + blockRow, "idle"}, kGearbox));
  cases.push_back(Case("AssemblyFolderReset", gearbox,
                       Then(costGearbox, {"dblclick value " + blockRow, "key ctrl+a", "type 12", "key enter", "idle"}),
                       {"dialog yes", "answer menu \"Reset All User Costs\"", "rightclick costing Parts", "idle"}, kGearbox));
  cases.push_back(Case("AssemblyPartCostSourceTemplate", gearbox, costGearbox,
                       {"answer menu \"Cost Source/Assembly Template\"", "rightclick costing " + blockRow, "idle"}));
  // A purchased part's row: the block bought at 12.50, its cost entered again from the tree.
  const std::vector<std::string> costGearboxBuyingTheBlock = {
      "menu &Run mrvCosting", "idle", "click panetab Costing", "idle", "click tab Costing", "idle",
      "answer menu \"Show in Task Pane\"", "rightclick costing No Cost Assigned/Block [Default]", "idle",
      "pane \"Components/Costed as\" pick Purchased", "pane \"Components/3330\" pick \"Block*\"",
      "pane \"Components/3334\" type 12.5", "pane \"Cost now\" click", "idle", "wait 1", "idle"};
  cases.push_back(Case("AssemblyPurchasedPartCost", gearbox, costGearboxBuyingTheBlock,
                       {"answer menu \"Enter Cost\"", "rightclick costing Purchased Parts/Block [Default] (1)", "key ctrl+a",
                        "type 15", "key enter", "idle"},
                       kGearbox - kBlock + 15.0));
  // The gearbox's own operation, added from its tree's button on the operation page: "Pack", 3.00 of setup
  // and 2.00 a part. Its setup row, the operation's removal.
  const std::vector<std::string> costGearboxPacked =
      Then(costGearbox, {"tab 3216 click", "idle", "page fill Pack 3 2", "idle", "wait 1", "idle"});
  const std::vector<std::string> enterSetup = {"answer menu \"Enter Cost\"", "rightclick costing Setup Costs/Pack <1>",
                                               "key ctrl+a", "type 5", "key enter", "idle"};
  cases.push_back(Case("AssemblySetupEnterCost", gearbox, costGearboxPacked, enterSetup));
  cases.push_back(Case("AssemblySetupEditCost", gearbox, Then(costGearboxPacked, enterSetup),
                       {"answer menu \"Edit Cost\"", "rightclick costing Setup Costs/Pack <1>", "key ctrl+a", "type 7",
                        "key enter", "idle"}));
  cases.push_back(Case("AssemblySetupRemoveUserCost", gearbox, Then(costGearboxPacked, enterSetup),
                       {"answer menu \"Remove User Cost\"", "rightclick costing Setup Costs/Pack <1>", "idle"}));
  cases.push_back(Case("AssemblySetupZero", gearbox, costGearboxPacked,
                       {"answer menu \"Set Cost to Zero\"", "rightclick costing Setup Costs/Pack <1>", "idle"}));
  cases.push_back(Case("AssemblyOperationDelete", gearbox, costGearboxPacked,
                       {"answer menu \"Delete Custom Operation\"", "rightclick costing Custom Operations/Pack <1>", "idle"},
                       kGearbox));
  // The gearbox's own weld bead (block to shaft, 100 mm of 3 mm fillet at 0.05 a millimetre): its row's
  // weld method, its typed and entered cost, the user cost's edit and removal.
  const std::string weldRow = "Welds/Fillet Bead1";
  auto welded = [&](const char* name, std::vector<std::string> before, std::vector<std::string> command,
                    double expected = -1.0) {
    CommandCase made = Case(name, gearbox, std::move(before), std::move(command), expected);
    made.edit = WeldTheGearboxsBlockToItsShaft;
    cases.push_back(std::move(made));
  };
  const std::vector<std::string> typeWeldCost = {"dblclick value " + weldRow, "key ctrl+a", "type 8", "key enter", "idle"};
  welded("AssemblyWeldMethodPick", costGearbox,
         {"answer menu \"Weld Method/MIG\"", "rightclick costing " + weldRow, "idle"});
  welded("AssemblyWeldTypedCost", costGearbox, typeWeldCost);
  welded("AssemblyWeldEnterCost", costGearbox,
         {"answer menu \"Enter Cost\"", "rightclick costing " + weldRow, "key ctrl+a", "type 8", "key enter", "idle"});
  welded("AssemblyWeldEditCost", Then(costGearbox, typeWeldCost),
         {"answer menu \"Edit Cost\"", "rightclick costing " + weldRow, "key ctrl+a", "type 6", "key enter", "idle"});
  welded("AssemblyWeldRemoveUserCost", Then(costGearbox, typeWeldCost),
         {"answer menu \"Remove User Cost\"", "rightclick costing " + weldRow, "idle"});
  // With MIG picked the bead is priced by its operation row ("MIG (3.00 mm)") and the method's setup
  // (0.30) stands under Setup Costs: a 5 mm bead at 0.08 a millimetre picked there, the setup's entered
  // cost and its zero.
  const std::vector<std::string> costGearboxByMig =
      Then(costGearbox, {"answer menu \"Weld Method/MIG\"", "rightclick costing " + weldRow, "idle"});
  constexpr double kWeld = 5.00, kWeldSetup = 0.30;
  const std::string weldSetupRow = "Setup Costs/MIG (3.00 mm)";
  welded("AssemblyWeldBeadSizePick", costGearboxByMig,
         {"answer menu \"Weld Bead Size/5.00 mm\"", "rightclick costing " + weldRow + "/MIG (3.00 mm)", "idle"},
         kGearbox + 8.00 + kWeldSetup);
  cases.back().multibodySql =
      "INSERT INTO Weldment (weld_bead_catageory, weld_bead_type, id_weld_method, weld_bead_size, cost_per_length) "
      "VALUES ('ISO Weld Symbols', 'Fillet', 1, 5.0, 0.08);";
  welded("AssemblyWeldSetupEnterCost", costGearboxByMig,
         {"answer menu \"Enter Cost\"", "rightclick costing " + weldSetupRow, "key ctrl+a", "type 2", "key enter",
          "idle"},
         kGearbox + kWeld + 2.00);
  welded("AssemblyWeldSetupZero", costGearboxByMig,
         {"answer menu \"Set Cost to Zero\"", "rightclick costing " + weldSetupRow, "idle"}, kGearbox + kWeld);
  // The nested rows of the drive unit (the gearbox inside it), costed by the assembly's lists.
  const std::vector<std::string> driveUnit = {"drive-unit.mrvasm", "gearbox-assembly.mrvasm", "welded-frame.mrvprt",
                                              "machined-block.mrvprt", "turned-shaft.mrvprt",
                                              "sheet-metal-bracket.mrvprt", "plastic-cover.mrvprt"};
  const std::vector<std::string> costDriveUnit = {
      "menu &Run mrvCosting", "idle", "click panetab Costing", "idle", "click tab Costing", "idle",
      "answer menu \"Show in Task Pane\"", "rightclick costing No Cost Assigned/Frame [Default]", "idle",
      "pane \"Components/Cost by the assembly's lists\" click",
      "pane \"Components/Include the parts of sub-assemblies\" check", "dialog press Yes", "pane \"Cost now\" click",
      "idle", "wait 1", "idle"};
  const std::string gearboxRow = "Components/Gearbox [Default](1)";
  cases.push_back(Case("NestedAssemblyExclude", driveUnit, costDriveUnit,
                       {"answer menu \"Exclude from Costing\"", "rightclick costing " + gearboxRow, "idle"}));
  cases.push_back(Case("NestedAssemblyEnteredCost", driveUnit, costDriveUnit,
                       {"dialog type 3187 40", "dialog press OK", "answer menu \"Assembly Cost Source/Enter Cost...\"",
                        "rightclick costing " + gearboxRow, "idle"}));
  cases.push_back(Case("NestedPartExclude", driveUnit, costDriveUnit,
                       {"answer menu \"Exclude from Costing\"", "rightclick costing " + gearboxRow + "/Cover [Default] (1)",
                        "idle"}));
  // The pane's own inputs.
  cases.push_back(Case("PaneQuantity", block, kCostTheBlock, {"pane \"Quantity/Total quantity\" type 10", "idle"},
                       11.11));
  cases.push_back(Case("PaneMarkup", block, kCostTheBlock, {"pane \"Markup or discount/3177\" type 15", "idle"}));
  // Macros' puts that cost again.
  const std::vector<std::string> castHousing = {"cast-housing.mrvprt"};
  const std::string macro = "eval addin zorAzedizaDuvoz.MvcAddin GetCostManager.CostingModel.";
  cases.push_back(Case("MacroCycleTime", castHousing,
                       Then(kShowThePane, {macro + "SetCostingMethod(\"Housing\", 4)", "idle",
                                           macro + "ActiveBody.CreateCostAnalysis(\"@TEMPLATES@/samples_molding.mrvctm\")",
                                           "pane \"Cost now\" click", "idle"}),
                       {macro + "ActiveBody.GetCostAnalysis.GetSpecificAnalysis.CycleTime = 10", "idle"}, 25.62));
  cases.push_back(Case("MacroCostingMethod", block, kCostTheBlock,
                       {macro + "SetCostingMethod(\"Block\", 5)", "idle"}));
  cases.push_back(Case("MacroAssignCustomCost", block, kCostTheBlock,
                       {"eval addin zorAzedizaDuvoz.MvcAddin GetCostManager.CostingModel.ActiveBody.AssignCustomCost(20)",
                        "idle"},
                       20.0));
  cases.push_back(Case("MacroIncludeBody", frame, showTheFrame,
                       {"eval addin zorAzedizaDuvoz.MvcAddin GetCostManager.CostingModel.IncludeBody(\"Rail1\", false)",
                        "idle"}));
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, AnnounceCosts, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// The rows below a top row of the costing tab, each as "<name> <value>".
std::vector<std::string> RowsBelow(HWND frame, const std::string& top) {
  std::vector<std::string> rows;
  HWND tree = frame ? VisibleTree(frame) : nullptr;
  if (!tree) return rows;
  auto next = [&](HTREEITEM item, WPARAM how) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  };
  auto name = [&](HTREEITEM item) {
    char16_t text[128] = {};
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = 127;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    return CString(text).ToUtf8();
  };
  for (HTREEITEM item = next(nullptr, TVGN_ROOT); item; item = next(item, TVGN_NEXT)) {
    if (name(item) != top) continue;
    for (HTREEITEM child = next(item, TVGN_CHILD); child; child = next(child, TVGN_NEXT))
      rows.push_back(name(child) + " " + Figure(RowValue(tree, child)));
  }
  return rows;
}

// An assembly's weld bead, found among the assembly's features, is listed under "Welds" and priced on the
// multibody template's fillet row: 100 mm at 0.05 a millimetre.
TEST(WeldFeatureItem, AnAssemblysBeadIsListedUnderWeldsAndPricedOnTheMultibodyTemplate) {
  FiguresSession session;
  session.EditDocuments(WeldTheGearboxsBlockToItsShaft);
  ASSERT_EQ(session.Open({"gearbox-assembly.mrvasm", "machined-block.mrvprt", "turned-shaft.mrvprt",
                          "sheet-metal-bracket.mrvprt", "plastic-cover.mrvprt"},
                         std::string(), std::string()),
            "");
  ASSERT_EQ(session.Lines({"menu &Run mrvCosting", "idle", "click panetab Costing", "idle", "click tab Costing", "idle",
                           "answer menu \"Show in Task Pane\"", "rightclick costing No Cost Assigned/Block [Default]",
                           "idle", "pane \"Cost now\" click", "idle", "wait 1", "idle"}),
            "")
      << session.Output();
  std::shared_ptr<WeldmentPrjInterface> engine = session.Engine();
  Weldment::AssemblyInterface* assembly = engine->GetAssembly(false);
  ASSERT_NE(assembly, nullptr);
  Weldment::AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  ASSERT_NE(configuration, nullptr);
  ASSERT_EQ(configuration->GetWeldFeatures().size(), 1u);
  Weldment::WeldFeatureInterface* weld = configuration->GetWeldFeatures().front();
  EXPECT_EQ(weld->GetName().ToUtf8(), "Fillet Bead1");
  EXPECT_EQ(Figure(weld->GetCost()), "5.00");
  const std::vector<std::string> rows = RowsBelow(session.Window()->Frame(), "Welds");
  EXPECT_EQ(rows, (std::vector<std::string>{"Fillet Bead1 5.00"}));
  EXPECT_EQ(DashboardFigure(session.Window()->PanePanel()), Figure(EngineTotal(nullptr, assembly)));
  const TabReading tab = ReadTab(session.Window()->Frame());
  EXPECT_NEAR(tab.sum, EngineTabFigure(nullptr, assembly), 0.005 * tab.rows + 1e-9) << tab.shown;
  engine.reset();
}

}  // namespace figurestest

namespace figurestest {

// The text of the first control with the id below `panel` that is shown in its own right (its dashboard
// may be hidden by the page).
std::string ControlText(HWND panel, int id) {
  std::string text = "(none)";
  std::function<bool(HWND)> walk = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgCtrlID(child) == id && (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) {
        text = morvane::PaneInput::ValueOf(child);
        return true;
      }
      if (walk(child)) return true;
    }
    return false;
  };
  if (panel) walk(panel);
  return text;
}

// The breakdown: the dialog holding the title of the rows (3031) and the material's amount (3035).
HWND Breakdown(HWND panel) {
  std::function<HWND(HWND)> walk = [&](HWND parent) -> HWND {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgItem(child, 3031) && ::GetDlgItem(child, 3035)) return child;
      if (HWND found = walk(child)) return found;
    }
    return nullptr;
  };
  return panel ? walk(panel) : nullptr;
}

// A row's amount as the breakdown shows it ("[1.95 USD]"); empty for a row it hides.
std::string RowAmount(HWND breakdown, int id) {
  HWND label = breakdown ? ::GetDlgItem(breakdown, id) : nullptr;
  if (!label || !(::GetWindowLongW(label, GWL_STYLE) & WS_VISIBLE)) return std::string();
  return morvane::PaneInput::ValueOf(label);
}

// The amounts of the breakdown's rows that are shown, added up.
double BreakdownSum(HWND breakdown, const std::vector<int>& amounts) {
  double sum = 0.0;
  for (int id : amounts) {
    const std::string shown = RowAmount(breakdown, id);
    const size_t open = shown.find('[');
    if (open != std::string::npos) sum += std::atof(shown.c_str() + open + 1);
  }
  return sum;
}

const std::vector<int> kPartAmounts = {3383, 3035, 3036, 3042, 3037};
const std::vector<int> kAssemblyAmounts = {3393, 3384, 3385, 3426, 3037};

struct DashboardCase {
  const char* name;
  std::vector<std::string> documents;
  std::vector<std::string> lines;
  bool assembly = false;
};

std::ostream& operator<<(std::ostream& out, const DashboardCase& c) { return out << c.name; }

class DashboardBreakdown : public ::testing::TestWithParam<DashboardCase> {};

// The breakdown's rows add up to the total the dashboard shows, which is the engine's: the tooling of a
// cast body, the configuration's own costs beside a multibody part's bodies, the shares of an assembly.
TEST_P(DashboardBreakdown, RowsAddUpToTheEnginesTotal) {
  const DashboardCase& c = GetParam();
  FiguresSession session;
  ASSERT_EQ(session.Open(c.documents, std::string(), std::string()), "");
  ASSERT_EQ(session.Lines(c.lines), "") << session.Output();
  std::shared_ptr<WeldmentPrjInterface> engine = session.Engine();
  Weldment::PartInterface* part = engine->GetCurrentPart();
  Weldment::AssemblyInterface* assembly = part ? nullptr : engine->GetAssembly(false);
  const double total = EngineTotal(part, assembly);
  HWND panel = session.Window()->PanePanel();
  EXPECT_EQ(DashboardFigure(panel), Figure(total));
  HWND breakdown = Breakdown(panel);
  ASSERT_TRUE(breakdown);
  const double sum = BreakdownSum(breakdown, c.assembly ? kAssemblyAmounts : kPartAmounts);
  std::string rows;
  for (int id : c.assembly ? kAssemblyAmounts : kPartAmounts) rows += " " + std::to_string(id) + "=" + RowAmount(breakdown, id);
  EXPECT_NEAR(sum, total, 0.026) << "the rows shown, each rounded to the cent:" << rows;
  engine.reset();
}

std::vector<DashboardCase> DashboardCases() {
  const std::string macro = "eval addin zorAzedizaDuvoz.MvcAddin GetCostManager.CostingModel.";
  return {
      {"MachinedBlock", {"machined-block.mrvprt"}, kCostTheBlock},
      {"CastHousingWithItsTooling",
       {"cast-housing.mrvprt"},
       Then(kShowThePane, {macro + "SetCostingMethod(\"Housing\", 4)", "idle",
                           macro + "ActiveBody.CreateCostAnalysis(\"@TEMPLATES@/samples_molding.mrvctm\")",
                           "pane \"Cost now\" click", "idle"})},
      {"WeldedFrame", {"welded-frame.mrvprt"}, {"menu &Run mrvCosting", "idle", "click panetab Costing", "idle"}},
      {"Gearbox",
       {"gearbox-assembly.mrvasm", "machined-block.mrvprt", "turned-shaft.mrvprt", "sheet-metal-bracket.mrvprt",
        "plastic-cover.mrvprt"},
       {"menu &Run mrvCosting", "idle", "click panetab Costing", "idle", "click tab Costing", "idle",
        "answer menu \"Show in Task Pane\"", "rightclick costing No Cost Assigned/Block [Default]", "idle",
        "pane \"Cost now\" click", "idle", "wait 1", "idle"},
       true},
  };
}

INSTANTIATE_TEST_SUITE_P(Samples, DashboardBreakdown, ::testing::ValuesIn(DashboardCases()),
                         [](const ::testing::TestParamInfo<DashboardCase>& info) { return std::string(info.param.name); });

// The comparison: nothing before the first costing (no figure of an inner step of it), the figure before
// the last change after it, a baseline the user sets once set; the first "Run mrvCosting" shows the pane.
TEST(DashboardComparisonDialog, ComparesWithTheEnginesPreviousFigureOrTheUsersBaseline) {
  FiguresSession session;
  ASSERT_EQ(session.Open({"machined-block.mrvprt"}, std::string(), std::string()), "");
  ASSERT_EQ(session.Lines({"menu &Run mrvCosting", "idle"}), "");
  ASSERT_EQ(session.Lines({"pane \"Machining template/3007\" expect samples"}), "")
      << "the first run of the command shows the pane";
  ASSERT_EQ(session.Lines({"pane \"Cost now\" click", "idle"}), "") << session.Output();
  HWND panel = session.Window()->PanePanel();
  EXPECT_EQ(DashboardFigure(panel), "9.13");
  EXPECT_EQ(ControlText(panel, 3026), "100%") << "nothing before the first costing";
  ASSERT_EQ(session.Lines({"pane \"Quantity/Total quantity\" type 10", "idle"}), "");
  EXPECT_EQ(DashboardFigure(panel), "11.11");
  EXPECT_EQ(ControlText(panel, 3026), "22%") << "from 9.13";
  // The user's baseline at 11.11 (the comparison's "B" button, beside its change in percent), then
  // quantity 20.
  std::function<HWND(HWND)> baselineButton = [&](HWND parent) -> HWND {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgItem(child, 3026) && ::GetDlgItem(child, 3019)) return ::GetDlgItem(child, 3019);
      if (HWND found = baselineButton(child)) return found;
    }
    return nullptr;
  };
  HWND button = baselineButton(panel);
  ASSERT_TRUE(button && ::IsWindowVisible(button));
  mrv::ui::TestInput::Click(button);
  mrv::ui::TestInput::Pump();
  ASSERT_EQ(session.Lines({"idle", "pane \"Quantity/Total quantity\" type 20", "idle"}), "");
  std::shared_ptr<WeldmentPrjInterface> engine = session.Engine();
  Weldment::BodyInterface* body = engine->GetCurrentPart()->GetActiveBody();
  double baseline = 0.0;
  ASSERT_TRUE(body->GetBaselineTotal(baseline));
  EXPECT_EQ(Figure(baseline), "11.11");
  const double total = body->GetTotalCost(false, nullptr);
  EXPECT_EQ(DashboardFigure(panel), Figure(total));
  EXPECT_EQ(ControlText(panel, 3025), "Baseline") << "the baseline's caption in place of the previous cost's";
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.0f%%", (total - baseline) / baseline * 100.0);
  EXPECT_EQ(ControlText(panel, 3026), percent) << "against the baseline";
  engine.reset();
}

// The gearbox costed and saved, then opened in the next session: the dashboard shows the total its costing
// tab shows, the engine's, before any command recosts it.
TEST(WeldmentTaskpane, AReopenedCostedAssemblyShowsItsTotal) {
  const std::vector<std::string> documents = {"gearbox-assembly.mrvasm", "machined-block.mrvprt", "turned-shaft.mrvprt",
                                              "sheet-metal-bracket.mrvprt", "plastic-cover.mrvprt"};
  const fs::path saved = fs::temp_directory_path() / ("figures-saved-" + std::to_string(getpid()));
  {
    FiguresSession first;
    ASSERT_EQ(first.Open(documents, std::string(), std::string()), "");
    ASSERT_EQ(first.Lines({"menu &Run mrvCosting", "idle", "click tab Costing", "idle",
                           "answer menu \"Show in Task Pane\"", "rightclick costing No Cost Assigned/Block [Default]",
                           "idle", "pane \"Cost now\" click", "idle", "wait 1", "idle", "save"}),
              "")
        << first.Output();
    fs::create_directories(saved);
    for (const std::string& document : documents)
      fs::copy_file(fs::path(first.Folder()) / document, saved / document, fs::copy_options::overwrite_existing);
  }
  FiguresSession session;
  const std::string opened = session.Open(documents, std::string(), std::string(), saved.string());
  std::error_code ignored;
  fs::remove_all(saved, ignored);
  ASSERT_EQ(opened, "");
  // The parts now lie in another folder: the user is asked whether to cost again, and keeps the figures.
  ASSERT_EQ(session.Lines({"dialog no", "menu &Run mrvCosting", "idle", "click tab Costing", "idle"}), "")
      << session.Output();
  std::shared_ptr<WeldmentPrjInterface> engine = session.Engine();
  Weldment::AssemblyInterface* assembly = engine->GetAssembly(false);
  ASSERT_NE(assembly, nullptr) << session.Output();
  const double total = EngineTotal(nullptr, assembly);
  EXPECT_GT(total, 0.0);
  EXPECT_EQ(DashboardFigure(session.Window()->PanePanel()), Figure(total));
  engine.reset();
}

// A stock handle dragged in the model: the machining page shows the new stock at once and the costs wait
// for an update; a drag the block's fixed size refuses is told at the block's margins.
TEST(WeldmentTaskpane, AStockDragReachesThePage) {
  FiguresSession session;
  ASSERT_EQ(session.Open({"machined-block.mrvprt"}, std::string(), std::string()), "");
  ASSERT_EQ(session.Lines(Then(kCostTheBlock, {"pane \"Stock/Show stock preview\" check", "idle"})), "")
      << session.Output();
  Morvhost::HostDocument* document = session.Window()->Document();
  // The newest handle of the name: the preview shown last made it.
  auto handle = [&](const char* name) -> Morvhost::HostManipulator* {
    Morvhost::HostManipulator* found = nullptr;
    for (const CComPtr<Morvhost::HostManipulator>& arrow : document->Manipulators())
      if (arrow && !arrow->State().removed && arrow->State().name == CString::FromUtf8(name)) found = arrow.p;
    return found;
  };
  Morvhost::HostManipulator* right = handle("Right");
  ASSERT_NE(right, nullptr) << "the block's stock preview has its handles";
  HWND panel = session.Window()->PanePanel();
  // The stock's length as the page shows it ("Length (X): 120.00 mm").
  auto length = [&] {
    std::string found = "(none)";
    std::function<void(HWND)> walk = [&](HWND parent) {
      for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::string text = morvane::PaneInput::ValueOf(child);
        if (text.rfind("Length (X):", 0) == 0 && text.size() > 12) found = text;
        walk(child);
      }
    };
    walk(panel);
    return found;
  };
  const std::string before = length();
  ASSERT_EQ(right->DoDrag(0, 0.0, 0.01, 2), S_OK);
  ASSERT_EQ(session.Lines({"idle"}), "");
  EXPECT_EQ(length(), "Length (X): 130.00 mm") << "the page shows the dragged stock's size (was " << before << ")";
  EXPECT_NE(ControlText(panel, 3172), "(none)") << "the update notice";
  // The block's size fixed: a side that would take more than the opposite side gives is refused.
  ASSERT_EQ(session.Lines({"pane \"Stock/Specific size\" check", "idle"}), "") << session.Output();
  Morvhost::HostManipulator* fixed = handle("Right");
  ASSERT_NE(fixed, nullptr);
  const size_t shown = session.Application()->NotifierShows().size();
  ASSERT_EQ(fixed->DoDrag(0, 0.0, 0.05, 1), S_OK);
  ASSERT_EQ(session.Lines({"idle"}), "");
  const auto& shows = session.Application()->NotifierShows();
  ASSERT_EQ(shows.size(), shown + 1) << "one warning";
  EXPECT_EQ(shows.back().message.ToUtf8(), "This margin leaves the stock smaller than the body.");
  EXPECT_EQ(length(), "Length (X): 130.00 mm") << "the stock kept";
}

// What a figure could not price, told beside it. ------------------------------------------------------------

// The lines of the dashboard header's warning (the picture beside the total) while it is set to show, whether
// or not the dashboard itself is shown; none when the warning is hidden. The header is found as
// DashboardFigure finds the total: a page's box may hold the same ids before it.
std::vector<std::string> DashboardWarningLines(HWND panel) {
  HWND header = nullptr;
  std::function<void(HWND)> walk = [&](HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (::GetDlgCtrlID(child) == 3014 && ::GetDlgItem(parent, 3015)) header = parent;
      walk(child);
    }
  };
  if (panel) walk(panel);
  HWND warning = header ? ::GetDlgItem(header, 3049) : nullptr;
  std::vector<std::string> lines;
  if (!warning || !(::GetWindowLongW(warning, GWL_STYLE) & WS_VISIBLE)) return lines;
  std::istringstream tip(morvane::PaneInput::TipOf(warning));
  for (std::string line; std::getline(tip, line);) lines.push_back(line);
  return lines;
}

// A figure short of what the template could not price: the session up to it, the warning's lines then,
// the user's remedy (a priced choice, or the template's missing row added as the template editor saves it,
// then costed again), and the figures before and after it.
struct NoticeCase {
  const char* name;
  std::vector<std::string> documents;
  std::vector<std::string> before;
  std::vector<std::string> notices;
  std::vector<std::string> remedy;
  double figure = -1.0;  // the figure beside the notices, when the case knows it
  double remedied = -1.0;
  // A template of the samples' (its file's name) as the session finds it, and as the remedy leaves it.
  std::string templateFile;
  std::string sql;
  std::string remedySql;
};

std::ostream& operator<<(std::ostream& out, const NoticeCase& c) { return out << c.name; }

class ShowPartCosts : public ::testing::TestWithParam<NoticeCase> {};

// The dashboard keeps the engine's figure, short of what could not be priced, and its header's warning says
// what that is: the body's notices (each body's for a configuration, each part's for an assembly), the same
// sentences the engine gives every view, once each (a page's own word that the material is not priced is
// not repeated beside them). Once the user's remedy prices it and the part is costed again, the warning goes.
TEST_P(ShowPartCosts, TheFiguresNoticesShowBesideItUntilTheyGo) {
  const NoticeCase& c = GetParam();
  mrv::mfc::ModalRunner::Reset();
  FiguresSession session;
  ASSERT_EQ(session.Open(c.documents, std::string(), std::string()), "");
  ASSERT_TRUE(FiguresSession::Sql(session.Folder() + "/" + c.templateFile, c.sql)) << c.templateFile;
  ASSERT_EQ(session.Lines(c.before), "") << session.Output();
  std::shared_ptr<WeldmentPrjInterface> engine = session.Engine();
  ASSERT_TRUE(engine);
  Weldment::PartInterface* part = engine->GetCurrentPart();
  Weldment::AssemblyInterface* assembly = part ? nullptr : engine->GetAssembly(false);
  HWND panel = session.Window()->PanePanel();
  const double total = EngineTotal(part, assembly);
  if (c.figure >= 0.0) {
    EXPECT_EQ(Figure(total), Figure(c.figure)) << "the engine's figure";
  }
  EXPECT_EQ(DashboardFigure(panel), Figure(total)) << "the figure stays beside its notices";
  EXPECT_EQ(DashboardWarningLines(panel), c.notices);

  if (!c.remedySql.empty()) {
    ASSERT_TRUE(FiguresSession::Sql(session.Folder() + "/" + c.templateFile, c.remedySql)) << c.templateFile;
  }
  ASSERT_EQ(session.Lines(c.remedy), "") << session.Output();
  const double after = EngineTotal(part, assembly);
  if (c.remedied >= 0.0) {
    EXPECT_EQ(Figure(after), Figure(c.remedied)) << "the engine's figure once priced";
  }
  EXPECT_EQ(DashboardFigure(panel), Figure(after));
  EXPECT_EQ(DashboardWarningLines(panel), std::vector<std::string>{}) << "the warning goes with the notice";
  engine.reset();
  session.Close();
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

NoticeCase Notice(const char* name, std::vector<std::string> documents, std::vector<std::string> before,
                  std::vector<std::string> notices, std::vector<std::string> remedy, double figure, double remedied) {
  NoticeCase made;
  made.name = name;
  made.documents = std::move(documents);
  made.before = std::move(before);
  made.notices = std::move(notices);
  made.remedy = std::move(remedy);
  made.figure = figure;
  made.remedied = remedied;
  return made;
}

std::vector<NoticeCase> NoticeCases() {
  const std::vector<std::string> costNow = {"pane \"Cost now\" click", "idle"};
  // The part costed again once its template changed, as the host's rebuild costs it.
  const std::vector<std::string> costAgain = {"rebuild", "idle"};
  const std::vector<std::string> costAsMolded = {"pane \"Costing method/3228\" pick Plastic", "idle",
                                                 "pane \"Machining template/3007\" pick samples_molding", "idle",
                                                 "pane \"Cost now\" click", "idle"};
  const std::vector<std::string> costAsPrinted = {"pane \"Costing method/3228\" pick \"Additive manufacturing\"", "idle",
                                                  "pane \"Machining template/3007\" pick samples_additive", "idle",
                                                  "pane \"Cost now\" click", "idle"};
  const std::string notFitted = " not priced: no row of the template fits it";
  std::vector<NoticeCase> cases;
  // The block picked in AISI 4140, which the template holds without a block price: the page's own word on
  // the material is the engine's sentence, told once. AISI 1020 again is priced.
  cases.push_back(Notice("MachinedBlockOnAMaterialWithoutAPrice", {"machined-block.mrvprt"},
                         Then(kCostTheBlock, {"pane \"Material/Material\" pick \"AISI 4140\"", "idle"}),
                         {"Block: material not priced: the template has no price for a block of AISI 4140"},
                         {"pane \"Material/Material\" pick \"AISI 1020\"", "idle"}, -1.0, 9.13));
  // The plastic cover machined on a picked AISI 1020: its pocket has no row of the template, and its
  // manufacturing reads 0.00 for it. A 4 mm flat end mill added for AISI 1020 blocks (the shell's pocket
  // takes no larger tool; the samples' smallest is 8 mm) prices it.
  cases.push_back(Notice("PlasticCoverMachinedOnAPickedMaterial", {"plastic-cover.mrvprt"},
                         Then(Then(kShowThePane, costNow), {"pane \"Material/Material\" pick S235", "idle",
                                                            "pane \"Material/Material\" pick \"AISI 1020\"", "idle"}),
                         {"Cover: Milling 1" + notFitted}, costAgain, 9.33, -1.0));
  cases.back().templateFile = "samples.mrvctm";
  cases.back().remedySql =
      "INSERT INTO MillOperationCost (id, id_material, id_stock_type, id_operation, tool_type, surface_finish, D, Fr, S,"
      " depth, r, tool_engagement_ratio) VALUES (20, 1, 1, 1, 1, 1, 4.0, 0.05, 120.0, 4.0, 0.0, 100.0);";
  // The cover molded at the template's defaults: the press's cooling time needs thermal data the host's
  // library lacks. The cycle the user enters prices the press.
  cases.push_back(Notice("PlasticCoverMoldedAtTheTemplatesDefaults", {"plastic-cover.mrvprt"},
                         Then(kShowThePane, costAsMolded),
                         {"Cover: Injection Molding not priced: its cooling time needs the material's thermal "
                          "conductivity and specific heat, which the material library does not give; enter the cycle time"},
                         {"pane \"By the cycle time\" click", "pane 3263 type 3000", "idle"}, 23.57, 24.30));
  // The bracket picked in a sheet the template has no thickness of: nothing of the sheet is priced, its
  // 0.00 told as no price. Galvanised steel again is priced.
  cases.push_back(Notice("SheetMetalBracketOnASheetWithoutAPrice", {"sheet-metal-bracket.mrvprt"},
                         Then(kCostTheBlock, {"pane \"Material/Material\" pick \"Stainless steel\"", "idle"}),
                         {"Bracket: material not priced: the template has no thickness of Stainless steel for the sheet"},
                         {"pane \"Material/Material\" pick \"Galvanised steel\"", "idle"}, -1.0, 5.90));
  cases.back().templateFile = "samples.mrvcts";
  cases.back().sql = "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (2, 1, 'Stainless steel', -1, 8000);"
                     "INSERT INTO Material (id, specific_id, name) VALUES (2, 2, 'Stainless steel');";
  // The welded frame's members on a template without the band saw's end-cut row: the part's figure (no
  // body active) names each member's end cuts. The row back, the frame is costed again.
  cases.push_back(Notice("WeldedFramesMembersWithoutAnEndCutRow", {"welded-frame.mrvprt"},
                         {"menu &Run mrvCosting", "idle", "click panetab Costing", "idle"},
                         {"Post1: End Cut 1" + notFitted, "Post1: End Cut 2" + notFitted, "Rail1: End Cut 1" + notFitted,
                          "Rail1: End Cut 2" + notFitted},
                         costAgain, 88.24, 94.71));
  cases.back().templateFile = "samples.mrvctm";
  cases.back().sql = "DELETE FROM EndCutOperationCost;";
  cases.back().remedySql =
      "INSERT INTO EndCutOperationCost (id, id_specific_material, id_machine, surface_speed) VALUES (1, 4, 1, 2.5);";
  // The printed bracket on a printer without a feed rate: its printing is not priced. The rate back, the
  // bracket is costed again.
  cases.push_back(Notice("PrintedBracketOnAPrinterWithoutAFeedRate", {"printed-bracket.mrvprt"},
                         Then(kShowThePane, costAsPrinted),
                         {"Printed: 3D printing not priced: the printing machine has no feed rate or layer height"},
                         costAgain, -1.0, 37.12));
  cases.back().templateFile = "samples_additive.mrvctm";
  cases.back().sql = "UPDATE AdditiveMfgMachine SET Feed_rate = 0;";
  cases.back().remedySql = "UPDATE AdditiveMfgMachine SET Feed_rate = 60.0;";
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Samples, ShowPartCosts, ::testing::ValuesIn(NoticeCases()),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// The gearbox's dashboard (its figure the parts' sum) names what each part's figure could not price: the
// block on a template without its block price beside the cover, which no template here costs. The block
// bought at a price of the user's, its line goes and the cover's stays.
TEST(ShowAssemblyCosts, EachPartsNoticesShowBesideTheTotalUntilTheyGo) {
  FiguresSession session;
  ASSERT_EQ(session.Open(kGearboxDocuments, std::string(), "UPDATE Block SET cost = NULL WHERE id_material = 1;"), "");
  ASSERT_EQ(session.Lines(kCostTheGearbox), "") << session.Output();
  std::shared_ptr<WeldmentPrjInterface> engine = session.Engine();
  Weldment::AssemblyInterface* assembly = engine->GetAssembly(false);
  ASSERT_NE(assembly, nullptr);
  HWND panel = session.Window()->PanePanel();
  const double total = EngineTotal(nullptr, assembly);
  EXPECT_GT(total, 0.0);
  EXPECT_EQ(DashboardFigure(panel), Figure(total)) << "the parts' sum stays";
  const std::string cover =
      "Cover [Default] - Cover: not costed: the template has no material ABS (AISI 1020 would be priced in its place)";
  EXPECT_EQ(DashboardWarningLines(panel),
            (std::vector<std::string>{
                "Block [Default] - Block: material not priced: the template has no price for a block of AISI 1020", cover}));

  ASSERT_EQ(session.Lines({"pane \"Components/Costed as\" pick Purchased", "pane \"Components/3330\" pick \"Block*\"",
                           "pane \"Components/3334\" type 12.5", "pane \"Cost now\" click", "idle", "wait 1", "idle"}),
            "")
      << session.Output();
  EXPECT_EQ(DashboardFigure(panel), Figure(EngineTotal(nullptr, assembly)));
  EXPECT_GT(EngineTotal(nullptr, assembly), total) << "the block at its price";
  EXPECT_EQ(DashboardWarningLines(panel), std::vector<std::string>{cover});
  engine.reset();
}

}  // namespace figurestest
