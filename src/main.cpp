// Replaced by the SDL2 entry point.
int main() {
    return 0;
}
