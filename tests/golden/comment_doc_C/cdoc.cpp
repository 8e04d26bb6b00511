// Stack of ints
class Stack {
    int n; // count
};
/* Push one value
   onto the stack */
void Push(int v)
{
    n = v; // store
}
