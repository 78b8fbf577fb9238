#pragma once
// The colour profiles of colour-managed rendering: each field the complete bytes of
// one ICC profile; an empty field gives no profile.
#include <QByteArray>

struct clsColorProfileSet {
    QByteArray DefInCMYK;
    QByteArray DefInGray;
    QByteArray DefInRGB;
    QByteArray DeviceProfile;
    QByteArray SoftProof;
};
