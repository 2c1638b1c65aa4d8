// Tries a model pack through the pack-check helper, as the program does, for the tests of what
// a killed program leaves behind. Prints "trying" once it has begun, then waits for the trial.
//
//   orvane-test-pack-trial-child <model> <tokens> <vad-model>
#include <cstdio>

#include "core/speech/sherpa/SherpaHandles.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <model> <tokens> <vad-model>\n", argv[0]);
        return 2;
    }
    std::printf("trying\n");
    std::fflush(stdout);
    const orvane::SherpaPackAModels models{{}, argv[1], argv[2], argv[3]};
    return orvane::sherpa::checkPack(models, 1, "auto").ok() ? 0 : 1;
}
