#include "application.h"

// The program takes no arguments: whatever is on the command line is ignored,
// so that nothing typed there can change what the window shows.
int main() {
    return varo::runApplication();
}
