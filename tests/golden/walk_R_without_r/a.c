/* Declares one int and nothing else. */
int x;
