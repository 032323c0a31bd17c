// The named images of "resources.txt": first name wins, exact names, loading when listed or on first use,
// and an empty manager for a missing or broken list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ImageResource.h"
#include "ResourceManager.h"

#include "ui/draw/GdiplusImage.h"

namespace fs = std::filesystem;

namespace {

// Without the variable the root is found from this source file: three parent_path() steps lead
// from the file to bridge/tests, then bridge, then the source root.
fs::path SourceImages() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const fs::path source = root ? fs::path(root) : fs::path(__FILE__).parent_path().parent_path().parent_path();
  return source / "resources/data/resources/images";
}

// A resource folder with two pictures and the given list.
class ResourceFolder {
 public:
  // Each object gets its own numbered folder. The count starts anew with every process, so a
  // folder left by an earlier run may have the same name and is removed first. The file system
  // calls throw on failure, which fails the test at once.
  explicit ResourceFolder(const std::string& list) {
    m_folder = fs::path(::testing::TempDir()) / ("resource_manager_" + std::to_string(++s_count));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "pictures");
    fs::copy_file(SourceImages() / "Warning.png", m_folder / "pictures/warning.png");
    fs::copy_file(SourceImages() / "mvcube.png", m_folder / "pictures/cube.png");
    // An empty list writes no file at all, which is how the tests ask for a missing
    // "resources.txt".
    if (!list.empty()) std::ofstream(m_folder / "resources.txt") << list;
  }
  ~ResourceFolder() { fs::remove_all(m_folder); }
  // As the bridge hands it over: with a trailing separator.
  CString Path() const { return CString::FromUtf8(m_folder.string() + "/"); }

 private:
  static inline int s_count = 0;
  fs::path m_folder;
};

// The second "Twin" points to a missing picture, so a lookup that let the last entry win would be
// noticed by its path and its failed bitmap.
const char kList[] = R"(<?xml version="1.0"?>
<catalogue>
  <resources>
    <resource type="image" name="Warning" filepath="pictures/warning.png"/>
    <resource type="image" name="Twin" filepath="pictures/cube.png"/>
    <resource type="image" name="Twin" filepath="pictures/missing.png"/>
    <resource type="image" name="Gone" filepath="pictures/missing.png"/>
    <other name="NotAResource" filepath="pictures/cube.png"/>
  </resources>
  <group>
    <resources>
      <resource name="Nested" filepath="pictures\cube.png"/>
    </resources>
  </group>
</catalogue>
)";

// Throws on a wrong type, so the test fails with a message instead of using a null pointer. The
// reference does not keep the resource alive; the shared pointer or the manager must.
ImageResource& AsImageResource(const std::shared_ptr<ResourceInterface>& resource) {
  auto* image = dynamic_cast<ImageResource*>(resource.get());
  if (!image) throw std::runtime_error("not an image resource");
  return *image;
}

}  // namespace

TEST(ResourceManager, FirstEntryOfANameWinsAndNamesAreExact) {
  // The folder is declared before the manager and is therefore destroyed after it, so the pictures
  // exist for as long as they may be loaded.
  ResourceFolder folder(kList);
  ResourceManager manager(1, folder.Path());
  EXPECT_EQ(manager.GetLoadPolicy(), 1);

  auto twin = manager.GetResource(u"Twin");
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->GetName(), u"Twin");
  // Find gives -1 when the text is absent, and 0 is a valid position, hence the comparison with >=
  // 0.
  EXPECT_TRUE(AsImageResource(twin).GetFilePath().Find(u"cube.png") >= 0);

  auto* image = dynamic_cast<ResourceImageInterface*>(twin.get());  // as clients reach the picture
  ASSERT_NE(image, nullptr);
  auto bitmap = image->GetImage();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(bitmap->GetWidth(), 16u);

  EXPECT_NE(manager.GetResource(u"Nested"), nullptr);  // any "resources" element, "\" in the path
  EXPECT_EQ(dynamic_cast<ResourceImageInterface*>(manager.GetResource(u"Nested").get())->GetImage()->GetLastStatus(),
            Gdiplus::Ok);
  EXPECT_EQ(manager.GetResource(u"twin"), nullptr);
  EXPECT_EQ(manager.GetResource(u"NotAResource"), nullptr);
  EXPECT_EQ(manager.GetResource(u""), nullptr);
}

TEST(ResourceManager, FirstUseLoadsOnceUnderPolicy1) {
  ResourceFolder folder(kList);
  ResourceManager manager(1, folder.Path());
  auto warning = manager.GetResource(u"Warning");
  ASSERT_NE(warning, nullptr);
  ImageResource& image = AsImageResource(warning);
  // Fetching the resource does not read the picture; under policy 1 only GetImage does.
  EXPECT_FALSE(image.IsLoaded());
  EXPECT_FALSE(AsImageResource(manager.GetResource(u"Twin")).IsLoaded());

  auto first = image.GetImage();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(image.IsLoaded());
  // The same pointer proves that the bitmap is kept, where a second read would have made another
  // one.
  EXPECT_EQ(image.GetImage(), first);  // not read again
  EXPECT_FALSE(AsImageResource(manager.GetResource(u"Twin")).IsLoaded());
}

TEST(ResourceManager, EverythingLoadedWhenListedUnderPolicy0) {
  ResourceFolder folder(kList);
  ResourceManager manager(0, folder.Path());
  for (const char16_t* name : {u"Warning", u"Twin", u"Gone", u"Nested"}) {
    // "Gone" counts as loaded although its file is missing: IsLoaded says that loading was done,
    // not that it succeeded.
    EXPECT_TRUE(AsImageResource(manager.GetResource(name)).IsLoaded()) << CString(name);
  }
}

TEST(ResourceManager, MissingPictureGivesAFailedBitmap) {
  ResourceFolder folder(kList);
  ResourceManager manager(1, folder.Path());
  auto gone = manager.GetResource(u"Gone");
  ASSERT_NE(gone, nullptr);
  auto bitmap = dynamic_cast<ResourceImageInterface*>(gone.get())->GetImage();
  // A missing file gives a bitmap object with an error status, not null, so clients have to check
  // GetLastStatus as well as the pointer.
  ASSERT_NE(bitmap, nullptr);
  EXPECT_NE(bitmap->GetLastStatus(), Gdiplus::Ok);
}

TEST(ResourceManager, MissingOrBrokenListLeavesItEmpty) {
  // The three lists stand for no file, XML cut off inside a tag, and text that is no XML. Each
  // must leave the manager usable, with lookups that give null.
  for (const std::string& list : {std::string(), std::string("<resources><resource name=\"Warning\""),
                                 std::string("not xml at all")}) {
    ResourceFolder folder(list);
    ResourceManager manager(0, folder.Path());
    EXPECT_EQ(manager.GetResource(u"Warning"), nullptr) << list;
  }
  ResourceManager noFolder(1, u"");
  EXPECT_EQ(noFolder.GetResource(u"Warning"), nullptr);
}

TEST(ResourceManager, ShippedListLoadsEveryPicture) {
  // Runs on the real resource folder, the parent of the images folder, with the trailing separator
  // added by hand. Policy 0 loads the pictures during construction, so the loop only checks
  // results.
  ResourceManager manager(0, CString::FromUtf8(SourceImages().parent_path().string() + "/"));
  for (const char16_t* name : {u"WarningImage", u"Error", u"ResetImage", u"FrontPlane", u"TopPlane",
                               u"RightPlane", u"FlipDirection", u"mvcube"}) {
    auto resource = manager.GetResource(name);
    ASSERT_NE(resource, nullptr) << CString(name);
    auto bitmap = dynamic_cast<ResourceImageInterface*>(resource.get())->GetImage();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok) << CString(name);
  }
}
