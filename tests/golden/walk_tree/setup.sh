# A link back up the tree, named so that it matches the extensions.
ln -s .. src/lib/back.c
