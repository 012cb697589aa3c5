// Sorbelset: the frame-set editor.
#include "frameset/forms/framesetforms.h"
#include "toolkit/widgets/Application.h"

// Initialize takes the command line before any form exists; Run comes last.
int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    CreateFrameSetForms();
    Application->Run();
    return 0;
}
