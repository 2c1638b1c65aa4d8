#pragma once
// Starts a helper process that ends with the test process however that ends (a crash, ctest's
// kill on a timeout): the kernel kills it when the thread that started it goes. Test threads
// only.

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvane::testing {

// Starts `argv` (looked up on PATH) with standard input from /dev/null, standard output on
// `output` and standard error on `errors` (/dev/null when < 0), and `environment`
// ("NAME=value" each) as its whole environment. -1 when it could not be started.
pid_t spawnTiedChild(const std::vector<std::string>& argv, int output, int errors,
                     const std::vector<std::string>& environment);

// This process's environment, and the same with `name` set to `value`.
std::vector<std::string> currentEnvironment();
std::vector<std::string> environmentWith(const std::string& name, const std::string& value);

}  // namespace orvane::testing
