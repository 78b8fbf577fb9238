#pragma once
// The moment the program was built, in seconds since 1970-01-01 UTC: the build's
// SOURCE_DATE_EPOCH when it set one, else the time of the build that last changed the
// program's code. Defined in a file the build makes (cmake/QuorvelBuildMoment.cmake).
namespace AppBuildMoment {
extern const long long kSecondsSinceEpoch;
}
