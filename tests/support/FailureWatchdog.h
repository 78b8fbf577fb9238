#pragma once
// A test program ends within seconds of its first failure. A failed test may leave
// behind what it started (a pool still drawing, a reader waiting for an answer that
// never comes, a page held in the budget) and then hang in its teardown or at exit,
// until the run's time-out kills it and says nothing of why. From the first failed
// assertion on, the program has kAfterFailure to end; past that, it names the threads
// still at work (name, state, processor time), ends the programs it started, and exits
// with a failure.
#include <chrono>

namespace testsupport {

constexpr std::chrono::seconds kAfterFailure{10};

// Installed by the tests' main, before the tests run.
void installFailureWatchdog();

}  // namespace testsupport
