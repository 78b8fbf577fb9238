#pragma once
// The program's named pictures: the PNG file of that name plus ".png" in the resources
// folder, loaded on first use and kept for the life of the program (names ignore
// letter case). A picture that cannot be read is a null image, logged once.
// Main thread only.
#include <QImage>
#include <QString>

namespace NamedPictures {

QImage picture(const QString &name);

}  // namespace NamedPictures
