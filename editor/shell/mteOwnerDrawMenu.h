// The owner-drawn pop-up menu with a picture column (the main window's save menu) and the picture control
// of the template pages.
#pragma once

#include <memory>
#include <vector>

#include "base/CString.h"
#include "ui/ctl/CMenu.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

class mteOwnerDrawMenuItemdata {
 public:
  // Takes the font and the image.
  mteOwnerDrawMenuItemdata(const CString& text, HFONT font, Gdiplus::Image* image);
  virtual ~mteOwnerDrawMenuItemdata();
  mteOwnerDrawMenuItemdata(const mteOwnerDrawMenuItemdata&) = delete;
  mteOwnerDrawMenuItemdata& operator=(const mteOwnerDrawMenuItemdata&) = delete;

  CString m_text;
  HFONT m_font = nullptr;
  std::unique_ptr<Gdiplus::Image> m_image;
};

class mteOwnerDrawMenu : public CMenu {
 public:
  explicit mteOwnerDrawMenu(CWnd* owner) : m_owner(owner) {}
  ~mteOwnerDrawMenu() override;

  // Takes the item data (appended last).
  void AddItem(mteOwnerDrawMenuItemdata* item);
  // Deletes the first item data whose text equals `text` ignoring case.
  void RemoveItem(const CString& text);
  void Measure();
  virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT measureItem);

  int GetItemWidth() const { return m_itemWidth; }
  int GetItemHeight() const { return m_itemHeight; }
  const std::vector<mteOwnerDrawMenuItemdata*>& GetItems() const { return m_items; }

 private:
  CWnd* m_owner;
  std::vector<mteOwnerDrawMenuItemdata*> m_items;
  int m_itemWidth = 0;
  int m_itemHeight = 0;
};

class mtePicture : public CStatic {
 public:
  // Takes the image. The page's modules are kept but not used; width and height are not used by painting.
  mtePicture(HINSTANCE languageModule, HINSTANCE libraryModule, Gdiplus::Image* image, int width, int height);
  void SetImage(std::shared_ptr<Gdiplus::Image> image) { m_image = std::move(image); }
  const std::shared_ptr<Gdiplus::Image>& GetImage() const { return m_image; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void iPaint(HDC dc);

  std::shared_ptr<Gdiplus::Image> m_image;
};

}  // namespace Weldment
