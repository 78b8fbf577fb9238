#pragma once
// How a transfer that ran out of time is told to the user, in one wording for every
// part of the program that fetches: a server that answered, but too slowly, is no
// connection that failed, and is told apart from one that never answered.
#include <QString>

#include <chrono>

namespace qvnet {

// "1 second", "0.4 seconds", "15 seconds".
QString secondsInWords(std::chrono::milliseconds time);

// "<server> was too slow: <what> did not come within <time>", e.g. "the help server
// was too slow: the page did not come within 10 seconds". Lower case and without a
// full stop, so that a caller can make it part of a sentence.
QString tooSlowInWords(const QString &server, const QString &what, std::chrono::milliseconds within);

}  // namespace qvnet
