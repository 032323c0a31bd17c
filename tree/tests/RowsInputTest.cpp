// The rows driven as a user drives them through the tree: a right click that excludes a part, a cost typed
// into the in-place editor (and text that is no number), and the folder's reset of all user values with its
// confirmation.
#include <gtest/gtest.h>

#include "AssemblyFolders.h"
#include "PartItem.h"
#include "RowTestSupport.h"
#include "mvcMessageBox.h"
#include "mvcTreeViewEdit.h"

#include "ui/TestInput.h"

using namespace rowtest;
using mrv::ui::TestInput;

namespace rowsinputtest {

const std::vector<unsigned> kIds = {3014, 3013, 3026, 3021, 3022, 3040, 3218, 3220, 3261, 3250, 3263, 3127, 3126};

// What the tree dialog does with a typed value: parse it, then hand it to the row.
struct TypedValues {
  void OnValue(TreeViewNode* node, CString text) {
    double value = 0;
    if (node && mrv::tree::rows::ParseTypedNumber(node, text, value)) node->SetValue(value);
  }
};

struct InputFixture {
  explicit InputFixture(RowScope& scope) : module(scope.Module()) {
    scope.Project().assembly = &assembly;
    assembly.AddPart(part, 4);
    part.configuration = &configuration;
    part.cost = 10.0;
    folder = new Weldment::PartsFolder(mrv::tree::rows::LoadText(module, 3209), module);
    frame.tree->InsertRootNode(folder);
    row = new Weldment::PartItem(nullptr, &part, module);
    frame.tree->InsertNode(row, folder);
    frame.tree->ExpandNode(folder, true);
    frame.tree->ValueEdited += std::make_pair(&typed, &TypedValues::OnValue);
  }
  ~InputFixture() { frame.tree->ValueEdited -= std::make_pair(&typed, &TypedValues::OnValue); }
  void RightClick(TreeViewNode* node) {
    TestInput::Click(frame.tree->m_hWnd, frame.LabelPoint(node), TestInput::Right);
    TestInput::Pump();
  }


  HMODULE module;
  FakeAssembly assembly;
  FakePart part;
  FakeConfig configuration;
  TypedValues typed;
  treetest::TreeFrame frame{320, 120};
  Weldment::PartsFolder* folder = nullptr;
  Weldment::PartItem* row = nullptr;
};

}  // namespace rowsinputtest

using namespace rowsinputtest;

TEST(PartItem, RightClickExcludesAndATypedCostIsStoredPerInstance) {
  TestInput::Reset();
  RowScope scope;
  InputFixture f(scope);
  std::string seen;
  ReadMenu(seen, f.module, kIds, 3014);
  f.RightClick(f.row);
  EXPECT_EQ(seen, "3218 3026 3014 3261[3250* 3263] 3220");
  EXPECT_EQ(Joined(), "Part.SetInstanceMark(1,1) Part.SetInstanceMark(1,0) assembly.Recalculate(1)");

  // Included again, a double click on the value opens the editor; 100 for four instances keeps 25.
  f.part.excluded = false;
  Calls().clear();
  TestInput::DoubleClick(f.frame.tree->m_hWnd, f.frame.ValuePoint(f.row));
  TestInput::Pump();
  mvcTreeViewEdit* editor = f.frame.tree->GetValueEditor();
  ASSERT_TRUE(editor && editor->IsWindowVisible());
  editor->SetWindowText(u"");
  TestInput::TypeText(u"100");
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(Joined(), "Part.SetConfigurationCostValue(25)");
  CString value;
  f.row->GetValueText(value);
  EXPECT_EQ(U8(value), "[$100.00*]");

  // Text that is no number: one message, nothing stored.
  Calls().clear();
  CString message;
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    message = ctx.Record().text;
    ctx.Answer(IDOK);
  });
  TestInput::DoubleClick(f.frame.tree->m_hWnd, f.frame.ValuePoint(f.row));
  TestInput::Pump();
  ASSERT_TRUE(editor->IsWindowVisible());
  editor->SetWindowText(u"");
  TestInput::TypeText(u"abc");
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(Joined(), "");
  EXPECT_EQ(U8(message), "Part (4): please type a number, for example 12.50, from 0 to 1000000000. Nothing was changed.");
  TestInput::Reset();
}

TEST(BaseFolder, ResetAllFromTheFolderMenuAsksOnceAndRemovesTheUserCosts) {
  TestInput::Reset();
  RowScope scope;
  InputFixture f(scope);
  f.part.configurationCost = 25.0;
  std::string seen;
  ReadMenu(seen, f.module, kIds, 3040);
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    auto* box = dynamic_cast<mvcMessageBox*>(ctx.Dialog());
    ASSERT_NE(box, nullptr);
    ctx.End(6);
  });
  f.RightClick(f.folder);
  EXPECT_EQ(seen, "3040 3126");
  EXPECT_EQ(Joined(), "Part.SetConfigurationCostValue(-1) assembly.Recalculate(1)");
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);
  TestInput::Reset();
}
