// Declares an int, then ends on a template heading with no declaration after it.
int x;
template <class T>
