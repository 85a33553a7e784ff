#include "db2baru/run.h"

int main() { return db2baru::run(); }
