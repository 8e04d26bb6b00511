// c
int z;
}
