#include "Application.h"

int main(int argc, char** argv) {
    return lanxi::ui::RunApplication(argc, argv);
}
