#pragma once
#include "app/options.h"

namespace app {

// Runs the game as the options say and returns the process exit code:
// 0 done, 2 bad flags or a script error, 3 content errors, 4 an unhandled error in a frame,
// 5 a wait-for-trace timed out.
int Run(const Options& options);

}  // namespace app
