/* Declares two ints, x and y, set apart by an empty line. */
int x;

int y;
