/*
 * Defines the per-thread flag that InflateSumsChecked sets and leaveOutSumUnlessAsked reads.
 */
#include "platform/pdflib/routes/PdfInflateSums.h"

namespace pdflib::detail {

__thread bool tInflateSumsChecked __attribute__((tls_model("initial-exec"))) = false;

}  // namespace pdflib::detail
