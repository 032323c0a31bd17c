// The host's main window for one open document, over platform/ui, live: the document's name as caption;
// a menu bar with the host's own menus (File, View, Tools) and the add-ins' menus for its type, whose
// drop-downs take clicks and whose items are enabled and checked through the add-ins' update methods;
// the feature-tree area (its tabs: the host's own tree, then the add-ins' tabs, switched by a click; the
// tree selects on click and has the host's context menu) on the left; the model view in the middle,
// drawing the bodies shaded with their edges, the previews see-through and the selection highlighted,
// selecting by click, turning, panning and zooming by mouse; and the task-pane area on the right (a tab
// per view, its width set by a splitter), where the shown view's panel, with the add-in's window in it,
// takes real input. Panel windows of the shown tab and view are lent to their areas while the window
// lives and handed back when it goes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/ModelViewPainter.h"
#include "ui/WinUserTypes.h"
#include "ui/ctl/Accelerators.h"

namespace Morvhost {

class PLATFORM_API HostMainWindow {
 public:
  // The host's own commands; the window does View and Tools itself and hands File to its owner.
  enum Command : int {
    FileOpen = 100,
    FileSave = 101,
    FileClose = 102,
    ViewZoomToFit = 110,
    ViewIsometric = 111,
    ToolsRebuild = 120,
    TreeEditFeature = 130,
    TreeDeleteFeature = 131,
  };

  // Sizes are the window's at 96 DPI, scaled to the DPI in force.
  HostMainWindow(HostApplication* app, HostDocument* document, int width = 1024, int height = 700);
  ~HostMainWindow();
  HostMainWindow(const HostMainWindow&) = delete;
  HostMainWindow& operator=(const HostMainWindow&) = delete;

  HWND Frame() const { return m_frame; }
  HostDocument* Document() const { return m_document; }
  // Lays the window out again from the document as it is now (menus, tabs, views, the model).
  void Refresh();
  // After the host went idle: laid out again when the add-ins' menus, the document's tabs, the task panes
  // or the model changed since the last layout; otherwise the model view is drawn again when what it shows
  // (previews, selection, highlights) changed. The live window does no more than this on its own.
  void CatchUp();
  // Shows the window and writes its picture as a PNG; false when it cannot be written.
  bool SavePicture(const std::string& path);
  // Turns a key of the host's own accelerators into its command; true when it was one. Escape closes an
  // open drop-down; a key without Ctrl or Alt is a shortcut only in the model view.
  bool TranslateAccelerator(MSG* message);
  // Runs a command as its menu item does.
  void RunCommand(int id);

  // What the window shows, for tests and the program's report.
  std::vector<std::string> MenuTitles() const;  // "menu/item" for every item, host's menus first
  std::vector<std::string> TreeTabs() const;
  std::vector<std::string> PaneTabs() const;

  // Where things are, for simulated input (client points of the returned window); none when not there.
  struct Target {
    HWND window;
    POINT point;
  };
  std::optional<Target> MenuTitleTarget(const std::string& title) const;  // '&' ignored
  // An item of the open drop-down (menu or context menu).
  std::optional<Target> DropItemTarget(const std::string& text) const;
  std::optional<Target> TabTarget(const std::string& caption) const;  // tree tabs, then pane tabs
  std::optional<Target> PaneTabTarget(const std::string& caption) const;  // pane tabs only
  std::optional<Target> TreeItemTarget(const std::string& name) const;
  // A row of the tree an add-in's tab shows (the first visible tree control of its panel) by its text,
  // its folders opened on the way; the point is on its text, or (value) at the row's right end, where the
  // costing trees show a row's value. "Folder/Row#n" is the n-th of rows sharing that text (when no row is
  // named "Row#n" itself).
  // Not found: `near` (when given) gets the rows below the deepest part of the path that was found.
  std::optional<Target> TabTreeItemTarget(const std::string& name, bool value = false,
                                          std::vector<std::string>* near = nullptr) const;
  // A point of a face or a component in the model view ("face:<body>#<id>", "component:..."), where it is seen.
  std::optional<Target> ModelTarget(const std::string& key) const;
  // File's items (Save, Close) go to the owner, which saves or closes documents; Open shows the open box,
  // whose Open button hands the path typed in it to the open handler.
  void SetFileHandler(std::function<void(Command)> handler) { m_fileHandler = std::move(handler); }
  void SetOpenHandler(std::function<void(const std::string&)> handler) { m_openHandler = std::move(handler); }
  HWND OpenBox() const { return m_openBox; }
  void CloseOpenBox();
  void ConfirmOpenBox();
  // A button of the open box by its text (the point is its centre).
  std::optional<Target> ButtonTarget(const std::string& text) const;
  HWND ModelView() const { return m_model; }
  HWND Drop() const { return m_drop; }
  HWND Splitter() const { return m_splitter; }
  // The panel window of the task pane shown in front (null when none is shown).
  HWND PanePanel() const { return m_panePanel; }
  // The panel window of the add-in tab shown in place of the feature tree (null when none is).
  HWND TreePanel() const { return m_treePanel; }
  ViewCamera& Camera() { return m_camera; }
  int PaneWidth() const { return m_paneWidth; }

  // ---- for the window procedures ----
  struct MenuEntry {
    std::string text;  // with '&'
    std::string accelerator;
    int id = 0;        // 0: a separator
    bool enabled = true, checked = false;
  };
  struct Menu {
    std::string title;
    std::vector<MenuEntry> entries;
    bool addin = false;
  };
  const std::vector<Menu>& Menus() const { return m_menus; }
  void OpenMenu(size_t index);
  // The menu title under a screen point (-1: none).
  int MenuTitleAt(POINT screen) const;
  // A press outside the open drop-down closes it; a left press on another menu's title opens that menu.
  void PressOutsideDrop(POINT screen, bool left);
  void OpenDrop(std::vector<MenuEntry> entries, POINT screen);
  void CloseDrop();
  const std::vector<MenuEntry>& DropEntries() const { return m_dropEntries; }
  LRESULT OnNotify(NMHDR* header);
  void Layout();
  void ModelClick(POINT client);
  const ModelViewPainter& Painter() const { return m_painter; }
  void SetPaneWidth(int width);
  void PostRefresh();
  void ReturnPanels();  // before the frame goes

 private:
  void Clear();
  void Lend(LONG_PTR panel, RECT inside);
  std::optional<Target> TabTargetIn(HWND tabs, const std::string& caption) const;
  void BuildMenus();
  // What a layout is made from: the panels and menus by identity, the model by its stamp.
  struct Shape {
    std::vector<std::string> menus;
    std::vector<std::pair<const void*, LONG_PTR>> tabs, panes;  // each panel with its window
    const void* activeTab = nullptr;
    const void* shownPane = nullptr;
    long stamp = 0, configuration = 0;
    bool operator==(const Shape&) const = default;
  };
  Shape CurrentShape() const;

  CComPtr<HostApplication> m_app;
  CComPtr<HostDocument> m_document;
  HWND m_frame = nullptr, m_menuBar = nullptr, m_treeTabs = nullptr, m_tree = nullptr, m_model = nullptr,
       m_paneTabs = nullptr, m_splitter = nullptr, m_drop = nullptr;
  HWND m_treePanel = nullptr, m_panePanel = nullptr;  // the lent panels shown in the areas
  HACCEL m_accelerators = nullptr;
  std::vector<Menu> m_menus;
  std::vector<MenuEntry> m_dropEntries;
  int m_openMenu = -1;  // the bar's menu the drop-down shows (-1: none, or a context menu)
  std::vector<HostApplication::MenuItem> m_addinItems;  // by command id - 1000
  std::string m_contextFeature;               // the tree item the context menu was opened on
  std::vector<std::string> m_treePaths;       // an assembly's components in the tree, by "/"-path
  ModelViewPainter m_painter;
  Shape m_shape;  // as of the last layout
  bool m_laidOut = false;
  ViewCamera m_camera;
  int m_paneWidth = 0;
  std::function<void(Command)> m_fileHandler;
  std::function<void(const std::string&)> m_openHandler;
  HWND m_openBox = nullptr, m_openEdit = nullptr;
  struct Lent {
    HWND window, owner;
    RECT place;
  };
  std::vector<Lent> m_lent;
};

}  // namespace Morvhost
