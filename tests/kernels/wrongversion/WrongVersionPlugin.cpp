// The factory of a plug-in built for the next kernel interface: like every factory it
// answers only to its own version.
#include "kernels/KernelApi.h"

extern "C" QV_KERNEL_EXPORT const QvComparerApi *QvOstrelComparerApi(int32_t version)
{
    static const QvComparerApi next = [] {
        QvComparerApi api{};
        api.version = QV_KERNEL_API_VERSION + 1;
        return api;
    }();
    return version == next.version ? &next : nullptr;
}
