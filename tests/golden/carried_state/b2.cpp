// Puts a name before an empty brace body, with no class keyword ahead of it.
Widget {
};
