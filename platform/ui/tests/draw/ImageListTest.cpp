// Image lists: adding strips with masks and icons, counting, drawing with transparency.
#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "ui/draw/CImageList.h"

using drawtest::MemoryCanvas;

// Bitmaps painted in memory are added to image lists with a mask or a mask colour, then drawn onto
// a target of another colour, where single pixels tell image from background. The order of
// additions matters, as the expected indices follow from it.
TEST(ImageList_Add, SplitsAStripAndHonoursTheMask) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 0) << "empty";
  MemoryCanvas strip(8, 4, RGB(200, 0, 0));
  MemoryCanvas mask(8, 4, RGB(0, 0, 0));
  SetPixel(mask.dc, 0, 0, RGB(255, 255, 255));  // transparent corner of the first image
  // The 8-pixel strip yields two 4-pixel images and the call returns the first one's index, 0. The
  // icon added next therefore gets 2, and index 3 is out of range below.
  EXPECT_EQ(ImageList_Add(list, strip.bitmap, mask.bitmap), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  EXPECT_EQ(ImageList_AddIcon(list, LoadIconW(nullptr, IDI_ERROR)), 2);
  MemoryCanvas target(10, 10, RGB(0, 0, 255));
  ASSERT_TRUE(ImageList_Draw(list, 0, target.dc, 1, 1, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(target.dc, 1, 1), RGB(0, 0, 255)) << "masked pixel stays";
  EXPECT_EQ(GetPixel(target.dc, 2, 2), RGB(200, 0, 0));
  EXPECT_FALSE(ImageList_Draw(list, 3, target.dc, 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(CImageList, AddsBitmapsWithAMaskColour) {
  CImageList images;
  ASSERT_TRUE(images.Create(24, 24, ILC_COLOR32 | ILC_MASK, 1, 2));
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&mem, 24, 24);
  CBitmap* old = mem.SelectObject(&bmp);
  mem.FillSolidRect(0, 0, 24, 24, RGB(255, 0, 255));
  mem.FillSolidRect(8, 8, 8, 8, RGB(0, 128, 0));
  // A bitmap should not stay selected in a DC while the list reads it, so the old one goes back
  // first.
  mem.SelectObject(old);
  EXPECT_EQ(images.Add(&bmp, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 1);
  MemoryCanvas target(30, 30);
  EXPECT_TRUE(images.Draw(CDC::FromHandle(target.dc), 0, CPoint(0, 0), ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(target.dc, 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(target.dc, 10, 10), RGB(0, 128, 0));
}
