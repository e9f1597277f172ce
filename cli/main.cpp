/*
 * Hands the process arguments to lanxi::cli::Main and exits with the status it returns.
 */
#include "Lanxi.h"

int main(int argc, char** argv) {
    return lanxi::cli::Main(argc, argv);
}
