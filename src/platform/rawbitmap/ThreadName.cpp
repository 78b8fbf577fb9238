#include "platform/rawbitmap/ThreadName.h"

#include <cstring>
#include <pthread.h>

namespace qv {

void nameThisThread(const char *name)
{
    char shortened[16] = {};
    std::strncpy(shortened, name, sizeof shortened - 1);
    pthread_setname_np(pthread_self(), shortened);  // a name is only a help: a failure changes nothing
}

}  // namespace qv
