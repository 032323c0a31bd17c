// RatebookStudio: the stand-alone template editor program.
int main() { return 0; }
