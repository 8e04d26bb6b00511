{
/* Stands between braces that have no heading above them. */
int z;
}
