#pragma once
// How much the PDF library may keep cached (fonts, images, decoded streams) in each
// thread's context. Every thread that reads or renders PDFs has a context of its own,
// so the program sets one total for the machine and shares it out.
#include <cstddef>

namespace pdflib {

// The cache of contexts made from now on (existing ones keep theirs); at least 8 MiB.
void setContextStoreBytes(size_t bytes);
size_t contextStoreBytes();

}  // namespace pdflib
