/* Holds two one-letter lines that form no C declaration. */
a
b
