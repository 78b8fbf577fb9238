#include "app/AppMain.h"
#include "app/RuntimeFolder.h"

int main(int argc, char **argv)
{
    const RuntimeFolder runtimeFolder;  // before Qt first looks for XDG_RUNTIME_DIR
    return quorvelMain(argc, argv);
}
