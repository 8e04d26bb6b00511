// Defines a class with an empty body, so it declares no members.
class Stack {
};
