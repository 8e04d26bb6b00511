// Declares an int, then ends on the bare keyword class.
int y;
class
