#pragma once
// Private to the PDF layer: what a page's drawing asks of a document's optional-content
// groups, answered from a table of the document's own, made as its layers are read.
//
// For each marked content of a page the library asks whether its group is hidden
// (pdf_is_ocg_hidden) and, to name the layer to the device, for the group's /Name
// (pdf_dict_get_text_string). Both read the group, which parses the whole object
// stream it sits in and keeps every object of it, and the first compares the group with
// every group before it in /OCGs: a page marking 10,000 squares, one in each layer of
// 10,000 named by 65,536 characters, read 655 MB of names in every context that drew it
// and made a text copy of each (benchmarks/README.md). Here a group is found by its
// reference, and where the layers were read ahead (PdfLayerRead.h), which reads every
// group once, a plain one (/Type /OCG, neither /Intent nor /Usage) is answered without
// being read, and a group's name is the beginning the program keeps of it
// (Document::kLayerNameBytes), which is all a device is told and all a list shows. Any
// other group, and membership dictionaries, are read and weighed as the library weighs
// them: every answer is the library's own.
//
// One table serves every document of a file version (shareLayerTable): the working
// document, the thumbnails, the check's inputs and each render thread open the file in
// a context of their own, and each read all 655 MB of names again to make the same one.
// A table is made whole before it is shared and never changed after, so any thread may
// ask it; each document's choice of layers stays its own (the library's states of it).
//
// The library's calls reach these through PdfRoutes.cpp.
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdflib::detail {

// One reference of /OCGs.
struct TableGroup {
    int num = 0;
    int gen = 0;
    int layer = -1;      // the first index in /OCGs of the reference
    bool read = false;   // what follows was read at the open
    bool plain = false;  // /Type /OCG, no /Intent of a name or list, no /Usage dictionary
    bool membership = false;  // /Type /OCMD
    bool bare = false;   // /Type /OCG and a /Name string, nothing else
    std::string name;    // its /Name as the library's text of it, cut to Document::kLayerNameBytes
    bool nameIsBytes = false;  // where bare: its /Name's bytes as a copy keeps them are `name`,
    std::string nameBytes;     // else these (boundGroupName)
};

class LayerTable {
public:
    // Room for `count` groups, the number in /OCGs; made outside the library's frames.
    LayerTable(fz_context *ctx, int count);
    ~LayerTable();
    LayerTable(const LayerTable &) = delete;
    LayerTable &operator=(const LayerTable &) = delete;
    // Entry `layer` of /OCGs, read nowhere. Inside the library's frame: nothing here
    // allocates or throws but the library.
    void takeReference(fz_context *ctx, int layer, pdf_obj *entry);
    // After its reference: what group `layer` (its dictionary, read from the file)
    // answers. Inside the library's frame.
    void takeGroup(fz_context *ctx, int layer, pdf_obj *group);
    // Where the layers were read ahead: the default state of each layer worked out from
    // the file's configuration (`count` of them, by layer).
    void takeStates(const int *states, int count);
    // While taking: the print references() will answer once finished.
    uint64_t takenReferences() const;
    // Once everything is taken, outside the library's frames: the names made text and
    // the references sorted for the lookups. Nothing changes it after.
    void finish();

    int count() const { return mCount; }
    // A print of /OCGs as the references were taken (each entry's number and generation,
    // or that it was written in place): another document's /OCGs of the same print lists
    // the same groups in the same order.
    uint64_t references() const { return mReferences; }
    // The layers were read ahead, and these are their default states (by layer).
    bool readAhead() const { return mReadAhead; }
    const std::vector<unsigned char> &states() const { return mStates; }
    // The entry of the reference num, gen; null where /OCGs holds none.
    const TableGroup *find(int num, int gen) const;
    // The indices in /OCGs of the entries written in place (no reference).
    const std::vector<int> &direct() const { return mDirect; }

private:
    fz_context *mCtx;  // the maker's, for the texts while taking; none once finished
    int mCount;
    uint64_t mReferences = 0;
    bool mReadAhead = false;
    std::vector<unsigned char> mStates;
    std::vector<TableGroup> mGroups;  // by layer while taking, then by num and gen
    std::vector<int> mDirect;
    std::vector<char *> mTexts;       // by layer while taking: the name's text, the library's allocation
    std::vector<pdf_obj *> mNames;    // by layer while taking: a bare group's /Name as a copy keeps it
    std::vector<unsigned char> mKind; // by layer while taking: 0 none, 1 a reference, 2 in place
};

// The table a document's questions are answered from, made after its layers were read
// (readLayersAhead); a new one replaces the last. Forgotten as the document is let go.
void keepLayerTable(const pdf_document *doc, std::shared_ptr<const LayerTable> table);
void forgetLayerTable(const pdf_document *doc);
// The table a document's questions are answered from now; none where it has none.
std::shared_ptr<const LayerTable> layerTableOf(const pdf_document *doc);

// Where `group` (a reference of `src`'s /OCGs) is a bare group its table read: its copy
// for `dst` (/Type /OCG and the /Name a copy keeps), made without reading the group;
// else null. Library calls only.
pdf_obj *bareGroupCopy(fz_context *ctx, const LayerTable *srcTable, pdf_document *dst, pdf_obj *group);

// The table of the file version `version` (fileIdentity) that a document opened from it
// made, while any document holds it; none for "" or where none is held. A table is
// shared (shareLayerTable) only once its document's open read the whole file as it was
// when the open began, and let go with the last document holding it.
std::shared_ptr<const LayerTable> sharedLayerTable(const std::string &version);
void shareLayerTable(const std::string &version, const pdf_document *doc);

// The library's pdf_is_ocg_hidden, its groups found through the document's table.
// Plain C calls: it runs inside the library's frames.
int ocgHiddenByTable(fz_context *ctx, pdf_document *doc, pdf_obj *rdb, const char *usage, pdf_obj *ocg);
// The library's pdf_dict_get_text_string; a listed group's /Name from the table.
const char *textStringByTable(fz_context *ctx, pdf_obj *dict, pdf_obj *key);

// The index in `ocgs` (a document's /OCProperties/OCGs, as pdf_array_find finds it) of
// `oc`, a reference to a group its document's table read at the open (no membership
// dictionary), without reading the group: -1 where /OCGs does not hold it; -2 where the
// table cannot tell (read the group). Plain library calls.
int64_t tableLayerIndex(fz_context *ctx, pdf_obj *ocgs, pdf_obj *oc);

// On this thread: a group read to make a table (PdfLayerRead.cpp).
void countGroupRead();

// For tests: the library's own answer, and on this thread how many groups were read
// since the last call, by the answers above (found in no table, or not plain) and by
// the opens making a table.
int libraryOcgHidden(fz_context *ctx, pdf_document *doc, pdf_obj *rdb, const char *usage, pdf_obj *ocg);
int64_t takeGroupsRead();

}  // namespace pdflib::detail
