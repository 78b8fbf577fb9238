#pragma once
#include <QString>
#include <array>

// The application-level preference keys and the globals they are held in.
namespace AppPrefKeys {

inline constexpr char kWindowsSynched[] = "windowsSynched";
inline constexpr char kMaintainOneViewerWindow[] = "maintainOneViewerWindow";

// A remembered folder: its key and the global that holds it while running.
struct FolderKey {
    const char *key;
    QString &(*global)();
};

// In the order they are read and written.
const std::array<FolderKey, 5> &folderKeys();

}  // namespace AppPrefKeys
