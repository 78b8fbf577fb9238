#pragma once
// The end of a thread that reads pages for an owner (CheckPairInputs, PageTextReader),
// once the owner has told its stop: the thread is joined when its function is over, or,
// still inside library work a grace after the stop, written off and let go.
#include "pdf/rendering/WrittenOffWork.h"

#include <thread>

namespace modWrittenOffWork {

// True when the thread was joined (or there was none); `who` names the owner in the log.
bool joinOrLetGo(std::thread &thread, ThreadMark *mark, const pdflib::RenderStop &stop, const char *who);

}  // namespace modWrittenOffWork
