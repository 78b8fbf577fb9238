#pragma once
// The one exception type of the PDF layer: every failure of the PDF library
// reaches the program as a PdfError carrying the library's own message.
#include <stdexcept>
#include <string>

namespace pdflib {

class PdfError : public std::runtime_error {
public:
    PdfError(int code, const std::string &message) : std::runtime_error(message), mCode(code) {}
    explicit PdfError(const std::string &message) : PdfError(0, message) {}
    int code() const { return mCode; }

private:
    int mCode;
};

}  // namespace pdflib
