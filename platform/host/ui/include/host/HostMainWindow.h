// The host's main window for one open document, over platform/ui: the document's name as caption, a menu
// bar with the add-ins' items for its type, the feature-tree area (its tabs: the host's own tree, then the
// add-ins' tabs) on the left, the model area showing the document's SaveBMP picture in the middle, and the
// task-pane area (a tab per view) on the right. Panel windows of the shown tab and view are lent to their
// areas while the window lives and handed back when it goes.
#pragma once

#include <string>
#include <vector>

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/WinUserTypes.h"

namespace Morvhost {

class PLATFORM_API HostMainWindow {
 public:
  HostMainWindow(HostApplication* app, HostDocument* document, int width = 1024, int height = 700);
  ~HostMainWindow();
  HostMainWindow(const HostMainWindow&) = delete;
  HostMainWindow& operator=(const HostMainWindow&) = delete;

  HWND Frame() const { return m_frame; }
  // Lays the window out again from the document as it is now (menus, tabs, views, the model picture).
  void Refresh();
  // Shows the window and writes its picture as a PNG; false when it cannot be written.
  bool SavePicture(const std::string& path);

  // What the window shows, for tests and the program's report.
  std::vector<std::string> MenuTitles() const;
  std::vector<std::string> TreeTabs() const;
  std::vector<std::string> PaneTabs() const;

 private:
  void Clear();
  void Lend(LONG_PTR panel);

  CComPtr<HostApplication> m_app;
  CComPtr<HostDocument> m_document;
  HWND m_frame = nullptr, m_treeTabs = nullptr, m_tree = nullptr, m_model = nullptr, m_paneTabs = nullptr;
  HMENU m_menu = nullptr;
  HBITMAP m_picture = nullptr;
  struct Lent {
    HWND window, owner;
    RECT place;
  };
  std::vector<Lent> m_lent;
};

}  // namespace Morvhost
