/* Consists of a single int declaration. */
int x;
