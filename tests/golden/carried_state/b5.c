g(x)
}
