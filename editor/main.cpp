// palvenor: the animation editor.
#include "editor/forms/editorforms.h"
#include "toolkit/widgets/Application.h"

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    // The forms exist only after initialization and before the event loop starts.
    CreateEditorForms();
    Application->Run();
    return 0;
}
