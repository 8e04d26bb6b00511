/* Declares one int, z, at file scope. */
int z;
