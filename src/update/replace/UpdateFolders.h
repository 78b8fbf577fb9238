#pragma once
// Where an in-place replacement keeps its script and its PID file: a folder of this
// user's own (mode 0700, under the cache location), never a fixed name in the shared
// /tmp. What is made here outlives the program: the script runs on after it has quit.
#include <QString>

namespace Diri {

// The user's update folder, made when missing. Throws std::runtime_error when it cannot
// be made, is a symbolic link or belongs to someone else.
QString UpdatesBaseFolder();
// A new, empty, uniquely named folder inside it. Throws when it cannot be made.
QString NewUpdateTemporaryFolder();
// A new, uniquely named file inside it that holds pid in decimal. Throws on failure.
QString NewPidFile(qint64 pid);

}  // namespace Diri
