#pragma once
// "Save Settings...", "Load Settings...", "Save Page Map..." and "Load Page Map...":
// the user picks the file, the job files write or read it.
class clsRasterizationManager;

namespace modMenuCommands {

enum class JobFileCommand { SaveSettings, LoadSettings, SavePageMap, LoadPageMap };

// App._FileSaveSettings_Action, _FilLoadSettings_Action, _FileSavePageMap_Action and
// _FileLoadPageMap_Action. A write that fails is told by an alert and leaves an
// existing file as it was; a file that cannot be read is told by the reader's alerts.
// Answers true on every path that ends.
bool runJobFileCommand(JobFileCommand command, clsRasterizationManager &coordinator);

}  // namespace modMenuCommands
