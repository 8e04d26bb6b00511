/* Declares two ints, with an empty line between them. */
int x;

int y;
