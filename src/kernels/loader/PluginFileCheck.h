#pragma once
// A look at a plug-in file before the dynamic loader maps it. A library cut short
// (a broken copy or download) still passes dlopen's header check, and touching its
// missing pages later kills the process with SIGBUS: such a file is refused here.
#include <QString>

namespace kernels {

// Empty when path is a whole 64-bit ELF shared object for this machine; else why not.
QString pluginFileProblem(const QString &path);

}  // namespace kernels
