/*
 * Forwards each lookup to modNamedPictures::namedPicture and keeps no picture of its own.
 */
#include "view/NamedPictures.h"

#include "controls/modNamedPictures.h"

namespace NamedPictures {

QImage picture(const QString &name) { return modNamedPictures::namedPicture(name); }

}  // namespace NamedPictures
