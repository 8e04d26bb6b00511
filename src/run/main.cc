/*
 * Runs the program on a fresh context and returns RunMain's result.
 */
#include "run/driver.h"

int main(int argc, char** argv) {
  qvx::RunContext ctx;
  return qvx::RunMain(argc, argv, &ctx);
}
