#pragma once
// Private to the PDF layer: a layer's name as the program keeps it, at most
// Document::kLayerNameBytes. A name is only ever shown in a list of layers, but a file
// may give each of 10,000 layers a name of 65,536 characters: copied whole into the
// working documents, the layer lists and the viewer's records, every copy held
// hundreds of megabytes for text no list shows.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>

namespace pdflib::detail {

// `name` (UTF-8) cut to at most Document::kLayerNameBytes, never inside a character.
std::string boundedLayerName(const char *name);

// For an optional-content group's copy `group` (a dictionary of `dst`): its /Name, when
// longer than the bound, is replaced by the name's beginning, in the encoding the file
// gave it (the source's string is then no longer shared with the copy, and the source
// may let it go). Library calls only.
void boundGroupName(fz_context *ctx, pdf_obj *group);
// The string boundGroupName leaves of the /Name string `name`: itself (kept) where it is
// within the bound, else a new string of its beginning. Library calls only.
pdf_obj *boundGroupNameString(fz_context *ctx, pdf_obj *name);

// The text of a group's /Name as the library's pdf_dict_get_text_string makes it, or
// enough of its beginning that boundedLayerName cuts both alike: made from a beginning
// of the string, not from a name of 65,536 bytes whole (the library keeps the text it
// makes of a string with the string). The library's allocation, freed with fz_free.
// Library calls only.
char *boundedGroupNameText(fz_context *ctx, pdf_obj *group);

}  // namespace pdflib::detail
