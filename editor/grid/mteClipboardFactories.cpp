// Registration of the clipboard readers and writers when the library loads.
#include "mteClipboardFactories.h"

#include "mteClipboardReaders.h"
#include "mteClipboardWriters.h"

namespace Weldment {

namespace {

template <class Base, class T>
Base* CreateOne() {
  return new T;
}

template <class Base>
void DestroyOne(Base* object) {
  delete object;
}

// Readers and writers hold no data of their own worth copying: a copy is a fresh object of the class.
template <class Base, class T>
Base* CreateOneFrom(Base* source) {
  return source ? new T : nullptr;
}

template <class Factory, class Base, class T>
bool RegisterOne(mteClipboardFormatsEnum format) {
  return Factory::Instance().Register(format, &CreateOne<Base, T>, &DestroyOne<Base>, &CreateOneFrom<Base, T>);
}

const bool s_textReaderRegistered =
    RegisterOne<mteClipboardRFactory, mteClipboardReaderInterface, mteCFTextFmtClipboardReader>(mteClipboardFormatText);
const bool s_csvReaderRegistered =
    RegisterOne<mteClipboardRFactory, mteClipboardReaderInterface, mteCSVFmtClipboardReader>(mteClipboardFormatCSV);
const bool s_textWriterRegistered =
    RegisterOne<mteClipboardWFactory, mteClipboardWriterInterface, mteCFTextFmtClipboardWriter>(mteClipboardFormatText);
const bool s_csvWriterRegistered =
    RegisterOne<mteClipboardWFactory, mteClipboardWriterInterface, mteCSVFmtClipboardWriter>(mteClipboardFormatCSV);

}  // namespace

// Referenced by the grid clipboard so that a static link of this file always keeps the registrations.
bool mteClipboardFactoriesRegistered() {
  return s_textReaderRegistered && s_csvReaderRegistered && s_textWriterRegistered && s_csvWriterRegistered;
}

}  // namespace Weldment
