/* Holds one int declaration, with no initializer. */
int x;
