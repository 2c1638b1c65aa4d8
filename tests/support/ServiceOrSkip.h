#pragma once
// Skips a test when the private test service it needs (started by scripts/test) is absent, or
// fails it under ORVANE_REQUIRE_SERVICES=1. `present` tells whether the service runs; `what`, a
// string literal, names it in the message. For test files, which include GoogleTest themselves.

#include "tests/support/PulseMonitorRecorder.h"

#define ORVANE_SERVICE_OR_SKIP(present, what)                         \
    do {                                                              \
        if (!(present)) {                                             \
            if (::orvane::testing::servicesRequired()) {              \
                FAIL() << "the " what " is not running";              \
            }                                                         \
            GTEST_SKIP() << "no " what " (run through scripts/test)"; \
        }                                                             \
    } while (0)
