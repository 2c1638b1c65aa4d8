// orvane-pack-check: tries a model pack in a process of its own; see SherpaPackCheck.h.
#include "core/speech/sherpa/SherpaPackCheck.h"

int main(int argc, char** argv) {
    return orvane::sherpa::runPackCheck(argc, argv);
}
