// Display tests open GL contexts through Mesa, whose driver holds blocks in its statics and is
// unloaded when the display closes; LeakSanitizer then reports those blocks with no module to
// name. Test executables (and the sanitized program) keep every library loaded instead: this
// dlclose shadows the C library's for the libraries loaded at run time (the link exports it).
extern "C" int dlclose(void*) {
    return 0;
}
