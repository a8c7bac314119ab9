// Leak-checking test builds: fontconfig (2.14) leaves part of its parsed configuration
// unreachable once a pattern has been substituted, which the leak checker would report
// at the exit of every test program that ever made a font. Nothing of ours is hidden.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
