// The pictures of the checker's test tree: named images and files beside the add-in.
void Pictures() {
  m_set.SetIcon(GetResourceImage(u"Shipped"));
  m_edge.SetPicture(GetResourceImage(u"NotListed"));
  Load(mvuGetDataFilePath(u"EstimatorPlugin.dll", u"resources\\pics\\there.png"));
  Load(mvuGetDataFilePath(u"EstimatorPlugin.dll", u"resources\\pics\\missing.png"));
}
