#include "Application.h"
#include "StartOptions.h"

int main(int argc, char** argv) {
    // Before the application object: making it needs a display.
    if (const int status = lanxi::ui::HandleStartOptions(argc, argv); status >= 0) return status;
    return lanxi::ui::RunApplication(argc, argv);
}
