// The material class choice on a real machining template, through the scripted modal runner: the fill in
// id order with each class once, moves, OK and Cancel, the parse of stored lists, and a picture at 96
// and 144 DPI.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CustomOperationInfo.h"
#include "MachiningTemplateInterface.h"
#include "ProcessGridFixture.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "process/MaterialClassDlg.h"
#include "mvuTextHelpers.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/res/ModuleState.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MaterialClassDlgTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace materialclassdlgtest {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::MachiningTemplateInterface;
using Weldment::MaterialClassDlg;
using namespace processgridtest;

std::vector<CString> ListTexts(HWND list) {
  std::vector<CString> texts;
  for (int i = 0; i < ::SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
    WCHAR text[64] = {};
    ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.push_back(CString(text));
  }
  return texts;
}

void ClickItem(HWND list, const CString& text) {
  const LRESULT index = ::SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.GetString()));
  ASSERT_GE(index, 0) << text.ToUtf8();
  RECT rect{};
  ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
  TestInput::Click(list, POINT{rect.left + 5, (rect.top + rect.bottom) / 2});
}

// A machining template whose stock holds four classes (Steel in blocks and plates alike) and a custom
// operation "Deburr" assigned to two of them.
struct ClassTemplate {
  ClassTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    machining = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(machining, nullptr);
    const char16_t* classes[] = {u"Steel", u"Aluminium", u"Brass", u"Titanium"};
    for (const char16_t* cls : classes) {
      Weldment::mvmBlockFullInfo block;
      block.material_db_name = u"Lib";
      block.general_name = cls;
      block.specific_name = CString(cls) + u" 1";
      block.name = CString(cls) + u" block";
      block.stock_type_id = 1;
      block.cost = 1.0;
      machining->AddBlock(block);
      ids.push_back(machining->GetMaterialClassId(cls));
    }
    Weldment::mvmPlateFullInfo plate;
    plate.material_db_name = u"Lib";
    plate.general_name = u"Steel";
    plate.specific_name = u"Steel 2";
    plate.name = u"Steel plate";
    plate.stock_type_id = 2;
    plate.thickness = 3.0;
    plate.cost = 2.0;
    machining->AddPlate(plate);
  }
  // Stores the class list of "Deburr".
  void Assign(const CString& list) {
    Weldment::CustomOperationInfo op;
    op.name = u"Deburr";
    op.type = 0;
    op.unit_type = 0;
    op.setup_distribution = 0;
    op.material_class = list;
    machining->SetCustomOperation(op);
  }
  CString IdText(size_t index) const { return CString::FromUtf8(std::to_string(ids[index])); }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* machining = nullptr;
  std::vector<int32_t> ids;  // Steel, Aluminium, Brass, Titanium
};

TEST(MaterialClassDlg, ListsAssignedClassesInIdOrderAndKeepsTheStoredListOnCancel) {
  struct Case {
    const char* scenario;
    bool storeTwo;   // Steel and Titanium assigned (stored Titanium first)
    bool moveBrass;  // Brass moved to the assigned list
    UINT button;
    const char* result;  // "S", "A", "B", "T" stand for the ids
  } cases[] = {
      {"move then OK: id order, then the moved class", true, true, IDOK, "S,T,B,"},
      {"move then Cancel: stored list kept", true, true, IDCANCEL, "stored"},
      {"OK without moves", true, false, IDOK, "S,T,"},
      {"nothing stored, OK", false, false, IDOK, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ClassTemplate t;
    const CString stored = c.storeTwo ? t.IdText(3) + u"," + t.IdText(0) + u"," : CString();
    t.Assign(stored);
    mvuResourceScope scope(Texts());
    std::vector<CString> available, assigned;
    ModalRunner::Expect([&](ModalContext& ctx) {
      available = ListTexts(ctx.Item(MaterialClassDlg::kAvailableList));
      assigned = ListTexts(ctx.Item(MaterialClassDlg::kAssignedList));
      if (c.moveBrass) {
        ClickItem(ctx.Item(MaterialClassDlg::kAvailableList), u"Brass");
        ctx.Click(MaterialClassDlg::kAssignButton);
      }
      ctx.Click(static_cast<int>(c.button));
    });
    MaterialClassDlg dialog(nullptr, t.machining, nullptr, Texts(), nullptr, u"Deburr");
    dialog.DoModal();
    // Ids were given in insertion order: Steel < Aluminium < Brass < Titanium.
    if (c.storeTwo) {
      EXPECT_EQ(assigned, (std::vector<CString>{u"Steel", u"Titanium"})) << "id order, each class once";
      EXPECT_EQ(available, (std::vector<CString>{u"Aluminium", u"Brass"}));
    } else {
      EXPECT_TRUE(assigned.empty());
      EXPECT_EQ(available.size(), 4u);
    }
    std::string expected = c.result;
    if (expected == "stored") {
      expected = stored.ToUtf8();
    } else {
      const char* letters = "SABT";
      std::string replaced;
      for (char ch : expected) {
        const char* at = std::strchr(letters, ch);
        replaced += at && ch ? std::to_string(t.ids[static_cast<size_t>(at - letters)]) : std::string(1, ch);
      }
      expected = replaced;
    }
    EXPECT_EQ(dialog.GetResult().ToUtf8(), expected);
  }
}

TEST(MaterialClassDlg, ParsesStoredListsToIntegersOnly) {
  struct Case {
    const char16_t* list;
    std::vector<int32_t> ids;
  } cases[] = {{u"3,7,", {3, 7}}, {u"3,,7", {3, 7}}, {u"", {}}, {u"3) OR 1=1 --,5,", {5}}, {u" 12 ,x,", {12}},
               {u"99999999999,4,", {4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.list).ToUtf8());
    EXPECT_EQ(MaterialClassDlg::ParseClassIds(c.list), c.ids);
  }
}

TEST(MaterialClassDlg, PicturesMatchTheirReferences) {
  AtBothDpis("MaterialClassDlg", [](const std::string& name, auto) {
    Environment environment;
    mrv::ui::TextMeasure::SetRealFonts();
    ClassTemplate t;
    t.Assign(t.IdText(0) + u",");
    mvuResourceScope scope(Texts());
    ModalRunner::Expect([&](ModalContext& ctx) {
      CheckPicture(ctx.Window(), name);
      ctx.Click(IDCANCEL);
    });
    MaterialClassDlg dialog(nullptr, t.machining, nullptr, Texts(), nullptr, u"Deburr");
    dialog.DoModal();
  });
}

}  // namespace materialclassdlgtest

}  // namespace MaterialClassDlgTestFile
