// Placeholder: the headless runner is being written.
int main() { return 0; }
