// The buttons of the checker's test tree: named images kept in tables a loader walks.
struct ButtonImage {
  int id;
  const char16_t* image;
  UINT tip;
};
constexpr ButtonImage kButtons[] = {{1, u"Shipped", 3}, {2, u"TableNotListed", 4}};

std::shared_ptr<Gdiplus::Bitmap> Named(const CString& name) { return Cast(manager->GetResource(name)); }

void Buttons() {
  for (const ButtonImage& entry : kButtons) m_buttons[entry.id].SetImage(GetResourceImage(entry.image));
  const char16_t* names[2] = {u"Shipped", u"ListNotListed"};
  for (int i = 0; i < 2; ++i) m_pictures[i].SetPicture(Named(names[i]));
  m_header.SetPicture(Named(u"HelperNotListed"));
  SetWindowText(u"A title, not an image");
}
