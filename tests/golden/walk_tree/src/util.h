/* Declares one int, u, at file scope. */
int u;
