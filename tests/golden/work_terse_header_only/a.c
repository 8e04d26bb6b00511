/* Holds two int declarations and one empty line. */
int x;

int y;
