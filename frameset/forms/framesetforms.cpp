/*
 * Creates the editor's three windows through the application object, in the order the header
 * states.
 */
#include "frameset/forms/framesetforms.h"

#include "frameset/forms/gifread.h"
#include "frameset/forms/gifreadcol.h"
#include "frameset/forms/gifreadview.h"
#include "toolkit/widgets/Application.h"

void CreateFrameSetForms() {
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
}
