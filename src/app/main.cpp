// Program entry of tovaquarn.
#include <cstdio>

int main() {
    std::puts("tovaquarn: no session loop yet");
    return 0;
}
