/* Declares a struct, a union, an enum and a constant, then defines a function in which each path
   ends the process instead of reaching its return. */
typedef struct pt { int x; } pt_t;
union { int a; } u;
enum color { RED, GREEN };
const int limit = 3;

int run(int n)
{
    int i = 0;
    /* Only n = 1 gets past the switch: the loop then counts i up to 3 and, as 1 is not above 2,
       _exit(2) runs. Other values jump to out and abort. */
    switch (n) {
    case 1:
        break;
    default:
        goto out;
    }
    do {
        i++;
    } while (i < limit);
    if (n > 2) exit(1); else _exit(2);
out:
    abort();
    free(0);
    return i;
}
