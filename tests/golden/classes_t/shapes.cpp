// shapes.cpp
template <class T>
class Stack {
public:
    // The post-increment stores at the old n, then moves n to the next slot.
    void Push(T v) { items[n++] = v; }
    void Show();
    int n;
    T items[4];
};
class Peer;
class
Drawable : public Base {
    friend class Peer;
};
// The parentheses keep operators inside an argument grouped. The larger argument is evaluated
// twice, so it should have no side effects.
#define MAX(a, b) \
    ((a) > (b) ? \
     (a) : (b))
void Stack::Show()
{
}
