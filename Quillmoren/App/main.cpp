#include "Quillmoren/App/AppLaunch.h"

int main(int argc, char** argv) { return quillmoren::runApplication(argc, argv); }
