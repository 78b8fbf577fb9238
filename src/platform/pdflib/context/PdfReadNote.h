#pragma once
// Private to the PDF layer: where a read of a document enters the library, it is told
// here (PdfMainThreadReads.h). Off the marked thread that costs one thread-local load.
namespace pdflib::detail {

extern __thread bool tOnMarkedThread __attribute__((tls_model("initial-exec")));

void countMainThreadRead(const char *entry) noexcept;

inline void noteDocumentRead(const char *entry) noexcept
{
    if (tOnMarkedThread) [[unlikely]]
        countMainThreadRead(entry);
}

// The layer's own call under way on this thread (a Document call, an open), named for
// the reads made inside it; the outermost names them.
class DocumentCallName {
public:
    explicit DocumentCallName(const char *name) noexcept;
    ~DocumentCallName();
    DocumentCallName(const DocumentCallName &) = delete;
    DocumentCallName &operator=(const DocumentCallName &) = delete;

private:
    bool mOutermost = false;
};

}  // namespace pdflib::detail
