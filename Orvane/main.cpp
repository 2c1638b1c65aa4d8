// The orvane executable. Until the application shell exists it only reports its version.
#include <cstdio>

int main() {
    std::printf("Orvane %s\n", ORVANE_VERSION);
    return 0;
}
