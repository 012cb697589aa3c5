/*
 * Creates the editor's five windows through the application object, the main window first and then
 * the four dialogs, in the order that editorforms.h describes.
 */
#include "editor/forms/editorforms.h"

#include "editor/forms/gifform.h"
#include "editor/forms/gifview.h"
#include "editor/forms/ngform.h"
#include "editor/forms/scoreset.h"
#include "editor/forms/transform.h"
#include "toolkit/widgets/Application.h"

void CreateEditorForms() {
    Application->CreateForm(MobrelForm);
    Application->CreateForm(newform);
    Application->CreateForm(scoreform);
    Application->CreateForm(transfrm);
    Application->CreateForm(viewform);
}
