/*
 * Finds, checks and loads the two kernel libraries and publishes their function tables. load()
 * runs loadOne for whichever table is still unset; loadOne goes from file checks to loading, entry
 * point and version, and stops at the first failure with a reason. load() then joins the reasons
 * into one message. Tables are published through atomics, so handles read them without the lock,
 * and they must be loaded before a handle is built, as a handle takes its table only once, in its
 * constructor.
 */
#include "kernels/loader/KernelPlugins.h"
#include "foundation/modResources.h"
#include "kernels/loader/PluginFileCheck.h"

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
    const QString shown = QDir::toNativeSeparators(path);
    // Has to come before load(), which maps the file into the process.
    if (const QString problem = pluginFileProblem(path); !problem.isEmpty()) {
        why = QStringLiteral("%1 cannot be loaded (%2 %3)").arg(fileName, shown, problem);
        return nullptr;
    }
    // Kept local until all checks pass, so a failure leaves lib as it was.
    auto candidate = std::make_unique<QLibrary>(path);
    if (!candidate->load()) {
        why = QStringLiteral("%1 cannot be loaded (%2)").arg(fileName, candidate->errorString());
        return nullptr;
    }
    auto factory = reinterpret_cast<Factory>(candidate->resolve(factoryName));
    if (!factory) {
        why = QStringLiteral("%1 has no entry point %2 (%3 is damaged or no Quorvel plug-in)")
                  .arg(fileName, QString::fromLatin1(factoryName), shown);
        return nullptr;
    }
    const Api *api = factory(QV_KERNEL_API_VERSION);
    // Both tables begin with version, so this field can be read before the rest of the layout is
    // relied on.
    if (!api || api->version != QV_KERNEL_API_VERSION) {
        // Such a library stays loaded but unused: its code may not be unloaded safely.
        why = QStringLiteral("%1 is of another version than the program (%2 offers no interface of version %3; "
                             "install the program and its plug-ins together)")
                  .arg(fileName, shown)
                  .arg(QV_KERNEL_API_VERSION);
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
    // Serialises loaders, so two threads cannot both find a slot empty and fill it.
    std::lock_guard<std::mutex> lock(mLoadLock);
    QStringList problems;
    QString why;
    // A filled slot is skipped: after a partial failure, a second call retries just the missing
    // library, and another folder does not replace a loaded one.
    if (!mComparer.load()) {
        if (auto *api = loadOne<QvComparerApi, QvOstrelFactoryFn>(mOstrel, folder, ostrelFileName(),
                                                                   QV_OSTREL_FACTORY, why))
            mComparer.store(api);
        else
            problems << why;
    }
    // Tried even when the comparer failed, so one message can name both libraries.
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

QString KernelPlugins::loadProgramPlugins()
{
    return load(modResources::pluginsFolder());
}

KernelPlugins &KernelPlugins::shared()
{
    // Built on the first call, which C++ makes thread-safe; its tables stay null until a load
    // succeeds.
    static KernelPlugins plugins;
    return plugins;
}

}  // namespace kernels
