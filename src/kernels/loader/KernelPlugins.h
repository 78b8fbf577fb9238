#pragma once
#include "kernels/KernelApi.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QLibrary;

namespace kernels {

// The two kernel plug-ins, loaded from one folder.
class KernelPlugins {
public:
    KernelPlugins();
    ~KernelPlugins();  // the libraries stay loaded for the life of the process
    KernelPlugins(const KernelPlugins &) = delete;
    KernelPlugins &operator=(const KernelPlugins &) = delete;

    // Loads libOstrel.so and libVeskin.so from folder. Empty on success, else a
    // message that names every library that could not be loaded and why. A
    // library loaded before stays in use.
    QString load(const QString &folder);
    // load() from the program's plug-in folder (modResources::pluginsFolder: beside the
    // executable in the build tree, the private library folder when installed).
    QString loadProgramPlugins();
    bool isLoaded() const { return comparerApi() && blurApi(); }
    const QvComparerApi *comparerApi() const { return mComparer.load(); }
    const QvBlurApi *blurApi() const { return mBlur.load(); }

    static QString ostrelFileName() { return QStringLiteral("libOstrel.so"); }
    static QString veskinFileName() { return QStringLiteral("libVeskin.so"); }

    // The program's own set, loaded at start-up by loadProgramPlugins.
    static KernelPlugins &shared();

private:
    std::mutex mLoadLock;
    std::unique_ptr<QLibrary> mOstrel, mVeskin;
    std::atomic<const QvComparerApi *> mComparer{nullptr};
    std::atomic<const QvBlurApi *> mBlur{nullptr};
};

}  // namespace kernels
