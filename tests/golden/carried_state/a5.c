/* Defines an int function with an empty parameter list and an empty body. */
int f()
{
}
