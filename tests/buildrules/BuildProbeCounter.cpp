// A static in a library built like `common`.
int& BuildProbeCounter() {
  static int counter = 0;
  return counter;
}
