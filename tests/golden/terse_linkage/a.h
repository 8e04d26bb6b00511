/*
 * Gives f C linkage under a C++ compiler, while a C compiler sees just the prototype. Both
 * conditional parts must stay paired, since one opens the brace that the other closes.
 */
#ifdef __cplusplus
extern "C"
{
#endif
int f(void);
#ifdef __cplusplus
}
#endif
