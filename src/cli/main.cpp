#include <cstdio>
int main() {
    std::fputs("trovanka-cesta: not built yet\n", stderr);
    return 2;
}
