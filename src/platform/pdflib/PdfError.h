#pragma once
// The one exception type of the PDF layer: every failure of the PDF library
// reaches the program as a PdfError carrying the library's own message.
#include <stdexcept>
#include <string>

namespace pdflib {

// Why a file was refused, for the words a user is shown.
enum class Refusal { None, Unreadable, NeedsPassword, NoPages };

class PdfError : public std::runtime_error {
public:
    PdfError(int code, const std::string &message, Refusal refusal = Refusal::None)
        : std::runtime_error(message), mCode(code), mRefusal(refusal) {}
    explicit PdfError(const std::string &message, Refusal refusal = Refusal::None) : PdfError(0, message, refusal) {}
    int code() const { return mCode; }
    // Set when opening a file failed: the kind of refusal.
    Refusal refusal() const { return mRefusal; }

private:
    int mCode;
    Refusal mRefusal;
};

}  // namespace pdflib
