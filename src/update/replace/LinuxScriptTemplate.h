#pragma once
#include <QString>

namespace Diri {

// The bash text of the Linux replacement script, with its placeholders between "@@".
QString LinuxScriptTemplate();

}  // namespace Diri
