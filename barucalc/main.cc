#include "barucalc/run.h"

int main() { return barucalc::run(); }
