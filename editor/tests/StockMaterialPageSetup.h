// The stock material page's test setting, shared by its tests and the editor's workbook import fuzz target:
// the page's text modules, a small machining template, the page hosted in a dialog, and the environment and
// host of a page edited through the window layer (the stock databases as the material manager).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "MaterialDatabasesFake.h"
#include "RatebookStore.h"
#include "StockMaterialTab.h"
#include "TemplateManagerInterface.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "mteViewsTestSupport.h"

#include "ui/TestInput.h"
#include "ui/res/DialogLayout.h"

namespace StockMaterialTabTestFile {

using Weldment::Machining::StockMaterialTab;
using namespace Weldment;
using mrv::ui::TestInput;
using Weldment::machiningoperationpagefixture::ClickOperationCell;
using materialdbfake::StockDatabases;

inline HINSTANCE StockTexts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("StockMaterialTabResU.mrvres");
  return module;
}

// A new machining template:
//   class "Alu" (LibA): "Alu T" with a block (3), priced by one turning row (whose cylinder the template
//   keeps at cost 0);
//   class "Steel" (LibA): "Steel 1" with a block (2.5), plates of 2 (10) and 0 (11), a cylinder (4);
//   class "steel" (LibB): "Soft 1" with a block (1).
struct StockTemplate {
  StockTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    t = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(t, nullptr);
    steel1 = Material(u"LibA", u"Steel", u"Steel 1");
    AddBlock(steel1, 2.5);
    AddPlate(steel1, 2.0, 10.0);
    AddPlate(steel1, 0.0, 11.0);
    AddCylinder(steel1, 4.0);
    soft1 = Material(u"LibB", u"steel", u"Soft 1");
    AddBlock(soft1, 1.0);
    aluT = Material(u"LibA", u"Alu", u"Alu T");
    AddBlock(aluT, 3.0);
    mvmTurnMachineCostInfo turn;
    turn.material_id = aluT.id;
    turn.stock_type_id = t->GetStockTypeId(3);
    turn.H = 1;
    turn.Fr = 0.1;
    turn.S = 100;
    t->SetTurnOperationCost(turn);
    t->PushUndoPoint();
    t->ClearUndoHistory();
  }
  mvmMaterialFullInfo Material(const char16_t* database, const char16_t* className, const char16_t* name) {
    mvmMaterialFullInfo info;
    info.material_db_name = database;
    info.general_name = className;
    info.specific_name = name;
    info.name = name;
    t->SetMaterial(info, 0, 1);
    return info;
  }
  template <class Info>
  Info Stock(const mvmMaterialFullInfo& material, int form, double cost) {
    Info stock;
    static_cast<mvmMaterialFullInfo&>(stock) = material;
    stock.stock_material_id = material.id;
    stock.stock_type_id = t->GetStockTypeId(form);
    stock.stock_type = form;
    stock.cost = cost;
    return stock;
  }
  void AddBlock(const mvmMaterialFullInfo& m, double cost) {
    auto block = Stock<mvmBlockFullInfo>(m, 1, cost);
    t->AddBlock(block);
  }
  void AddPlate(const mvmMaterialFullInfo& m, double thickness, double cost) {
    auto plate = Stock<mvmPlateFullInfo>(m, 2, cost);
    plate.thickness = thickness;
    t->AddPlate(plate);
  }
  void AddCylinder(const mvmMaterialFullInfo& m, double cost) {
    auto cylinder = Stock<mvmCylinderFullInfo>(m, 3, cost);
    t->AddCylinder(cylinder);
  }

  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* t = nullptr;
  mvmMaterialFullInfo steel1, soft1, aluT;
};

struct PageHost {
  explicit PageHost(MachiningTemplateInterface* pTemplate, int width = 800, int height = 600, int delimiter = 0)
      : page(nullptr, u"Stock materials", nullptr, StockTexts(), StockTexts()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    mvuResourceScope scope(StockTexts());
    page.Create(StockMaterialTab::kDialogId, &host);
    page.ShowWindow(SW_HIDE);
    page.MoveWindow(0, 0, width, height);
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
  }
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  void Show() { page.ShowWindow(SW_SHOW); }
  mteMachiningStockMaterialGrid& Grid() { return page.GetGrid(); }
  CString Cell(ROWCOL row, ROWCOL col) { return Grid().GetValueRowCol(row, col); }
  // The first data row showing this user name, form and thickness.
  ROWCOL FindRow(const std::string& text) {
    for (ROWCOL row = 1; row < Grid().GetRowCount(); ++row)
      if ((Cell(row, 3) + u"/" + Cell(row, 4) + u"/" + Cell(row, 5)).ToUtf8() == text) return row;
    ADD_FAILURE() << "no row " << text;
    return 0;
  }
  // "user name/form/thickness/cost" of every data row, the entry row left out.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (ROWCOL row = 1; row < Grid().GetRowCount(); ++row)
      rows.push_back((Cell(row, 3) + u"/" + Cell(row, 4) + u"/" + Cell(row, 5) + u"/" + Cell(row, 6)).ToUtf8());
    return rows;
  }
  // Chooses the filter's entry showing `text` and tells the bar, as a pick in the list does.
  void Pick(int filterId, const char16_t* text) {
    mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    combo->SetCurSel(index);
    combo->SetRememberedData(combo->GetItemData(index));
    page.GetFilterBar().FilterChanged(filterId);
  }

  CDialog host;
  StockMaterialTab page;
};

// The module of the editor's message boxes, as the drill page tests take it.
inline HINSTANCE StockBoxModule() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("mteProcessGridsResU.mrvres");
  return module;
}

struct EditingEnvironment {
  EditingEnvironment()
      : databases(std::make_shared<StockDatabases>()),
        services({nullptr, databases, std::make_shared<mtetest::FakeUnitSystem>(), StockBoxModule()}) {
    mteGridBase::SetConfirmDelete(FALSE);
    TestInput::Reset();
  }
  ~EditingEnvironment() { mteGridBase::SetConfirmDelete(TRUE); }
  gridtestkit::UiScope ui;
  std::shared_ptr<StockDatabases> databases;
  mtetest::ServicesScope services;
};

// The page as the user drives it: keys, clicks and combo picks through the window layer.
struct EditingHost : PageHost {
  explicit EditingHost(MachiningTemplateInterface* pTemplate, int delimiter = 0)
      : PageHost(pTemplate, 800, 600, delimiter) {
    page.SetActive(1);
    Show();
    TestInput::Reset();
  }
  ROWCOL Entry() { return Grid().GetRowCount(); }
  // Types into a cell and ends the edit with Enter (the cost is the last column: Tab stays in it).
  void Type(ROWCOL row, ROWCOL col, const char16_t* text) {
    Grid().SetCurrentCell(row, col);
    Grid().SetFocus();
    TestInput::TypeText(text);
    TestInput::Key(VK_RETURN);
  }
  mteGridCmb* Combo(ROWCOL col) {
    switch (col) {
      case 1: return Grid().GetGeneralCombo();
      case 2: return Grid().GetSpecificCombo();
      default: return Grid().GetStockTypeCombo();
    }
  }
  // Clicks a combo cell open and picks the entry showing this text with the keys.
  void Choose(ROWCOL row, ROWCOL col, const char16_t* text) {
    Grid().SetCurrentCell(row, col);
    Grid().SetFocus();
    ClickOperationCell(Grid(), row, col);
    mteGridCmb* combo = Combo(col);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << CString(text).ToUtf8() << " in the list of column " << col;
    TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
  }
  std::vector<std::string> ComboItems(ROWCOL col) {
    std::vector<std::string> items;
    mteGridCmb* combo = Combo(col);
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      items.push_back(text.ToUtf8());
    }
    return items;
  }
};

}  // namespace StockMaterialTabTestFile
