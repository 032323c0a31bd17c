// The main window's keys from the pages: every grid of every page of a sheet-metal, a machining and a
// multibody template hands Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+Shift+S to the top-level window, once each, as
// accelerator table 4017 gives them (the main window's answer: mteCommandPanelTest.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachiningDocumentTestSupport.h"
#include "SheetMetalDocumentTestSupport.h"
#include "WeldmentTestSupport.h"
#include "grid/mteGridBase.h"
#include "shell/mteCostingDocument.h"

#include "ui/TestInput.h"
#include "ui/WinUser.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mtePageKeysTestFile {

using mrv::ui::TestInput;
using Weldment::mteCostingDocument;
using Weldment::mteGridBase;

void CollectGrids(HWND parent, std::vector<mteGridBase*>& grids) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (auto* grid = dynamic_cast<mteGridBase*>(CWnd::FromHandlePermanent(child))) grids.push_back(grid);
    CollectGrids(child, grids);
  }
}

// The commands the keys send from the grid (the top-level window records them).
std::vector<UINT> PressMainKeys(mteGridBase& grid, std::vector<UINT>& commands) {
  commands.clear();
  grid.SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'N');
  TestInput::KeyWith(VK_CONTROL, 'O');
  TestInput::KeyWith(VK_CONTROL, 'S');
  TestInput::KeyDown(VK_SHIFT);
  TestInput::KeyWith(VK_CONTROL, 'S');
  TestInput::KeyUp(VK_SHIFT);
  return commands;
}

// Every page of the document a row: its shown grids; answers how many grids were pressed.
int PressOnEveryPage(mteCostingDocument& document, std::vector<UINT>& commands) {
  const std::vector<UINT> expected{Weldment::kMainCmdNew, Weldment::kMainCmdOpen, Weldment::kMainCmdSave,
                                   Weldment::kMainCmdSaveAs};
  int pressed = 0;
  for (Weldment::mteTabBase* page : document.GetPages()) {
    if (!page || !page->m_hWnd || !document.ShowPage(page->GetTitle())) continue;
    std::vector<mteGridBase*> grids;
    CollectGrids(page->m_hWnd, grids);
    for (mteGridBase* grid : grids) {
      if (!grid->IsWindowVisible()) continue;
      SCOPED_TRACE(page->GetTitle().ToUtf8());
      EXPECT_EQ(PressMainKeys(*grid, commands), expected);
      ++pressed;
    }
  }
  return pressed;
}

TEST(mteGridBase, EveryPagesGridsHandTheMainWindowsKeysToTheTopLevelWindow) {
  {
    SCOPED_TRACE("sheet metal");
    mtetest::SheetMetalScope f;
    ASSERT_NE(f.document, nullptr);
    f.document->NewTemplate();
    // Materials, thicknesses, cuts (method and cost grids), bends (bend, hem and cost grids), punches (tool and
    // cost grids) and custom operations.
    EXPECT_GE(PressOnEveryPage(*f.document, f.top.window.commands), 10);
  }
  {
    SCOPED_TRACE("machining");
    mtetest::MachiningScope f;
    auto* document = f.NewDocument();
    ASSERT_NE(document, nullptr);
    document->NewTemplate();
    EXPECT_GE(PressOnEveryPage(*document, f.top.window.commands), 10);
  }
  {
    SCOPED_TRACE("multibody");
    mtetest::WeldmentScope f;
    auto* document = f.AddWeldmentDocument();
    ASSERT_NE(document, nullptr);
    document->NewTemplate();
    EXPECT_GE(PressOnEveryPage(*document, f.top.window.commands), 3);
  }
}

}  // namespace mtePageKeysTestFile
