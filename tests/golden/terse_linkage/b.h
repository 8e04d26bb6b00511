/* Consists of a linkage specifier with no declaration or brace after it. */
extern "C"
