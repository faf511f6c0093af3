// The whole program of a layer's link check: the layer's objects and its declared dependencies, nothing else.
int main() { return 0; }
