#pragma once
// Where the program's own files are: icons, named pictures, help pages and colour
// profiles (the resources folder) and the kernel plug-ins all resolve through here.
//
// One rule, from the folder of the running executable (links resolved), serves both
// layouts: an installed prefix (bin/quorvel beside share/quorvel and lib/quorvel, the
// paths the install rules use) and the build tree (the resources link and the
// plug-ins beside the executable, as the test programs have them too).
#include <QString>

namespace modResources {

struct ProgramFiles {
    QString resources;  // the resources folder
    QString plugins;    // the folder of libOstrel.so and libVeskin.so
    bool installed = false;
};

// The rule itself, for an executable in programFolder.
ProgramFiles programFilesBeside(const QString &programFolder);
// The rule for the running program.
ProgramFiles programFiles();

// QUORVEL_RESOURCES when set, else the rule's resources folder.
QString resourcesFolder();
QString pluginsFolder();

// Empty when the resources folder holds the icons; else the message to show at
// start, naming where it was looked for.
QString missingResourcesProblem();

}  // namespace modResources
