/*
 * Declares a small class template and a class that owns an int array, both in one namespace.
 */
#include <vector>
// widgets
namespace app {
template <typename T>
struct Box { T v; };
class Widget : public Base {
    friend class Tool;
public:
    // The destructor frees this array with delete[], so the two array forms must be changed
    // together.
    Widget() { p = new int[4]; }
    ~Widget() { delete[] p; }
    bool ok() const { return p != 0 && v > 1; }
private:
    int* p;
};
}
