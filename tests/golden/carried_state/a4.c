/* Holds a linkage specifier alone, with neither a declaration nor a brace following. */
extern "C"
