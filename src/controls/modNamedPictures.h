#pragma once
// Pictures the program names (the alert icon "Icon_4_128", unit icons): the PNG file
// of that name plus ".png" among the resources, letter case ignored. Each is loaded
// on first use and kept for the life of the program. Main thread only.
#include <QImage>
#include <QString>

namespace modNamedPictures {

// The picture, or a null picture when the file is missing or unreadable (logged once).
QImage namedPicture(const QString &name);

}  // namespace modNamedPictures
