/*
 * Program entry: passes the command line to RunProgram, returning its result.
 */
#include "app/trelvan.h"

int main(int argc, char** argv) { return trelvan::RunProgram(argc, argv); }
