#include "kernels/loader/KernelPlugins.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace kernels {

namespace {

// Loads one plug-in by its full path (never through the library search path)
// and asks its factory for the table; the reason on failure.
template <typename Api, typename Factory>
const Api *loadOne(std::unique_ptr<QLibrary> &lib, const QString &folder, const QString &fileName,
                   const char *factoryName, QString &why)
{
    const QString path = QDir(folder).absoluteFilePath(fileName);
    if (!QFileInfo::exists(path)) {
        why = QStringLiteral("%1 is missing from %2").arg(fileName, QDir::toNativeSeparators(folder));
        return nullptr;
    }
    auto candidate = std::make_unique<QLibrary>(path);
    if (!candidate->load()) {
        why = QStringLiteral("%1 cannot be loaded (%2)").arg(fileName, candidate->errorString());
        return nullptr;
    }
    auto factory = reinterpret_cast<Factory>(candidate->resolve(factoryName));
    if (!factory) {
        why = QStringLiteral("%1 has no entry point %2").arg(fileName, QString::fromLatin1(factoryName));
        return nullptr;
    }
    const Api *api = factory(QV_KERNEL_API_VERSION);
    if (!api || api->version != QV_KERNEL_API_VERSION) {
        why = QStringLiteral("%1 is of another version than the program").arg(fileName);
        return nullptr;
    }
    lib = std::move(candidate);
    return api;
}

}  // namespace

KernelPlugins::KernelPlugins() = default;

KernelPlugins::~KernelPlugins()
{
    // QLibrary does not unload on destruction: kernels in flight keep their code.
}

QString KernelPlugins::load(const QString &folder)
{
    std::lock_guard<std::mutex> lock(mLoadLock);
    QStringList problems;
    QString why;
    if (!mComparer.load()) {
        if (auto *api = loadOne<QvComparerApi, QvOstrelFactoryFn>(mOstrel, folder, ostrelFileName(),
                                                                   QV_OSTREL_FACTORY, why))
            mComparer.store(api);
        else
            problems << why;
    }
    if (!mBlur.load()) {
        if (auto *api = loadOne<QvBlurApi, QvVeskinFactoryFn>(mVeskin, folder, veskinFileName(),
                                                               QV_VESKIN_FACTORY, why))
            mBlur.store(api);
        else
            problems << why;
    }
    if (problems.isEmpty())
        return {};
    return QStringLiteral("Quorvel cannot start without its plug-in libraries: %1.").arg(problems.join(QStringLiteral("; ")));
}

KernelPlugins &KernelPlugins::shared()
{
    static KernelPlugins plugins;
    return plugins;
}

}  // namespace kernels
